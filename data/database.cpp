#include "data/database.h"
#include "data/fault.h"

#include "data/foldcollation.h"
#include "data/schema.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

#include <sqlite3.h>

#include <cstring>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace wardlyn::data {

namespace {

int nextConnectionNumber = 0;

int resultCode(const QSqlError &e)
{
    bool known = false;
    const int code = e.nativeErrorCode().toInt(&known);
    return known ? code : SQLITE_ERROR;
}

// Why a file cannot be opened, in the operator's words.
QString openFailure(int code)
{
    switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("It is in use by another program. Close that program, or wait "
                              "until it has finished, and start again.");
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_IOERR:
        return QStringLiteral("It is damaged. Restore it from a backup copy, or run "
                              "wardlyn --check to see what is wrong.");
    default:
        return Database::plainError(code);
    }
}

bool exec(QSqlDatabase &db, const QString &sql, QString *error)
{
    QSqlQuery q(db);
    if (q.exec(sql))
        return true;
    *error = openFailure(resultCode(q.lastError()));
    return false;
}

bool execAll(QSqlDatabase &db, const QStringList &statements, QString *error)
{
    for (const QString &sql : statements) {
        if (!exec(db, sql, error))
            return false;
    }
    return true;
}

// Makes sure what was written to a folder's entries (a rename) is on disk.
void syncFolder(const QString &folder)
{
#ifdef Q_OS_UNIX
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
#else
    Q_UNUSED(folder);
#endif
}

// Builds a new database file with the schema under a temporary name next to
// path and renames it into place, so a program killed meanwhile leaves no
// half-made file behind. Another program that made the file first wins.
bool createFile(const QString &path, QString *error)
{
    const QString temporary =
        QStringLiteral("%1.new-%2").arg(path).arg(QCoreApplication::applicationPid());
    QFile::remove(temporary);
    // What a creation cut short left behind: making a file takes moments, so
    // one that is older is nobody's any more.
    const QFileInfo target(path);
    const QDir folder = target.absoluteDir();
    for (const QFileInfo &left :
         folder.entryInfoList({target.fileName() + QStringLiteral(".new-*")}, QDir::Files)) {
        if (left.lastModified().secsTo(QDateTime::currentDateTime()) > 600)
            QFile::remove(left.absoluteFilePath());
    }
    const QString name =
        QStringLiteral("wardlyn-create-%1").arg(QCoreApplication::applicationPid());
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(temporary);
        if (db.open()) {
            auto *handle = *static_cast<sqlite3 *const *>(db.driver()->handle().data());
            sqlite3_create_collation(handle, kFoldCollation, SQLITE_UTF8, nullptr, foldCollation);
            ok = exec(db, QStringLiteral("PRAGMA synchronous=FULL"), error) &&
                 exec(db, QStringLiteral("BEGIN"), error) &&
                 execAll(db, createStatements(), error) &&
                 exec(db, QStringLiteral("COMMIT"), error) &&
                 exec(db, QStringLiteral("PRAGMA journal_mode=WAL"), error);
            db.close();
        } else {
            *error = openFailure(SQLITE_CANTOPEN);
        }
    }
    QSqlDatabase::removeDatabase(name);
    if (ok && !QFile::rename(temporary, path) && !QFileInfo::exists(path)) {
        *error = QStringLiteral("It cannot be created in its folder.");
        ok = false;
    }
    QFile::remove(temporary);
    QFile::remove(temporary + QStringLiteral("-wal"));
    QFile::remove(temporary + QStringLiteral("-shm"));
    if (ok)
        syncFolder(QFileInfo(path).absolutePath());
    return ok;
}

// True when the file begins like an SQLite database (or is empty, which
// SQLite treats as a new database).
bool looksLikeDatabase(const QString &path, QString *error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("It cannot be read: %1.").arg(f.errorString());
        return false;
    }
    const QByteArray head = f.read(16);
    if (head.isEmpty() && f.size() == 0)
        return true;
    if (head != QByteArray("SQLite format 3\0", 16)) {
        *error = QStringLiteral("It is not a Wardlyn database.");
        return false;
    }
    return true;
}

