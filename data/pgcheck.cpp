/*
 * Compares the catalog of the connected PostgreSQL database with the columns, indexes, triggers
 * and collation the program expects, and adds a sentence to problems for each one missing. All
 * four catalog queries run before the first comparison, so a failed query adds no problems. A true
 * result means only that the server answered; the caller reads problems to learn what was found.
 */
#include "data/pgengine.h"

#include "data/pgcursor.h"
#include "data/pgschema.h"
#include "data/schema.h"

#include <libpq-fe.h>

namespace wardlyn::data {

bool PgEngine::check(QStringList *problems, QString *error)
{
    const auto names = [&](const char *sql, QStringList *out) {
        PGresult *r = PQexec(m_session->connection, sql);
        const bool ok = PQresultStatus(r) == PGRES_TUPLES_OK;
        for (int i = 0; ok && i < PQntuples(r); ++i)
            *out << QString::fromUtf8(PQgetvalue(r, i, 0));
        PQclear(r);
        return ok;
    };
    QStringList columns, indexes, triggers, collations;
    // The chain stops at the first failure, so a later query cannot overwrite the message that is
    // read below.
    if (!m_session->usable() ||
        !names("SELECT table_name || '.' || column_name FROM information_schema.columns WHERE "
               "table_schema = current_schema()",
               &columns) ||
        !names("SELECT indexname FROM pg_catalog.pg_indexes WHERE schemaname = current_schema()",
               &indexes) ||
        !names("SELECT tgname FROM pg_catalog.pg_trigger WHERE NOT tgisinternal", &triggers) ||
        !names("SELECT collname FROM pg_catalog.pg_collation WHERE NOT collisdeterministic",
               &collations)) {
        *error = QStringLiteral("The server cannot be asked: %1")
                     .arg(QString::fromUtf8(PQerrorMessage(m_session->connection)).trimmed());
        return false;
    }
    for (const Table &t : tables()) {
        // A table missing altogether shows up here as one problem for each of its columns, rowid
        // included.
        const QStringList wanted = t.columnNames() << QStringLiteral("rowid");
        for (const QString &c : wanted) {
            if (!columns.contains(QLatin1String(t.name) + QLatin1Char('.') + c))
                *problems << QStringLiteral("The table %1 has no column %2.")
                                 .arg(QLatin1String(t.name), c);
        }
    }
    for (const QString &i : pgschema::indexNames()) {
        if (!indexes.contains(i))
            *problems << QStringLiteral("The index %1 is missing.").arg(i);
    }
    for (const QString &t : pgschema::triggerNames()) {
        if (!triggers.contains(t))
            *problems << QStringLiteral("The trigger %1 is missing.").arg(t);
    }
    // Only nondeterministic collations were fetched, so a deterministic one of this name counts as
    // missing.
    if (!collations.contains(QLatin1String(kFoldCollation)))
        *problems
            << QStringLiteral("The collation %1 is missing.").arg(QLatin1String(kFoldCollation));
    return true;
}

} // namespace wardlyn::data
