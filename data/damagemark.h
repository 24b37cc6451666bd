#pragma once

#include <QString>

#include <optional>

namespace wardlyn::data::damagemark {

// A file found damaged is remembered beside it (Hospital.mdb.damaged, the
// user's alone) across starts, until a check finds it sound again: the
// program opens a marked file for reading only.

// Where the mark of the database file at path lies.
QString markPath(const QString &databasePath);

struct Mark
{
    QString found; // when, as the date and time of the computer
    QString what;  // what was found, in words
};
// The mark of the file, if it has one.
std::optional<Mark> read(const QString &databasePath);
// Marks the file damaged with what was found (an existing mark is kept as
// it is: it tells when the damage was first seen). False when the mark
// cannot be written.
bool write(const QString &databasePath, const QString &what);
// What a mark means for the operator: when the damage was found, and what
// to do.
QString inWords(const Mark &mark);
// Takes the mark away; true when there is none afterwards.
bool clear(const QString &databasePath);

} // namespace wardlyn::data::damagemark
