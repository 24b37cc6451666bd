/*
 * Runs three administrator commands for a database on a PostgreSQL server: checking its schema,
 * telling how to back it up, and filling it from a database file. The functions share no state;
 * each gets the connection string, prints its outcome as text and returns an exit code for the
 * shell. Results go to out, while failures and the backup advice go to err. Server names are
 * printed as PgEngine::describe gives them, not as the raw connection string.
 */
#include "data/servermaintenance.h"

#include "data/database.h"
#include "data/maintenance.h"
#include "data/pgcopy.h"
#include "data/pgengine.h"
#include "data/schema.h"

#include <QDir>
#include <QFileInfo>
#include <QTextStream>

namespace wardlyn::data {

int checkServerDatabase(const QString &conninfo, QTextStream &out, QTextStream &err)
{
    QString error;
    const std::unique_ptr<Database> db = Database::openServer(conninfo, &error);
    if (!db) {
        err << error << Qt::endl;
        return kCannotOpen;
    }
    QStringList problems;
    // A false return means the check itself could not be made, so it shares the exit code of a
    // failed open; parts found lacking arrive in problems with a true return.
    if (!db->checkServer(&problems, &error)) {
        err << error << Qt::endl;
        return kCannotOpen;
    }
    const QString server = PgEngine::describe(conninfo);
    if (problems.isEmpty()) {
        out << QStringLiteral("The database on the server %1 is sound: every table, column, "
                              "index, trigger and the collation %2 are there.")
                   .arg(server, QLatin1String(kFoldCollation))
            << Qt::endl;
        return kSound;
    }
    // One problem reads "lacks a part", three read "lacks 3 parts".
    out << QStringLiteral("The database on the server %1 lacks %2 of the hospital's schema:")
               .arg(server)
               .arg(problems.size() == 1 ? QStringLiteral("a part")
                                         : QStringLiteral("%1 parts").arg(problems.size()))
        << Qt::endl;
    for (const QString &p : problems)
        out << QStringLiteral("  ") << p << Qt::endl;
    out << QStringLiteral("Ask the hospital's IT staff to restore it from the server's last "
                          "backup.")
        << Qt::endl;
    return kProblems;
}

int backupServerDatabase(const QString &conninfo, QTextStream &err)
{
    err << QStringLiteral("The database is kept on the server %1. Back it up with the server's "
                          "own tools, for example: pg_dump --format=custom --file=wardlyn.dump "
                          "\"%2\"")
               .arg(PgEngine::describe(conninfo), PgEngine::describe(conninfo))
        << Qt::endl;
    // Nothing has been backed up at this point, so a script that tests the exit code must not see
    // success.
    return kProblems;
}

int copyFileToServer(const QString &path, const QString &conninfo, QTextStream &out,
                     QTextStream &err)
{
    const QString file = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    // A file that is not there is not made only to be copied.
    if (!QFileInfo(path).isFile()) {
        // A folder at that path ends here too, since isFile accepts only files.
        err << QStringLiteral("There is no database file %1.").arg(file) << Qt::endl;
        return kCannotOpen;
    }
    QString error;
    const std::unique_ptr<Database> db = Database::open(path, &error);
    if (!db) {
        err << error << Qt::endl;
        return kCannotOpen;
    }
    QList<CopiedTable> copied;
    // Only the file has been opened so far, so trouble reaching the server also comes out here, as
    // kProblems rather than kCannotOpen. The tables in copied are not listed after a failure.
    if (!copyToServer(*db, conninfo, &copied, &error)) {
        err << error << Qt::endl;
        return kProblems;
    }
    // Both texts go in through one arg call, so a "%2" inside the file's path is not taken for a
    // place marker.
    out << QStringLiteral("The database file %1 has been copied to the server %2:")
               .arg(file, PgEngine::describe(conninfo))
        << Qt::endl;
    for (const CopiedTable &t : copied)
        out << QStringLiteral("  %1: %2 %3")
                   .arg(t.table)
                   .arg(t.rows)
                   .arg(t.rows == 1 ? QStringLiteral("row") : QStringLiteral("rows"))
            << Qt::endl;
    return kSound;
}

} // namespace wardlyn::data
