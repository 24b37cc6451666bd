#include "data/pgcursor.h"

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
            m_state = resultState(m_result, m_session->connection);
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
