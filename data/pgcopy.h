#pragma once

#include <QList>
#include <QString>

namespace wardlyn::data {

class Database;

// Moving a hospital from the file to a server: every table of the file
// copied into the hospital's database on the server, stored order (the
// keys) and every value kept, in one transaction that holds the server's
// write lock. A database that already holds rows (other than the price
// list a new database starts with, which the file's replaces) is refused.
struct CopiedTable
{
    QString table;
    qint64 rows = 0;
};
bool copyToServer(Database &file, const QString &conninfo, QList<CopiedTable> *copied,
                  QString *error);

} // namespace wardlyn::data
