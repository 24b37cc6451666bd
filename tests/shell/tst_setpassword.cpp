// The program at a terminal without a display: the options that open no
// window, and changing the start-up password.
#include "shell/password.h"
#include "shell/settings.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_UNIX
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#endif

using namespace wardlyn::shell;

// Runs the program named by WARDLYN_PROGRAM as a child process, with no display in its
// environment, and judges it by its exit code, its printed text and the settings file it leaves.
// Most tests go through run or runProgram, which feed the input through a pipe; the interrupt test
// forks its own child on a pseudo-terminal, because a pipe has no echo to restore. Tests that need
// a settings file make a temporary directory of their own, so they share no state. What the
// program stored is read back with Settings and PasswordCheck.
class SetPasswordTest : public QObject
{
    Q_OBJECT

    // The program's environment at a terminal: no display, no platform chosen.
    static QProcessEnvironment terminalEnvironment()
    {
        // Only these three variables are taken out; the rest of the environment, such as library
        // paths, still reaches the child. With one of them left in from a desktop session, the
        // program could find a display and the refusals would never show.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
            env.remove(QLatin1String(name));
        return env;
    }
    // An unopened file gives an empty result, so two hashes of a missing file compare as equal.
    // Callers must make sure that the file exists before the first hash.
    static QByteArray fileHash(const QString &path)
    {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
    }

    // Returns the exit code, or a negative number for runs without one: -1 if the program did not
    // start or did not end within 60 seconds, -2 if it crashed. After -1 the output is left
    // unfilled.
    static int runProgram(const QStringList &arguments, const QByteArray &input,
                          QByteArray *output = nullptr)
    {
        QProcess p;
        p.setProcessEnvironment(terminalEnvironment());
        p.start(qEnvironmentVariable("WARDLYN_PROGRAM"), arguments);
        p.write(input);
        // Closing the channel gives the child an end of input once the bytes are written. Without
        // it, a program asking for a second line that never comes would wait until the timeout.
        p.closeWriteChannel();
        if (!p.waitForFinished(60000))
            return -1;
        // All of standard output comes before all of standard error, whatever the order of
        // printing. Text from standard error therefore starts the result only if standard output
        // stayed empty.
        if (output)
            *output = p.readAllStandardOutput() + p.readAllStandardError();
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
    }
    static int run(const QString &ini, const QByteArray &input, QByteArray *output = nullptr)
    {
        return runProgram({QStringLiteral("--settings"), ini, QStringLiteral("--set-password")},
                          input, output);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // A skip in initTestCase skips every test of the class, so a run by hand without the
        // variable does not count as a failure.
        if (qEnvironmentVariable("WARDLYN_PROGRAM").isEmpty())
            QSKIP("WARDLYN_PROGRAM names the program; run through ctest");
    }

