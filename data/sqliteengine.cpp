#include "data/sqliteengine.h"

#include "data/filemodes.h"
#include "data/leftbehind.h"
#include "data/sqlitecursor.h"
#include "data/sqlitefile.h"
#include "data/sqltext.h"

#include <QDir>
#include <QFileInfo>

#include <sqlite3.h>

namespace wardlyn::data {

SqliteEngine::SqliteEngine(QString connectionName, QString path, sqlite3 *handle)
    : m_connectionName(std::move(connectionName)), m_path(std::move(path)), m_handle(handle),
      m_statements(std::make_shared<SqliteStatements>(handle))
{
}

bool SqliteEngine::startChangeDetection()
{
    if (!m_handle ||
        sqlite3_prepare_v3(m_handle, "PRAGMA data_version", -1, SQLITE_PREPARE_PERSISTENT,
                           &m_versionQuery, nullptr) != SQLITE_OK) {
        m_versionQuery = nullptr;
        return false;
    }
    othersChanged();
    watchWalIndex();
    return true;
}

SqliteEngine::~SqliteEngine()
{
    closeConnection();
}

void SqliteEngine::close()
{
    closeConnection();
}

void SqliteEngine::closeConnection()
{
    if (m_connectionName.isEmpty())
        return;
    if (m_handle && sqlite3_get_autocommit(m_handle) == 0)
        run("ROLLBACK");
    if (m_versionQuery)
        sqlite3_finalize(m_versionQuery);
    m_versionQuery = nullptr;
    for (sqlite3_stmt *statement : std::as_const(m_transactionStatements))
        sqlite3_finalize(statement);
    m_transactionStatements.clear();
    m_statements->finalizeAll();
    setChangeHint(nullptr);
    if (m_walHeader)
        m_walIndex.unmap(const_cast<uchar *>(m_walHeader));
    m_walHeader = nullptr;
    m_handle = nullptr;
    {
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
    m_connectionName.clear();
}

const Dialect &SqliteEngine::dialect() const
{
    return Dialect::sqlite();
}

QSqlDatabase SqliteEngine::connection() const
{
    return QSqlDatabase::database(m_connectionName, false);
}

Failure SqliteEngine::failureOf(int code)
{
    switch (code & 0xff) {
    case SQLITE_OK:
    case SQLITE_ROW:
    case SQLITE_DONE:
        return Failure::None;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return Failure::Busy;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_IOERR:
        return Failure::Damaged;
    case SQLITE_FULL:
        return Failure::DiskFull;
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_CANTOPEN:
        return Failure::ReadOnly;
    case SQLITE_CONSTRAINT:
        return Failure::Duplicate;
    case SQLITE_MISUSE:
        return Failure::Misuse;
    default:
        return Failure::Other;
    }
}

std::unique_ptr<Cursor> SqliteEngine::prepare(const QByteArray &sql, Failure *failure, int *code)
{
    if (!m_handle) {
        *code = SQLITE_MISUSE;
        *failure = Failure::Misuse;
        return nullptr;
    }
    sqlite3_stmt *statement = nullptr;
    *code = sqlite3_prepare_v3(m_handle, sql.constData(), int(sql.size()),
                               SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
    if (*code != SQLITE_OK) {
        sqlite3_finalize(statement);
        *failure = failureOf(*code);
        // A text the engine cannot prepare at all is the program's, not the
        // file's; a failure to read the schema is the file's.
        if (*failure == Failure::None)
            *failure = Failure::Other;
        return nullptr;
    }
    *failure = Failure::None;
    return makeSqliteCursor(m_statements, statement);
}

QByteArray SqliteEngine::cacheSizePragma(int kib)
{
    return "PRAGMA cache_size=-" + QByteArray::number(kib);
}

void SqliteEngine::walkingOnce(bool starts)
{
    const int before = m_walks;
    m_walks = std::max(0, m_walks + (starts ? 1 : -1));
    if ((before == 0) == (m_walks == 0))
        return;
    // The size is a setting of the connection: it cannot fail on an open
    // one, and a size left unchanged would only make the walk slower.
    static const QByteArray walk = cacheSizePragma(kWalkCacheKiB);
    static const QByteArray normal = cacheSizePragma(kCacheKiB);
    run(m_walks > 0 ? walk.constData() : normal.constData());
}

Failure SqliteEngine::run(const char *sql)
{
    if (!m_handle)
        return Failure::Misuse;
    // The few transaction statements are prepared once and kept.
    sqlite3_stmt *&statement = m_transactionStatements[sql];
    int rc = SQLITE_OK;
    if (!statement)
        rc = sqlite3_prepare_v3(m_handle, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(statement);
        sqlite3_reset(statement);
        if (rc == SQLITE_DONE)
            return Failure::None;
    }
    const Failure f = failureOf(rc);
    return f == Failure::None ? Failure::Other : f;
}

Failure SqliteEngine::begin(const QString &scope)
{
    // The file has one write lock, taken at the start: it holds every
    // numbering scope at once.
    Q_UNUSED(scope);
    return run("BEGIN IMMEDIATE");
}

Failure SqliteEngine::commit()
{
    return run("COMMIT");
}

void SqliteEngine::rollback()
{
    if (m_handle && sqlite3_get_autocommit(m_handle) == 0)
        run("ROLLBACK");
}

// Every commit to a WAL database, by any connection, rewrites the header of
// its WAL index (the first 48 bytes of the -shm file, which SQLite keeps
// mapped in every process that has the file open). Comparing that header
// from our own mapping costs nanoseconds, where PRAGMA data_version costs
// several microseconds (it takes and releases the file's read locks). The
// header also changes with this connection's own commits, so a changed
// header is confirmed by the pragma, which counts the other connections'
// commits only. A header caught in the middle of a commit only reads as a
// change to confirm. The header's layout is SQLite's own, and the pragma
// alone gives the same answer: the header, the engine's change hint, only
// tells when asking is not needed.
constexpr qint64 kWalHeaderSize = 48;
static_assert(kWalHeaderSize == Engine::kChangeHintSize);

void SqliteEngine::watchWalIndex()
{
    // Beside the file SQLite opened: a path through a symbolic link names
    // the link, while SQLite keeps the index beside the file it leads to.
    const char *opened = m_handle ? sqlite3_db_filename(m_handle, "main") : nullptr;
    const QString file = opened && *opened ? QString::fromUtf8(opened) : m_path;
    m_walIndex.setFileName(file + QStringLiteral("-shm"));
    if (!m_walIndex.open(QIODevice::ReadOnly) || m_walIndex.size() < 2 * kWalHeaderSize)
        return;
    m_walHeader = m_walIndex.map(0, kWalHeaderSize);
    setChangeHint(m_walHeader);
}

void SqliteEngine::setWatchWalIndex(bool watch)
{
    if (watch && !m_walHeader) {
        watchWalIndex();
    } else if (!watch && m_walHeader) {
        setChangeHint(nullptr);
        m_walIndex.unmap(const_cast<uchar *>(m_walHeader));
        m_walIndex.close();
        m_walHeader = nullptr;
    }
}

bool SqliteEngine::confirmChange()
{
    bool changed = false;
    if (m_versionQuery) {
        if (sqlite3_step(m_versionQuery) == SQLITE_ROW) {
            const qint64 file = sqlite3_column_int64(m_versionQuery, 0);
            changed = m_fileVersion >= 0 && file != m_fileVersion;
            m_fileVersion = file;
        }
        sqlite3_reset(m_versionQuery);
    }
    return changed;
}

bool SqliteEngine::backup(const QString &target, QString *error) const
{
    if (!m_handle) {
        *error = plainWords(Failure::Misuse);
        return false;
    }
    return copySqliteDatabase(m_handle, target, error);
}

bool writeSqliteCopy(sqlite3 *source, const QString &path, QString *error)
{
    // Private from its first byte: the copy holds what the file holds.
    if (!filemodes::createPrivateFile(path)) {
        *error =
            QStringLiteral("The copy cannot be made at %1.").arg(QDir::toNativeSeparators(path));
        return false;
    }
    sqlite3 *copy = nullptr;
    int rc =
        sqlite3_open_v2(QFile::encodeName(path).constData(), &copy, SQLITE_OPEN_READWRITE, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_backup *b = sqlite3_backup_init(copy, "main", source, "main");
        if (b) {
            // Pages in steps, so a writer elsewhere is held up only briefly;
            // a write meanwhile makes the backup start again.
            do {
                rc = sqlite3_backup_step(b, 1024);
                if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
                    sqlite3_sleep(20);
            } while (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED);
            sqlite3_backup_finish(b);
            if (rc == SQLITE_DONE)
                rc = SQLITE_OK;
        } else {
            rc = sqlite3_errcode(copy);
        }
    }
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(copy, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
    sqlite3_close(copy);
    const char *original = sqlite3_db_filename(source, "main");
    if (rc == SQLITE_OK && original && *original &&
        !filemodes::restrictCopy(path, QFile::decodeName(original)))
        rc = SQLITE_PERM;
    if (rc == SQLITE_OK)
        return true;
    *error = plainWords(SqliteEngine::failureOf(rc));
    QFile::remove(path);
    QFile::remove(path + QStringLiteral("-journal"));
    return false;
}

bool copySqliteDatabase(sqlite3 *source, const QString &target, QString *error)
{
    // What an earlier copy to the same place left when it was cut short.
    leftbehind::removeStale(target, QStringLiteral(".part-"));
    const QString temporary = leftbehind::temporaryName(target, QStringLiteral(".part-"));
    QFile::remove(temporary);
    QFile::remove(temporary + QStringLiteral("-journal"));
    if (!writeSqliteCopy(source, temporary, error))
        return false;
    QFile::remove(target);
    if (QFile::rename(temporary, target)) {
        sqlitefile::syncFolder(QFileInfo(target).absolutePath());
        return true;
    }
    *error = QStringLiteral("The copy cannot be put at %1.").arg(QDir::toNativeSeparators(target));
    QFile::remove(temporary);
    return false;
}

} // namespace wardlyn::data
