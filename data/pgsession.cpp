/*
 * Keeps one libpq connection usable for prepared statements, translates SQLite parameter marks
 * into PostgreSQL's, and sorts SQLSTATE codes into the engine's failure kinds. ensurePrepared
 * first asks usable, which may reset a lost connection and empty the map of prepared statements.
 * Only then is the map searched, and a text not found there is prepared, described and stored.
 */
#include "data/pgcursor.h"

#include "data/pgschema.h"

#include <QDateTime>

#include <algorithm>

#include <libpq-fe.h>

namespace wardlyn::data {

// Copies the code out of the result, so it has to run before PQclear frees it. Without a code, a
// live connection gives XX000, which failureOfState turns into Other, and a dead one 08006, which
// becomes Unreachable.
QByteArray resultState(const pg_result *result, const pg_conn *connection)
{
    const char *state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    if (state)
        return QByteArray(state);
    // No answer at all: the connection is gone.
    return PQstatus(connection) == CONNECTION_OK ? QByteArray("XX000") : QByteArray("08006");
}

Failure failureOfState(const QByteArray &state)
{
    if (state.isEmpty() || state == "00000")
        return Failure::None;
    const QByteArray cls = state.left(2);
    if (cls == "08" || cls == "57" || state == "53300")
        return Failure::Unreachable;
    if (cls == "23")
        return Failure::Duplicate;
    if (cls == "40" || state == "55P03" || state == "55006")
        return Failure::Busy;
    if (state == "53100")
        return Failure::DiskFull;
    if (state == "25006" || state == "42501" || cls == "28")
        return Failure::ReadOnly;
    if (state == "XX001" || state == "XX002")
        return Failure::Damaged;
    return Failure::Other;
}

// Numbers are tracked by the highest seen: "a = ? AND b = ?3 AND c = ?" becomes $1, $3 and $4.
// Marks inside quotes are copied as they are.
QByteArray postgresPlaceholders(const QByteArray &sql)
{
    QByteArray out;
    out.reserve(sql.size() + 16);
    int highest = 0;
    char quote = 0;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const char c = sql[i];
        if (quote) {
            out += c;
            // A doubled quote closes here and opens again at the next character, so the text after
            // it still counts as quoted.
            if (c == quote)
                quote = 0;
            continue;
        }
        if (c == '\'' || c == '"') {
            quote = c;
            out += c;
            continue;
        }
        if (c != '?') {
            out += c;
            continue;
        }
        qsizetype j = i + 1;
        int number = 0;
        while (j < sql.size() && sql[j] >= '0' && sql[j] <= '9')
            number = number * 10 + (sql[j++] - '0');
        // A bare mark takes the number after the highest so far, as SQLite
        // numbers them.
        if (j == i + 1)
            number = highest + 1;
        highest = std::max(highest, number);
        out += '$';
        out += QByteArray::number(number);
        i = j - 1;
    }
    return out;
}

bool PgSession::usable()
{
    if (!connection)
        return false;
    if (!lost && PQstatus(connection) == CONNECTION_OK)
        return true;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // At most one reset is tried per second, since PQreset blocks while it connects; calls in
    // between fail at once.
    if (now - lastTry < 1000)
        return false;
    lastTry = now;
    PQreset(connection);
    if (PQstatus(connection) != CONNECTION_OK)
        return false;
    // Prepared statements and LISTEN belong to the server session, so both are gone after a reset.
    prepared.clear();
    PGresult *listen = PQexec(connection, (QByteArray("LISTEN ") + pgschema::kChannel).constData());
    const bool listening = PQresultStatus(listen) == PGRES_COMMAND_OK;
    PQclear(listen);
    lost = !listening;
    // Notifications sent while the connection was down never arrive, so a change has to be
    // presumed.
    assumeChanged = true;
    return listening;
}

bool PgSession::ensurePrepared(const QByteArray &text, QByteArray *statementName, int *parameters,
                               QByteArray *state)
{
    if (!usable()) {
        *state = "08003";
        return false;
    }
    if (auto it = prepared.constFind(text); it != prepared.cend()) {
        *statementName = it->first;
        *parameters = it->second;
        return true;
    }
    const QByteArray name = "w" + QByteArray::number(++nextName);
    PGresult *made = PQprepare(connection, name.constData(), text.constData(), 0, nullptr);
    const bool ok = PQresultStatus(made) == PGRES_COMMAND_OK;
    if (!ok)
        *state = resultState(made, connection);
    PQclear(made);
    if (!ok)
        return false;
    PGresult *described = PQdescribePrepared(connection, name.constData());
    const bool known = PQresultStatus(described) == PGRES_COMMAND_OK;
    *parameters = known ? PQnparams(described) : 0;
    if (!known)
        *state = resultState(described, connection);
    PQclear(described);
    if (!known)
        return false;
    // Stored only once both steps succeeded; after a failure the next call prepares under a new
    // name.
    prepared.insert(text, {name, *parameters});
    *statementName = name;
    return true;
}

} // namespace wardlyn::data