    void optionsWithoutWindowWorkWithoutDisplay_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("code");
        // The last column is a fragment that must occur somewhere in the output, not the whole
        // text.
        QTest::addColumn<QString>("output");
        QTest::addRow("help") << QStringList{QStringLiteral("--help")} << 0
                              << QStringLiteral("--set-password");
        QTest::addRow("short help")
            << QStringList{QStringLiteral("-h")} << 0 << QStringLiteral("--settings <path>");
        QTest::addRow("version") << QStringList{QStringLiteral("--version")} << 0
                                 << QStringLiteral("Wardlyn ");
        QTest::addRow("short version")
            << QStringList{QStringLiteral("-v")} << 0 << QStringLiteral("Wardlyn ");
        // Mistakes on the command line end with 2, while work that is refused or cannot be done
        // ends with 1 in the tests further down.
        QTest::addRow("unknown option")
            << QStringList{QStringLiteral("--frobnicate")} << 2 << QStringLiteral("frobnicate");
        QTest::addRow("stray argument") << QStringList{QStringLiteral("extra")} << 2
                                        << QStringLiteral("Unexpected argument: extra");
        QTest::addRow("settings without path")
            << QStringList{QStringLiteral("--settings")} << 2 << QStringLiteral("--settings");
        QTest::addRow("help lists the maintenance")
            << QStringList{QStringLiteral("--help")} << 0 << QStringLiteral("--backup <path>");
        QTest::addRow("check and backup together")
            << QStringList{QStringLiteral("--check"), QStringLiteral("--backup"),
                           QStringLiteral("copy.mdb")}
            << 2 << QStringLiteral("only one of");
        QTest::addRow("backup without path")
            << QStringList{QStringLiteral("--backup")} << 2 << QStringLiteral("--backup");
        // Code 0 here needs both -platform and its value to be passed over; otherwise they would
        // be refused like the unknown option and the stray argument above.
        QTest::addRow("window-system option left to Qt")
            << QStringList{QStringLiteral("-platform"), QStringLiteral("offscreen"),
                           QStringLiteral("--version")}
            << 0 << QStringLiteral("Wardlyn ");
    }
    void optionsWithoutWindowWorkWithoutDisplay()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, code);
        QFETCH(QString, output);
        QByteArray printed;
        QCOMPARE(runProgram(arguments, {}, &printed), code);
        QVERIFY2(printed.contains(output.toUtf8()), printed.constData());
        // The refusal to open windows contains this word, so finding it would mean that the option
        // was answered only after the search for a display.
        QVERIFY2(!printed.contains("display"), printed.constData());
    }

    // Where the windows could not be seen, the program says so and why,
    // instead of failing in Qt's platform plugins, and touches no file.
    void windowsWithoutADisplayAreRefusedPlainly_data()
    {
        QTest::addColumn<QStringList>("arguments");
        // The rows are built before the test has a directory, so paths carry %1 and the test puts
        // its own directory in.
        QTest::addRow("nothing asked") << QStringList{};
        QTest::addRow("a database and settings named")
            << QStringList{QStringLiteral("--database"), QStringLiteral("%1/Hospital.mdb"),
                           QStringLiteral("--settings"), QStringLiteral("%1/wardlyn.ini")};
    }
    void windowsWithoutADisplayAreRefusedPlainly()
    {
        QFETCH(QStringList, arguments);
        QTemporaryDir dir;
        arguments.replaceInStrings(QStringLiteral("%1"), dir.path());
        QByteArray printed;
        QCOMPARE(runProgram(arguments, {}, &printed), 1);
        QVERIFY2(printed.startsWith("Wardlyn needs a display for its windows"),
                 printed.constData());
        QVERIFY2(printed.contains("--check"), printed.constData());
        QVERIFY2(!printed.contains("plugin"), printed.constData());
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList());
    }

    void settingsThatAreNoIniFileAreLeftAlone()
    {
        QTemporaryDir dir;
        const QString ini = dir.filePath(QStringLiteral("wardlyn.ini"));
        {
            // The inner scope closes the file, so its bytes are written out before they are hashed
            // and before the child reads them.
            QFile f(ini);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray::fromHex("00ff10c3280a5b5d00"));
        }
        const QByteArray before = fileHash(ini);
        QByteArray output;
        // Both entries agree and are long enough, so only the settings file can be the reason for
        // the refusal.
        QCOMPARE(run(ini, "Night shift 9\nNight shift 9\n", &output), 1);
        QVERIFY2(output.contains("is not a settings file"), output.constData());
        QVERIFY2(output.contains(ini.toLocal8Bit()), output.constData());
        QCOMPARE(fileHash(ini), before);
    }

    void interruptAtThePromptRestoresTheEcho()
    {
#ifdef Q_OS_UNIX
        QTemporaryDir dir;
        const QString ini = dir.filePath(QStringLiteral("wardlyn.ini"));
        const QByteArray program = qgetenv("WARDLYN_PROGRAM");
        const QByteArray iniPath = ini.toLocal8Bit();
        int master = -1;
        // forkpty makes the new terminal the child's controlling terminal and its standard
        // streams. Only through that does a Ctrl+C written to the master reach the child as
        // SIGINT.
        const pid_t child = ::forkpty(&master, nullptr, nullptr, nullptr);
        QVERIFY(child >= 0);
        if (child == 0) {
            for (const char *name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
                ::unsetenv(name);
            // As from a shell: Ctrl+C neither ignored nor blocked (the test
            // runner may do either).
            ::signal(SIGINT, SIG_DFL);
            // An ignored signal and a signal mask both outlast exec, so they must be reset here,
            // before the program takes over the process.
            sigset_t none;
            sigemptyset(&none);
            ::sigprocmask(SIG_SETMASK, &none, nullptr);
            ::execl(program.constData(), program.constData(), "--settings", iniPath.constData(),
                    "--set-password", static_cast<char *>(nullptr));
            ::_exit(127);
        }
        // The terminal's side the program reads, held open to look at its modes.
        const int terminal = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
        // This descriptor stays open beyond the child's end, because the modes are read once more
        // after it.
        QVERIFY(terminal >= 0);
        QByteArray seen;
        const QDeadlineTimer deadline(30000);
        // The prompt may arrive in pieces, so the reads are gathered until it is complete. Waiting
        // in steps of 100 ms lets the deadline be checked even when nothing is printed.
        while (!seen.contains("password: ") && !deadline.hasExpired()) {
            pollfd p{master, POLLIN, 0};
            if (::poll(&p, 1, 100) > 0) {
                char buffer[256];
                const ssize_t n = ::read(master, buffer, sizeof buffer);
                if (n <= 0)
                    break;
                seen.append(buffer, n);
            }
        }
        QVERIFY2(seen.contains("password: "), seen.constData());
        termios modes{};
        // The prompt may be visible before the echo is off, hence the retries. An interrupt sent
        // too early would let the last echo check pass without anything having been restored.
        QTRY_VERIFY(::tcgetattr(terminal, &modes) == 0 && !(modes.c_lflag & ECHO));
        QCOMPARE(::write(master, "\x03", 1), ssize_t(1)); // Ctrl+C
        int status = 0;
        pid_t ended = 0;
        const QDeadlineTimer ending(30000);
        // WNOHANG returns 0 while the child still runs, so a program that survives Ctrl+C fails
        // the comparison below after 30 seconds instead of hanging the test.
        while ((ended = ::waitpid(child, &status, WNOHANG)) == 0 && !ending.hasExpired())
            QTest::qWait(20);
        QCOMPARE(ended, child);
        // The program has to die of the signal itself, so that its parent can see the
        // interruption; an ordinary exit, even with a code such as 130, fails here.
        QVERIFY(WIFSIGNALED(status));
        QCOMPARE(WTERMSIG(status), SIGINT);
        QVERIFY(::tcgetattr(terminal, &modes) == 0);
        QVERIFY(modes.c_lflag & ECHO);
        ::close(terminal);
        ::close(master);
        QVERIFY(Settings(ini).passwordHash().isEmpty());
#else
        QSKIP("needs a pseudo-terminal");
#endif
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
        // Half of the password is searched for, so a partial copy is found too.
        QVERIFY(!content.contains("Night shift"));
        QVERIFY(!output.contains("Night shift"));
        Settings settings(ini);
        QVERIFY(PasswordCheck::verify(QStringLiteral("Night shift 9"), settings.passwordHash()));
        // Only the case of the first letter differs, which must be enough to refuse it.
        QVERIFY(!PasswordCheck::verify(QStringLiteral("night shift 9"), settings.passwordHash()));
        PasswordCheck check(settings);
        // The default password must no longer open the program once another one is stored.
        QVERIFY(!check.matches(QStringLiteral("patient")));
    }

    void newPasswordReplacesAnUnreadableOne()
    {
        QTemporaryDir dir;
        const QString ini = dir.filePath(QStringLiteral("wardlyn.ini"));
        {
            QFile f(ini);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // The hash breaks off after its memory parameter, with neither salt nor digest. The
            // database path stands beside it to show that other settings survive the change.
            f.write(
                "[database]\npath=/srv/Hospital.mdb\n[password]\nhash=$argon2id$v=19$m=65536\n");
        }
        QCOMPARE(PasswordCheck::stored(Settings(ini)), PasswordCheck::Stored::Unreadable);
        QCOMPARE(run(ini, "Night shift 9\nNight shift 9\n"), 0);
        Settings settings(ini);
        QCOMPARE(PasswordCheck::stored(settings), PasswordCheck::Stored::Readable);
        QVERIFY(PasswordCheck::verify(QStringLiteral("Night shift 9"), settings.passwordHash()));
        QCOMPARE(settings.value(QStringLiteral("database/path")).toString(),
                 QStringLiteral("/srv/Hospital.mdb"));
    }

    void refusedEntriesChangeNothing_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addRow("entries differ") << QByteArray("first entry\nsecond entry\n");
        QTest::addRow("empty password") << QByteArray("\n\n");
        QTest::addRow("blanks only") << QByteArray("   \n   \n");
        QTest::addRow("blanks and tabs only") << QByteArray(" \t \n \t \n");
        // The second reading meets the end of input, which must count as a refusal and not as an
        // empty or matching repetition.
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

    void newPasswordRules_data()
    {
        QTest::addColumn<QByteArray>("password");
        QTest::addColumn<int>("code");
        QTest::addColumn<QByteArray>("said");
        const QByteArray tooShort = "at least 8 characters";
        QTest::addRow("one character") << QByteArray("x") << 1 << tooShort;
        // With "Ward 778" below, this marks both sides of the limit: 4 letters, a blank and 2
        // digits make 7 characters, and one more digit makes 8.
        QTest::addRow("seven characters") << QByteArray("Ward 77") << 1 << tooShort;
        QTest::addRow("the default password") << QByteArray("patient") << 1 << tooShort;
        // Seven letters of two bytes each: characters count, not bytes.
        QTest::addRow("seven characters in fourteen bytes")
            << QByteArray("\xc3\xa4\xc3\xb6\xc3\xbc\xc3\x9f\xc3\xa4\xc3\xb6\xc3\xbc") << 1
            << tooShort;
        QTest::addRow("eight characters") << QByteArray("Ward 778") << 0 << QByteArray("changed");
        QTest::addRow("eight characters beyond ASCII")
            << QByteArray("\xc3\xa4\xc3\xb6\xc3\xbc\xc3\x9f\xc3\xa4\xc3\xb6\xc3\xbc\xc3\x9f") << 0
            << QByteArray("changed");
        // These three entries have at least 13 bytes each, so their length cannot be what refuses
        // them.
        QTest::addRow("a byte that is no UTF-8")
            << QByteArray("Night shift \xff 9") << 1 << QByteArray("UTF-8");
        // The byte c3 opens a two-byte sequence, but the line end follows it instead of the second
        // byte.
        QTest::addRow("a sequence cut short")
            << QByteArray("Night shift \xc3") << 1 << QByteArray("UTF-8");
        // The bytes c0 af spell "/" (2f) in two bytes where one is enough, a form that UTF-8
        // forbids.
        QTest::addRow("an overlong form")
            << QByteArray("Night shift \xc0\xaf") << 1 << QByteArray("UTF-8");
    }
    void newPasswordRules()
    {
        QFETCH(QByteArray, password);
        QFETCH(int, code);
        QFETCH(QByteArray, said);
        QTemporaryDir dir;
        const QString ini = dir.filePath(QStringLiteral("wardlyn.ini"));
        QByteArray output;
        QCOMPARE(run(ini, password + '\n' + password + '\n', &output), code);
        QVERIFY2(output.contains(said), output.constData());
        const QString hash = Settings(ini).passwordHash();
        if (code != 0) {
            QVERIFY(hash.isEmpty());
            return;
        }
        // Decoding the same bytes here must give the string that the program hashed, or the check
        // fails.
        QVERIFY(PasswordCheck::verify(QString::fromUtf8(password), hash));
    }
};

// No GUI application is created, so the test itself also runs without a display.
QTEST_GUILESS_MAIN(SetPasswordTest)
#include "tst_setpassword.moc"
