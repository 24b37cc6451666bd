#pragma once

#include "data/foldcollation.h"
#include "data/statement.h"

#include <QByteArray>
#include <QFile>
#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <QHash>

#include <memory>
#include <optional>

struct sqlite3;
struct sqlite3_stmt;

namespace wardlyn::data {

// The one open hospital database file. Every record set of every screen
// works through this connection, so they all see each other's writes.
class Database : public QObject
{
    Q_OBJECT
public:
    ~Database() override;

    // Opens the file at path, creating it (and its folder) with the schema
    // when it does not exist. An existing file is checked before anything is
    // written to it; on failure the file is left untouched, nullptr is
    // returned and error says why in words for the operator.
    static std::unique_ptr<Database> open(const QString &path, QString *error);

    QString path() const { return m_path; }
    QSqlDatabase connection() const;

    // Increases on every write through any record set of this program and
    // whenever another connection (a second copy of the program, a tool)
    // committed a change to the file. Record sets use it to know whether
    // what they read earlier is still what the file holds.
    quint64 dataVersion() const;
    // A write to table through this connection. rowsAdded tells how many
    // rows it added (negative: removed) when that is known, key the largest
    // key it added; without it the table's kept row count is forgotten.
    void noteWrite(const QString &table, std::optional<int> rowsAdded = std::nullopt,
                   qint64 key = 0);

    // The number of rows of a whole table and its largest key (rowid), kept
    // while nothing but this connection's own known writes changed the file;
    // counted anew (a walk of the table's smallest index) otherwise. The
    // largest key may be above the true one after deletes, never below.
    struct TableSize
    {
        qint64 rows = 0;
        qint64 maxKey = 0;
    };
    std::optional<TableSize> tableSize(const QString &table) const;

    // A write transaction that holds the file's write lock from its start
    // (BEGIN IMMEDIATE), so what is read inside it stays true until commit.
    // False, with error in plain words, when it cannot be begun or committed.
    bool beginWrite(QString *error);
    bool commitWrite(QString *error);
    void rollbackWrite();
    bool inWrite() const { return m_inWrite; }

    // The operator's words for an SQLite result code.
    static QString plainError(int code);

    // A statement failed with that SQLite result code. A damaged page or an
    // I/O error marks the file damaged: from then on nothing more is written
    // to it, and fileDamaged() is emitted once, with what to do.
    void noteFailure(int code) const;
    bool isDamaged() const { return m_damaged; }

    // A consistent copy of the whole file at target, by SQLite's online
    // backup: other connections may go on writing meanwhile. The copy is
    // made under a temporary name and renamed into place when complete.
    bool backup(const QString &target, QString *error) const;

    // Read-only work on a file that need not be opened as above (so it is
    // neither created nor converted): the problems PRAGMA integrity_check
    // lists (none: sound), and the online backup of it. False, with error
    // in plain words, when the file cannot be read at all.
    static bool checkFile(const QString &path, QStringList *problems, QString *error);
    static bool backupFile(const QString &path, const QString &target, QString *error);

Q_SIGNALS:
    void tableChanged(const QString &table);
    void fileDamaged(const QString &message);

private:
    friend class Statement;
    Database(QString path, QString connectionName);

    bool run(const char *sql, QString *error);
    bool fileChanged() const;
    void watchWalIndex();

    QString m_path;
    QString m_connectionName;
    sqlite3 *m_handle = nullptr;
    // The statements of the record sets, finalized before the connection
    // closes.
    std::shared_ptr<StatementRegistry> m_statements;
    sqlite3_stmt *m_versionQuery = nullptr;
    mutable quint64 m_version = 1;
    mutable qint64 m_fileVersion = -1;
    // The header of the file's WAL index as last seen (see fileChanged).
    QFile m_walIndex;
    const uchar *m_walHeader = nullptr;
    mutable QByteArray m_walSeen;
    bool m_inWrite = false;
    mutable bool m_damaged = false;
    struct KeptSize
    {
        TableSize size;
        quint64 version = 0;
    };
    mutable QHash<QString, KeptSize> m_sizes;
    QHash<const char *, sqlite3_stmt *> m_transactionStatements;
    // The row count and the largest key of each table, prepared once.
    mutable QHash<QByteArray, sqlite3_stmt *> m_sizeStatements;
};

} // namespace wardlyn::data
