#pragma once

#include <QString>
#include <QStringList>

namespace wardlyn::data {

// The words of the maintenance commands for what they found.

// SQLite's check stops after this many problems.
constexpr int kCheckLimit = 100;

// What to do about the problems the check found in the file at path: a
// restore from the last backup copy, or, when only index entries are wrong
// and the rows are whole, REINDEX, with the command that runs it.
QString repairAdvice(const QString &path, const QStringList &problems);

// Why no copy can be made at target (a folder that is missing or not a
// folder, a folder named as the copy); empty when nothing keeps it from
// being tried.
QString copyPlaceFault(const QString &target);

} // namespace wardlyn::data
