#pragma once

#include "data/engine.h"

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QString>

#include <memory>

struct sqlite3;
struct sqlite3_stmt;

namespace wardlyn::data {

class SqliteStatements;

// The SQLite engine: one connection to a database file, opened by Qt's
// SQLite driver (see sqlitefile.h) and stepped through SQLite's own API on
// the driver's handle, which is the same library (checked at open).
//
// Statements are SQLite's own, prepared once and kept: Qt's driver describes
// every result column anew and copies every bound value on each run, which
// for the short indexed reads the screens make costs as much as the read.
class SqliteEngine final : public Engine
{
public:
    // Takes over the open Qt connection of that name, on the file at path.
    SqliteEngine(QString connectionName, QString path, sqlite3 *handle);
    ~SqliteEngine() override;
    SqliteEngine(const SqliteEngine &) = delete;
    SqliteEngine &operator=(const SqliteEngine &) = delete;

    const Dialect &dialect() const override;
    QSqlDatabase connection() const override;
    std::unique_ptr<Cursor> prepare(const QByteArray &sql, Failure *failure, int *code) override;
    Failure begin(const QString &scope) override;
    Failure commit() override;
    void rollback() override;
    bool backup(const QString &target, QString *error) const override;
    void walkingOnce(bool starts) override;
    void close() override;

    // The page cache of the connection, in KiB: room for the hot indexes
    // (the patient-ID indexes of the ledger, the tests and the admissions
    // take about 45 MB at a million rows each), so lookups and the row count
    // after another program's write do not read them from the disk again.
    // Pages are taken as they are read: a small file uses little.
    static constexpr int kCacheKiB = 65536;
    // While a walk reads a large table once: pages are let go as soon as
    // they are read rather than kept in place of the hot ones, and none is
    // allocated afresh for the walk.
    static constexpr int kWalkCacheKiB = 2048;
    static QByteArray cacheSizePragma(int kib);

    // Starts telling other connections' commits (see othersChanged): false
    // when the file's change counter cannot be read.
    bool startChangeDetection();

    // How SQLite's result codes sort into the program's failures.
    static Failure failureOf(int code);

    // Whether change detection reads the WAL index header (see
    // othersChanged); off, every check asks PRAGMA data_version.
    void setWatchWalIndex(bool watch);
    bool watchesWalIndex() const { return m_walHeader != nullptr; }

private:
    bool confirmChange() override;
    Failure run(const char *sql);
    void closeConnection();
    void watchWalIndex();

    QString m_connectionName;
    QString m_path;
    sqlite3 *m_handle;
    std::shared_ptr<SqliteStatements> m_statements;
    QHash<const char *, sqlite3_stmt *> m_transactionStatements;
    int m_walks = 0;
    sqlite3_stmt *m_versionQuery = nullptr;
    qint64 m_fileVersion = -1;
    // The header of the file's WAL index as last seen.
    QFile m_walIndex;
    const uchar *m_walHeader = nullptr;
};

// Copies the database behind an SQLite connection to target with SQLite's
// online backup, under a temporary name first.
bool copySqliteDatabase(sqlite3 *source, const QString &target, QString *error);
// The same copy made at path itself, which must not exist yet; it is a
// private file, never looser than the original. On failure nothing is left.
bool writeSqliteCopy(sqlite3 *source, const QString &path, QString *error);

} // namespace wardlyn::data
