#pragma once

#include <QString>

#include <optional>

namespace wardlyn::data::filesystem {

// The name of the network (or user-space) file system a statfs f_type magic
// stands for, such as "NFS" or "SMB/CIFS"; empty for a local file system.
// SQLite's write-ahead log needs every program that opens the file on one
// computer, and file locks over a network are not to be trusted.
QString networkFileSystem(qint64 magic);

// Whether a path names a file on another computer by its form alone (a
// Windows UNC path such as \\server\share\Hospital.mdb).
bool isUncPath(const QString &path);

// The statfs magic of the file system that holds path, or of the nearest
// folder above it that exists; none when it cannot be told. Tests stand in
// another file system with WARDLYN_TEST_FILESYSTEM_MAGIC (hexadecimal).
std::optional<qint64> magicOf(const QString &path);

// Why the database file at path may not be opened here, in the operator's
// words; empty when it may.
QString networkRefusal(const QString &path);

} // namespace wardlyn::data::filesystem
