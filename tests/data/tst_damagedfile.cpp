// Files that are not whole: cut short while being made, damaged, made by
// another program with another text comparison, or locked by one.
#include "data/damagemark.h"
#include "data/database.h"
#include "data/foldcollation.h"
#include "data/recordset.h"
#include "data/reportsource.h"
#include "data/schema.h"

#include "../support/tempdatabase.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <sqlite3.h>

using namespace wardlyn;
using namespace wardlyn::data;

namespace {

// Runs statements on a file through a plain connection that knows nothing
// of the program (no collation, no checks), as another tool would.
void withPlainConnection(const QString &path, const QStringList &statements)
{
    // One fixed name serves every call, which works because the connection is removed again at the
    // end.
    const QString name = QStringLiteral("plain");
    {
        // The inner block ends the database handle and the query before removeDatabase, which Qt
        // wants called only when nothing uses the connection any more.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        QVERIFY(db.open());
        QSqlQuery q(db);
        for (const QString &sql : statements)
            QVERIFY2(q.exec(sql), qPrintable(sql + QStringLiteral(": ") + q.lastError().text()));
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

// A failed open comes back as null with the reason in `error`; the check is left to the caller,
// since one test expects the failure.
std::unique_ptr<Database> openOrFail(const QString &path, QString *error)
{
    return Database::open(path, error);
}

QStringList tableNames(Database &db)
{
    QSqlQuery q(db.connection());
    // SQLite's default order is by bytes, which for these names agrees with the sort in
    // schemaTables(), so the two lists can be compared as they are.
    q.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"));
    QStringList names;
    while (q.next())
        names << q.value(0).toString();
    return names;
}

// The schema's tables and the tables of their kept counts.
QStringList schemaTables()
{
    QStringList names{QLatin1String(kRowCountTable), QLatin1String(kChildCountTable)};
    for (const Table &t : tables())
        names << QString::fromLatin1(t.name);
    names.sort();
    return names;
}

// The page of the contacts' name index overwritten: no screen reads it at
// the start, so only a check finds it.
void damageContactIndex(const QString &path)
{
    QString error;
    int page = 0, pageSize = 0;
    {
        // The block closes the database before the bytes are overwritten, so the index page is in
        // the file itself and no open connection holds a good copy of it.
        auto db = Database::open(path, &error);
        QVERIFY2(db, qPrintable(error));
        for (int i = 0; i < 50; ++i)
            test::insertRow(*db, QStringLiteral("Contact"),
                            {{QStringLiteral("NAME"), QStringLiteral("Contact %1").arg(i)},
                             {QStringLiteral("CATAGORY"), QStringLiteral("HOSPITALS")}});
        QSqlQuery q(db->connection());
        QVERIFY(q.exec(QStringLiteral("SELECT rootpage FROM sqlite_master "
                                      "WHERE name = 'Contact_NAME_CATAGORY'")) &&
                q.next());
        // The root page is looked up, not assumed, because its number depends on the order in
        // which the tables and indexes were made.
        page = q.value(0).toInt();
        QVERIFY(q.exec(QStringLiteral("PRAGMA page_size")) && q.next());
        pageSize = q.value(0).toInt();
    }
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadWrite));
    // SQLite counts pages from 1, so page 5 of 4096 bytes starts at 16384 and the writing begins
    // at 16392. The 8 bytes skipped are the header of a leaf page; what follows them is the list
    // of where its entries lie, which now points nowhere sensible.
    QVERIFY(f.seek(qint64(page - 1) * pageSize + 8));
    f.write(QByteArray(64, '\x7f'));
}

// Runs statements on the file as another tool does, with the program's
// collation loaded.
void asTool(const QString &path, const QStringList &statements)
{
    sqlite3 *handle = nullptr;
    // Without the create flag a wrong path is an error here, not a new empty file.
    QCOMPARE(sqlite3_open_v2(QFile::encodeName(path).constData(), &handle, SQLITE_OPEN_READWRITE,
                             nullptr),
             SQLITE_OK);
    // SQLite cannot rebuild an index whose collation the connection does not know, so REINDEX
    // depends on this call coming before the statements.
    sqlite3_create_collation(handle, kFoldCollation, SQLITE_UTF8, nullptr, foldCollation);
    for (const QString &sql : statements)
        QCOMPARE(sqlite3_exec(handle, sql.toUtf8().constData(), nullptr, nullptr, nullptr),
                 SQLITE_OK);
    sqlite3_close(handle);
}

// A file that cannot be opened gives an empty array instead of a hash.
QByteArray fileHash(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// The -1 stays when the program did not finish in time, so a hang is taken neither for exit code 0
// (sound) nor for 1 (damaged).
struct Run
{
    int exitCode = -1;
    QString out;
};

// The built program at a terminal.
Run runProgram(const QStringList &arguments)
{
    QProcess p;
    p.start(qEnvironmentVariable("WARDLYN_PROGRAM"), arguments);
    if (!p.waitForFinished(60000))
        return {};
    // Both streams are joined, so a test can look for words without knowing which one they were
    // printed to. Standard output comes first, whatever the order of printing.
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError())};
}

