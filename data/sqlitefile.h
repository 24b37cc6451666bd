#pragma once

#include <QString>
#include <QStringList>

#include <memory>

namespace wardlyn::data {

class SqliteEngine;

// The hospital's database as an SQLite file: made, checked and converted
// here, then worked on through the SQLite engine.
namespace sqlitefile {

// Opens the file at path, creating it (and its folder) with the schema when
// it does not exist. An existing file is checked before anything is written
// to it; on failure the file is left untouched, nullptr is returned and
// error says why in words for the operator (without the file's name, which
// the caller puts in front). What the operator is to be told of an open that
// succeeded (a conversion, naming the copy kept of the file as it was) is
// put in notice; it stays as it is otherwise.
//
// A file that must not be written (found damaged in an earlier session, or
// holding objects the program did not make) is opened for reading only,
// where SQLite itself refuses every write, with readOnlyReason saying why
// and what to do; without readOnlyReason such a file is refused.
std::unique_ptr<SqliteEngine> open(const QString &path, QString *error, QString *notice = nullptr,
                                   QString *readOnlyReason = nullptr);

// Read-only work on a file that need not be opened as above (so it is
// neither created nor converted): the problems PRAGMA integrity_check lists
// (none: sound), and the online backup of it. False, with error in plain
// words, when the file cannot be read at all.
bool check(const QString &path, QStringList *problems, QString *error);

// What a check of a file finds, read-only, sorted by what it means for the
// program.
struct FileCheck
{
    // An empty file, or one without tables: the program makes its tables.
    bool isNew = false;
    // What keeps the program from opening the file: a table or column it
    // needs is missing, or a view stands in a table's place.
    QStringList structure;
    // The problems PRAGMA integrity_check lists: damage.
    QStringList damage;
    // Objects the program did not make (see foreignObjects).
    QStringList foreign;
};
bool inspectFile(const QString &path, FileCheck *result, QString *error);

// The file opened for reading only, as it is: nothing is created, converted
// or written, so statements that write fail. For the reads of a check.
std::unique_ptr<SqliteEngine> openForReading(const QString &path, QString *error);
bool backup(const QString &path, const QString &target, QString *error);

// Whether the program's own SQLite and the one under Qt's SQLite driver are
// one library: two copies in one process would each keep the file's locks
// their own way, and a handle of one is no handle of the other. False, with
// why, when they are not.
bool oneSqliteLibrary(QString *why);

// Why a file cannot be opened, for an SQLite result code, in the operator's
// words.
QString openFailure(int code);
// True when the file begins like an SQLite database (or is empty, which
// SQLite treats as a new database); otherwise error says why.
bool looksLikeDatabase(const QString &path, QString *error);

// Makes sure what was written to a folder's entries (a rename) is on disk.
void syncFolder(const QString &folder);

} // namespace sqlitefile

} // namespace wardlyn::data
