// What a program killed while writing leaves beside the database file: the
// file being made, the copy kept before a conversion, a backup copy. Each
// start removes what is nobody's any more and never touches what a running
// program is writing; one conversion keeps one copy of the file as it was.
#include "data/database.h"

#include "../support/programrun.h"
#include "../support/tempdatabase.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using namespace wardlyn;

// Plays out each kind of leftover in a temporary folder and then starts the program's code again
// to see what stays. Leftovers are told apart by the process number at the end of their names, so
// the class keeps two numbers for all its tests: one of a process that runs throughout and one of
// a process that has ended. Some tests plant the leftover files by hand and call Database::open.
// The last two run the real program, hold its copying up with steady writes from a second
// connection, kill it midway and run it once more. Those two are skipped unless WARDLYN_PROGRAM is
// set.
class LeftBehindTest : public QObject
{
    Q_OBJECT

    QProcess live;   // a program that runs all along
    qint64 dead = 0; // the number of one that has ended
    QString livePid() const { return QString::number(live.processId()); }
    QString deadPid() const { return QString::number(dead); }

    // A failed check in here ends only this helper, not the test that called it; QtTest still
    // records the failure. An existing file is emptied first, since WriteOnly truncates.
    static void touch(const QString &path, const QByteArray &content = "left behind")
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    static QStringList filesOf(const QString &folder)
    {
        QStringList names = QDir(folder).entryList(QDir::Files);
        names.sort();
        return names;
    }
    // The pattern takes in finished copies, unfinished ones with ".part-" in the name, and their
    // journals alike. Callers that care for the difference have to look at the names themselves.
    static QStringList copies(const QString &folder)
    {
        return QDir(folder).entryList({QStringLiteral("Hospital.mdb.before-conversion-*")},
                                      QDir::Files);
    }
    // The size is tested first, so an empty table gives false instead of reading a row that is not
    // there.
    static bool converted(const QString &path)
    {
        const QList<QStringList> rows = test::readTable(path, QStringLiteral("Contact"));
        return rows.size() == 1 && rows[0].at(4) == QLatin1String("Apollo");
    }
    // Writes to the file, as another desk does, until the condition holds:
    // each write makes a copy being taken of it start again.
    static bool writeUntil(const QString &path, const std::function<bool()> &condition)
    {
        const QString name = QStringLiteral("other-desk");
        bool met = false;
        {
            // The connection and its query live in a block of their own, because removeDatabase()
            // may only be called once no QSqlDatabase or QSqlQuery still uses the name.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(path);
            db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
            if (db.open()) {
                QSqlQuery q(db);
                // Without waiting for the disk at each commit the inserts follow each other much
                // faster, which is what keeps a copy from finishing between two of them.
                q.exec(QStringLiteral("PRAGMA synchronous=OFF"));
                // Writes as close as they come, so no copy gets through.
                const QDeadlineTimer deadline(60000);
                // The condition is asked before the deadline, and again after every twenty
                // inserts. If it does not hold within 60 seconds, or the file cannot be opened,
                // the result is false and the caller's check fails.
                while (!(met = condition()) && !deadline.hasExpired()) {
                    for (int i = 0; i < 20; ++i)
                        q.exec(
                            QStringLiteral("INSERT INTO Filler (data) VALUES (randomblob(100))"));
                    QCoreApplication::processEvents();
                }
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
        return met;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Ten minutes of sleep has to outlast all tests here: once this process ended, files
        // carrying its number would count as left behind.
        live.start(QStringLiteral("sleep"), {QStringLiteral("600")});
        QVERIFY(live.waitForStarted());
        dead = test::endedProcessNumber();
        QVERIFY(dead > 0);
    }
    void cleanupTestCase()
    {
        // A QProcess must not be destroyed while its process still runs, so the kill is waited
        // for.
        live.kill();
        live.waitForFinished();
    }

    void staleCreationsAreRemovedAtEachStart_data()
    {
        QTest::addColumn<bool>("fileExists");
        QTest::addRow("the file made since") << true;
        QTest::addRow("the file still missing") << false;
    }
    void staleCreationsAreRemovedAtEachStart()
    {
        QFETCH(bool, fileExists);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Hospital.mdb"));
        // The file is made before the leftovers are planted. The other way round, this first open
        // would already clear them and the one under test would have nothing to do.
        if (fileExists) {
            QString error;
            QVERIFY2(data::Database::open(path, &error), qPrintable(error));
        }
        const QString made = QStringLiteral("Hospital.mdb.new-");
        // The file being made and the three side files SQLite can put beside it: for process 1234
        // these are Hospital.mdb.new-1234 and the same name with -journal, -wal and -shm.
        for (const QString &journal : {QString(), QStringLiteral("-journal"),
                                       QStringLiteral("-wal"), QStringLiteral("-shm")})
            touch(dir.filePath(made + deadPid() + journal));
        // Not the program's, or a running one's: left alone.
        const QStringList kept = {made + livePid(), made + QStringLiteral("copy"),
                                  QStringLiteral("Other.mdb.new-") + deadPid(),
                                  QStringLiteral("Hospital.mdb.new-") + deadPid() +
                                      QStringLiteral(".txt")};
        for (const QString &name : kept)
            touch(dir.filePath(name));
        QString error;
        QVERIFY2(data::Database::open(path, &error), qPrintable(error));
        QStringList expected = kept + QStringList{QStringLiteral("Hospital.mdb")};
        expected.sort();
        // The whole folder is compared, so a leftover that stayed, a kept file that went and an
        // unexpected new file each fail the test.
        QCOMPARE(filesOf(dir.path()), expected);
    }

    void copiesOfAConversionCutShort_data()
    {
        QTest::addColumn<bool>("convertedBeforeTheKill");
        QTest::addColumn<bool>("ownJournal");
        QTest::addColumn<bool>("liveProgram");
        QTest::addColumn<int>("keptCopies");
        // Killed before the conversion was committed: the file is as it
        // was and converts now, with one copy.
        QTest::addRow("file not converted") << false << false << false << 1;
        // A journal beside the copy means its writing was not completed. The cut copy goes, and
        // the conversion that now runs makes a whole one.
        QTest::addRow("file not converted, copy cut short") << false << true << false << 1;
        // Killed after the commit, before the copy got its own name: it is
        // the one copy, and is given its name.
        QTest::addRow("file converted") << true << false << false << 1;
        // None is left here: the cut copy is of no use, and the file is already converted, so this
        // start makes no new one.
        QTest::addRow("file converted, copy cut short") << true << true << false << 0;
        // A copy a running program is writing is its own.
        QTest::addRow("another program converting") << false << false << true << 1;
    }
    void copiesOfAConversionCutShort()
    {
        QFETCH(bool, convertedBeforeTheKill);
        QFETCH(bool, ownJournal);
        QFETCH(bool, liveProgram);
        QFETCH(int, keptCopies);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Hospital.mdb"));
        test::makeEarlierFile(path);
        // The fixed time in the name lets the checks below tell this copy from one that a start
        // makes itself.
        const QString copy =
            dir.filePath(QStringLiteral("Hospital.mdb.before-conversion-20261201-101010"));
        const QString part =
            copy + QStringLiteral(".part-") + (liveProgram ? livePid() : deadPid());
        const QString asItWas = dir.filePath(QStringLiteral("as-it-was"));
        // Taken before any open, since the first open converts the file and its earlier content
        // would be gone.
        QVERIFY(QFile::copy(path, asItWas));
        if (convertedBeforeTheKill) {
            QString error;
            QVERIFY2(data::Database::open(path, &error), qPrintable(error));
            // Only the copy the kill left stands for this conversion.
            for (const QString &made : copies(dir.path()))
                QVERIFY(QFile::remove(dir.filePath(made)));
        }
        // The earlier content now stands under the name of an unfinished copy, numbered with the
        // ended or the running process.
        QVERIFY(QFile::rename(asItWas, part));
        if (ownJournal)
            touch(part + QStringLiteral("-journal"));
        QString error;
        QVERIFY2(data::Database::open(path, &error), qPrintable(error));
        QVERIFY(converted(path));
        const QStringList left = copies(dir.path());
        // With a running program's part in the folder both lists hold one name: its part, left
        // alone, and the copy this start made for its own conversion.
        QStringList finished, parts;
        for (const QString &name : left)
            (name.contains(QStringLiteral(".part-")) ? parts : finished) << name;
        QCOMPARE(finished.size(), keptCopies);
        QCOMPARE(parts, liveProgram ? QStringList{QFileInfo(part).fileName()} : QStringList());
        // The finished copy must bear the planted name without its ".part-" ending, which shows
        // that it was renamed and not made anew. Reading its table shows that it still opens as a
        // database.
        if (convertedBeforeTheKill && keptCopies == 1) {
            QCOMPARE(finished, QStringList{QFileInfo(copy).fileName()});
            QCOMPARE(test::readTable(copy, QStringLiteral("Contact")).size(), 1);
        }
    }

    void failedConversionKeepsNoCopy()
    {
        // Two treatment bills of one patient: the file cannot take the
        // program's indexes, so every start refuses it, and the file is as it
        // was each time.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Hospital.mdb"));
        test::makeEarlierFile(path, 0,
                              {QStringLiteral("INSERT INTO TreatBill (PatientID) VALUES ('7')"),
                               QStringLiteral("INSERT INTO TreatBill (PatientID) VALUES ('7')")});
        // Three starts, checked after each, because a copy kept by every refused start would pile
        // up beside the file.
        for (int start = 0; start < 3; ++start) {
            QString error;
            QVERIFY(!data::Database::open(path, &error));
            QCOMPARE(copies(dir.path()), QStringList());
        }
    }

    void backupKilledIsRemovedByTheNext()
    {
        if (qEnvironmentVariable("WARDLYN_PROGRAM").isEmpty())
            QSKIP("WARDLYN_PROGRAM names the program; run through ctest");
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Hospital.mdb"));
        const QString target = dir.filePath(QStringLiteral("copies/Hospital-monday.mdb"));
        QVERIFY(QDir().mkpath(QFileInfo(target).absolutePath()));
        test::makeEarlierFile(path, 24);
        QString part;
        {
            test::ProgramRun run(
                {QStringLiteral("--database"), path, QStringLiteral("--backup"), target});
            part = target + QStringLiteral(".part-") + QString::number(run.pid());
            // The writes hold the backup up until its part file is seen, so the kill that follows
            // comes while the copy is unfinished. The two checks after the block confirm that: the
            // part is there and the target is not.
            QVERIFY2(writeUntil(path, [&] { return QFile::exists(part); }),
                     run.output().constData());
            run.kill();
        }
        QVERIFY(QFile::exists(part));
        QVERIFY(!QFile::exists(target));
        const QString running = target + QStringLiteral(".part-") + livePid();
        // Planted only now, beside the dead run's part, so that the second backup meets one file
        // to remove and one to leave.
        touch(running);
        test::ProgramRun again(
            {QStringLiteral("--database"), path, QStringLiteral("--backup"), target});
        QVERIFY2(again.finish() == 0, again.output().constData());
        QVERIFY(!QFile::exists(part));
        QVERIFY(!QFile::exists(part + QStringLiteral("-journal")));
        QVERIFY(QFile::exists(running));
        QCOMPARE(test::readTable(target, QStringLiteral("Contact")).size(), 1);
    }

    void conversionKilledLeavesOneCopy()
    {
        if (qEnvironmentVariable("WARDLYN_PROGRAM").isEmpty())
            QSKIP("WARDLYN_PROGRAM names the program; run through ctest");
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Hospital.mdb"));
        const QStringList program = {QStringLiteral("--database"), path,
                                     QStringLiteral("--settings"),
                                     dir.filePath(QStringLiteral("wardlyn.ini"))};
        test::makeEarlierFile(path, 24);
        {
            test::ProgramRun run(program);
            const QString part = QStringLiteral(".part-") + QString::number(run.pid());
            QVERIFY2(writeUntil(path,
                                [&] {
                                    const QStringList c = copies(dir.path());
                                    // Matching the end of the name picks the copy itself and not
                                    // its journal, whose name goes on after the process number.
                                    return std::any_of(c.cbegin(), c.cend(), [&](const QString &n) {
                                        return n.endsWith(part);
                                    });
                                }),
                     qPrintable(copies(dir.path()).join(QLatin1Char(' ')) + QLatin1Char(' ') +
                                QString::fromLocal8Bit(run.output())));
            run.kill();
        }
        // The copy cut short, with its journal.
        for (const QString &name : copies(dir.path()))
            QVERIFY2(name.contains(QStringLiteral(".part-")), qPrintable(name));
        test::ProgramRun again(program);
        // This program goes on running after its start, so there is no exit to wait for. The
        // settings file together with a single finished copy shows that it has come far enough to
        // be stopped.
        QVERIFY2(test::waitFor([&] {
                     const QStringList c = copies(dir.path());
                     return QFile::exists(dir.filePath(QStringLiteral("wardlyn.ini"))) &&
                            c.size() == 1 && !c[0].contains(QStringLiteral(".part-"));
                 }),
                 qPrintable(copies(dir.path()).join(QLatin1Char(' '))));
        again.kill();
        QCOMPARE(copies(dir.path()).size(), 1);
        QVERIFY(converted(path));
        QCOMPARE(
            test::readTable(dir.filePath(copies(dir.path())[0]), QStringLiteral("Contact")).size(),
            1);
    }
};

// No window is needed, so the tests run on a plain QCoreApplication. The moc include below is
// required because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(LeftBehindTest)
#include "tst_leftbehind.moc"
