#include "data/statement.h"

#include "data/database.h"
#include "data/engine.h"
#include "data/fault.h"

namespace wardlyn::data {

Statement::Statement() = default;

Statement::Statement(QString text) : sql(std::move(text)) {}

Statement::~Statement() = default;
Statement::Statement(Statement &&other) noexcept = default;
Statement &Statement::operator=(Statement &&other) noexcept = default;

Statement &Statement::on(const Database &db)
{
    if (m_on)
        return *this;
    m_on = true;
    m_cursor = db.engine().prepare(sql.toUtf8(), &m_prepareFailure, &m_prepareCode);
    return *this;
}

bool Statement::isPrepared() const
{
    return m_cursor != nullptr;
}

void Statement::bindValue(int index, const QVariant &value)
{
    if (!readyToBind())
        return;
    if (!value.isValid() || value.isNull()) {
        m_cursor->bindNull(index);
        return;
    }
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Long:
        m_cursor->bindInt64(index, value.toLongLong());
        return;
    default:
        break;
    }
    bindText(index, value.toString());
}

void Statement::bindText(int index, const QString &text)
{
    if (!readyToBind())
        return;
    // A null text binds NULL, as an unset field stores nothing.
    if (text.isNull())
        m_cursor->bindNull(index);
    else
        m_cursor->bindText(index, text.toUtf8());
}

void Statement::bindValue(int index, qint64 value)
{
    if (readyToBind())
        m_cursor->bindInt64(index, value);
}

bool Statement::readyToBind()
{
    // A value bound before the statement knows its database would be
    // dropped without a word.
    expect(m_on, "Statement", QStringLiteral("a value bound before on(): %1").arg(sql.left(60)));
    if (!isPrepared())
        return false;
    // Values can be bound only to a statement that is not running.
    if (m_state != State::Reset) {
        m_cursor->reset();
        m_state = State::Reset;
    }
    return true;
}

bool Statement::exec()
{
    m_state = State::Reset;
    if (!isPrepared()) {
        m_failure = m_on ? m_prepareFailure : Failure::Misuse;
        m_code = m_prepareCode;
        return false;
    }
    // A run left unfinished is ended first.
    m_cursor->reset();
    m_failure = Failure::None;
    m_code = 0;
    // The first step runs the statement, as a write needs; its row, if
    // any, is the first that next() gives.
    return step(State::FirstRow);
}

bool Statement::next()
{
    if (m_state == State::FirstRow) {
        m_state = State::Stepping;
        return true;
    }
    return m_state == State::Stepping && step(State::Stepping);
}

bool Statement::step(State onRow)
{
    switch (m_cursor->step()) {
    case Cursor::Step::Row:
        m_state = onRow;
        return true;
    case Cursor::Step::Done:
        m_state = State::Done;
        return onRow == State::FirstRow;
    case Cursor::Step::Failed:
        break;
    }
    m_state = State::Done;
    m_failure = m_cursor->failure();
    if (m_failure == Failure::None)
        m_failure = Failure::Other;
    m_code = m_cursor->failureCode();
    return false;
}

QVariant Statement::value(int column) const
{
    return m_cursor->value(column);
}

qint64 Statement::int64(int column) const
{
    return m_cursor->int64(column);
}

QByteArrayView Statement::utf8(int column) const
{
    return m_cursor->utf8(column);
}

void Statement::finish()
{
    if (isPrepared() && m_state != State::Reset)
        m_cursor->reset();
    m_state = State::Reset;
}

qint64 Statement::rowsAffected() const
{
    return isPrepared() ? m_cursor->rowsAffected() : 0;
}

qint64 Statement::lastInsertKey() const
{
    return isPrepared() ? m_cursor->lastInsertKey() : 0;
}

} // namespace wardlyn::data
