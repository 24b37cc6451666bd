#pragma once

#include <QString>
#include <QStringList>

namespace wardlyn::test {

// The tests run on the file or, with WARDLYN_TEST_ENGINE=server, on the
// private PostgreSQL cluster that scripts/test.sh starts and names in
// WARDLYN_TEST_SERVER (a libpq connection string to its maintenance
// database, as a role that may make databases). A test of server mode
// without that cluster fails: it never passes unrun.
bool onServer();
// The cluster's connection string; fails the test run when there is none.
QString testServer();

// A new, empty database on the cluster, dropped again by dropServerDatabase;
// the connection string to it.
QString makeServerDatabase();
void dropServerDatabase(const QString &conninfo);

// Runs SQL on a database of the cluster through a connection of its own,
// outside the program: the first column of each row.
QStringList serverColumn(const QString &conninfo, const QString &sql);

} // namespace wardlyn::test
