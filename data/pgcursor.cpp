#include "data/pgcursor.h"

#include "data/pgschema.h"

#include <QDateTime>

#include <libpq-fe.h>

#include <vector>

namespace wardlyn::data {

namespace {

// PostgreSQL's type codes of the results read as numbers.
constexpr Oid kInt8 = 20;
constexpr Oid kInt2 = 21;
constexpr Oid kInt4 = 23;
constexpr Oid kOid = 26;
constexpr Oid kFloat4 = 700;
constexpr Oid kFloat8 = 701;
constexpr Oid kNumeric = 1700;

QByteArray stateOf(const PGresult *result, const PGconn *connection)
{
    const char *state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    if (state)
        return QByteArray(state);
    // No answer at all: the connection is gone.
    return PQstatus(connection) == CONNECTION_OK ? QByteArray("XX000") : QByteArray("08006");
}

} // namespace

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
    if (now - lastTry < 1000)
        return false;
    lastTry = now;
    PQreset(connection);
    if (PQstatus(connection) != CONNECTION_OK)
        return false;
    prepared.clear();
    PGresult *listen = PQexec(connection, (QByteArray("LISTEN ") + pgschema::kChannel).constData());
    const bool listening = PQresultStatus(listen) == PGRES_COMMAND_OK;
    PQclear(listen);
    lost = !listening;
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
        *state = stateOf(made, connection);
    PQclear(made);
    if (!ok)
        return false;
    PGresult *described = PQdescribePrepared(connection, name.constData());
    const bool known = PQresultStatus(described) == PGRES_COMMAND_OK;
    *parameters = known ? PQnparams(described) : 0;
    if (!known)
        *state = stateOf(described, connection);
    PQclear(described);
    if (!known)
        return false;
    prepared.insert(text, {name, *parameters});
    *statementName = name;
    return true;
}

namespace {

class PgCursor final : public Cursor
{
public:
    PgCursor(std::shared_ptr<PgSession> session, QByteArray text, int parameters)
        : m_session(std::move(session)), m_text(std::move(text)), m_values(size_t(parameters)),
          m_null(size_t(parameters), true)
    {
    }
    ~PgCursor() override { PQclear(m_result); }
    PgCursor(const PgCursor &) = delete;
    PgCursor &operator=(const PgCursor &) = delete;

    int parameterCount() const override { return int(m_values.size()); }
    void bindNull(int index) override
    {
        if (index >= 0 && index < parameterCount())
            m_null[size_t(index)] = true;
    }
    void bindInt64(int index, qint64 value) override { bindText(index, QByteArray::number(value)); }
    void bindText(int index, QByteArray utf8) override
    {
        if (index < 0 || index >= parameterCount())
            return;
        m_values[size_t(index)] = std::move(utf8);
        m_null[size_t(index)] = false;
    }

    Step step() override
    {
        if (!m_ran)
            return run();
        if (m_row + 1 < m_rows) {
            ++m_row;
            return Step::Row;
        }
        return m_more ? runOn() : Step::Done;
    }
    void reset() override
    {
        PQclear(m_result);
        m_result = nullptr;
        m_ran = false;
        m_more = false;
        m_row = -1;
        m_rows = 0;
    }
    int failureCode() const override
    {
        // The SQLSTATE's five characters, as a number of base 36 for a log.
        bool ok = false;
        const int code = m_state.toInt(&ok, 36);
        return ok ? code : -1;
    }
    Failure failure() const override { return failureOfState(m_state); }

