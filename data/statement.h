#pragma once

#include <QByteArray>
#include <QString>
#include <QVarLengthArray>
#include <QVariant>

#include <memory>

struct sqlite3;
struct sqlite3_stmt;

namespace wardlyn::data {

class Database;

// The statements prepared on one connection. The database finalizes them
// all before it closes the connection; a statement that outlives its
// database fails at its next run.
class StatementRegistry;
std::shared_ptr<StatementRegistry> keepStatements(sqlite3 *connection);
void finalizeStatements(StatementRegistry &registry);

// One SQL statement, prepared on the database's connection at its first run
// and kept until the statement or the database goes. It is stepped through
// SQLite itself rather than through Qt's SQL module, whose driver describes
// every result column anew and copies every bound value on each run: for the
// short indexed reads the screens make, that costs as much as the read.
//
// Used like a forward-only query: bind, exec, next while rows come, value,
// finish (which ends the read, so the file's read lock is not held). Text
// is bound and read as UTF-8, the file's own encoding, so comparisons in the
// program's collation need no conversion. A value reads as the driver gives
// it: integer as qlonglong, real as double, text as QString, NULL as a null
// QString.
class Statement
{
public:
    Statement();
    explicit Statement(QString sql);
    ~Statement();
    Statement(Statement &&other) noexcept;
    Statement &operator=(Statement &&other) noexcept;
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    QString sql;

    // Prepares the statement on db's connection unless it is prepared
    // already; a failure shows at exec.
    Statement &on(const Database &db);
    bool isPrepared() const;

    // Parameters count from 0. A null or invalid value, or a null text,
    // binds NULL; an integer binds as an integer, anything else as its text.
    void bindValue(int index, const QVariant &value);
    void bindValue(int index, qint64 value);
    // Binds text; a null text binds NULL.
    void bindText(int index, const QString &text);

    // Runs the statement with the values bound, up to its first row; false
    // when it could not be prepared or failed (failed() tells).
    bool exec();
    // Steps onto the next row (after exec, the first): false at the end,
    // and on a failure, which failed() then tells.
    bool next();
    QVariant value(int column) const;
    qint64 int64(int column) const;
    // Ends the run. Bound values stay for the next.
    void finish();

    bool failed() const { return m_code != 0; }
    // The SQLite result code of the failure (0: none).
    int errorCode() const { return m_code; }
    // Of the last run of an INSERT, UPDATE or DELETE.
    qint64 rowsAffected() const;
    qint64 lastInsertKey() const;

private:
    struct Kept;
    friend void finalizeStatements(StatementRegistry &registry);
    friend class StatementRegistry;
    // Reset: ready to bind and run; Done: ran to its end or failed.
    enum class State { Reset, FirstRow, Stepping, Done };
    void release();
    bool step(State onRow);
    bool readyToBind();

    std::unique_ptr<Kept> m_kept;
    // Bound text, kept alive while the statement points at it.
    QVarLengthArray<QByteArray, 6> m_texts;
    int m_code = 0;
    State m_state = State::Reset;
};

} // namespace wardlyn::data
