#pragma once

#include "data/database.h"

#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace wardlyn::test {

// A fresh database file in a temporary folder, removed afterwards.
class TempDatabase
{
public:
    TempDatabase();
    data::Database &db() { return *m_db; }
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
    std::unique_ptr<data::Database> m_db;
};

// Reads a whole table from a database file through a separate connection,
// each row as its column values in table order.
QList<QStringList> readTable(const QString &databasePath, const QString &table);

} // namespace wardlyn::test
