#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace wardlyn::test {

// The built program (WARDLYN_PROGRAM) run as a process of its own, as a
// user starts it, on the offscreen platform; killed when it goes.
class ProgramRun
{
public:
    // umask: the file-mode mask the program starts with, -1 for the test's.
    explicit ProgramRun(const QStringList &arguments, int umask = -1);
    ~ProgramRun();
    ProgramRun(const ProgramRun &) = delete;
    ProgramRun &operator=(const ProgramRun &) = delete;

    qint64 pid() const { return m_pid; }
    bool running() const { return m_process->state() != QProcess::NotRunning; }
    // Waits for the program to end; its exit code, -1 when it did not end
    // or ended by a signal.
    int finish(int ms = 60000);
    QByteArray output() const { return m_output; }
    // Ends it at once, as a power cut or kill -9 does.
    void kill();

private:
    std::unique_ptr<QProcess> m_process;
    qint64 m_pid = 0;
    QByteArray m_output;
};

// Waits, handling events, until the condition holds; false after ms.
bool waitFor(const std::function<bool()> &condition, int ms = 60000);

// The permission bits of a file or folder (0600), -1 when there is none.
int modeOf(const QString &path);

// The number of a process that has ended (a short one run for it).
qint64 endedProcessNumber();

// A database file as an earlier version of the program made it: the tables
// of the schema with their text compared as SQLite does by default, so the
// next open converts it, in WAL mode, with fillerMegabytes of further data
// (a table Filler) to make it large. statements run after the tables.
void makeEarlierFile(const QString &path, int fillerMegabytes = 0,
                     const QStringList &statements = {});

} // namespace wardlyn::test