// Compared with permissions from which the bits for the current user are masked out, as Qt reports
// those apart from the owner's.
constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

} // namespace

// Each test makes a file in its own temporary directory, brings it into a bad state and then opens
// it with Database::open as the program would. Connections are closed, by a block or reset(),
// before the file's bytes are changed or the file is opened anew, because SQLite may hold pages in
// the -wal file until the last connection closes. Damage once found is kept in a mark beside the
// file, and the later tests follow that mark from its writing to its removal.
class DamagedFileTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void unfinishedFileIsMadeAfresh_data()
    {
        QTest::addColumn<QStringList>("made"); // statements that leave the file as found
        QTest::addRow("empty file") << QStringList{};
        // Making a table and dropping it leaves a valid SQLite file with an empty schema, unlike
        // the first row's file of no bytes at all.
        QTest::addRow("header without tables") << QStringList{"CREATE TABLE x (a)", "DROP TABLE x"};
    }

    void unfinishedFileIsMadeAfresh()
    {
        QFETCH(QStringList, made);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Hospital.mdb"));
        // With no statements to run, opening for writing is enough to create a file of length 0.
        if (made.isEmpty()) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
        } else {
            withPlainConnection(path, made);
        }
        QString error;
        auto db = openOrFail(path, &error);
        QVERIFY2(db, qPrintable(error));
        // The lists must be equal, so neither a missing table nor a leftover one passes.
        QCOMPARE(tableNames(*db), schemaTables());
    }

    void newFileLeavesNothingElseBehind()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Hospital.mdb"));
        QString error;
        {
            auto db = openOrFail(path, &error);
            QVERIFY2(db, qPrintable(error));
        }
        // Read after the block has closed the database, so a leftover -wal, -shm or working file
        // would show up in the list.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"Hospital.mdb"});
    }

    void programKilledWhileMakingTheFile()
    {
        // A copy of the program is killed at random moments of its start on
        // a new file; every later start must find a whole file or none.
        const QString helper = qEnvironmentVariable("WARDLYN_TEST_HELPER");
        QVERIFY2(!helper.isEmpty(),
                 "WARDLYN_TEST_HELPER names the helper program; run through ctest");
        // A fixed seed gives the same delays in every run, though where the helper stands when it
        // is killed still depends on the machine.
        QRandomGenerator random(8);
        for (int trial = 0; trial < 30; ++trial) {
            QTemporaryDir dir;
            const QString path = dir.filePath(QStringLiteral("Hospital.mdb"));
            QProcess p;
            p.start(helper, {path, QStringLiteral("X")});
            QVERIFY(p.waitForStarted());
            // Between 2 and just under 40 milliseconds, so the kills are spread over the start
            // from early to late.
            QThread::usleep(random.bounded(2000, 40000));
            p.kill();
            // Waiting for the end makes sure the killed process holds no lock on the file when it
            // is opened below.
            p.waitForFinished();
            QString error;
            auto db = openOrFail(path, &error);
            QVERIFY2(db, qPrintable(QStringLiteral("trial %1: %2").arg(trial).arg(error)));
            QCOMPARE(tableNames(*db), schemaTables());
        }
    }

    void damagedPageIsReportedNotTakenForTheEnd()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Hospital.mdb"));
        QString error;
        int pageSize = 0;
        {
            auto db = openOrFail(path, &error);
            QVERIFY2(db, qPrintable(error));
            QSqlQuery q(db->connection());
            // One transaction around all the inserts; otherwise each of the 3000 would be
            // committed by itself and the test would be slow.
            QVERIFY(q.exec(QStringLiteral("BEGIN")));
            q.prepare(QStringLiteral("INSERT INTO Contact (NAME, ADDRESS) VALUES (?, ?)"));
            for (int i = 0; i < 3000; ++i) {
                q.bindValue(0, QString::number(i));
                // 3000 addresses of 300 characters come to some 900,000 bytes, enough pages that
                // the middle of the file is sure to hold rows.
                q.bindValue(1, QString(300, QLatin1Char('a' + i % 26)));
                QVERIFY(q.exec());
            }
            QVERIFY(q.exec(QStringLiteral("COMMIT")));
            QVERIFY(q.exec(QStringLiteral("PRAGMA page_size")) && q.next());
            pageSize = q.value(0).toInt();
        }
        // Pages in the middle of the rows are overwritten (closing the last
        // connection has moved every page into the file itself).
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadWrite));
            const qint64 pages = f.size() / pageSize;
            // With 250 pages the writing starts after the first 100 and covers 50. The first
            // pages, with the file header, stay whole, so the open below still succeeds and the
            // damage is met only while reading rows.
            QVERIFY(f.seek(pages * 2 / 5 * pageSize));
            f.write(QByteArray(pageSize * (pages / 5), '\xff'));
        }
        auto db = openOrFail(path, &error);
        QVERIFY2(db, qPrintable(error));
        // The spy has to be in place before refresh(), since reading the rows is what finds the
        // damage.
        QSignalSpy damaged(db.get(), &Database::fileDamaged);
        RecordSet contacts(*db, QStringLiteral("Contact"));
        contacts.refresh();
        int rows = 0;
        // The cap of 4000 ends the loop even if the end is never reported. Fewer than 3000 rows
        // shows that the walk stopped at the damage, and the checks after it show that this was
        // not taken for a normal end.
        for (; !contacts.isEof() && rows < 4000; contacts.moveNext())
            ++rows;
        QVERIFY2(rows < 3000, qPrintable(QString::number(rows)));
        QVERIFY(db->isDamaged());
        QCOMPARE(damaged.size(), 1);
        QVERIFY2(damaged.at(0).at(0).toString().contains(QStringLiteral("damaged")),
                 qPrintable(damaged.at(0).at(0).toString()));
        QVERIFY2(contacts.lastError().contains(QStringLiteral("damaged")),
                 qPrintable(contacts.lastError()));
        // Nothing more is written to the file.
        const QByteArray before = [&] {
            QFile f(path);
            f.open(QIODevice::ReadOnly);
            return f.readAll();
        }();
        // The bytes were taken after the damage was found, so any difference below could only come
        // from this attempt to write.
        contacts.addNew();
        contacts.setValue(QStringLiteral("NAME"), QStringLiteral("after"));
        QVERIFY(!contacts.update());
        QVERIFY2(contacts.lastError().contains(QStringLiteral("damaged")),
                 qPrintable(contacts.lastError()));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
        // A write could also land in the -wal file and leave the main file's bytes as they were.
        // The size is 0 for a missing file too, so either state passes.
        QCOMPARE(QFileInfo(path + QStringLiteral("-wal")).size(), 0);
        // The refused write meets the known damage again, but the signal is not sent a second
        // time.
        QCOMPARE(damaged.size(), 1);

        // A report over the rows says so in the same words, not the engine's.
        ReportSource report(*db, QStringLiteral("Contact"),
                            {QStringLiteral("NAME"), QStringLiteral("ADDRESS")});
        QVERIFY(report.isValid());
        // A count that cannot even begin is treated as failed too, as the damage may be met at the
        // first read or at a later step of 500 rows.
        auto step = report.beginCount() ? ReportSource::Step::More : ReportSource::Step::Failed;
        while (step == ReportSource::Step::More)
            step = report.stepCount(500, [](qint64, int) {});
        QCOMPARE(step, ReportSource::Step::Failed);
        QCOMPARE(report.error(), Database::plainError(Failure::Damaged));

        // The damage is remembered beside the file, the user's alone, and
        // the next start only reads the file.
        const QString mark = damagemark::markPath(path);
        QVERIFY(QFile::exists(mark));
        // The mask 0x7077 keeps the owner, group and other bits and drops those of the current
        // user, which Qt reports separately and which would otherwise upset the comparison.
        QCOMPARE(QFile::permissions(mark) & 0x7077, kOwnerOnly);
        // The first connection is closed before the second open, so what the new one knows comes
        // from the mark and not from shared state.
        db.reset();
        auto again = openOrFail(path, &error);
        QVERIFY2(again, qPrintable(error));
        QVERIFY2(again->readOnlyReason().contains(QStringLiteral("found damaged")),
                 qPrintable(again->readOnlyReason()));
        // Already true before any row is read: the mark alone is enough.
        QVERIFY(again->isDamaged());
    }

    void aMarkedFileIsOnlyRead()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Hospital.mdb"));
        QString error;
        // The returned database is a temporary that ends with this statement, so the file is made
        // and closed again at once.
        QVERIFY2(openOrFail(path, &error), qPrintable(error));
        // A file of an earlier version, whose counts the open would make.
        asTool(path, {QStringLiteral("DROP TABLE WardlynRowCount")});
        // The file itself is sound; the mark is written by hand, so whatever the open refuses
        // below is due to the mark alone.
        QVERIFY(damagemark::write(path, QStringLiteral("a part of it could not be read")));
        const QByteArray before = fileHash(path);
        {
            auto db = openOrFail(path, &error);
            QVERIFY2(db, qPrintable(error));
            const QString reason = db->readOnlyReason();
            // The reason must tell what was found, what the program does now and what the user can
            // do about it.
            for (const char *says : {"found damaged", "a part of it could not be read",
                                     "reading only", "backup", "wardlyn --check"})
                QVERIFY2(reason.contains(QLatin1String(says)), qPrintable(reason));
            RecordSet contacts(*db, QStringLiteral("Contact"));
            contacts.refresh();
            contacts.addNew();
            contacts.setValue(QStringLiteral("NAME"), QStringLiteral("after"));
            QVERIFY(!contacts.update());
            QCOMPARE(contacts.lastError(), plainWords(Failure::OpenedReadOnly));
            QSqlQuery q(db->connection());
            // Plain SQL on the connection is refused as well, so the protection does not rest on
            // RecordSet alone.
            QVERIFY(!q.exec(QStringLiteral("INSERT INTO Contact (NAME) VALUES ('x')")));
            // Nothing is checked again meanwhile: the file is known damaged.
            QSignalSpy checked(db.get(), &Database::checkFinished);
            db->startIdleCheck();
            // The wait runs the event loop, giving a check that had been started by mistake a
            // chance to report.
            QTest::qWait(50);
            QCOMPARE(checked.size(), 0);
        }
        QCOMPARE(fileHash(path), before);
        // The dropped table is still missing, so opening a marked file skips even the making of
        // counts that an open otherwise does.
        QVERIFY(!tableNames(*openOrFail(path, &error)).contains(QLatin1String(kRowCountTable)));
    }

    void theIdleCheckFindsDamageNoScreenHasRead_data()
    {
        QTest::addColumn<bool>("damaged");
        QTest::addRow("damaged") << true;
        QTest::addRow("sound") << false;
    }
    void theIdleCheckFindsDamageNoScreenHasRead()
    {
        QFETCH(bool, damaged);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Hospital.mdb"));
        // Both rows start from the same damage; the sound one is then mended by REINDEX, which
        // rebuilds the index from the table's rows. The only difference between them is the state
        // of that index.
        damageContactIndex(path);
        if (!damaged)
            asTool(path, {QStringLiteral("REINDEX")});
        QString error;
        auto db = openOrFail(path, &error);
        QVERIFY2(db, qPrintable(error));
        // The open itself notices nothing, so the result below is the work of the idle check.
        QCOMPARE(db->readOnlyReason(), QString());
        QSignalSpy told(db.get(), &Database::fileDamaged);
        QSignalSpy checked(db.get(), &Database::checkFinished);
        // Both spies are connected before the check starts, so no signal can be missed. It reports
        // later, through the event loop that the QTRY macro keeps running.
        db->startIdleCheck();
        QTRY_COMPARE_WITH_TIMEOUT(checked.size(), 1, 30000);
        const QStringList problems = checked.at(0).at(0).toStringList();
        // Everything from here on must agree with the one flag: the list of problems, the signal,
        // the state, the mark beside the file and whether a write may begin.
        QCOMPARE(problems.isEmpty(), !damaged);
        QCOMPARE(told.size(), damaged ? 1 : 0);
        QCOMPARE(db->isDamaged(), damaged);
        QCOMPARE(QFile::exists(damagemark::markPath(path)), damaged);
        QString why;
        QCOMPARE(db->beginWrite(&why), !damaged);
        db->rollbackWrite();
    }

    void theProgramRemembersDamageUntilTheCheckFindsItSound()
    {
        QVERIFY2(!qEnvironmentVariable("WARDLYN_PROGRAM").isEmpty(),
                 "WARDLYN_PROGRAM names the built program");
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Hospital.mdb"));
        const QString mark = damagemark::markPath(path);
        damageContactIndex(path);
        // The program started as a desk starts it finds the damage while
        // it waits for the password.
        QProcess desk;
        // The settings file lies in the temporary directory too, which keeps the run apart from
        // the settings of whoever runs the tests.
        desk.start(qEnvironmentVariable("WARDLYN_PROGRAM"),
                   {QStringLiteral("--database"), path, QStringLiteral("--settings"),
                    dir.filePath(QStringLiteral("wardlyn.ini"))});
        QVERIFY(desk.waitForStarted());
        // The mark is the only sign watched from outside: nobody logs in, so its appearance shows
        // that the check ran before any screen was opened.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(mark), 30000);
        desk.kill();
        // The process must be gone before the check below opens the same file.
        desk.waitForFinished();
        QCOMPARE(QFile::permissions(mark) & 0x7077, kOwnerOnly);

        // Still damaged: the mark stays.
        Run r = runProgram({QStringLiteral("--check"), QStringLiteral("--database"), path});
        // Exit code 1 stands for damage found, and a check that still finds it must not take the
        // mark away.
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.out.contains(QStringLiteral("is damaged")), qPrintable(r.out));
        QVERIFY(QFile::exists(mark));
        QString error;
        QVERIFY(!openOrFail(path, &error)->readOnlyReason().isEmpty());

        // Mended: the check finds it sound and takes the mark away.
        asTool(path, {QStringLiteral("REINDEX")});
        // The check opens the file although it is marked. It is the only step here that may clear
        // the mark, and does so only after finding the file sound.
        r = runProgram({QStringLiteral("--check"), QStringLiteral("--database"), path});
        QCOMPARE(r.exitCode, 0);
        QVERIFY2(r.out.contains(QStringLiteral("the mark is removed")), qPrintable(r.out));
        QVERIFY2(r.out.contains(QStringLiteral("is sound.")), qPrintable(r.out));
        QVERIFY(!QFile::exists(mark));
        // With the mark gone the next open gives no reason to read only, so the file can be
        // written again.
        QCOMPARE(openOrFail(path, &error)->readOnlyReason(), QString());
    }

    void fileWithAnotherTextComparisonIsConverted()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Hospital.mdb"));
        QStringList made;
        for (const Table &t : tables()) {
            QStringList columns;
            // No COLLATE clause, so these columns compare byte by byte as SQLite does by default.
            for (const Column &c : t.columns)
                columns << quoted(QString::fromLatin1(c.name)) + QStringLiteral(" TEXT");
            // A column the schema does not know, to show that the conversion carries it over with
            // its value.
            if (QLatin1String(t.name) == QLatin1String("Contact"))
                columns << QStringLiteral("\"Extra\" INTEGER");
            made << QStringLiteral("CREATE TABLE %1 (%2)")
                        .arg(quoted(QString::fromLatin1(t.name)),
                             columns.join(QStringLiteral(", ")));
        }
        // Row id 5 for the only row: a rebuild that numbered the rows anew would give it 1, and
        // currentKey() below would show it.
        made << QStringLiteral("INSERT INTO Contact (rowid, NAME, CATAGORY, Extra) "
                               "VALUES (5, 'Apollo', 'HOSPITALS', 42)");
        withPlainConnection(path, made);

        QString error;
        auto db = openOrFail(path, &error);
        QVERIFY2(db, qPrintable(error));
        RecordSet contacts(*db, QStringLiteral("Contact"));
        contacts.refresh();
        // Found in lower case though stored as "Apollo", which the byte comparison the file came
        // with would not match.
        QVERIFY(contacts.findFirst({{QStringLiteral("NAME"), QStringLiteral("apollo")}}));
        QCOMPARE(contacts.currentKey(), 5);
        QSqlQuery q(db->connection());
        QVERIFY(q.exec(QStringLiteral("SELECT Extra FROM Contact")) && q.next());
        QCOMPARE(q.value(0).toInt(), 42);
        // The text that made each table must name the new collation; the row count table is left
        // out of the question, being the program's own addition. A count of 0 means no table was
        // passed over.
        QVERIFY(q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' "
                                      "AND name <> '%1' AND sql NOT LIKE '%COLLATE WFOLD%'")
                           .arg(QLatin1String(kRowCountTable))) &&
                q.next());
        QCOMPARE(q.value(0).toInt(), 0);
        QCOMPARE(tableNames(*db), schemaTables());
        // The rebuilt table's count is kept again.
        QCOMPARE(db->tableSize(QStringLiteral("Contact"))->rows, 1);
        // The file as it was is kept beside it.
        const QStringList copies =
            QDir(dir.path())
                .entryList({QStringLiteral("Hospital.mdb.before-conversion-*")}, QDir::Files);
        QCOMPARE(copies.size(), 1);
        // The copy is read as well as counted, so an empty or half-written one would not pass.
        const QList<QStringList> kept =
            test::readTable(dir.filePath(copies.first()), QStringLiteral("Contact"));
        QCOMPARE(kept.size(), 1);
        QCOMPARE(kept.at(0).at(4), QStringLiteral("Apollo"));
        // The rebuilt tables are the program's own: the next start writes.
        QCOMPARE(db->readOnlyReason(), QString());
        db.reset();
        auto again = openOrFail(path, &error);
        QVERIFY2(again, qPrintable(error));
        QCOMPARE(again->readOnlyReason(), QString());
    }

    void fileLockedByAnotherProgramIsInUse()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Hospital.mdb"));
        QString made;
        // The file is made by the program and closed again first, so the open below can fail only
        // because of the lock.
        QVERIFY2(openOrFail(path, &made), qPrintable(made));
        // Another program takes the file for itself.
        const QString name = QStringLiteral("locker");
        {
            QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            other.setDatabaseName(path);
            QVERIFY(other.open());
            QSqlQuery q(other);
            // Set before the transaction begins: in WAL mode BEGIN EXCLUSIVE alone would still let
            // other connections read, while this mode keeps them out altogether.
            QVERIFY(q.exec(QStringLiteral("PRAGMA locking_mode = EXCLUSIVE")));
            QVERIFY2(q.exec(QStringLiteral("BEGIN EXCLUSIVE")), qPrintable(q.lastError().text()));
            QVERIFY(q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")) && q.next());
            // Ends the SELECT, so that no statement is still reading when the ROLLBACK comes.
            q.finish();
            QString error;
            auto second = openOrFail(path, &error);
            QVERIFY(!second);
            QVERIFY2(error.contains(QStringLiteral("in use by another program")),
                     qPrintable(error));
            // A locked file cannot be read either, but telling the user it is damaged would send
            // them to a backup for nothing.
            QVERIFY2(!error.contains(QStringLiteral("It is damaged")), qPrintable(error));
            q.exec(QStringLiteral("ROLLBACK"));
            other.close();
        }
        // Outside the block, once the handle and the query on this connection are gone.
        QSqlDatabase::removeDatabase(name);
    }
};

// A core application without a display is enough, and it supplies the event loop that the idle
// check and the spies rely on.
QTEST_GUILESS_MAIN(DamagedFileTest)
#include "tst_damagedfile.moc"