// What an existing file holds, read without writing to it.
enum class FileState {
    Unfinished, // a database header and no table: a creation that was cut short
    Ready,
    OtherCollation, // the right tables, but text compared some other way
    Refused,
};

// The file's tables must hold every column the program reads and writes, and
// their text must compare by the program's collation.
FileState inspect(QSqlDatabase &db, sqlite3 *handle, QList<const Table *> *toConvert,
                  QString *error)
{
    {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (!q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")) || !q.next()) {
            *error = openFailure(resultCode(q.lastError()));
            return FileState::Refused;
        }
        if (q.value(0).toInt() == 0)
            return FileState::Unfinished;
    }
    for (const Table &t : tables()) {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (!q.exec(
                QStringLiteral("PRAGMA table_info(%1)").arg(quoted(QString::fromLatin1(t.name))))) {
            *error = openFailure(resultCode(q.lastError()));
            return FileState::Refused;
        }
        QSet<QString> present;
        while (q.next())
            present.insert(q.value(1).toString());
        if (present.isEmpty()) {
            *error = QStringLiteral("It is not a Wardlyn database: the table %1 is missing.")
                         .arg(QString::fromLatin1(t.name));
            return FileState::Refused;
        }
        bool otherCollation = false;
        for (const Column &c : t.columns) {
            if (!present.contains(QString::fromLatin1(c.name))) {
                *error =
                    QStringLiteral("It is not a Wardlyn database: the table %1 has no column %2.")
                        .arg(QString::fromLatin1(t.name), QString::fromLatin1(c.name));
                return FileState::Refused;
            }
            const char *collation = nullptr;
            if (sqlite3_table_column_metadata(handle, "main", t.name, c.name, nullptr, &collation,
                                              nullptr, nullptr, nullptr) == SQLITE_OK &&
                (!collation || qstricmp(collation, kFoldCollation) != 0))
                otherCollation = true;
        }
        if (otherCollation)
            toConvert->append(&t);
    }
    return toConvert->isEmpty() ? FileState::Ready : FileState::OtherCollation;
}

// Rebuilds each table with the program's collation on every text column,
// keeping its rows, their keys and any further columns of the file. The
// caller runs it inside one transaction.
bool convertTables(QSqlDatabase &db, const QList<const Table *> &convert, QString *error)
{
    for (const Table *t : convert) {
        const QString name = QString::fromLatin1(t->name);
        const QString old = quoted(name + QStringLiteral("_before_conversion"));
        QStringList columns, definitions;
        {
            QSqlQuery q(db);
            q.setForwardOnly(true);
            if (!q.exec(QStringLiteral("PRAGMA table_info(%1)").arg(quoted(name)))) {
                *error = openFailure(resultCode(q.lastError()));
                return false;
            }
            while (q.next()) {
                const QString column = q.value(1).toString();
                const bool ours = t->position(column) >= 0;
                const QString type = q.value(2).toString();
                columns << quoted(column);
                definitions << quoted(column) +
                                   (ours ? QStringLiteral(" TEXT COLLATE ") +
                                               QLatin1String(kFoldCollation)
                                         : (type.isEmpty() ? QString() : QLatin1Char(' ') + type));
            }
        }
        const QString list = columns.join(QStringLiteral(", "));
        if (!execAll(db,
                     {QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(quoted(name), old),
                      QStringLiteral("CREATE TABLE %1 (%2)")
                          .arg(quoted(name), definitions.join(QStringLiteral(", "))),
                      QStringLiteral("INSERT INTO %1 (rowid, %2) SELECT rowid, %2 FROM %3")
                          .arg(quoted(name), list, old),
                      QStringLiteral("DROP TABLE %1").arg(old)},
                     error))
            return false;
    }
    return true;
}

} // namespace

