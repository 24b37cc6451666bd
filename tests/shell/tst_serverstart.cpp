// Starting on the hospital's database server: named on the command line or
// in the settings, and the starts that are refused, with the server named
// and nothing else done. Runs on the private cluster scripts/test.sh
// starts; without it, it fails.
#include "data/database.h"
#include "shell/session.h"
#include "shell/splash.h"
#include "shell/startup.h"
#include "toolkit/messages.h"

#include "../support/testserver.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using namespace wardlyn;

class ServerStartTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<shell::ScriptedResponder> responder;
    QString server;

    QString file() const { return dir->filePath(QStringLiteral("Hospital.mdb")); }
    QString ini() const { return dir->filePath(QStringLiteral("wardlyn.ini")); }
    void setServerSetting(const QString &conninfo) const
    {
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
        const QString down = QStringLiteral("host=/nonexistent/socket port=5432 dbname=wardlyn");
        QTest::addRow("server down")
            << down << false << "The database server " + down + " cannot be reached";
        QTest::addRow("server down, in the settings")
            << down << true << "The database server " + down + " cannot be reached";
        QTest::addRow("a password on the command line")
            << test::testServer() + QStringLiteral(" password=secret") << false
            << "holds a password";
        QTest::addRow("a password in the settings")
            << test::testServer() + QStringLiteral(" password=secret") << true
            << "holds a password";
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
        QCOMPARE(startExitCode(), 1);
        QVERIFY(!shell::Session::current());
        QCOMPARE(responder->texts().size(), 1);
        QVERIFY2(responder->last().contains(words), qPrintable(responder->last()));
        QVERIFY2(!responder->last().contains(QLatin1String("secret")),
                 qPrintable(responder->last()));
        QVERIFY(!QFile::exists(file()));
    }

    void aFileAndAServerTogetherAreRefused()
    {
        QVERIFY(!start({QStringLiteral("wardlyn"), QStringLiteral("--database"), file(),
                        QStringLiteral("--server"), server, QStringLiteral("--settings"), ini()}));
        QCOMPARE(startExitCode(), 2);
        QVERIFY(!shell::Session::current());
        QVERIFY(!QFile::exists(file()));
    }
};

QTEST_MAIN(ServerStartTest)
#include "tst_serverstart.moc"
