#pragma once

#include "data/engine.h"
#include "data/sqlitefile.h"
#include "data/statement.h"

#include <QHash>
#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <optional>

namespace wardlyn::data {

class QuickCheck;

// The one open hospital database. Every record set of every screen works
// through this connection, so they all see each other's writes. What is
// particular to the engine that holds the data (today SQLite's file) is the
// engine's (see engine.h); this class keeps what holds for any engine: the
// change count, the kept table sizes, the damaged state, the transaction.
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
    // What the operator is to be told of the open (a conversion of the file,
    // and where the copy of it as it was is kept); mostly empty.
    QString openNotice() const { return m_openNotice; }
    // Opens the hospital's database on a PostgreSQL server, named by a libpq
    // connection string (without a password: libpq's own files keep it),
    // making the tables on an empty database. On failure nullptr is returned
    // and error says why, naming the server.
    static std::unique_ptr<Database> openServer(const QString &conninfo, QString *error);
    // Opens an existing file for reading only, as it is: nothing is created,
    // converted or written (for the reads of a check at a terminal).
    static std::unique_ptr<Database> openForReading(const QString &path, QString *error);

    // The file's path; on a server, the server and database (no password).
    QString path() const { return m_path; }
    bool onServer() const { return m_onServer; }
    // What a sound database holds and this one lacks, on a server (see
    // PgEngine::check); on a file, use checkFile.
    bool checkServer(QStringList *problems, QString *error) const;
    QSqlDatabase connection() const { return m_engine->connection(); }
    Engine &engine() const { return *m_engine; }

    // Increases on every write through any record set of this program and
    // whenever another connection (a second copy of the program, a tool)
    // committed a change to the file. Record sets use it to know whether
    // what they read earlier is still what the file holds.
    quint64 dataVersion() const
    {
        // This connection's own writes are counted by noteWrite.
        if (m_engine->othersChanged())
            ++m_version;
        return m_version;
    }
    // A write to table through this connection. rowsAdded tells how many
    // rows it added (negative: removed) when that is known, key the largest
    // key it added; without it the table's kept row count is forgotten.
    void noteWrite(const QString &table, std::optional<int> rowsAdded = std::nullopt,
                   qint64 key = 0);

    // The number of rows of a whole table and its largest key (rowid), kept
    // while nothing but this connection's own known writes changed the file;
    // read anew otherwise from the counts the file keeps (see schema.h). The
    // largest key may be above the true one after deletes, never below.
    struct TableSize
    {
        qint64 rows = 0;
        qint64 maxKey = 0;
    };
    std::optional<TableSize> tableSize(const QString &table) const;

    // A write transaction that holds the write lock from its start (for a
    // numbering scope such as "AInt.PatientID", what numbering within it
    // needs), so what is read inside it stays true until commit. False, with
    // error in plain words, when it cannot be begun or committed.
    bool beginWrite(QString *error, const QString &numberingScope = QString());
    bool commitWrite(QString *error);
    void rollbackWrite();
    bool inWrite() const { return m_inWrite; }

    // The operator's words for a failure.
    static QString plainError(Failure failure) { return plainWords(failure); }

    // A step failed so. Damage marks the file damaged: from then on nothing
    // more is written to it, and fileDamaged() is emitted once, with what to
    // do. Returns the operator's words for it: the one way a failure of the
    // data layer reaches a screen (as lastError() or an error text).
    QString failed(Failure failure) const;
    bool isDamaged() const { return m_damaged; }

    // Why the file was opened for reading only (found damaged in an earlier
    // session, or holding objects the program did not make), with what to
    // do; empty when it may be written. No write begins on such a file.
    QString readOnlyReason() const { return m_readOnly; }

    // Starts SQLite's quick check of the file on a connection and a thread
    // of its own; damage it finds marks the file damaged as a failed read
    // does (fileDamaged). Nothing is checked on a file already known to be
    // damaged. checkFinished() tells when it has ended.
    void startIdleCheck();

    // A consistent copy of the whole database at target, made while other
    // connections may go on writing; under a temporary name, renamed into
    // place when complete.
    bool backup(const QString &target, QString *error) const
    {
        return m_engine->backup(target, error);
    }

    // Read-only work on a file that need not be opened as above (so it is
    // neither created nor converted): the problems PRAGMA integrity_check
    // lists (none: sound), and the online backup of it. False, with error
    // in plain words, when the file cannot be read at all.
    static bool checkFile(const QString &path, QStringList *problems, QString *error);
    // The same check, its findings sorted by what they mean (see
    // sqlitefile::FileCheck).
    static bool inspectFile(const QString &path, sqlitefile::FileCheck *result, QString *error);
    static bool backupFile(const QString &path, const QString &target, QString *error);

Q_SIGNALS:
    void tableChanged(const QString &table);
    void fileDamaged(const QString &message);
    void checkFinished(const QStringList &problems);

private:
    Database(std::unique_ptr<Engine> engine, QString path);
    // Marks the file damaged (remembered beside it) and tells it, once.
    void noteDamage(const QString &what, const QString &message) const;

    std::unique_ptr<Engine> m_engine;
    QString m_path;
    QString m_openNotice;
    bool m_onServer = false;
    mutable quint64 m_version = 1;
    bool m_inWrite = false;
    mutable bool m_damaged = false;
    QString m_readOnly;
    std::unique_ptr<QuickCheck> m_idleCheck;
    struct KeptSize
    {
        TableSize size;
        quint64 version = 0;
    };
    mutable QHash<QString, KeptSize> m_sizes;
    // The file's kept count of a table; where a file has none, the count and
    // the largest key of each table, prepared once.
    mutable Statement m_keptCount;
    mutable std::map<QString, std::pair<Statement, Statement>> m_countStatements;
};

} // namespace wardlyn::data
