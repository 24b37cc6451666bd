#pragma once

#include <QString>

namespace wardlyn::data::filemodes {

// What holds patient data or the start-up password's hash is the user's
// alone: the program's folders are made 0700 and its files 0600, whatever
// the umask, and a copy is never readable by more people than its original.

// Makes the folder and every missing folder above it, each new one 0700.
// Folders that exist are left as they are. False when one cannot be made.
bool makePrivateFolder(const QString &path);

// Creates the file empty, readable and writable by the user alone; false
// when it exists already or cannot be made.
bool createPrivateFile(const QString &path);

// Gives a copy the mode of a private file, and takes away from it whatever
// its original does not allow either (a copy of a 0400 file is 0400).
bool restrictCopy(const QString &copy, const QString &original);

// The permission bits of a file (0644), -1 when it cannot be read.
int permissions(const QString &path);

} // namespace wardlyn::data::filemodes
