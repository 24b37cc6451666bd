/*
 * Runs the program's database work on a PostgreSQL server over one libpq connection. connect()
 * opens and checks it, then makes the tables if the database is new; after that, writes are
 * bracketed by begin() and commit() or rollback(), and prepare() makes the cursors that run
 * statements. The connection sits in a PgSession shared with those cursors, so a loss noticed by
 * one is seen by all. confirmChange() turns the server's notifications into the answer whether
 * another desk has written.
 */
#include "data/pgengine.h"

#include "data/pgcursor.h"
#include "data/pgschema.h"
#include "data/schema.h"
#include "data/sqltext.h"

#include <libpq-fe.h>

#include <array>
#include <chrono>

namespace wardlyn::data {

namespace {

// The advisory lock every write holds: its two keys, this program's and
// the database's write lock.
constexpr int kLockSpace = 0x57415244; // "WARD"
// copyToServer in pgcopy.cpp takes this same lock with its numbers written out, so both places
// must change together.
constexpr int kWriteLock = 1;
constexpr int kSchemaLock = 2;

QString serverMessage(const PGconn *connection)
{
    return QString::fromUtf8(PQerrorMessage(connection)).trimmed();
}

} // namespace

PgEngine::PgEngine(std::shared_ptr<PgSession> session) : m_session(std::move(session)) {}

PgEngine::~PgEngine()
{
    close();
}

std::unique_ptr<PgEngine> PgEngine::connect(const QString &conninfo, QString *error)
{
    if (const QString why = refusal(conninfo); !why.isEmpty()) {
        *error = why;
        return nullptr;
    }
    // A server that does not answer is given up after a while; the
    // connection string may say otherwise.
    const QByteArray info = conninfo.toUtf8();
    // libpq expands a connection string given as dbname, and a later entry replaces an earlier
    // one. So the timeout stands before it: connect_timeout=3 in conninfo wins over the 10 here.
    const std::array<const char *, 4> keywords{"connect_timeout", "fallback_application_name",
                                               "dbname", nullptr};
    const std::array<const char *, 4> values{"10", "wardlyn", info.constData(), nullptr};
    PGconn *connection = PQconnectdbParams(keywords.data(), values.data(), 1);
    if (PQstatus(connection) != CONNECTION_OK) {
        const QString message = serverMessage(connection);
        // Sorted by words in the message: 'role "ward" does not exist' takes the first text,
        // 'Connection refused' the second.
        const bool refused = message.contains(QLatin1String("authentication")) ||
                             message.contains(QLatin1String("role")) ||
                             message.contains(QLatin1String("password"));
        *error = refused
                     ? QStringLiteral("The server %1 does not let this desk in: %2")
                           .arg(describe(conninfo), message)
                     : QStringLiteral("The database server %1 cannot be reached: %2 Please check "
                                      "that the server is running and the network is up, or ask "
                                      "the hospital's IT staff.")
                           .arg(describe(conninfo), message);
        PQfinish(connection);
        return nullptr;
    }
    // The number is the major version times 10000 plus the minor one: 11.22 gives 110022 and is
    // refused, 12.0 gives 120000 and passes.
    if (PQserverVersion(connection) < 120000) {
        *error = QStringLiteral("The database server %1 is too old: PostgreSQL 12 or later is "
                                "needed.")
                     .arg(describe(conninfo));
        PQfinish(connection);
        return nullptr;
    }
    auto session = std::make_shared<PgSession>();
    session->connection = connection;
    // From here the engine owns the connection and its destructor closes it, so the return below
    // needs no PQfinish.
    std::unique_ptr<PgEngine> engine(new PgEngine(session));
    if (engine->run("SET client_encoding = 'UTF8'") != Failure::None ||
        engine->run((QByteArray("LISTEN ") + pgschema::kChannel).constData()) != Failure::None ||
        !engine->makeSchema(error)) {
        if (error->isEmpty())
            *error = QStringLiteral("The database server %1 refused a step: %2")
                         .arg(describe(conninfo), serverMessage(connection));
        return nullptr;
    }
    return engine;
}

Failure PgEngine::run(const char *sql)
{
    if (!m_session->usable())
        return Failure::Unreachable;
    PGresult *result = PQexec(m_session->connection, sql);
    const ExecStatusType status = PQresultStatus(result);
    Failure f = Failure::None;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        const char *state = PQresultErrorField(result, PG_DIAG_SQLSTATE);
        // Without a SQLSTATE there was no answer from the server, which is taken as 08006, a
        // connection failure.
        f = failureOfState(state ? QByteArray(state) : QByteArray("08006"));
        // Whatever failureOfState makes of the code, a statement that failed must not be returned
        // as a success.
        if (f == Failure::None)
            f = Failure::Other;
        if (f == Failure::Unreachable)
            m_session->lost = true;
    }
    PQclear(result);
    return f;
}

