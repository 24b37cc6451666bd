#include "data/database.h"

#include "data/schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

#include <sqlite3.h>

#include <cstring>

namespace wardlyn::data {

namespace {

int nextConnectionNumber = 0;

// Equality and order that ignore letter case for every script. Pure ASCII
// prefixes are compared byte by byte (the common case for codes, IDs and
// flags); as soon as either side holds a non-ASCII byte both texts are
// case-folded in full. Both paths agree, so the order stays total.
int foldCollation(void *, int n1, const void *p1, int n2, const void *p2)
{
    const auto *a = static_cast<const unsigned char *>(p1);
    const auto *b = static_cast<const unsigned char *>(p2);
    const int n = n1 < n2 ? n1 : n2;
    for (int i = 0; i < n; ++i) {
        unsigned char ca = a[i];
        unsigned char cb = b[i];
        if ((ca | cb) & 0x80) {
            const QString sa = QString::fromUtf8(reinterpret_cast<const char *>(a), n1);
            const QString sb = QString::fromUtf8(reinterpret_cast<const char *>(b), n2);
            return foldCompare(sa, sb);
        }
        if (ca >= 'A' && ca <= 'Z')
            ca = ca - 'A' + 'a';
        if (cb >= 'A' && cb <= 'Z')
            cb = cb - 'A' + 'a';
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    return n1 == n2 ? 0 : (n1 < n2 ? -1 : 1);
}

bool exec(QSqlDatabase &db, const QString &sql, QString *error)
{
    QSqlQuery q(db);
    if (q.exec(sql))
        return true;
    *error = q.lastError().text();
    return false;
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

// The file's tables must hold every column the program reads and writes.
bool checkSchema(QSqlDatabase &db, QString *error)
{
    for (const Table &t : tables()) {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (!q.exec(
                QStringLiteral("PRAGMA table_info(%1)").arg(quoted(QString::fromLatin1(t.name))))) {
            *error = q.lastError().text();
            return false;
        }
        QSet<QString> present;
        while (q.next())
            present.insert(q.value(1).toString());
        if (present.isEmpty()) {
            *error = QStringLiteral("It is not a Wardlyn database: the table %1 is missing.")
                         .arg(QString::fromLatin1(t.name));
            return false;
        }
        for (const Column &c : t.columns) {
            if (!present.contains(QString::fromLatin1(c.name))) {
                *error =
                    QStringLiteral("It is not a Wardlyn database: the table %1 has no column %2.")
                        .arg(QString::fromLatin1(t.name), QString::fromLatin1(c.name));
                return false;
            }
        }
    }
    return true;
}

} // namespace

int foldCompare(const QString &a, const QString &b)
{
    const QString fa = a.toCaseFolded();
    const QString fb = b.toCaseFolded();
    // Order by UTF-16 code units: consistent with the byte-wise ASCII path.
    const int c = QString::compare(fa, fb, Qt::CaseSensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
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
// mapped in every process that has the file open): its transaction counter
// goes up with each commit. Reading that header from our own mapping tells
// in a few nanoseconds what PRAGMA data_version tells in several
// microseconds (it must take and release the file's read locks). A header
// caught in the middle of a commit only reads as a change.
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
        return true;
    }
    // Without a mapped WAL index (another journal mode, a file system that
    // cannot map it), the engine's own counter.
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
    const int rc = sqlite3_exec(m_handle, sql, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        return true;
    if (error)
        *error = plainError(sqlite3_extended_errcode(m_handle));
    return false;
}

bool Database::beginWrite(QString *error)
{
    Q_ASSERT(!m_inWrite);
    if (!m_handle) {
        *error = plainError(SQLITE_MISUSE);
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

void Database::noteWrite(const QString &table)
{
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

    const QString name = QStringLiteral("wardlyn-%1").arg(++nextConnectionNumber);
    std::unique_ptr<Database> database(new Database(info.absoluteFilePath(), name));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        if (!db.isValid())
            return fail(QStringLiteral("The SQLite driver of Qt is not installed."));
        db.setDatabaseName(info.absoluteFilePath());
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        if (!db.open())
            return fail(db.lastError().text());

        auto *handle = *static_cast<sqlite3 *const *>(db.driver()->handle().data());
        if (!handle || sqlite3_create_collation(handle, kFoldCollation, SQLITE_UTF8, nullptr,
                                                foldCollation) != SQLITE_OK)
            return fail(QStringLiteral("The text comparison cannot be set up."));
        database->m_handle = handle;
        if (sqlite3_prepare_v3(handle, "PRAGMA data_version", -1, SQLITE_PREPARE_PERSISTENT,
                               &database->m_versionQuery, nullptr) != SQLITE_OK)
            return fail(plainError(sqlite3_extended_errcode(handle)));

        // Read-only checks first: a file that fails them is never written to.
        if (exists && info.size() > 0 && !checkSchema(db, &why))
            return fail(why.startsWith(QLatin1String("It "))
                            ? why
                            : QStringLiteral("It is damaged: %1").arg(why));

        if (!exec(db, QStringLiteral("PRAGMA journal_mode=WAL"), &why) ||
            !exec(db, QStringLiteral("PRAGMA synchronous=FULL"), &why) ||
            !exec(db, QStringLiteral("PRAGMA foreign_keys=ON"), &why))
            return fail(why);

        const QStringList statements =
            (exists && info.size() > 0) ? indexStatements() : createStatements();
        if (!db.transaction())
            return fail(db.lastError().text());
        for (const QString &sql : statements) {
            if (!exec(db, sql, &why)) {
                db.rollback();
                return fail(why);
            }
        }
        if (!db.commit()) {
            why = db.lastError().text();
            db.rollback();
            return fail(why);
        }
    }
    database->watchWalIndex();
    database->dataVersion();
    return database;
}

} // namespace wardlyn::data
