#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <mutex>
#include <thread>

struct sqlite3;

namespace wardlyn::data {

// SQLite's quick check of a database file, run on a read-only connection of
// its own in a thread of its own at the lowest priority, one table (with its
// indexes) at a time, so the program's windows never wait for it and a
// writer elsewhere is held up by no long read. finished() comes in the
// thread that started it, with the problems found (none: sound).
class QuickCheck : public QObject
{
    Q_OBJECT
public:
    explicit QuickCheck(QString path, QObject *parent = nullptr);
    // Stops a check under way and waits for its thread.
    ~QuickCheck() override;
    QuickCheck(const QuickCheck &) = delete;
    QuickCheck &operator=(const QuickCheck &) = delete;

    void start();
    bool isRunning() const { return m_thread.joinable() && !m_done; }

    // What a check under way shares with the thread that may stop it.
    struct Run
    {
        std::atomic<bool> stop{false};
        std::mutex lock; // over handle
        sqlite3 *handle = nullptr;
    };
    // The check itself, on the calling thread: the problems found, table by
    // table, stopping early when run.stop becomes true.
    static QStringList check(const QString &path, Run &run);

Q_SIGNALS:
    void finished(const QStringList &problems);

private:
    QString m_path;
    std::thread m_thread;
    Run m_run;
    std::atomic<bool> m_done{false};
};

} // namespace wardlyn::data
