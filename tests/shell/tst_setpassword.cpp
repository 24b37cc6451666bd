// Changing the start-up password at the terminal.
#include "shell/password.h"
#include "shell/settings.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace wardlyn::shell;

class SetPasswordTest : public QObject
{
    Q_OBJECT

    static int run(const QString &ini, const QByteArray &input, QByteArray *output = nullptr)
    {
        QProcess p;
        p.start(qEnvironmentVariable("WARDLYN_PROGRAM"),
                {QStringLiteral("--settings"), ini, QStringLiteral("--set-password")});
        p.write(input);
        p.closeWriteChannel();
        if (!p.waitForFinished(60000))
            return -1;
        if (output)
            *output = p.readAllStandardOutput() + p.readAllStandardError();
        return p.exitCode();
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (qEnvironmentVariable("WARDLYN_PROGRAM").isEmpty())
            QSKIP("WARDLYN_PROGRAM names the program; run through ctest");
    }

    void newPasswordIsStoredAsHashOnly()
    {
        QTemporaryDir dir;
        const QString ini = dir.filePath(QStringLiteral("wardlyn.ini"));
        QByteArray output;
        QCOMPARE(run(ini, "Night shift 9\nNight shift 9\n", &output), 0);
        QFile f(ini);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray content = f.readAll();
        QVERIFY(!content.contains("Night shift"));
        QVERIFY(!output.contains("Night shift"));
        Settings settings(ini);
        QVERIFY(PasswordCheck::verify(QStringLiteral("Night shift 9"), settings.passwordHash()));
        QVERIFY(!PasswordCheck::verify(QStringLiteral("night shift 9"), settings.passwordHash()));
        PasswordCheck check(settings);
        QVERIFY(!check.matches(QStringLiteral("patient")));
    }

    void refusedEntriesChangeNothing_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addRow("entries differ") << QByteArray("first\nsecond\n");
        QTest::addRow("empty password") << QByteArray("\n\n");
        QTest::addRow("input ends early") << QByteArray("only once\n");
    }
    void refusedEntriesChangeNothing()
    {
        QFETCH(QByteArray, input);
        QTemporaryDir dir;
        const QString ini = dir.filePath(QStringLiteral("wardlyn.ini"));
        QCOMPARE(run(ini, input), 1);
        QVERIFY(Settings(ini).passwordHash().isEmpty());
    }
};

QTEST_GUILESS_MAIN(SetPasswordTest)
#include "tst_setpassword.moc"