namespace {

// Copies the database behind source to target with SQLite's online backup,
// under a temporary name first.
bool copyDatabase(sqlite3 *source, const QString &target, QString *error)
{
    const QString temporary = target + QStringLiteral(".part");
    QFile::remove(temporary);
    sqlite3 *copy = nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(temporary).constData(), &copy,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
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
    if (rc == SQLITE_OK) {
        QFile::remove(target);
        if (QFile::rename(temporary, target)) {
            syncFolder(QFileInfo(target).absolutePath());
            return true;
        }
        *error =
            QStringLiteral("The copy cannot be put at %1.").arg(QDir::toNativeSeparators(target));
    } else {
        *error = Database::plainError(rc);
    }
    QFile::remove(temporary);
    return false;
}

} // namespace

bool Database::backup(const QString &target, QString *error) const
{
    if (!m_handle) {
        *error = plainError(SQLITE_MISUSE);
        return false;
    }
    return copyDatabase(m_handle, target, error);
}

namespace {

// A read-only connection of SQLite's own to an existing file, with the
// program's collation; nullptr (and error) when the file cannot be opened.
sqlite3 *openReadOnly(const QString &path, QString *error)
{
    const QFileInfo info(path);
    if (!info.isFile()) {
        *error =
            QStringLiteral("There is no database file at %1.").arg(QDir::toNativeSeparators(path));
        return nullptr;
    }
    QString why;
    if (!looksLikeDatabase(path, &why)) {
        *error = QStringLiteral("The file %1 cannot be used. %2")
                     .arg(QDir::toNativeSeparators(path), why);
        return nullptr;
    }
    sqlite3 *handle = nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(info.absoluteFilePath()).constData(), &handle,
                             SQLITE_OPEN_READONLY, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_busy_timeout(handle, 5000);
        rc = sqlite3_create_collation(handle, kFoldCollation, SQLITE_UTF8, nullptr, foldCollation);
    }
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(handle, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        *error = QStringLiteral("The database file %1 cannot be opened. %2")
                     .arg(QDir::toNativeSeparators(path), openFailure(rc));
        sqlite3_close(handle);
        return nullptr;
    }
    return handle;
}

} // namespace

bool Database::checkFile(const QString &path, QStringList *problems, QString *error)
{
    sqlite3 *handle = openReadOnly(path, error);
    if (!handle)
        return false;
    problems->clear();
    // The tables the program needs, then the engine's own check of every
    // page, row and index.
    for (const Table &t : tables()) {
        sqlite3_stmt *s = nullptr;
        sqlite3_prepare_v2(handle, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?",
                           -1, &s, nullptr);
        sqlite3_bind_text(s, 1, t.name, -1, SQLITE_STATIC);
        if (sqlite3_step(s) != SQLITE_ROW)
            *problems << QStringLiteral("The table %1 is missing.").arg(QLatin1String(t.name));
        sqlite3_finalize(s);
    }
    sqlite3_stmt *check = nullptr;
    int rc = sqlite3_prepare_v2(handle, "PRAGMA integrity_check", -1, &check, nullptr);
    while (rc == SQLITE_OK && (rc = sqlite3_step(check)) == SQLITE_ROW) {
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(check, 0));
        // One row may hold several problems, a line each, under a heading
        // naming the schema.
        const QStringList lines =
            QString::fromUtf8(text ? text : "").split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        for (const QString &line : lines) {
            if (line != QLatin1String("ok") && !line.startsWith(QLatin1String("*** in database")))
                *problems << line.trimmed();
        }
        rc = SQLITE_OK;
    }
    sqlite3_finalize(check);
    if (rc != SQLITE_DONE) {
        // The check itself could not read on: that too is damage, unless
        // another program holds the file.
        const int code = rc & 0xff;
        if (code == SQLITE_BUSY || code == SQLITE_LOCKED) {
            *error = QStringLiteral("The database file %1 cannot be checked. %2")
                         .arg(QDir::toNativeSeparators(path), openFailure(rc));
            sqlite3_close(handle);
            return false;
        }
        *problems << QStringLiteral("The check stopped where the file cannot be read (%1).")
                         .arg(QString::fromUtf8(sqlite3_errstr(rc)));
    }
    sqlite3_close(handle);
    return true;
}

