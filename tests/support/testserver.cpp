/*
 * Makes, queries and drops throwaway PostgreSQL databases through libpq, on short-lived
 * connections of its own. makeServerDatabase returns a connection string that ends in the new
 * database's name, and dropServerDatabase reads the name back from that ending, so the string must
 * be passed on unchanged. Creating and dropping run on the maintenance database, because
 * PostgreSQL refuses to drop the database a session is connected to. A failed connection or
 * statement ends the process through qFatal.
 */
#include "testserver.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <libpq-fe.h>

namespace wardlyn::test {

namespace {

// Runs one statement on the cluster's maintenance database.
void administer(const QByteArray &sql)
{
    PGconn *c = PQconnectdb(testServer().toUtf8().constData());
    if (PQstatus(c) != CONNECTION_OK)
        qFatal("the test cluster (WARDLYN_TEST_SERVER) cannot be reached: %s", PQerrorMessage(c));
    PGresult *r = PQexec(c, sql.constData());
    if (PQresultStatus(r) != PGRES_COMMAND_OK)
        qFatal("%s: %s", sql.constData(), PQerrorMessage(c));
    PQclear(r);
    PQfinish(c);
}

QString databaseName(const QString &conninfo)
{
    // The last dbname is the one libpq takes: the test database's.
    static const QRegularExpression name(QStringLiteral("dbname=(wardlyn_test_\\w+)$"));
    // The $ skips an earlier dbname: "dbname=postgres dbname=wardlyn_test_41_7" gives
    // "wardlyn_test_41_7". Without a match the result is empty.
    return name.match(conninfo).captured(1);
}

} // namespace

bool onServer()
{
    return qEnvironmentVariable("WARDLYN_TEST_ENGINE") == QLatin1String("server");
}

QString testServer()
{
    const QString server = qEnvironmentVariable("WARDLYN_TEST_SERVER");
    if (server.isEmpty())
        qFatal("WARDLYN_TEST_SERVER names no PostgreSQL cluster: run the tests through "
               "scripts/test.sh, or start one with scripts/pg-cluster.sh start");
    return server;
}

QString makeServerDatabase()
{
    // The process id keeps parallel test programs apart, the random number the databases within
    // one. Lower-case letters, digits and underscores need no quoting in SQL.
    const QString name = QStringLiteral("wardlyn_test_%1_%2")
                             .arg(QCoreApplication::applicationPid())
                             .arg(QRandomGenerator::global()->generate());
    administer("CREATE DATABASE " + name.toLatin1());
    // Later keywords win: the test database instead of the maintenance one.
    return testServer() + QStringLiteral(" dbname=") + name;
}

void dropServerDatabase(const QString &conninfo)
{
    const QString name = databaseName(conninfo);
    // A string that names no test database drops nothing. FORCE ends sessions still connected,
    // which would otherwise make the drop fail.
    if (!name.isEmpty())
        administer("DROP DATABASE IF EXISTS " + name.toLatin1() + " WITH (FORCE)");
}

QStringList serverColumn(const QString &conninfo, const QString &sql)
{
    PGconn *c = PQconnectdb(conninfo.toUtf8().constData());
    if (PQstatus(c) != CONNECTION_OK)
        qFatal("%s cannot be reached: %s", qPrintable(conninfo), PQerrorMessage(c));
    PGresult *r = PQexec(c, sql.toUtf8().constData());
    const ExecStatusType status = PQresultStatus(r);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        qFatal("%s: %s", qPrintable(sql), PQerrorMessage(c));
    QStringList out;
    // A statement that returns no rows gives an empty list, and a NULL reads as an empty string.
    for (int i = 0; i < PQntuples(r); ++i)
        out << QString::fromUtf8(PQgetvalue(r, i, 0));
    PQclear(r);
    PQfinish(c);
    return out;
}

} // namespace wardlyn::test
