#include "data/sqlitequickcheck.h"

#include "data/foldcollation.h"
#include "data/schema.h"

#include <QFile>
#include <QPointer>

#include <sqlite3.h>

#ifdef Q_OS_LINUX
#include <pthread.h>
#include <sched.h>
#endif

namespace wardlyn::data {

QuickCheck::QuickCheck(QString path, QObject *parent) : QObject(parent), m_path(std::move(path)) {}

// The flag comes first, so that an interrupted check starts no further table; the interrupt then
// cuts short the statement under way, so that join need not wait for a large table to be read.
QuickCheck::~QuickCheck()
{
    m_run.stop = true;
    {
        // The handle is taken away under the lock before it is closed.
        const std::lock_guard<std::mutex> hold(m_run.lock);
        if (m_run.handle)
            sqlite3_interrupt(m_run.handle);
    }
    if (m_thread.joinable())
        m_thread.join();
}

// Runs once per object: a thread that has ended stays joinable until joined, so a later call does
// nothing.
void QuickCheck::start()
{
    if (m_thread.joinable())
        return;
    m_thread = std::thread([this] {
#ifdef Q_OS_LINUX
        // The thread gives way to every other work of the computer.
        sched_param idle{};
        pthread_setschedparam(pthread_self(), SCHED_IDLE, &idle);
#endif
        const QStringList problems = check(m_path, m_run);
        m_done = true;
        if (m_run.stop)
            return;
        // Told in the owner's thread; dropped if the owner is gone by then.
        QMetaObject::invokeMethod(
            this, [this, problems] { Q_EMIT finished(problems); }, Qt::QueuedConnection);
    });
}

// An empty list means that no problem was found, not that each table was read: a stop, a busy
// table or a file that cannot be opened leaves no entry either.
QStringList QuickCheck::check(const QString &path, Run &run)
{
    const std::atomic<bool> &stop = run.stop;
    QStringList problems;
    sqlite3 *handle = nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &handle, SQLITE_OPEN_READONLY,
                             nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_busy_timeout(handle, 5000);
        rc = sqlite3_create_collation(handle, kFoldCollation, SQLITE_UTF8, nullptr, foldCollation);
    }
    if (rc != SQLITE_OK) {
        // A file that cannot be opened at all is told by the program's own
        // open; there is nothing to check here.
        sqlite3_close(handle);
        return problems;
    }
    {
        const std::lock_guard<std::mutex> hold(run.lock);
        run.handle = handle;
    }
    // The tables first (each one short read), then the check of each.
    QStringList tables;
    sqlite3_stmt *s = nullptr;
    rc = sqlite3_prepare_v2(handle, "SELECT name FROM sqlite_master WHERE type = 'table'", -1, &s,
                            nullptr);
    while (rc == SQLITE_OK && (rc = sqlite3_step(s)) == SQLITE_ROW) {
        tables << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, 0)));
        rc = SQLITE_OK;
    }
    sqlite3_finalize(s);
    // The low byte is the primary code: 517 (SQLITE_BUSY_SNAPSHOT) gives 5, SQLITE_BUSY. A lock
    // held elsewhere is no damage.
    if (rc != SQLITE_DONE && !stop && (rc & 0xff) != SQLITE_BUSY)
        problems << QStringLiteral("The list of tables cannot be read (%1).")
                        .arg(QString::fromUtf8(sqlite3_errstr(rc)));
    for (const QString &table : std::as_const(tables)) {
        if (stop)
            break;
        // The name stands inside single quotes in the statement, so its own are doubled: a'b
        // becomes 'a''b'.
        QString name = table;
        name.replace(QLatin1Char('\''), QLatin1String("''"));
        const QByteArray sql = QStringLiteral("PRAGMA quick_check('%1')").arg(name).toUtf8();
        rc = sqlite3_prepare_v2(handle, sql.constData(), -1, &s, nullptr);
        while (rc == SQLITE_OK && (rc = sqlite3_step(s)) == SQLITE_ROW) {
            const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(s, 0));
            const QString line = QString::fromUtf8(text ? text : "").trimmed();
            if (line != QLatin1String("ok"))
                problems << line;
            rc = SQLITE_OK;
        }
        sqlite3_finalize(s);
        const int code = rc & 0xff;
        if (rc != SQLITE_DONE && !stop && code != SQLITE_BUSY && code != SQLITE_LOCKED &&
            code != SQLITE_INTERRUPT)
            problems << QStringLiteral("The table %1 cannot be read (%2).")
                            .arg(table, QString::fromUtf8(sqlite3_errstr(rc)));
    }
    {
        // Cleared under the lock before closing, so the destructor cannot interrupt a closed
        // handle.
        const std::lock_guard<std::mutex> hold(run.lock);
        run.handle = nullptr;
    }
    sqlite3_close(handle);
    return problems;
}

} // namespace wardlyn::data
