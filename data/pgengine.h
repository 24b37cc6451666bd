#pragma once

#include "data/engine.h"

#include <QString>
#include <QStringList>

#include <chrono>
#include <memory>

namespace wardlyn::data {

struct PgSession;
} // namespace wardlyn::data

struct pg_conn;

namespace wardlyn::data {

// The PostgreSQL engine: one connection to a hospital's database on a
// server, for several desks at once, through libpq.
//
// - Stored order is the order of an identity key column named rowid, so the
//   statements read the same as on the file (see pgschema.h).
// - A write holds the database's write lock, a transaction-level advisory
//   lock, from its start to its end, as a write to the file holds the file:
//   a number is taken, and a rule read, with no other desk writing between.
// - Other desks' commits arrive as notifications (LISTEN), sent by a
//   statement-level trigger on every table.
// - A lost connection fails the step it cut short (Failure::Unreachable:
//   nothing is known to have been saved); the next step makes a new one and
//   prepares its statements again.
class PgEngine final : public Engine
{
public:
    ~PgEngine() override;
    PgEngine(const PgEngine &) = delete;
    PgEngine &operator=(const PgEngine &) = delete;

    // Connects with a libpq connection string and makes the schema on an
    // empty database. Null, with error in the operator's words (naming the
    // server), when it cannot; a connection string that holds a password is
    // refused (libpq's password file or service file keep it).
    static std::unique_ptr<PgEngine> connect(const QString &conninfo, QString *error);

    // The server and database the connection string names, for the
    // operator: no password, no options.
    static QString describe(const QString &conninfo);
    // Why a connection string may not be used (empty: it may).
    static QString refusal(const QString &conninfo);

    const Dialect &dialect() const override;
    // The server is reached through libpq only: there is no Qt connection.
    QSqlDatabase connection() const override;
    std::unique_ptr<Cursor> prepare(const QByteArray &sql, Failure *failure, int *code) override;
    Failure begin(const QString &scope) override;
    Failure commit() override;
    void rollback() override;
    bool backup(const QString &target, QString *error) const override;
    void close() override;

    // What a sound database on the server holds and this one lacks (tables,
    // columns, indexes, triggers, the collation); empty when nothing. False,
    // with error, when it cannot be asked.
    bool check(QStringList *problems, QString *error);

    // The libpq connection, for work the statements cannot do (COPY); null
    // once closed.
    pg_conn *handle() const;

private:
    explicit PgEngine(std::shared_ptr<PgSession> session);
    bool confirmChange() override;
    Failure run(const char *sql);
    bool makeSchema(QString *error);

    std::shared_ptr<PgSession> m_session;
    bool m_inTransaction = false;
    std::chrono::steady_clock::time_point m_lastRead;
};

} // namespace wardlyn::data
