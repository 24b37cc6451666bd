// Files that are not whole: cut short while being made, damaged, made by
// another program with another text comparison, or locked by one.
#include "data/database.h"
#include "data/recordset.h"
#include "data/reportsource.h"
#include "data/schema.h"

#include "../support/tempdatabase.h"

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
    const QString name = QStringLiteral("plain");
    {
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

std::unique_ptr<Database> openOrFail(const QString &path, QString *error)
{
    return Database::open(path, error);
}

QStringList tableNames(Database &db)
{
    QSqlQuery q(db.connection());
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

} // namespace

class DamagedFileTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void unfinishedFileIsMadeAfresh_data()
    {
        QTest::addColumn<QStringList>("made"); // statements that leave the file as found
        QTest::addRow("empty file") << QStringList{};
        QTest::addRow("header without tables") << QStringList{"CREATE TABLE x (a)", "DROP TABLE x"};
    }

    void unfinishedFileIsMadeAfresh()
    {
        QFETCH(QStringList, made);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Hospital.mdb"));
        if (made.isEmpty()) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
        } else {
            withPlainConnection(path, made);
        }
        QString error;
        auto db = openOrFail(path, &error);
        QVERIFY2(db, qPrintable(error));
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
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"Hospital.mdb"});
    }

    void programKilledWhileMakingTheFile()
    {
        // A copy of the program is killed at random moments of its start on
        // a new file; every later start must find a whole file or none.
        const QString helper = qEnvironmentVariable("WARDLYN_TEST_HELPER");
        QVERIFY2(!helper.isEmpty(),
                 "WARDLYN_TEST_HELPER names the helper program; run through ctest");
        QRandomGenerator random(8);
        for (int trial = 0; trial < 30; ++trial) {
            QTemporaryDir dir;
            const QString path = dir.filePath(QStringLiteral("Hospital.mdb"));
            QProcess p;
            p.start(helper, {path, QStringLiteral("X")});
            QVERIFY(p.waitForStarted());
            QThread::usleep(random.bounded(2000, 40000));
            p.kill();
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
            QVERIFY(q.exec(QStringLiteral("BEGIN")));
            q.prepare(QStringLiteral("INSERT INTO Contact (NAME, ADDRESS) VALUES (?, ?)"));
            for (int i = 0; i < 3000; ++i) {
                q.bindValue(0, QString::number(i));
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
            QVERIFY(f.seek(pages * 2 / 5 * pageSize));
            f.write(QByteArray(pageSize * (pages / 5), '\xff'));
        }
        auto db = openOrFail(path, &error);
        QVERIFY2(db, qPrintable(error));
        QSignalSpy damaged(db.get(), &Database::fileDamaged);
        RecordSet contacts(*db, QStringLiteral("Contact"));
        contacts.refresh();
        int rows = 0;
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
        contacts.addNew();
        contacts.setValue(QStringLiteral("NAME"), QStringLiteral("after"));
        QVERIFY(!contacts.update());
        QVERIFY2(contacts.lastError().contains(QStringLiteral("damaged")),
                 qPrintable(contacts.lastError()));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
        QCOMPARE(QFileInfo(path + QStringLiteral("-wal")).size(), 0);
        QCOMPARE(damaged.size(), 1);

        // A report over the rows says so in the same words, not the engine's.
        ReportSource report(*db, QStringLiteral("Contact"),
                            {QStringLiteral("NAME"), QStringLiteral("ADDRESS")});
        QVERIFY(report.isValid());
        auto step = report.beginCount() ? ReportSource::Step::More : ReportSource::Step::Failed;
        while (step == ReportSource::Step::More)
            step = report.stepCount(500, [](qint64, int) {});
        QCOMPARE(step, ReportSource::Step::Failed);
        QCOMPARE(report.error(), Database::plainError(Failure::Damaged));
    }

    void fileWithAnotherTextComparisonIsConverted()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Hospital.mdb"));
        QStringList made;
        for (const Table &t : tables()) {
            QStringList columns;
            for (const Column &c : t.columns)
                columns << quoted(QString::fromLatin1(c.name)) + QStringLiteral(" TEXT");
            if (QLatin1String(t.name) == QLatin1String("Contact"))
                columns << QStringLiteral("\"Extra\" INTEGER");
            made << QStringLiteral("CREATE TABLE %1 (%2)")
                        .arg(quoted(QString::fromLatin1(t.name)),
                             columns.join(QStringLiteral(", ")));
        }
        made << QStringLiteral("INSERT INTO Contact (rowid, NAME, CATAGORY, Extra) "
                               "VALUES (5, 'Apollo', 'HOSPITALS', 42)");
        withPlainConnection(path, made);

        QString error;
        auto db = openOrFail(path, &error);
        QVERIFY2(db, qPrintable(error));
        RecordSet contacts(*db, QStringLiteral("Contact"));
        contacts.refresh();
        QVERIFY(contacts.findFirst({{QStringLiteral("NAME"), QStringLiteral("apollo")}}));
        QCOMPARE(contacts.currentKey(), 5);
        QSqlQuery q(db->connection());
        QVERIFY(q.exec(QStringLiteral("SELECT Extra FROM Contact")) && q.next());
        QCOMPARE(q.value(0).toInt(), 42);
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
        const QList<QStringList> kept =
            test::readTable(dir.filePath(copies.first()), QStringLiteral("Contact"));
        QCOMPARE(kept.size(), 1);
        QCOMPARE(kept.at(0).at(4), QStringLiteral("Apollo"));
    }

    void fileLockedByAnotherProgramIsInUse()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Hospital.mdb"));
        QString made;
        QVERIFY2(openOrFail(path, &made), qPrintable(made));
        // Another program takes the file for itself.
        const QString name = QStringLiteral("locker");
        {
            QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            other.setDatabaseName(path);
            QVERIFY(other.open());
            QSqlQuery q(other);
            QVERIFY(q.exec(QStringLiteral("PRAGMA locking_mode = EXCLUSIVE")));
            QVERIFY2(q.exec(QStringLiteral("BEGIN EXCLUSIVE")), qPrintable(q.lastError().text()));
            QVERIFY(q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")) && q.next());
            q.finish();
            QString error;
            auto second = openOrFail(path, &error);
            QVERIFY(!second);
            QVERIFY2(error.contains(QStringLiteral("in use by another program")),
                     qPrintable(error));
            QVERIFY2(!error.contains(QStringLiteral("It is damaged")), qPrintable(error));
            q.exec(QStringLiteral("ROLLBACK"));
            other.close();
        }
        QSqlDatabase::removeDatabase(name);
    }
};

QTEST_GUILESS_MAIN(DamagedFileTest)
#include "tst_damagedfile.moc"
