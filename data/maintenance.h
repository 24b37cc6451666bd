#pragma once

#include <QString>

class QTextStream;

namespace wardlyn::data {

// Work an administrator does on a database file at a terminal, without a
// display and without the program's windows. Each prints a plain verdict
// to out (problems to err) and returns the process's exit code.

// Exit codes of the maintenance commands.
enum MaintenanceExit {
    kSound = 0,      // the check found nothing wrong; the copy is made
    kProblems = 1,   // the check found damage; the copy could not be made
    kCannotOpen = 2, // no such file, not a database, in use, unreadable
    kNeedsLook = 3,  // sound, but roads cut short left things a human must look at
};

// PRAGMA integrity_check over the whole file, read-only: nothing is written
// to it, and a missing file is not created. A sound file is then read for
// what roads cut short left behind (see looseends.h), each named; nothing
// is repaired.
int checkDatabaseFile(const QString &path, QTextStream &out, QTextStream &err);

// A consistent copy of the file at target by SQLite's online backup, while
// the program may go on writing the file.
int backupDatabaseFile(const QString &path, const QString &target, QTextStream &out,
                       QTextStream &err);

} // namespace wardlyn::data
