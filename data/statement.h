#pragma once

#include "data/failure.h"

#include <QByteArrayView>
#include <QString>
#include <QVariant>

#include <memory>

namespace wardlyn::data {

class Cursor;
class Database;

// One SQL statement, prepared by the database's engine at its first run and
// kept until the statement or the database goes (a statement that outlives
// its database fails at its next run).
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

    // Prepares the statement on db's engine unless it is prepared already;
    // a failure shows at exec.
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
    // The text of a column where the engine holds it, valid until the next
    // step: for walks that look at many values without keeping them.
    QByteArrayView utf8(int column) const;
    // Ends the run. Bound values stay for the next.
    void finish();

    bool failed() const { return m_failure != Failure::None; }
    Failure failure() const { return m_failure; }
    // The engine's own result code of the failure (0: none), for a log.
    int errorCode() const { return m_code; }
    // Of the last run of an INSERT, UPDATE or DELETE.
    qint64 rowsAffected() const;
    qint64 lastInsertKey() const;

private:
    // Reset: ready to bind and run; Done: ran to its end or failed.
    enum class State { Reset, FirstRow, Stepping, Done };
    bool step(State onRow);
    bool readyToBind();

    // Null until on(), and when the text could not be prepared.
    std::unique_ptr<Cursor> m_cursor;
    bool m_on = false;
    Failure m_prepareFailure = Failure::None;
    int m_prepareCode = 0;
    Failure m_failure = Failure::None;
    int m_code = 0;
    State m_state = State::Reset;
};

} // namespace wardlyn::data
