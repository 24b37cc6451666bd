#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

struct sqlite3;

namespace wardlyn::data::sqlitefile {

// The objects of a database file (tables, indexes, triggers, views) that the
// program did not make, each in words ("the trigger \"x\" on FinalBill").
// The program's own are its tables (as it makes them, or as it rebuilds them
// with further columns of the file), their indexes and the tables and
// triggers of its kept counts, each by its exact name and its exact text:
// an object of the program's name with another text is not the program's.
// SQLite's own objects (named sqlite_...) are not listed. The tables in
// converted are about to be rebuilt by the program, which drops their
// indexes and triggers with them: those are not listed either. False, with
// error in plain words, when the file's list of objects cannot be read.
bool foreignObjects(sqlite3 *handle, const QSet<QString> &converted, QStringList *foreign,
                    QString *error);

// What objects of another program mean for the operator: which, and what to
// do.
QString foreignWords(const QStringList &foreign);

// Where one of the program's tables is not a table in the file (a view of
// that name, say), the words for it; empty when all are tables or missing.
QString tableNamedByOther(sqlite3 *handle);

} // namespace wardlyn::data::sqlitefile