bool Database::backupFile(const QString &path, const QString &target, QString *error)
{
    sqlite3 *handle = openReadOnly(path, error);
    if (!handle)
        return false;
    const bool ok = copyDatabase(handle, target, error);
    sqlite3_close(handle);
    return ok;
}

void Database::noteFailure(int code) const
{
    switch (code & 0xff) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_IOERR:
        break;
    default:
        return;
    }
    if (m_damaged)
        return;
    m_damaged = true;
    Q_EMIT const_cast<Database *>(this)->fileDamaged(
        QStringLiteral("The database file %1 is damaged: a part of it cannot be read. Nothing "
                       "more will be written to it. Please close the program, keep a copy of "
                       "the file and restore it from the last backup (wardlyn --check tells "
                       "what is wrong).")
            .arg(QDir::toNativeSeparators(m_path)));
}

Database::Database(QString path, QString connectionName)
    : m_path(std::move(path)), m_connectionName(std::move(connectionName))
{
}

Database::~Database()
{
    if (m_inWrite)
        rollbackWrite();
    if (m_versionQuery)
        sqlite3_finalize(m_versionQuery);
    for (sqlite3_stmt *statement : std::as_const(m_transactionStatements))
        sqlite3_finalize(statement);
    for (sqlite3_stmt *statement : std::as_const(m_sizeStatements))
        sqlite3_finalize(statement);
    if (m_statements)
        finalizeStatements(*m_statements);
    if (m_walHeader)
        m_walIndex.unmap(const_cast<uchar *>(m_walHeader));
    {
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
}

QSqlDatabase Database::connection() const
{
    return QSqlDatabase::database(m_connectionName, false);
}

// Every commit to a WAL database, by any connection, rewrites the header of
// its WAL index (the first 48 bytes of the -shm file, which SQLite keeps
// mapped in every process that has the file open). Comparing that header
// from our own mapping costs nanoseconds, where PRAGMA data_version costs
// several microseconds (it takes and releases the file's read locks). The
// header also changes with this connection's own commits, so a changed
// header is confirmed by the pragma, which counts the other connections'
// commits only. A header caught in the middle of a commit only reads as a
// change to confirm.
constexpr qint64 kWalHeaderSize = 48;

void Database::watchWalIndex()
{
    m_walIndex.setFileName(m_path + QStringLiteral("-shm"));
    if (!m_walIndex.open(QIODevice::ReadOnly) || m_walIndex.size() < 2 * kWalHeaderSize)
        return;
    m_walHeader = m_walIndex.map(0, kWalHeaderSize);
    if (m_walHeader)
        m_walSeen = QByteArray(reinterpret_cast<const char *>(m_walHeader), kWalHeaderSize);
}

bool Database::fileChanged() const
{
    if (m_walHeader) {
        if (std::memcmp(m_walHeader, m_walSeen.constData(), kWalHeaderSize) == 0)
            return false;
        m_walSeen = QByteArray(reinterpret_cast<const char *>(m_walHeader), kWalHeaderSize);
    }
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

quint64 Database::dataVersion() const
{
    // This connection's own writes are counted by noteWrite.
    if (fileChanged())
        ++m_version;
    return m_version;
}

bool Database::run(const char *sql, QString *error)
{
    // The few transaction statements are prepared once and kept.
    sqlite3_stmt *&statement = m_transactionStatements[sql];
    int rc = SQLITE_OK;
    if (!statement)
        rc = sqlite3_prepare_v3(m_handle, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(statement);
        sqlite3_reset(statement);
        if (rc == SQLITE_DONE)
            return true;
    }
    noteFailure(rc);
    if (error)
        *error = plainError(rc);
    return false;
}

bool Database::beginWrite(QString *error)
{
    expect(!m_inWrite, "Database::beginWrite", QStringLiteral("a write is already under way"));
    if (!m_handle) {
        *error = plainError(SQLITE_MISUSE);
        return false;
    }
    // What is written to a damaged file may be lost with it, or spread the
    // damage.
    if (m_damaged) {
        *error = plainError(SQLITE_CORRUPT);
        return false;
    }
    if (!run("BEGIN IMMEDIATE", error))
        return false;
    m_inWrite = true;
    return true;
}

bool Database::commitWrite(QString *error)
{
    if (!m_inWrite)
        return true;
    if (!run("COMMIT", error)) {
        rollbackWrite();
        return false;
    }
    m_inWrite = false;
    return true;
}

void Database::rollbackWrite()
{
    if (!m_inWrite)
        return;
    if (sqlite3_get_autocommit(m_handle) == 0)
        run("ROLLBACK", nullptr);
    m_inWrite = false;
}

QString Database::plainError(int code)
{
    switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("The database file is in use by another program. Please try again "
                              "in a moment.");
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_IOERR:
        return QStringLiteral("The database file is damaged. Nothing more is written to it: "
                              "please close the program and restore the file from a backup.");
    case SQLITE_FULL:
        return QStringLiteral("The disk that holds the database file is full. Please free some "
                              "space and try again.");
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_CANTOPEN:
        return QStringLiteral("The database file cannot be written to. Please check that it is "
                              "not read-only.");
    case SQLITE_CONSTRAINT:
        return QStringLiteral("The file already holds such a record, and it may be there only "
                              "once.");
    default:
        return QStringLiteral("The database could not carry out the step.");
    }
}

std::optional<Database::TableSize> Database::tableSize(const QString &table) const
{
    const quint64 now = dataVersion();
    auto it = m_sizes.find(table);
    if (it != m_sizes.end() && it->version == now)
        return it->size;
    // Two statements: count(*) alone walks the pages of the smallest index
    // without reading its rows, which a combined select would do. Both are
    // prepared once per table and kept.
    KeptSize kept;
    for (qint64 *value : {&kept.size.rows, &kept.size.maxKey}) {
        const QString sql = value == &kept.size.rows ? QStringLiteral("SELECT count(*) FROM %1")
                                                     : QStringLiteral("SELECT max(rowid) FROM %1");
        const QByteArray text = sql.arg(quoted(table)).toUtf8();
        sqlite3_stmt *&statement = m_sizeStatements[text];
        int rc = SQLITE_OK;
        if (!statement)
            rc = sqlite3_prepare_v3(m_handle, text.constData(), int(text.size()),
                                    SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
        if (rc == SQLITE_OK)
            rc = sqlite3_step(statement);
        if (rc != SQLITE_ROW) {
            if (statement)
                sqlite3_reset(statement);
            noteFailure(rc);
            return std::nullopt;
        }
        *value = sqlite3_column_int64(statement, 0);
        sqlite3_reset(statement);
    }
    kept.version = now;
    m_sizes.insert(table, kept);
    return kept.size;
}

void Database::noteWrite(const QString &table, std::optional<int> rowsAdded, qint64 key)
{
    const quint64 before = dataVersion();
    // What the connection wrote itself is known: the other tables' counts
    // stay, and this table's moves by the rows added.
    for (auto it = m_sizes.begin(); it != m_sizes.end();) {
        if (it->version != before) {
            it = m_sizes.erase(it);
            continue;
        }
        if (it.key() == table) {
            if (!rowsAdded) {
                it = m_sizes.erase(it);
                continue;
            }
            it->size.rows += *rowsAdded;
            it->size.maxKey = qMax(it->size.maxKey, key);
        }
        it->version = before + 1;
        ++it;
    }
    ++m_version;
    Q_EMIT tableChanged(table);
}

std::unique_ptr<Database> Database::open(const QString &path, QString *error)
{
    QString why;
    auto fail = [&](const QString &reason) {
        *error = QStringLiteral("The database file %1 cannot be opened. %2")
                     .arg(QDir::toNativeSeparators(path), reason);
        return nullptr;
    };

    const QFileInfo info(path);
    const bool exists = info.exists();
    if (exists) {
        if (info.isDir())
            return fail(QStringLiteral("It is a folder, not a file."));
        if (!looksLikeDatabase(path, &why))
            return fail(why);
        if (!info.isWritable())
            return fail(QStringLiteral("The file is read-only."));
        if (!QFileInfo(info.absolutePath()).isWritable())
            return fail(QStringLiteral("Its folder %1 is read-only.")
                            .arg(QDir::toNativeSeparators(info.absolutePath())));
    } else {
        if (!QDir().mkpath(info.absolutePath()))
            return fail(QStringLiteral("Its folder %1 cannot be created.")
                            .arg(QDir::toNativeSeparators(info.absolutePath())));
        if (!QFileInfo(info.absolutePath()).isWritable())
            return fail(QStringLiteral("Its folder %1 is read-only.")
                            .arg(QDir::toNativeSeparators(info.absolutePath())));
    }

    // A new file is made whole under another name and then put in place.
    if (!exists && !createFile(info.absoluteFilePath(), &why))
        return fail(why);

    const QString name = QStringLiteral("wardlyn-%1").arg(++nextConnectionNumber);
    std::unique_ptr<Database> database(new Database(info.absoluteFilePath(), name));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        if (!db.isValid())
            return fail(QStringLiteral("The SQLite driver of Qt is not installed."));
        db.setDatabaseName(info.absoluteFilePath());
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        if (!db.open())
            return fail(openFailure(resultCode(db.lastError())));

        auto *handle = *static_cast<sqlite3 *const *>(db.driver()->handle().data());
        if (!handle || sqlite3_create_collation(handle, kFoldCollation, SQLITE_UTF8, nullptr,
                                                foldCollation) != SQLITE_OK)
            return fail(QStringLiteral("The text comparison cannot be set up."));
        database->m_handle = handle;
        database->m_statements = keepStatements(handle);
        if (sqlite3_prepare_v3(handle, "PRAGMA data_version", -1, SQLITE_PREPARE_PERSISTENT,
                               &database->m_versionQuery, nullptr) != SQLITE_OK)
            return fail(openFailure(sqlite3_errcode(handle)));

        // Read-only checks first: a file that fails them is never written to.
        QList<const Table *> convert;
        const FileState state = inspect(db, handle, &convert, &why);
        if (state == FileState::Refused)
            return fail(why);

        if (!exec(db, QStringLiteral("PRAGMA journal_mode=WAL"), &why) ||
            !exec(db, QStringLiteral("PRAGMA synchronous=FULL"), &why) ||
            !exec(db, QStringLiteral("PRAGMA foreign_keys=ON"), &why) ||
            // Room for the hot indexes (the patient-ID indexes of the
            // ledger, the tests and the admissions take about 45 MB at a
            // million rows each), so lookups and the row count after
            // another program's write do not read them from the disk again.
            // Pages are taken as they are read: a small file uses little.
            !exec(db, QStringLiteral("PRAGMA cache_size=-65536"), &why))
            return fail(why);

        // A file whose text compares some other way is converted, after a
        // copy of it as it was is kept beside it.
        if (state == FileState::OtherCollation) {
            const QString copy =
                QStringLiteral("%1.before-conversion-%2")
                    .arg(info.absoluteFilePath(),
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss")));
            if (!copyDatabase(handle, copy, &why))
                return fail(QStringLiteral("Its text comparison must be converted, and a copy "
                                           "of it cannot be kept first: %1")
                                .arg(why));
        }
        const QStringList statements =
            state == FileState::Unfinished ? createStatements() : indexStatements();
        if (!exec(db, QStringLiteral("BEGIN IMMEDIATE"), &why))
            return fail(why);
        if ((state == FileState::OtherCollation && !convertTables(db, convert, &why)) ||
            !execAll(db, statements, &why) || !exec(db, QStringLiteral("COMMIT"), &why)) {
            QString ignored;
            exec(db, QStringLiteral("ROLLBACK"), &ignored);
            return fail(why);
        }
    }
    database->dataVersion();
    database->watchWalIndex();
    return database;
}

} // namespace wardlyn::data
