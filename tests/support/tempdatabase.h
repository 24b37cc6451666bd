#pragma once

#include "data/database.h"

#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace wardlyn::test {

// A fresh database file in a temporary folder, removed afterwards; in
// server mode (see testserver.h), a fresh database on the test cluster,
// dropped afterwards.
class TempDatabase
{
public:
    enum class Mode { AsTheRunSays, File, Server };
    explicit TempDatabase(Mode mode = Mode::AsTheRunSays);
    ~TempDatabase();
    TempDatabase(const TempDatabase &) = delete;
    TempDatabase &operator=(const TempDatabase &) = delete;
    data::Database &db() { return *m_db; }
    // A second connection to the same database, as another program has.
    std::unique_ptr<data::Database> another(QString *error) const;
    // The server database's connection string (empty in file mode).
    QString server() const { return m_server; }
    QString path() const { return m_dir.filePath(QStringLiteral("Hospital.mdb")); }
    QString dir() const { return m_dir.path(); }
    // Closes and reopens the file, as a new start of the program would.
    void reopen();
    // Runs one statement on the file and returns the first column of each row.
    QStringList column(const QString &sql, const QVariantList &values = {});
    // Inserts a row given as column -> value into a table.
    void insert(const QString &table, const QVariantMap &row);

private:
    QTemporaryDir m_dir;
    QString m_server;
    std::unique_ptr<data::Database> m_db;
};

// Runs one statement through the database's engine (on a server with the
// schema's bare names quoted, see testserver.h): the first column of each
// row, as text.
QStringList columnOf(data::Database &db, const QString &sql, const QVariantList &values = {});
// Inserts a row given as column -> value through a connection and tells the
// database's record sets about the write.
void insertRow(data::Database &db, const QString &table, const QVariantMap &row);
// Every row of a table in stored order, each as its values in table order.
QList<QStringList> tableRows(data::Database &db, const QString &table);
// The same, read from a database file through a connection of its own.
QList<QStringList> readTable(const QString &databasePath, const QString &table);

} // namespace wardlyn::test
