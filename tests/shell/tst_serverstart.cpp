// Starting on the hospital's database server: named on the command line or
// in the settings, and the starts that are refused, with the server named
// and nothing else done. Runs on the private cluster scripts/test.sh
// starts; without it, it fails.
#include "data/database.h"
#include "data/recordset.h"
#include "shell/session.h"
#include "shell/splash.h"
#include "shell/startup.h"
#include "toolkit/messages.h"

#include "../support/testserver.h"

#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using namespace wardlyn;

// Covers starts on a database server, made partly in this process through start() and partly as a
// separate process for the terminal commands. Each case gets its own server database, folder and
// responder, so it begins without rows or settings from another. A good start must be silent and
// leave a session; a refused one must leave an exit code, no session and no local file. Both ways
// of naming the server, by argument and by setting, run through the same checks.
class ServerStartTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<shell::ScriptedResponder> responder;
    // The connection string of the database made for the current case; cleanup needs it to drop
    // that database again.
    QString server;

    QString file() const { return dir->filePath(QStringLiteral("Hospital.mdb")); }
    QString ini() const { return dir->filePath(QStringLiteral("wardlyn.ini")); }
    void setServerSetting(const QString &conninfo) const
    {
        // QSettings writes its changes out at the latest when it is destroyed, so the value is in
        // the file when this function returns and the program can read it. The key puts "server"
        // in the ini section "database".
        QSettings settings(ini(), QSettings::IniFormat);
        settings.setValue(QStringLiteral("database/server"), conninfo);
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(!test::testServer().isEmpty()); }
    void init()
    {
        dir = std::make_unique<QTemporaryDir>();
        responder = std::make_unique<shell::ScriptedResponder>();
        server = test::makeServerDatabase();
    }
    void cleanup()
    {
        // The session has to end before the database is dropped, since PostgreSQL refuses to drop
        // a database that still has connections.
        delete shell::Session::current();
        responder.reset();
        dir.reset();
        test::dropServerDatabase(server);
    }

    void startsOnTheServerNamed_data()
    {
        QTest::addColumn<bool>("inSettings");
        QTest::addRow("on the command line") << false;
        QTest::addRow("in the settings") << true;
    }
    void startsOnTheServerNamed()
    {
        QFETCH(bool, inSettings);
        QStringList arguments{QStringLiteral("wardlyn"), QStringLiteral("--settings"), ini()};
        if (inSettings)
            setServerSetting(server);
        else
            arguments << QStringLiteral("--server") << server;
        QVERIFY(start(arguments));
        // A start that succeeds says nothing, whichever way the server was named.
        QCOMPARE(responder->texts(), QStringList());
        QVERIFY(shell::Session::current()->splash());
        QVERIFY(shell::Session::current()->database().onServer());
        QVERIFY(!QFile::exists(file()));
        // The tables are there for the first desk.
        QCOMPARE(
            test::serverColumn(server, QStringLiteral("SELECT count(*) FROM \"Availability\"")),
            QStringList{"0"});
    }

    // A file named on the command line is worked on, whatever server the
    // settings name.
    void aFileOnTheCommandLineWins()
    {
        // A host that begins with a slash is a socket folder, and this one does not exist. Had the
        // program tried the server of the settings, the start would have failed.
        setServerSetting(QStringLiteral("host=/nonexistent/socket dbname=wardlyn"));
        QVERIFY(start({QStringLiteral("wardlyn"), QStringLiteral("--database"), file(),
                       QStringLiteral("--settings"), ini()}));
        QVERIFY(!shell::Session::current()->database().onServer());
        QVERIFY(QFile::exists(file()));
    }

    void refusedStartsSayWhy_data()
    {
        QTest::addColumn<QString>("conninfo");
        QTest::addColumn<bool>("inSettings");
        QTest::addColumn<QString>("words");
        // The expected words contain this whole string, so the message has to name the server just
        // as it was given.
        const QString down = QStringLiteral("host=/nonexistent/socket port=5432 dbname=wardlyn");
        QTest::addRow("server down")
            << down << false << "The database server " + down + " cannot be reached";
        QTest::addRow("server down, in the settings")
            << down << true << "The database server " + down + " cannot be reached";
        // The rest of the string names the running test server, so the password is the only ground
        // for refusal. The same holds for the row with the settings.
        QTest::addRow("a password on the command line")
            << test::testServer() + QStringLiteral(" password=secret") << false
            << "holds a password";
        QTest::addRow("a password in the settings")
            << test::testServer() + QStringLiteral(" password=secret") << true
            << "holds a password";
        // The server is up but has no such role. The words differ from those of a server that is
        // down, so the two causes must be told apart.
        QTest::addRow("a role the server refuses")
            << test::testServer() + QStringLiteral(" user=nosuchdesk") << false
            << "does not let this desk in";
    }
    void refusedStartsSayWhy()
    {
        QFETCH(QString, conninfo);
        QFETCH(bool, inSettings);
        QFETCH(QString, words);
        QStringList arguments{QStringLiteral("wardlyn"), QStringLiteral("--settings"), ini()};
        if (inSettings)
            setServerSetting(conninfo);
        else
            arguments << QStringLiteral("--server") << conninfo;
        QVERIFY(!start(arguments));
        // A start refused because of its server ends with 1; arguments that contradict each other
        // end with 2, as aFileAndAServerTogetherAreRefused checks.
        QCOMPARE(startExitCode(), 1);
        QVERIFY(!shell::Session::current());
        QCOMPARE(responder->texts().size(), 1);
        QVERIFY2(responder->last().contains(words), qPrintable(responder->last()));
        // Checked for every row, though only two of them hold the password: the message may tell
        // that there is one but must not repeat it.
        QVERIFY2(!responder->last().contains(QLatin1String("secret")),
                 qPrintable(responder->last()));
        QVERIFY(!QFile::exists(file()));
    }

    // The administrator's commands at a terminal, on the server.
    void terminalCommandsOnTheServer()
    {
        const QString program = qEnvironmentVariable("WARDLYN_PROGRAM");
        QVERIFY2(!program.isEmpty(), "WARDLYN_PROGRAM names the program; run through ctest");
        // Runs one command to its end and gives its exit code. A command that has not finished
        // within 60 seconds gives -1, which no comparison below expects, so it fails there.
        const auto run = [&](const QStringList &arguments, QString *out) {
            QProcess p;
            p.start(program, arguments);
            if (!p.waitForFinished(60000))
                return -1;
            *out = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
            return p.exitCode();
        };
        QString out;
        // A file with a patient, moved to the empty database.
        {
            // The block ends the record set and the connection, so the file is closed before the
            // command opens it from another process.
            QString error;
            auto db = data::Database::open(file(), &error);
            QVERIFY2(db, qPrintable(error));
            data::RecordSet patients(*db, QStringLiteral("AInt"));
            QVERIFY(patients.refresh());
            patients.addNew();
            patients.setValue(QStringLiteral("Name"), QStringLiteral("Moved"));
            QVERIFY(patients.update());
        }
        QCOMPARE(
            run({QStringLiteral("--copy-to-server"), server, QStringLiteral("--database"), file()},
                &out),
            0);
        // The line break belongs to the check: it makes sure that one row is told as "1 row" and
        // not as "1 rows".
        QVERIFY2(out.contains(QLatin1String("AInt: 1 row\n")), qPrintable(out));
        // This case put nothing in that table, so the six rows came with the newly made file and
        // have to be copied along.
        QVERIFY2(out.contains(QLatin1String("TestDescription: 6 rows")), qPrintable(out));
        QCOMPARE(test::serverColumn(server, QStringLiteral("SELECT \"Name\" FROM \"AInt\"")),
                 QStringList{"Moved"});
        // Once only: the database holds rows now.
        QCOMPARE(
            run({QStringLiteral("--copy-to-server"), server, QStringLiteral("--database"), file()},
                &out),
            1);
        QVERIFY2(out.contains(QLatin1String("already holds rows")), qPrintable(out));

        // Run once on the whole database, so that the failure below can come only from the index
        // dropped in between.
        QCOMPARE(run({QStringLiteral("--server"), server, QStringLiteral("--check")}, &out), 0);
        QVERIFY2(out.contains(QLatin1String("is sound")), qPrintable(out));
        // Takes the index away behind the program's back. serverColumn serves to run the
        // statement; its result is not used.
        test::serverColumn(server, QStringLiteral("DROP INDEX \"Contact_CATAGORY\""));
        QCOMPARE(run({QStringLiteral("--server"), server, QStringLiteral("--check")}, &out), 1);
        QVERIFY2(out.contains(QLatin1String("The index Contact_CATAGORY is missing.")),
                 qPrintable(out));

        // A backup to a file is refused on a server. The answer points to pg_dump, and no empty or
        // partial copy.mdb may be left behind.
        QCOMPARE(run({QStringLiteral("--server"), server, QStringLiteral("--backup"),
                      dir->filePath(QStringLiteral("copy.mdb"))},
                     &out),
                 1);
        QVERIFY2(out.contains(QLatin1String("pg_dump")), qPrintable(out));
        QVERIFY(!QFile::exists(dir->filePath(QStringLiteral("copy.mdb"))));
        QCOMPARE(run({QStringLiteral("--help")}, &out), 0);
        QVERIFY2(out.contains(QLatin1String("--server <conninfo>")), qPrintable(out));
        QVERIFY2(out.contains(QLatin1String("--copy-to-server <conninfo>")), qPrintable(out));
    }

    void aFileAndAServerTogetherAreRefused()
    {
        QVERIFY(!start({QStringLiteral("wardlyn"), QStringLiteral("--database"), file(),
                        QStringLiteral("--server"), server, QStringLiteral("--settings"), ini()}));
        QCOMPARE(startExitCode(), 2);
        QVERIFY(!shell::Session::current());
        // The path was named on the command line, yet no file may appear there: the contradiction
        // has to be found before anything is opened.
        QVERIFY(!QFile::exists(file()));
    }
};

// The starts made through start() open real windows in this process, so a full application is
// needed.
QTEST_MAIN(ServerStartTest)
#include "tst_serverstart.moc"