    QVariant value(int column) const override
    {
        if (PQgetisnull(m_result, m_row, column))
            return QVariant(QMetaType::fromType<QString>());
        const char *text = PQgetvalue(m_result, m_row, column);
        switch (PQftype(m_result, column)) {
        case kInt8:
        case kInt4:
        case kInt2:
        case kOid:
            return QVariant(qlonglong(QByteArrayView(text).toLongLong()));
        case kFloat4:
        case kFloat8:
        case kNumeric:
            return QVariant(QByteArrayView(text).toDouble());
        default:
            return QString::fromUtf8(text, PQgetlength(m_result, m_row, column));
        }
    }
    qint64 int64(int column) const override
    {
        if (PQgetisnull(m_result, m_row, column))
            return 0;
        return QByteArrayView(PQgetvalue(m_result, m_row, column)).toLongLong();
    }
    QByteArrayView utf8(int column) const override
    {
        // NULL is no text, as on the file.
        if (PQgetisnull(m_result, m_row, column))
            return {};
        return QByteArrayView(PQgetvalue(m_result, m_row, column),
                              PQgetlength(m_result, m_row, column));
    }
    qint64 rowsAffected() const override { return m_affected; }
    // The new row's key comes back as a row of the insert (RETURNING).
    qint64 lastInsertKey() const override { return 0; }

private:
    // A read of rows in stored order (of the key, rowid) is read a chunk at
    // a time: a record set steps onto its first row or a few, where the
    // whole source may be a million rows. The next chunk is the rows after
    // the last key read, so no row is read twice or left out while others
    // write between chunks.
    static constexpr int kChunk = 256;
    static bool inChunks(const QByteArray &text)
    {
        return text.startsWith("SELECT ") && !text.contains(" LIMIT ") &&
               (text.endsWith(" ORDER BY rowid") || text.endsWith(" ORDER BY rowid DESC"));
    }
    QByteArray chunkText(bool following) const
    {
        const QByteArray limit = " LIMIT " + QByteArray::number(kChunk + 1);
        if (!following)
            return m_text + limit;
        const bool down = m_text.endsWith(" DESC");
        return "SELECT * FROM (" + m_text + ") AS w WHERE w.rowid " + (down ? "<" : ">") + " $" +
               QByteArray::number(parameterCount() + 1) + " ORDER BY w.rowid" +
               (down ? " DESC" : "") + limit;
    }

    Step run()
    {
        reset();
        m_ran = true;
        m_state.clear();
        if (!inChunks(m_text))
            return execute(m_text, nullptr, false);
        const Step first = execute(chunkText(false), nullptr, true);
        // Without the key among its columns a read cannot go on after it:
        // it is read whole.
        if (m_more && PQfnumber(m_result, "rowid") < 0) {
            reset();
            m_ran = true;
            return execute(m_text, nullptr, false);
        }
        return first;
    }
    // The chunk after the last row read.
    Step runOn()
    {
        const QByteArray last(PQgetvalue(m_result, m_row, PQfnumber(m_result, "rowid")));
        PQclear(m_result);
        m_result = nullptr;
        m_row = -1;
        m_rows = 0;
        return execute(chunkText(true), &last, true);
    }
    Step execute(const QByteArray &text, const QByteArray *after, bool chunked)
    {
        QByteArray name;
        int parameters = 0;
        if (!m_session->ensurePrepared(text, &name, &parameters, &m_state))
            return failed();
        std::vector<const char *> values(m_values.size());
        for (size_t i = 0; i < m_values.size(); ++i)
            values[i] = m_null[i] ? nullptr : m_values[i].constData();
        if (after)
            values.push_back(after->constData());
        m_result = PQexecPrepared(m_session->connection, name.constData(), int(values.size()),
                                  values.data(), nullptr, nullptr, 0);
        m_more = false;
        switch (PQresultStatus(m_result)) {
        case PGRES_TUPLES_OK:
            m_rows = PQntuples(m_result);
            if (chunked && m_rows > kChunk) {
                m_rows = kChunk;
                m_more = true;
            }
            m_affected = QByteArrayView(PQcmdTuples(m_result)).toLongLong();
            return step();
        case PGRES_COMMAND_OK:
            m_affected = QByteArrayView(PQcmdTuples(m_result)).toLongLong();
            return Step::Done;
        default:
            m_state = stateOf(m_result, m_session->connection);
            // A statement the server forgot (a new session behind a pooler)
            // is prepared again at the next run.
            if (m_state == "26000")
                m_session->prepared.remove(text);
            return failed();
        }
    }
    Step failed()
    {
        if (failureOfState(m_state) == Failure::Unreachable)
            m_session->lost = true;
        PQclear(m_result);
        m_result = nullptr;
        m_rows = 0;
        m_more = false;
        return Step::Failed;
    }

    std::shared_ptr<PgSession> m_session;
    QByteArray m_text;
    std::vector<QByteArray> m_values;
    std::vector<bool> m_null;
    PGresult *m_result = nullptr;
    bool m_ran = false;
    // More rows follow the chunk read.
    bool m_more = false;
    int m_row = -1;
    int m_rows = 0;
    qint64 m_affected = 0;
    QByteArray m_state;
};

} // namespace

std::unique_ptr<Cursor> makePgCursor(std::shared_ptr<PgSession> session, QByteArray text,
                                     int parameters)
{
    return std::make_unique<PgCursor>(std::move(session), std::move(text), parameters);
}

} // namespace wardlyn::data
