/*
 * Copies the tables of the file database into an empty server database with PostgreSQL's COPY,
 * inside one transaction. copyToServer takes the write lock and checks all tables before it
 * changes the first. Then, table by table, it turns the triggers off, streams the rows with
 * copyTable, turns the triggers on again and runs settle to bring counts and key sequences up to
 * date. Server wraps the libpq calls and keeps the error text that the callers read right after a
 * failure.
 */
#include "data/pgcopy.h"

#include "data/database.h"
#include "data/pgengine.h"
#include "data/pgschema.h"
#include "data/schema.h"
#include "data/statement.h"

#include <libpq-fe.h>

namespace wardlyn::data {

namespace {

// The rows are sent in pieces of about this size.
constexpr qsizetype kPiece = 1 << 20;

// Borrows the connection and never closes it. m_error is not cleared by a later success, so it
// means something only after a call has failed.
class Server
{
public:
    explicit Server(PGconn *connection) : m_connection(connection) {}

    bool run(const QString &sql)
    {
        PGresult *r = PQexec(m_connection, sql.toUtf8().constData());
        const ExecStatusType status = PQresultStatus(r);
        const bool ok = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
        if (!ok)
            m_error = QString::fromUtf8(PQresultErrorMessage(r)).trimmed();
        PQclear(r);
        return ok;
    }
    // The first value of the first row, as a number; -1 on failure.
    qint64 number(const QString &sql)
    {
        PGresult *r = PQexec(m_connection, sql.toUtf8().constData());
        qint64 n = -1;
        if (PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) == 1)
            n = QByteArrayView(PQgetvalue(r, 0, 0)).toLongLong();
        else
            m_error = QString::fromUtf8(PQresultErrorMessage(r)).trimmed();
        PQclear(r);
        return n;
    }
    QStringList texts(const QString &sql)
    {
        PGresult *r = PQexec(m_connection, sql.toUtf8().constData());
        QStringList out;
        for (int i = 0; PQresultStatus(r) == PGRES_TUPLES_OK && i < PQntuples(r); ++i)
            out << QString::fromUtf8(PQgetvalue(r, i, 0));
        PQclear(r);
        return out;
    }
    // Once this succeeds the connection takes only COPY data until endCopy() has run, whatever
    // happens in between.
    bool startCopy(const QString &sql)
    {
        PGresult *r = PQexec(m_connection, sql.toUtf8().constData());
        const bool ok = PQresultStatus(r) == PGRES_COPY_IN;
        if (!ok)
            m_error = QString::fromUtf8(PQresultErrorMessage(r)).trimmed();
        PQclear(r);
        return ok;
    }
    bool send(const QByteArray &piece)
    {
        if (PQputCopyData(m_connection, piece.constData(), int(piece.size())) == 1)
            return true;
        m_error = QString::fromUtf8(PQerrorMessage(m_connection)).trimmed();
        return false;
    }
    bool endCopy(bool ok)
    {
        if (PQputCopyEnd(m_connection, ok ? nullptr : "the copy was cut short") != 1)
            ok = false;
        // PQgetResult must be called until it returns null, or the connection refuses the next
        // command. The server's verdict on the rows, such as a broken constraint, also arrives
        // here.
        while (PGresult *r = PQgetResult(m_connection)) {
            if (PQresultStatus(r) != PGRES_COMMAND_OK) {
                // An error from send() came first and is nearer the cause, so it is kept.
                if (m_error.isEmpty())
                    m_error = QString::fromUtf8(PQresultErrorMessage(r)).trimmed();
                ok = false;
            }
            PQclear(r);
        }
        return ok;
    }
    const QString &error() const { return m_error; }

private:
    PGconn *m_connection;
    QString m_error;
};

// A value in COPY's text form: NULL as \N, the marks it uses escaped.
void appendValue(QByteArray *line, QByteArrayView value)
{
    // A view without data is NULL; an empty one with data writes nothing and arrives as an empty
    // string.
    if (!value.data()) {
        line->append("\\N");
        return;
    }
    // An unescaped tab would start a new column and a newline a new row. Doubling the backslash
    // keeps a stored text of \N from arriving as NULL.
    for (const char c : value) {
        switch (c) {
        case '\\':
            line->append("\\\\");
            break;
        case '\t':
            line->append("\\t");
            break;
        case '\n':
            line->append("\\n");
            break;
        case '\r':
            line->append("\\r");
            break;
        default:
            line->append(c);
        }
    }
}

QString columnList(const Table &t)
{
    QStringList names;
    for (const QString &c : t.columnNames())
        names << quoted(c);
    return names.join(QStringLiteral(", "));
}

// Whether the table holds only what a new database starts with.
bool startsEmpty(Server &server, const Table &t)
{
    const QString name = quoted(QLatin1String(t.name));
    if (qstrcmp(t.name, "TestDescription") != 0)
        return server.number(QStringLiteral("SELECT count(*) FROM %1").arg(name)) == 0;
    // The price list passes only with the same entries in the same order; one changed charge or
    // added treatment makes the table count as filled.
    QStringList starting;
    for (const PriceEntry &p : startingPriceList())
        starting << QLatin1String(p.treatment) + QLatin1Char('=') + QLatin1String(p.charge);
    return server.texts(QStringLiteral("SELECT \"Treatment\" || '=' || \"Charge\" FROM %1 ORDER "
                                       "BY rowid")
                            .arg(name)) == starting;
}

// Sends the rows of one table of the file; the number sent, -1 on failure.
qint64 copyTable(Database &file, Server &server, const Table &t, QString *error)
{
    const QString name = quoted(QLatin1String(t.name));
    if (!server.startCopy(
            QStringLiteral("COPY %1 (%2, rowid) FROM STDIN").arg(name, columnList(t)))) {
        *error = server.error();
        return -1;
    }
    Statement rows(
        QStringLiteral("SELECT %1, rowid FROM %2 ORDER BY rowid").arg(columnList(t), name));
    rows.on(file);
    QByteArray piece;
    qint64 sent = 0;
    bool ok = rows.exec();
    while (ok && rows.next()) {
        // The upper bound is included because rowid follows the table's own columns: with three
        // columns, c runs from 0 to 3 and 3 is the key.
        for (int c = 0; c <= t.columnCount(); ++c) {
            if (c > 0)
                piece.append('\t');
            appendValue(&piece, rows.utf8(c));
        }
        piece.append('\n');
        ++sent;
        // Checked only after a whole row, so memory use stays near 1048576 bytes plus one row,
        // however large the table is.
        if (piece.size() >= kPiece) {
            ok = server.send(piece);
            piece.clear();
        }
    }
    if (rows.failed()) {
        *error = file.failed(rows.failure());
        ok = false;
    }
    rows.finish();
    if (ok && !piece.isEmpty())
        ok = server.send(piece);
    // Called even after a failure, since the connection stays in COPY mode until then and could
    // not run the ROLLBACK.
    if (!server.endCopy(ok) || !ok) {
        if (error->isEmpty())
            *error = server.error();
        return -1;
    }
    return sent;
}

// The kept counts and the keys' next values, as the triggers (off while
// the rows came) would have left them.
QStringList settle(const Table &t)
{
    const QString name = quoted(QLatin1String(t.name));
    const QString literal = QStringLiteral("'%1'").arg(QLatin1String(t.name));
    // The last argument of setval tells whether the value counts as used. With a highest key of 41
    // the next key is 42; for an empty table 1 is set as unused, so the first key is 1.
    QStringList sql{
        QStringLiteral("UPDATE %1 SET rows = (SELECT count(*) FROM %2), maxKey = (SELECT "
                       "coalesce(max(rowid), 0) FROM %2) WHERE name = %3")
            .arg(quoted(QLatin1String(kRowCountTable)), name, literal),
        QStringLiteral("SELECT setval(pg_get_serial_sequence('%1', 'rowid'), coalesce((SELECT "
                       "max(rowid) FROM %1), 1), (SELECT count(*) > 0 FROM %1))")
            .arg(name),
    };
    for (const ChildCount &c : keptChildCounts()) {
        // Compared by address, so t must be the element of tables() itself and not a copy.
        if (c.table != &t)
            continue;
        const QString counts = quoted(QLatin1String(kChildCountTable));
        const QString column = quoted(QLatin1String(c.column));
        // NULL and empty text are counted together under '': the values A7, A7, NULL and '' give
        // A7 a count of 2 and '' a count of 2.
        sql << QStringLiteral("DELETE FROM %1 WHERE child = %2").arg(counts, literal)
            << QStringLiteral("INSERT INTO %1 (child, relate, n) SELECT %2, coalesce(%3, ''), "
                              "count(*) FROM %4 GROUP BY coalesce(%3, '')")
                   .arg(counts, literal, column, name);
    }
    return sql;
}

} // namespace

