#pragma once

#include "data/failure.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

#include <array>
#include <cstring>
#include <memory>

namespace wardlyn::data {

struct Dialect;

// One statement prepared by an engine, stepped by data::Statement. Parameters
// and columns count from 0. Text is bound and read as UTF-8.
class Cursor
{
public:
    virtual ~Cursor() = default;

    virtual int parameterCount() const = 0;
    virtual void bindNull(int index) = 0;
    virtual void bindInt64(int index, qint64 value) = 0;
    // The cursor keeps the text for as long as it is bound.
    virtual void bindText(int index, QByteArray utf8) = 0;

    enum class Step { Row, Done, Failed };
    // Runs the statement up to its next row.
    virtual Step step() = 0;
    // Ends the run, ready for the next: bound values stay.
    virtual void reset() = 0;
    // The engine's own result code of the last failed step, and its kind.
    virtual int failureCode() const = 0;
    virtual Failure failure() const = 0;

    // The value of a column of the row stepped onto: integer as qlonglong,
    // real as double, text as QString (empty text is a value), NULL as a
    // null QString.
    virtual QVariant value(int column) const = 0;
    virtual qint64 int64(int column) const = 0;
    // The text of a column where it lies, valid until the next step.
    virtual QByteArrayView utf8(int column) const = 0;

    // Of the last run of an INSERT, UPDATE or DELETE.
    virtual qint64 rowsAffected() const = 0;
    virtual qint64 lastInsertKey() const = 0;
};

// A database engine behind data::Database: the one place that knows which
// engine holds the data. Statements, transactions, change detection, error
// words and backups go through it; nothing above the data layer's engine
// files calls the engine's own library.
class Engine
{
public:
    virtual ~Engine() = default;

    // What the SQL text of the record sets must say for this engine.
    virtual const Dialect &dialect() const = 0;
    // The Qt connection the engine works on, for the few readers that go
    // through Qt's SQL module.
    virtual QSqlDatabase connection() const = 0;

    // A statement prepared on the connection and kept until it goes or the
    // engine closes (then it fails at its next step). Null, with failure
    // set, when the text cannot be prepared.
    virtual std::unique_ptr<Cursor> prepare(const QByteArray &sql, Failure *failure, int *code) = 0;

    // A write transaction that holds what numbering within `scope` needs
    // (a table and column, say "AInt.PatientID"; empty: no numbering) from its
    // start, so what is read inside it stays true until commit.
    virtual Failure begin(const QString &scope) = 0;
    virtual Failure commit() = 0;
    virtual void rollback() = 0;

    // True when another connection committed a change since the last call.
    // This connection's own writes are not reported. Every read of a held
    // value asks, so an engine may name bytes in memory that change with
    // every commit by anyone (a change hint): while they read as last seen,
    // the answer is no without asking the engine.
    bool othersChanged()
    {
        if (m_hint) {
            if (std::memcmp(m_hint, m_hintSeen.data(), kChangeHintSize) == 0)
                return false;
            std::memcpy(m_hintSeen.data(), m_hint, kChangeHintSize);
        }
        return confirmChange();
    }
    // The size of a change hint: a fixed size, compared in a few
    // instructions.
    static constexpr size_t kChangeHintSize = 48;

    // A walk that reads most of a large table once starts (true) or ends
    // (false); walks may overlap. The engine may keep the pages such a walk
    // reads from crowding out those that lookups read again and again.
    virtual void walkingOnce(bool starts) { (void)starts; }

    // A consistent copy of the whole database at target, made while others
    // may go on writing. False, with error in plain words, when it fails.
    virtual bool backup(const QString &target, QString *error) const = 0;

    // Ends every statement and closes the connection.
    virtual void close() = 0;

protected:
    // The change hint (see othersChanged: kChangeHintSize bytes), or none
    // (nullptr): kept mapped by the engine for as long as it is named.
    void setChangeHint(const void *hint)
    {
        m_hint = hint;
        if (hint)
            std::memcpy(m_hintSeen.data(), hint, kChangeHintSize);
    }
    // The engine's own answer, asked when the hint changed or there is none.
    virtual bool confirmChange() = 0;

private:
    const void *m_hint = nullptr;
    std::array<char, kChangeHintSize> m_hintSeen{};
};

} // namespace wardlyn::data
