#pragma once

#include <QString>

class QTextStream;

namespace wardlyn::data {

// The administrator's work at a terminal on the hospital's database on a
// PostgreSQL server (see maintenance.h for the file's, and its exit codes).

// What the server holds of the schema: tables and their columns, indexes,
// triggers, the fold collation.
int checkServerDatabase(const QString &conninfo, QTextStream &out, QTextStream &err);

// A server's database is backed up with the server's own tools: says so.
int backupServerDatabase(const QString &conninfo, QTextStream &err);

// Copies every table of the database file at path into the empty hospital
// database on the server, and tells how many rows of each it copied.
int copyFileToServer(const QString &path, const QString &conninfo, QTextStream &out,
                     QTextStream &err);

} // namespace wardlyn::data
