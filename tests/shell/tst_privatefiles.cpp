// The program's files hold patient data and the start-up password's hash:
// whatever the umask it is started with, what it makes is its user's alone
// (folders 0700, files 0600), and no copy is looser than its original. The
// built program is run as a process, as a user starts it.
#include "data/database.h"
#include "shell/settings.h"

#include "../support/programrun.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace wardlyn;

// Runs the built program as a separate process under a chosen umask and then reads the mode bits
// of what it left on disk. Starts that stay at the start-up screen are polled until the expected
// files exist, while terminal commands are waited for until they end. The umask comes from the
// data rows and is set for the child, so the test's own files are made under its own umask. Where
// an original file matters, the test makes it and sets its mode before the program runs.
class PrivateFilesTest : public QObject
{
    Q_OBJECT

    static void addUmasks()
    {
        QTest::addColumn<int>("umask");
        // Neither umask gives a private file by itself: a file asked for with 0666 becomes 0644
        // under 022 and 0664 under 002. A mode of 0600 therefore has to come from the program.
        QTest::addRow("umask 022") << 0022;
        QTest::addRow("umask 002") << 0002;
    }
    // Modes are told in octal, as 600 and not as 384, so that a failure can be read like the
    // output of ls.
    static QString octal(int mode) { return QString::number(mode, 8); }
    // Each path has the mode given.
    static void checkModes(const QList<std::pair<QString, int>> &expected)
    {
        // QVERIFY2 returns from this helper only: the first wrong path ends the loop and marks the
        // case as failed, but the caller goes on.
        for (const auto &[path, mode] : expected)
            QVERIFY2(test::modeOf(path) == mode,
                     qPrintable(QStringLiteral("%1 is %2, not %3")
                                    .arg(path, octal(test::modeOf(path)), octal(mode))));
    }
    static void makeDatabase(const QString &path)
    {
        QString error;
        // The opened database is not kept; only the file left behind is wanted, for the program to
        // open later.
        QVERIFY2(data::Database::open(path, &error), qPrintable(error));
    }

private Q_SLOTS:
    void initTestCase()
    {
        // A skip in initTestCase skips every case of the class, so none of them tries to run a
        // program without a name.
        if (qEnvironmentVariable("WARDLYN_PROGRAM").isEmpty())
            QSKIP("WARDLYN_PROGRAM names the program; run through ctest");
    }

    void newFilesAndFoldersAreTheUsersAlone_data() { addUmasks(); }
    void newFilesAndFoldersAreTheUsersAlone()
    {
        QFETCH(int, umask);
        QTemporaryDir dir;
        // Two missing folder levels stand above each file, so the folders made along the way are
        // checked too, not just the innermost.
        const QString db = dir.filePath(QStringLiteral("ward/data/Hospital.mdb"));
        const QString ini = dir.filePath(QStringLiteral("config/wardlyn/wardlyn.ini"));
        test::ProgramRun run({QStringLiteral("--database"), db, QStringLiteral("--settings"), ini},
                             umask);
        // At the start-up screen: the file open, the default password's hash
        // written.
        QVERIFY2(test::waitFor([&] {
                     return QFile::exists(db + QStringLiteral("-wal")) &&
                            QFile::exists(db + QStringLiteral("-shm")) &&
                            shell::Settings(ini).passwordHash().startsWith(
                                QStringLiteral("$argon2id$"));
                 }),
                 run.output().constData());
        // SQLite normally removes the side files when the last connection closes, so their modes
        // have to be read while the program still runs.
        QVERIFY(run.running());
        checkModes({{dir.filePath(QStringLiteral("ward")), 0700},
                    {dir.filePath(QStringLiteral("ward/data")), 0700},
                    {db, 0600},
                    {db + QStringLiteral("-wal"), 0600},
                    {db + QStringLiteral("-shm"), 0600},
                    {dir.filePath(QStringLiteral("config")), 0700},
                    {dir.filePath(QStringLiteral("config/wardlyn")), 0700},
                    {ini, 0600}});
    }