bool PgEngine::makeSchema(QString *error)
{
    // Two desks starting on a new database at once: the second waits, then
    // finds the tables made.
    const auto fail = [&](const QString &why) {
        *error = why;
        run("ROLLBACK");
        return false;
    };
    if (run("BEGIN") != Failure::None)
        return fail(QString());
    if (run(QStringLiteral("SELECT pg_advisory_xact_lock(%1, %2)")
                .arg(kLockSpace)
                .arg(kSchemaLock)
                .toUtf8()
                .constData()) != Failure::None)
        return fail(QString());
    // The eight names must match data::tables(): were a ninth table added only there, a complete
    // database with eight would be taken for a partial one below.
    PGresult *found = PQexec(m_session->connection,
                             "SELECT count(*) FROM pg_catalog.pg_tables WHERE schemaname = "
                             "current_schema() AND tablename IN ('AInt', 'Availability', "
                             "'TransferIntimation', 'TestTransaction', 'TestDescription', "
                             "'TreatBill', 'FinalBill', 'Contact')");
    const int tables = PQresultStatus(found) == PGRES_TUPLES_OK
                           ? QByteArrayView(PQgetvalue(found, 0, 0)).toInt()
                           : -1;
    PQclear(found);
    if (tables < 0)
        return fail(QString());
    if (tables == int(data::tables().size()))
        return run("COMMIT") == Failure::None || (fail(QString()), false);
    if (tables > 0)
        return fail(QStringLiteral("The database on the server holds only some of the hospital's "
                                   "tables. Please ask the hospital's IT staff to restore it, "
                                   "or name an empty database."));
    // Made in the same transaction as the count, so a failure part way leaves no tables behind and
    // the next start finds zero again, not some of them.
    for (const QString &sql : pgschema::createStatements()) {
        if (run(sql.toUtf8().constData()) != Failure::None)
            return fail(QStringLiteral("The hospital's tables cannot be made on the server: %1")
                            .arg(serverMessage(m_session->connection)));
    }
    return run("COMMIT") == Failure::None || (fail(QString()), false);
}

const Dialect &PgEngine::dialect() const
{
    return Dialect::postgres();
}

QSqlDatabase PgEngine::connection() const
{
    // An invalid connection: this engine uses libpq directly, not Qt's SQL module.
    return {};
}

std::unique_ptr<Cursor> PgEngine::prepare(const QByteArray &sql, Failure *failure, int *code)
{
    const QByteArray text = postgresPlaceholders(sql);
    QByteArray name, state;
    int parameters = 0;
    // Preparing here reports a bad statement at once and gives the parameter count. The cursor
    // gets the text, not the name, because names are lost with the connection and it must be able
    // to prepare again.
    if (!m_session->ensurePrepared(text, &name, &parameters, &state)) {
        *failure = failureOfState(state);
        if (*failure == Failure::None)
            *failure = Failure::Other;
        if (*failure == Failure::Unreachable)
            m_session->lost = true;
        *code = -1;
        return nullptr;
    }
    *failure = Failure::None;
    *code = 0;
    return makePgCursor(m_session, text, parameters);
}

Failure PgEngine::begin(const QString &scope)
{
    // One write lock for every write, whatever its numbering scope: the
    // rules a write checks (who is in a bed, a number's last value) are read
    // inside it, and no other desk may write between the reading and the
    // commit. Begun and locked in one round trip.
    Q_UNUSED(scope);
    const QByteArray sql = QStringLiteral("BEGIN; SELECT pg_advisory_xact_lock(%1, %2)")
                               .arg(kLockSpace)
                               .arg(kWriteLock)
                               .toUtf8();
    // Set before the statement runs: if BEGIN succeeds but the lock does not, rollback() needs the
    // flag to end the open transaction.
    m_inTransaction = true;
    if (const Failure f = run(sql.constData()); f != Failure::None) {
        rollback();
        return f;
    }
    return Failure::None;
}

Failure PgEngine::commit()
{
    const Failure f = run("COMMIT");
    // Cleared on failure too, as a failed COMMIT leaves nothing to roll back; a later rollback()
    // then does nothing.
    m_inTransaction = false;
    return f;
}

void PgEngine::rollback()
{
    // The status is checked first because run() goes through usable(), which might open a new
    // connection just to roll back nothing there.
    if (m_inTransaction && m_session->connection &&
        PQstatus(m_session->connection) == CONNECTION_OK)
        run("ROLLBACK");
    m_inTransaction = false;
}

bool PgEngine::confirmChange()
{
    PGconn *connection = m_session->connection;
    bool changed = std::exchange(m_session->assumeChanged, false);
    if (!connection || PQstatus(connection) != CONNECTION_OK)
        return changed;
    // Notifications that came with the answers to this desk's own statements
    // are queued already; the socket itself is read at most once a
    // millisecond, as a read of it costs a system call and every read of a
    // held value asks.
    const auto now = std::chrono::steady_clock::now();
    if (now - m_lastRead >= std::chrono::milliseconds(1)) {
        m_lastRead = now;
        PQconsumeInput(connection);
    }
    const int self = PQbackendPID(connection);
    // The queue is emptied even after a change is found, so these notices do not count again at
    // the next call. If this desk's process is 410, notices from 410 and 522 give true because of
    // 522.
    while (PGnotify *n = PQnotifies(connection)) {
        if (n->be_pid != self)
            changed = true;
        PQfreemem(n);
    }
    return changed;
}

bool PgEngine::backup(const QString &target, QString *error) const
{
    Q_UNUSED(target);
    *error = QStringLiteral("The database is kept on a server: back it up with the server's own "
                            "tools (pg_dump), as the hospital's IT staff do.");
    return false;
}

void PgEngine::close()
{
    // A second call does nothing. The rollback needs the connection, so it comes before PQfinish;
    // the pointer is then set to null because cursors may still share the session.
    if (!m_session->connection)
        return;
    rollback();
    PQfinish(m_session->connection);
    m_session->connection = nullptr;
    m_session->prepared.clear();
}

pg_conn *PgEngine::handle() const
{
    return m_session->connection;
}

} // namespace wardlyn::data
