#include "data/statement.h"

#include "data/database.h"
#include "data/fault.h"

#include <sqlite3.h>

#include <unordered_set>

namespace wardlyn::data {

struct Statement::Kept
{
    sqlite3_stmt *statement = nullptr;
    std::shared_ptr<StatementRegistry> registry;
    int prepareCode = SQLITE_OK;
};

class StatementRegistry
{
public:
    explicit StatementRegistry(sqlite3 *handle) : connection(handle) {}
    sqlite3 *connection; // null once the database has closed it
    std::unordered_set<Statement::Kept *> live;
};

std::shared_ptr<StatementRegistry> keepStatements(sqlite3 *connection)
{
    return std::make_shared<StatementRegistry>(connection);
}

void finalizeStatements(StatementRegistry &registry)
{
    for (Statement::Kept *kept : registry.live) {
        sqlite3_finalize(kept->statement);
        kept->statement = nullptr;
        kept->prepareCode = SQLITE_MISUSE;
    }
    registry.live.clear();
    registry.connection = nullptr;
}

Statement::Statement() = default;

Statement::Statement(QString text) : sql(std::move(text)) {}

Statement::~Statement()
{
    release();
}

Statement::Statement(Statement &&other) noexcept
    : sql(std::move(other.sql)), m_kept(std::move(other.m_kept)), m_texts(std::move(other.m_texts)),
      m_code(other.m_code), m_state(other.m_state)
{
}

Statement &Statement::operator=(Statement &&other) noexcept
{
    if (this != &other) {
        release();
        sql = std::move(other.sql);
        m_kept = std::move(other.m_kept);
        m_texts = std::move(other.m_texts);
        m_code = other.m_code;
        m_state = other.m_state;
    }
    return *this;
}

void Statement::release()
{
    if (!m_kept)
        return;
    if (m_kept->statement) {
        sqlite3_finalize(m_kept->statement);
        m_kept->registry->live.erase(m_kept.get());
    }
    m_kept.reset();
}

Statement &Statement::on(const Database &db)
{
    if (m_kept)
        return *this;
    m_kept = std::make_unique<Kept>();
    m_kept->registry = db.m_statements;
    sqlite3 *connection = m_kept->registry ? m_kept->registry->connection : nullptr;
    if (!connection) {
        m_kept->prepareCode = SQLITE_MISUSE;
        return *this;
    }
    const QByteArray text = sql.toUtf8();
    m_kept->prepareCode =
        sqlite3_prepare_v3(connection, text.constData(), int(text.size()),
                           SQLITE_PREPARE_PERSISTENT, &m_kept->statement, nullptr);
    if (m_kept->prepareCode != SQLITE_OK) {
        sqlite3_finalize(m_kept->statement);
        m_kept->statement = nullptr;
    } else {
        m_kept->registry->live.insert(m_kept.get());
        m_texts.resize(sqlite3_bind_parameter_count(m_kept->statement));
    }
    return *this;
}

bool Statement::isPrepared() const
{
    return m_kept && m_kept->statement;
}

void Statement::bindValue(int index, const QVariant &value)
{
    if (!readyToBind())
        return;
    sqlite3_stmt *s = m_kept->statement;
    if (!value.isValid() || value.isNull()) {
        sqlite3_bind_null(s, index + 1);
        return;
    }
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Long:
        sqlite3_bind_int64(s, index + 1, value.toLongLong());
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
    if (text.isNull()) {
        sqlite3_bind_null(m_kept->statement, index + 1);
        return;
    }
    if (index < 0 || index >= m_texts.size())
        return;
    // The text bound before is let go only once the statement no longer
    // points at it.
    QByteArray utf8 = text.toUtf8();
    sqlite3_bind_text(m_kept->statement, index + 1, utf8.constData(), int(utf8.size()),
                      SQLITE_STATIC);
    m_texts[index].swap(utf8);
}

void Statement::bindValue(int index, qint64 value)
{
    if (readyToBind())
        sqlite3_bind_int64(m_kept->statement, index + 1, value);
}

bool Statement::readyToBind()
{
    // A value bound before the statement knows its database would be
    // dropped without a word.
    expect(m_kept != nullptr, "Statement",
           QStringLiteral("a value bound before on(): %1").arg(sql.left(60)));
    if (!isPrepared())
        return false;
    // Values can be bound only to a statement that is not running.
    if (m_state != State::Reset) {
        sqlite3_reset(m_kept->statement);
        m_state = State::Reset;
    }
    return true;
}

bool Statement::exec()
{
    m_state = State::Reset;
    if (!isPrepared()) {
        m_code = m_kept ? m_kept->prepareCode : SQLITE_MISUSE;
        return false;
    }
    // A run left unfinished is ended first.
    sqlite3_reset(m_kept->statement);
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
    const int rc = sqlite3_step(m_kept->statement);
    if (rc == SQLITE_ROW) {
        m_state = onRow;
        return true;
    }
    m_state = State::Done;
    if (rc == SQLITE_DONE)
        return onRow == State::FirstRow;
    m_code = sqlite3_extended_errcode(sqlite3_db_handle(m_kept->statement));
    return false;
}

QVariant Statement::value(int column) const
{
    sqlite3_stmt *s = m_kept->statement;
    switch (sqlite3_column_type(s, column)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(s, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(s, column));
    case SQLITE_NULL:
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

qint64 Statement::int64(int column) const
{
    return sqlite3_column_int64(m_kept->statement, column);
}

void Statement::finish()
{
    if (isPrepared() && m_state != State::Reset)
        sqlite3_reset(m_kept->statement);
    m_state = State::Reset;
}

qint64 Statement::rowsAffected() const
{
    return isPrepared() ? sqlite3_changes64(sqlite3_db_handle(m_kept->statement)) : 0;
}

qint64 Statement::lastInsertKey() const
{
    return isPrepared() ? sqlite3_last_insert_rowid(sqlite3_db_handle(m_kept->statement)) : 0;
}

} // namespace wardlyn::data