    void passwordSetAtTheTerminalIsPrivate_data() { addUmasks(); }
    void passwordSetAtTheTerminalIsPrivate()
    {
        QFETCH(int, umask);
        QTemporaryDir dir;
        const QString ini = dir.filePath(QStringLiteral("admin/wardlyn.ini"));
        QProcess p;
        // The modifier runs in the child before the program is loaded, so the test process keeps
        // its own umask. The leading colons are needed because the local variable umask hides the
        // function.
        p.setChildProcessModifier([umask] { ::umask(mode_t(umask)); });
        p.start(qEnvironmentVariable("WARDLYN_PROGRAM"),
                {QStringLiteral("--settings"), ini, QStringLiteral("--set-password")});
        // The password is given twice, one line each, as the command asks for a repeat. Closing
        // the channel afterwards ends the input, so a further read cannot wait for ever.
        p.write("Night shift 9\nNight shift 9\n");
        p.closeWriteChannel();
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 0);
        checkModes({{dir.filePath(QStringLiteral("admin")), 0700}, {ini, 0600}});
    }

    void backupIsNeverLooserThanItsOriginal_data()
    {
        QTest::addColumn<int>("umask");
        QTest::addColumn<int>("original");
        QTest::addColumn<int>("copy");
        for (const int umask : {0022, 0002}) {
            // The expected copy is the original mode with all but the user's read and write bits
            // removed: 0640 gives 0600, and 0400 stays 0400 because a copy may not gain the write
            // bit. Five modes under two umasks make ten rows.
            for (const auto &[original, copy] :
                 {std::pair(0600, 0600), std::pair(0640, 0600), std::pair(0644, 0600),
                  std::pair(0666, 0600), std::pair(0400, 0400)})
                QTest::addRow("umask %03o, original %o", umask, original)
                    << umask << original << copy;
        }
    }
    void backupIsNeverLooserThanItsOriginal()
    {
        QFETCH(int, umask);
        QFETCH(int, original);
        QFETCH(int, copy);
        QTemporaryDir dir;
        const QString db = dir.filePath(QStringLiteral("Hospital.mdb"));
        const QString target = dir.filePath(QStringLiteral("Hospital-copy.mdb"));
        makeDatabase(db);
        // Set after the file is made, since the umask of the test process would otherwise decide
        // the mode.
        QCOMPARE(::chmod(QFile::encodeName(db).constData(), mode_t(original)), 0);
        // A new copy, then one over an earlier copy that everybody could read.
        for (int round = 0; round < 2; ++round) {
            test::ProgramRun run(
                {QStringLiteral("--database"), db, QStringLiteral("--backup"), target}, umask);
            QVERIFY2(run.finish() == 0, run.output().constData());
            checkModes({{target, copy}});
            // Loosens the finished copy to 0644, so that the second round writes over a file
            // others can read and must tighten it again. After the second round this has no
            // further use.
            QVERIFY(::chmod(QFile::encodeName(target).constData(), 0644) == 0);
        }
    }

    void copyBeforeConversionIsPrivate_data() { addUmasks(); }
    void copyBeforeConversionIsPrivate()
    {
        QFETCH(int, umask);
        QTemporaryDir dir;
        const QString db = dir.filePath(QStringLiteral("Hospital.mdb"));
        test::makeEarlierFile(db);
        // The original is readable by everybody, so a conversion that carried its mode over to the
        // copy would give 0644 and fail.
        QCOMPARE(::chmod(QFile::encodeName(db).constData(), 0644), 0);
        test::ProgramRun run({QStringLiteral("--database"), db, QStringLiteral("--settings"),
                              dir.filePath(QStringLiteral("wardlyn.ini"))},
                             umask);
        QStringList copies;
        QVERIFY2(test::waitFor([&] {
                     copies = QDir(dir.path())
                                  .entryList({QStringLiteral("Hospital.mdb.before-conversion-*")},
                                             QDir::Files);
                     // The size is tested first, so copies[0] exists when it is read. A name with
                     // ".part-" does not count as the finished copy, and the settings file shows
                     // that the start has gone on past the conversion.
                     return copies.size() == 1 && !copies[0].contains(QStringLiteral(".part-")) &&
                            QFile::exists(dir.filePath(QStringLiteral("wardlyn.ini")));
                 }),
                 qPrintable(copies.join(QLatin1Char(' ')) + QString::fromLocal8Bit(run.output())));
        // Uses the list filled by the last poll, which holds exactly one name here.
        checkModes({{dir.filePath(copies[0]), 0600}});
    }
};

// The windows belong to the child process, so this one needs no GUI application.
QTEST_GUILESS_MAIN(PrivateFilesTest)
#include "tst_privatefiles.moc"