// The advisory lock taken after BEGIN uses the same two numbers as kLockSpace and kWriteLock in
// pgengine.cpp; if they differed, desks could write during the copy.
bool copyToServer(Database &file, const QString &conninfo, QList<CopiedTable> *copied,
                  QString *error)
{
    const std::unique_ptr<Database> target = Database::openServer(conninfo, error);
    if (!target)
        return false;
    PGconn *connection = static_cast<PgEngine &>(target->engine()).handle();
    Server server(connection);
    const QString where = PgEngine::describe(conninfo);
    // why may refer to the Server's own error text, which a failing ROLLBACK would overwrite, so
    // it is stored first.
    const auto fail = [&](const QString &why) {
        *error = why;
        server.run(QStringLiteral("ROLLBACK"));
        return false;
    };
    // No desk writes while the hospital moves in.
    if (!server.run(QStringLiteral("BEGIN")) ||
        !server.run(QStringLiteral("SELECT pg_advisory_xact_lock(%1, 1)").arg(0x57415244)))
        return fail(server.error());
    for (const Table &t : tables()) {
        if (!startsEmpty(server, t))
            return fail(QStringLiteral("The database on the server %1 already holds rows (in %2): "
                                       "the file is copied only into an empty database. Nothing "
                                       "was copied.")
                            .arg(where, QLatin1String(t.name)));
    }
    QList<CopiedTable> counts;
    for (const Table &t : tables()) {
        const QString name = quoted(QLatin1String(t.name));
        // ALTER TABLE is transactional in PostgreSQL, so a rollback also brings the triggers back.
        // The DELETE clears the starting price list, whose rows could otherwise clash with the
        // file's keys.
        if (!server.run(QStringLiteral("ALTER TABLE %1 DISABLE TRIGGER USER").arg(name)) ||
            !server.run(QStringLiteral("DELETE FROM %1").arg(name)))
            return fail(server.error());
        QString why;
        const qint64 sent = copyTable(file, server, t, &why);
        if (sent < 0)
            return fail(QStringLiteral("The table %1 cannot be copied: %2 Nothing was copied.")
                            .arg(QLatin1String(t.name), why));
        if (!server.run(QStringLiteral("ALTER TABLE %1 ENABLE TRIGGER USER").arg(name)))
            return fail(server.error());
        for (const QString &sql : settle(t)) {
            if (!server.run(sql))
                return fail(server.error());
        }
        // What the server holds now is what was sent.
        if (server.number(QStringLiteral("SELECT count(*) FROM %1").arg(name)) != sent)
            return fail(QStringLiteral("The table %1 did not arrive whole. Nothing was copied.")
                            .arg(QLatin1String(t.name)));
        counts << CopiedTable{QLatin1String(t.name), sent};
    }
    // The desks' own notice of a change was off with the triggers.
    if (!server.run(QStringLiteral("SELECT pg_notify('%1', 'copy')")
                        .arg(QLatin1String(pgschema::kChannel))))
        return fail(server.error());
    // The notification queued above goes out only if this commit succeeds.
    if (!server.run(QStringLiteral("COMMIT")))
        return fail(QStringLiteral("The server did not confirm the copy: %1 Nothing was copied.")
                        .arg(server.error()));
    // The planner's figures for the rows that came all at once.
    for (const Table &t : tables())
        server.run(QStringLiteral("ANALYZE %1").arg(quoted(QLatin1String(t.name))));
    *copied = counts;
    return true;
}

} // namespace wardlyn::data
