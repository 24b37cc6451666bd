#pragma once

#include <QString>
#include <QStringList>

namespace wardlyn::data::leftbehind {

// Files the program writes under a temporary name and puts in place when
// they are whole carry the number of the process that writes them. One
// whose process is gone was left by a program that was killed or lost its
// power, and is nobody's any more; one whose process still runs is never
// touched (a second copy of the program may be writing it right now).

// path + infix + this process's number: "Hospital.mdb.new-4711".
QString temporaryName(const QString &path, const QString &infix);

// Removes what a creation or a copy cut short left of path + infix + <number>
// (with the journals SQLite keeps beside it). Returns the files removed.
QStringList removeStale(const QString &path, const QString &infix);

// The name for the copy of the file at path kept before it is converted,
// one that is not taken yet.
QString conversionCopyName(const QString &path);
// While the conversion runs, the copy is kept under this name; once the
// conversion is committed it is renamed to its own name.
QString conversionCopyPart(const QString &copy);

// The copies a conversion left under their temporary names when its program
// was killed. When the file has been converted since (the conversion was
// committed before the kill), each is the one copy of the file as it was and
// is put under its own name; otherwise the file is as it was and they are
// removed. Returns the copies kept.
QStringList settleConversionCopies(const QString &path, bool converted);

// Whether the process of that number has ended.
bool processGone(qint64 pid);

} // namespace wardlyn::data::leftbehind
