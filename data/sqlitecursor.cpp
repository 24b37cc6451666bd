/*
 * Runs one prepared SQLite statement behind the Cursor interface: values are bound, step() moves
 * to a row or an outcome, and the columns of that row are read before the next step or reset. Each
 * cursor lists itself in a registry shared with the engine. A cursor destroyed first takes itself
 * off the list; when the connection closes first, finalizeAll() strips the listed cursors of their
 * statements and their later steps fail.
 */
#include "data/sqlitecursor.h"

#include "data/sqliteengine.h"

#include <sqlite3.h>

#include <vector>

namespace wardlyn::data {

class SqliteCursor final : public Cursor
{
public:
    SqliteCursor(std::shared_ptr<SqliteStatements> registry, sqlite3_stmt *statement)
        : m_registry(std::move(registry)), m_statement(statement),
          m_texts(sqlite3_bind_parameter_count(statement))
    {
        m_registry->live.insert(this);
    }
    ~SqliteCursor() override
    {
        // A null statement means finalizeAll() has freed it and emptied the registry, so nothing
        // is left to do.
        if (m_statement) {
            sqlite3_finalize(m_statement);
            m_registry->live.erase(this);
        }
    }
    SqliteCursor(const SqliteCursor &) = delete;
    SqliteCursor &operator=(const SqliteCursor &) = delete;

    // The connection closes: the statement goes with it.
    void finalize()
    {
        // The entry in live stays: finalizeAll() is walking that set when it calls this, and
        // erasing here would invalidate its iterator.
        sqlite3_finalize(m_statement);
        m_statement = nullptr;
        m_code = SQLITE_MISUSE;
    }

    int parameterCount() const override { return int(m_texts.size()); }
    void bindNull(int index) override
    {
        // Indexes count from 0 here and from 1 in SQLite: index 0 binds parameter 1.
        if (m_statement)
            sqlite3_bind_null(m_statement, index + 1);
    }
    void bindInt64(int index, qint64 value) override
    {
        if (m_statement)
            sqlite3_bind_int64(m_statement, index + 1, value);
    }
    void bindText(int index, QByteArray utf8) override
    {
        if (!m_statement || index < 0 || index >= int(m_texts.size()))
            return;
        // The text bound before is let go only once the statement no longer
        // points at it.
        sqlite3_bind_text(m_statement, index + 1, utf8.constData(), int(utf8.size()),
                          SQLITE_STATIC);
        // SQLITE_STATIC makes SQLite keep the bare pointer, and reset() leaves bindings in place,
        // so the bytes must outlast the run. The swap leaves the former text in the parameter,
        // freed on return.
        m_texts[size_t(index)].swap(utf8);
    }

    Step step() override
    {
        if (!m_statement)
            return Step::Failed;
        const int rc = sqlite3_step(m_statement);
        if (rc == SQLITE_ROW)
            return Step::Row;
        if (rc == SQLITE_DONE)
            return Step::Done;
        m_code = sqlite3_extended_errcode(sqlite3_db_handle(m_statement));
        return Step::Failed;
    }
    void reset() override
    {
        if (m_statement)
            sqlite3_reset(m_statement);
    }
    int failureCode() const override { return m_code; }
    Failure failure() const override { return SqliteEngine::failureOf(m_code); }

    QVariant value(int column) const override
    {
        sqlite3_stmt *s = m_statement;
        switch (sqlite3_column_type(s, column)) {
        case SQLITE_INTEGER:
            return QVariant(qlonglong(sqlite3_column_int64(s, column)));
        case SQLITE_FLOAT:
            return QVariant(sqlite3_column_double(s, column));
        case SQLITE_NULL:
            // A null variant that still has the string type: isNull() tells it from empty text.
            return QVariant(QMetaType::fromType<QString>());
        case SQLITE_BLOB:
            return QByteArray(static_cast<const char *>(sqlite3_column_blob(s, column)),
                              sqlite3_column_bytes(s, column));
        default: {
            const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(s, column));
            const int bytes = sqlite3_column_bytes(s, column);
            // Empty text is a value, unlike NULL.
            return bytes > 0 ? QString::fromUtf8(text, bytes) : QStringLiteral("");
        }
        }
    }
    qint64 int64(int column) const override { return sqlite3_column_int64(m_statement, column); }
    QByteArrayView utf8(int column) const override
    {
        // Fetched before its length, because fetching can convert the value to UTF-8. The view
        // points into SQLite's memory and ends with the next step, reset or finalize.
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
        return QByteArrayView(text, sqlite3_column_bytes(m_statement, column));
    }
    qint64 rowsAffected() const override
    {
        // The count is the connection's, of its last completed INSERT, UPDATE or DELETE, so it
        // must be read before another one runs.
        return m_statement ? sqlite3_changes64(sqlite3_db_handle(m_statement)) : 0;
    }
    qint64 lastInsertKey() const override
    {
        return m_statement ? sqlite3_last_insert_rowid(sqlite3_db_handle(m_statement)) : 0;
    }

private:
    std::shared_ptr<SqliteStatements> m_registry;
    sqlite3_stmt *m_statement;
    // Bound text, kept alive while the statement points at it.
    std::vector<QByteArray> m_texts;
    int m_code = SQLITE_OK;
};

void SqliteStatements::finalizeAll()
{
    for (SqliteCursor *cursor : live)
        cursor->finalize();
    live.clear();
    connection = nullptr;
}

std::unique_ptr<Cursor> makeSqliteCursor(std::shared_ptr<SqliteStatements> registry,
                                         sqlite3_stmt *statement)
{
    return std::make_unique<SqliteCursor>(std::move(registry), statement);
}

} // namespace wardlyn::data
