/*
 * Runs the program as a child process and gives tests helpers for waiting, file modes and prepared
 * database files. A ProgramRun starts its process in the constructor; finish() or kill() then
 * gathers what it printed, so output() stays empty until one of them has run. makeEarlierFile()
 * works without the process and writes an SQLite file straight from the schema's table list.
 */
#include "programrun.h"

#include "data/filemodes.h"

#include "data/schema.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/stat.h>
#endif

namespace wardlyn::test {

ProgramRun::ProgramRun(const QStringList &arguments, int umask)
    : m_process(std::make_unique<QProcess>())
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    m_process->setProcessEnvironment(env);
    m_process->setProcessChannelMode(QProcess::MergedChannels);
#ifdef Q_OS_UNIX
    // The modifier runs in the child before the program is started, so the test's own mask stays
    // as it is.
    if (umask >= 0)
        m_process->setChildProcessModifier([umask] { ::umask(mode_t(umask)); });
#else
    Q_UNUSED(umask);
#endif
    m_process->start(qEnvironmentVariable("WARDLYN_PROGRAM"), arguments);
    // If the start fails or takes longer than 30 seconds, pid() stays 0.
    if (m_process->waitForStarted(30000))
        m_pid = m_process->processId();
}

ProgramRun::~ProgramRun()
{
    kill();
}

int ProgramRun::finish(int ms)
{
    // The state is asked first because waitForFinished() also returns false for a process that has
    // already ended.
    const bool ended = m_process->state() == QProcess::NotRunning || m_process->waitForFinished(ms);
    m_output += m_process->readAll();
    if (!ended || m_process->exitStatus() != QProcess::NormalExit)
        return -1;
    return m_process->exitCode();
}

void ProgramRun::kill()
{
    if (m_process->state() == QProcess::NotRunning)
        return;
    m_process->kill();
    // Waiting lets the process be gone, and its last output be readable, before kill() returns.
    m_process->waitForFinished(30000);
    m_output += m_process->readAll();
}

bool waitFor(const std::function<bool()> &condition, int ms)
{
    const QDeadlineTimer deadline(ms);
    // The condition is tested before the deadline, so it is tried at least once even with ms 0.
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(10);
    }
    return true;
}

int modeOf(const QString &path)
{
    return data::filemodes::permissions(path);
}

qint64 endedProcessNumber()
{
    QProcess p;
    // The shell prints its own number as $$, and waiting for it to finish makes that the number of
    // an ended process.
    p.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("echo $$")});
    p.waitForFinished(30000);
    return p.readAllStandardOutput().trimmed().toLongLong();
}

void makeEarlierFile(const QString &path, int fillerMegabytes, const QStringList &statements)
{
    QStringList made{QStringLiteral("PRAGMA journal_mode=WAL")};
    for (const data::Table &t : data::tables()) {
        QStringList columns;
        for (const data::Column &c : t.columns)
            columns << data::quoted(QString::fromLatin1(c.name)) + QStringLiteral(" TEXT");
        made << QStringLiteral("CREATE TABLE %1 (%2)")
                    .arg(data::quoted(QString::fromLatin1(t.name)),
                         columns.join(QStringLiteral(", ")));
    }
    made << QStringLiteral("INSERT INTO Contact (NAME, CATAGORY) VALUES ('Apollo', 'HOSPITALS')");
    if (fillerMegabytes > 0) {
        // Admissions of a kilobyte each: a table of the program's own, so the
        // file is not taken for one another program changed.
        made << QStringLiteral("WITH RECURSIVE k(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM k "
                               "WHERE n < %1) INSERT INTO AInt (Address) SELECT randomblob(1000) "
                               "FROM k")
                    .arg(fillerMegabytes * 1000);
    }
    made << statements;
    const QString name = QStringLiteral("earlier-file");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        QVERIFY(db.open());
        QSqlQuery q(db);
        for (const QString &sql : made)
            QVERIFY2(q.exec(sql), qPrintable(sql + QStringLiteral(": ") + q.lastError().text()));
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

} // namespace wardlyn::test
