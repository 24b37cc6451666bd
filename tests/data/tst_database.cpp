// Opening, creating and refusing database files.
#include "data/database.h"
#include "data/foldcollation.h"
#include "data/recordset.h"
#include "data/reportsource.h"
#include "data/schema.h"
#include "data/sqliteengine.h"
#include "data/sqlitefile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

#include <sys/wait.h>
#include <unistd.h>

using namespace wardlyn::data;

namespace {

QByteArray digest(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

QStringList fileColumns(Database &db, const QString &table)
{
    QSqlQuery q(db.connection());
    q.exec(QStringLiteral("PRAGMA table_info(%1)").arg(quoted(table)));
    QStringList names;
    while (q.next())
        names << q.value(1).toString();
    return names;
}

// Runs statements on the file as another tool does: a connection of its
// own with the fold collation (as the sqlite3 shell with the extension
// loaded), knowing nothing else of the program.
void asAnotherTool(const QString &path, const QStringList &statements)
{
    sqlite3 *handle = nullptr;
    QCOMPARE(sqlite3_open_v2(QFile::encodeName(path).constData(), &handle, SQLITE_OPEN_READWRITE,
                             nullptr),
             SQLITE_OK);
    sqlite3_create_collation(handle, kFoldCollation, SQLITE_UTF8, nullptr, foldCollation);
    for (const QString &sql : statements) {
        char *message = nullptr;
        const int rc = sqlite3_exec(handle, sql.toUtf8().constData(), nullptr, nullptr, &message);
        const QString why = QString::fromUtf8(message ? message : "");
        sqlite3_free(message);
        QVERIFY2(rc == SQLITE_OK, qPrintable(sql + QStringLiteral(": ") + why));
    }
    sqlite3_close(handle);
}

} // namespace

class DatabaseTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void missingFileIsCreatedWithItsFolder()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("new/deeper/Hospital.mdb"));
        QString error;
        auto db = Database::open(path, &error);
        QVERIFY2(db, qPrintable(error));
        QVERIFY(QFile::exists(path));
        QStringList names;
        for (const Table &t : tables()) {
            names << QLatin1String(t.name);
            QCOMPARE(fileColumns(*db, QLatin1String(t.name)), t.columnNames());
        }
        QCOMPARE(names,
                 (QStringList{"AInt", "Availability", "TransferIntimation", "TestTransaction",
                              "TestDescription", "TreatBill", "FinalBill", "Contact"}));
    }

    void fixedPositions_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("column");
        using namespace position;
        QTest::addRow("AInt PatientID") << "AInt" << kAIntPatientId << "PatientID";
        QTest::addRow("AInt EntryType") << "AInt" << kAIntEntryType << "EntryType";
        QTest::addRow("Availability BedNo") << "Availability" << kAvailabilityBedNo << "BedNo";
        QTest::addRow("Availability Charge") << "Availability" << kAvailabilityCharge << "Charge";
        QTest::addRow("TransferIntimation PatientID")
            << "TransferIntimation" << kLedgerPatientId << "PatientID";
        QTest::addRow("TransferIntimation ToBedCode")
            << "TransferIntimation" << kLedgerToBedCode << "ToBedCode";
        QTest::addRow("TransferIntimation ToBedNo")
            << "TransferIntimation" << kLedgerToBedNo << "ToBedNo";
        QTest::addRow("TransferIntimation Charge")
            << "TransferIntimation" << kLedgerCharge << "Charge";
        QTest::addRow("TestTransaction PatientID")
            << "TestTransaction" << kTestPatientId << "PatientID";
        QTest::addRow("TestTransaction Treatment")
            << "TestTransaction" << kTestTreatment << "Treatment";
        QTest::addRow("TestTransaction Charge") << "TestTransaction" << kTestCharge << "Charge";
        QTest::addRow("TestTransaction Received")
            << "TestTransaction" << kTestReceived << "Received";
        QTest::addRow("TestTransaction Balance") << "TestTransaction" << kTestBalance << "Balance";
        QTest::addRow("TestDescription Charge") << "TestDescription" << kPriceCharge << "Charge";
        QTest::addRow("Contact NAME") << "Contact" << kContactName << "NAME";
    }
    // The program steps SQLite itself on the handle Qt's driver opened: both
    // must be one library, or each would keep the file's locks its own way.
    void oneSqliteLibraryUnderTheDriver()
    {
        QString why;
        QVERIFY2(sqlitefile::oneSqliteLibrary(&why), qPrintable(why));
        QVERIFY(why.isEmpty());
    }

    // A file opened through a symbolic link: the WAL index lies beside the
    // file the link leads to, and another connection's write is seen at once.
    void fileThroughALinkIsWatchedWhereItLies()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Hospital.mdb"));
        const QString link = dir.filePath(QStringLiteral("link/Hospital.mdb"));
        QString error;
        QVERIFY2(Database::open(path, &error), qPrintable(error));
        QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("link"))));
        QVERIFY(QFile::link(path, link));
        auto db = Database::open(link, &error);
        QVERIFY2(db, qPrintable(error));
        QVERIFY(dynamic_cast<SqliteEngine &>(db->engine()).watchesWalIndex());
        const quint64 before = db->dataVersion();
        auto other = Database::open(path, &error);
        QVERIFY2(other, qPrintable(error));
        QSqlQuery q(other->connection());
        QVERIFY(q.exec(QStringLiteral("INSERT INTO Contact (NAME) VALUES ('a')")));
        QVERIFY(db->dataVersion() > before);
        QCOMPARE(db->tableSize(QStringLiteral("Contact"))->rows, 1);
    }

    void fixedPositions()
    {
        QFETCH(QString, table);
        QFETCH(int, position);
        QFETCH(QString, column);
        QCOMPARE(findTable(table)->columnName(position), column);
    }

    void existingFileIsOpenedAsItIs()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Hospital.mdb"));
        QString error;
        {
            auto db = Database::open(path, &error);
            QVERIFY(db);
            RecordSet beds(*db, QStringLiteral("Availability"));
            beds.refresh();
            beds.addNew();
            beds.setValue(QStringLiteral("BedCode"), QStringLiteral("AGA"));
            beds.setValue(QStringLiteral("BedNo"), QStringLiteral("1"));
            QVERIFY(beds.update());
        }
        auto again = Database::open(path, &error);
        QVERIFY2(again, qPrintable(error));
        RecordSet beds(*again, QStringLiteral("Availability"));
        beds.refresh();
        QCOMPARE(beds.rowCount(), 1);
        QCOMPARE(beds.text(QStringLiteral("BedCode")), QStringLiteral("AGA"));
    }

    // The file keeps every table's row count, whoever writes and whatever
    // another tool did to the triggers that keep it.
    void keptCountsHoldForEveryWriter_data()
    {
        const QStringList contactTriggers =
            rowCountTriggerNames(*findTable(QStringLiteral("Contact")));
        const QString insertThree =
            QStringLiteral("INSERT INTO Contact (NAME) VALUES ('a'), ('b'), ('c')");
        QTest::addColumn<QStringList>("byTool");
        QTest::addColumn<bool>("reopen");
        QTest::addRow("another tool's inserts and deletes")
            << QStringList{insertThree, QStringLiteral("DELETE FROM Contact WHERE NAME = 'B'"),
                           QStringLiteral("INSERT INTO Contact (NAME) VALUES ('d'), ('e')")}
            << false;
        QTest::addRow("a file made before the counts were kept")
            << QStringList{QStringLiteral("DROP TABLE %1").arg(QLatin1String(kRowCountTable)),
                           QStringLiteral("DROP TRIGGER %1").arg(quoted(contactTriggers[0])),
                           QStringLiteral("DROP TRIGGER %1").arg(quoted(contactTriggers[1])),
                           insertThree, QStringLiteral("INSERT INTO Contact (NAME) VALUES ('f')")}
            << true;
        QTest::addRow("a trigger dropped, then rows added")
            << QStringList{QStringLiteral("DROP TRIGGER %1").arg(quoted(contactTriggers[0])),
                           insertThree, QStringLiteral("DELETE FROM Contact WHERE NAME = 'a'")}
            << true;
    }
    void keptCountsHoldForEveryWriter()
    {
        QFETCH(QStringList, byTool);
        QFETCH(bool, reopen);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Hospital.mdb"));
        QString error;
        auto db = Database::open(path, &error);
        QVERIFY2(db, qPrintable(error));
        QCOMPARE(db->tableSize(QStringLiteral("Contact"))->rows, 0);
        asAnotherTool(path, byTool);
        if (reopen) {
            db.reset();
            db = Database::open(path, &error);
            QVERIFY2(db, qPrintable(error));
        }
        QSqlQuery q(db->connection());
        QVERIFY(q.exec(QStringLiteral("SELECT count(*), max(rowid) FROM Contact")) && q.next());
        const qint64 rows = q.value(0).toLongLong();
        const qint64 maxKey = q.value(1).toLongLong();
        q.finish();
        const auto size = db->tableSize(QStringLiteral("Contact"));
        QVERIFY(size);
        QCOMPARE(size->rows, rows);
        QVERIFY(size->maxKey >= maxKey);
        // Kept from here on, also by the triggers given back.
        asAnotherTool(path, {QStringLiteral("INSERT INTO Contact (NAME) VALUES ('g')")});
        QCOMPARE(db->tableSize(QStringLiteral("Contact"))->rows, rows + 1);
        // The price list the file started with is counted too.
        QCOMPARE(db->tableSize(QStringLiteral("TestDescription"))->rows,
                 qint64(startingPriceList().size()));
    }

    // A banded report counts each patient's children from the counts the
    // file keeps: they hold whoever writes, in every letter case, and after
    // the triggers that keep them were dropped.
    void keptChildCountsHoldForEveryWriter_data()
    {
        const QStringList triggers =
            childCountTriggerNames(*findTable(QStringLiteral("TestTransaction")));
        QTest::addColumn<QStringList>("byTool");
        QTest::addColumn<bool>("reopen");
        QTest::addRow("inserts, deletes and a child moved to another patient")
            << QStringList{QStringLiteral("INSERT INTO TestTransaction (PatientID) VALUES ('x'), "
                                          "('X'), ('1'), (NULL), ('')"),
                           QStringLiteral("DELETE FROM TestTransaction WHERE rowid = 1"),
                           QStringLiteral("UPDATE TestTransaction SET PatientID = '2' WHERE "
                                          "PatientID = '1' AND rowid = 2")}
            << false;
        QTest::addRow("triggers dropped, then rows added")
            << QStringList{QStringLiteral("DROP TRIGGER %1").arg(quoted(triggers[0])),
                           QStringLiteral("DROP TRIGGER %1").arg(quoted(triggers[1])),
                           QStringLiteral("DROP TRIGGER %1").arg(quoted(triggers[2])),
                           QStringLiteral("INSERT INTO TestTransaction (PatientID) VALUES ('x'), "
                                          "('2'), ('2')"),
                           QStringLiteral("DELETE FROM TestTransaction WHERE rowid = 3")}
            << true;
    }
    void keptChildCountsHoldForEveryWriter()
    {
        QFETCH(QStringList, byTool);
        QFETCH(bool, reopen);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Hospital.mdb"));
        QString error;
        auto db = Database::open(path, &error);
        QVERIFY2(db, qPrintable(error));
        asAnotherTool(path, {QStringLiteral("INSERT INTO AInt (PatientID) VALUES ('1'), ('2'), "
                                            "('x'), ('3')"),
                             QStringLiteral("INSERT INTO TestTransaction (PatientID) VALUES "
                                            "('1'), ('1'), ('2'), ('x')")});
        asAnotherTool(path, byTool);
        if (reopen) {
            db.reset();
            db = Database::open(path, &error);
            QVERIFY2(db, qPrintable(error));
        }
        ReportSource report(*db, QStringLiteral("AInt"), {QStringLiteral("PatientID")},
                            QStringLiteral("TestTransaction"), {QStringLiteral("Treatment")});
        QVERIFY(report.beginCount());
        QList<int> counted;
        ReportSource::Step step = ReportSource::Step::More;
        while (step == ReportSource::Step::More)
            step = report.stepCount(100, [&](qint64, int children) { counted << children; });
        QCOMPARE(step, ReportSource::Step::Done);
        QList<int> expected;
        QSqlQuery q(db->connection());
        QVERIFY(q.exec(QStringLiteral("SELECT (SELECT count(*) FROM TestTransaction c WHERE "
                                      "c.PatientID = p.PatientID) FROM AInt p ORDER BY p.rowid")));
        while (q.next())
            expected << q.value(0).toInt();
        QCOMPARE(counted, expected);
    }

    void unusableFileIsRefusedAndLeftAlone_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("reason");
        QTest::addRow("text file")
            << QByteArray("PatientID,Name\n1,Ravi\n") << "not a Wardlyn database";
        QTest::addRow("binary junk") << QByteArray(4096, '\x7f') << "not a Wardlyn database";
        QByteArray header("SQLite format 3\0", 16);
        QTest::addRow("damaged database")
            << header + QByteArray(4080, '\x01') << "cannot be opened";
    }
    void unusableFileIsRefusedAndLeftAlone()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Hospital.mdb"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
        f.close();
        const QByteArray before = digest(path);
        QString error;
        QVERIFY(!Database::open(path, &error));
        QVERIFY2(error.contains(reason), qPrintable(error));
        QVERIFY(error.contains(QDir::toNativeSeparators(path)));
        QCOMPARE(digest(path), before);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files),
                 QStringList{QStringLiteral("Hospital.mdb")});
    }

    void otherDatabaseIsRefused()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("other.db"));
        {
            auto other =
                QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
            other.setDatabaseName(path);
            QVERIFY(other.open());
            QSqlQuery(other).exec(QStringLiteral("CREATE TABLE songs (title TEXT)"));
            other.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("other"));
        const QByteArray before = digest(path);
        QString error;
        QVERIFY(!Database::open(path, &error));
        QVERIFY2(error.contains(QStringLiteral("table AInt is missing")), qPrintable(error));
        QCOMPARE(digest(path), before);
    }

    void folderInsteadOfFileIsRefused()
    {
        QTemporaryDir dir;
        QString error;
        QVERIFY(!Database::open(dir.path(), &error));
        QVERIFY(error.contains(QStringLiteral("folder")));
    }

    void folderThatCannotBeMadeIsRefused()
    {
        // A file stands where the folder would have to be made.
        QTemporaryDir dir;
        QFile blocker(dir.filePath(QStringLiteral("data")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QString error;
        QVERIFY(!Database::open(dir.filePath(QStringLiteral("data/Hospital.mdb")), &error));
        QVERIFY2(error.contains(QStringLiteral("cannot be created")), qPrintable(error));
        QCOMPARE(QFileInfo(blocker.fileName()).size(), 0);
    }

    void readOnlyPlacesAreRefused()
    {
        QTemporaryDir dir;
        const QString locked = dir.filePath(QStringLiteral("locked"));
        QVERIFY(QDir().mkpath(locked));
        QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                                          QFileDevice::ReadOther | QFileDevice::ExeOther);
        if (::geteuid() == 0) {
            // Permissions do not bind the superuser: the open is tried by a
            // child that gives up its rights first, as an operator's
            // program runs.
            QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ExeOwner | QFileDevice::ExeOther);
            const pid_t child = ::fork();
            QVERIFY(child >= 0);
            if (child == 0) {
                QString error;
                const bool dropped = ::setgid(65534) == 0 && ::setuid(65534) == 0;
                const bool refused =
                    !Database::open(locked + QStringLiteral("/Hospital.mdb"), &error);
                ::_exit(!dropped                                      ? 3
                        : !refused                                    ? 2
                        : error.contains(QStringLiteral("read-only")) ? 0
                                                                      : 1);
            }
            int status = 0;
            QCOMPARE(::waitpid(child, &status, 0), child);
            QVERIFY(WIFEXITED(status));
            QCOMPARE(WEXITSTATUS(status), 0);
        } else {
            QString error;
            QVERIFY(!Database::open(locked + QStringLiteral("/Hospital.mdb"), &error));
            QVERIFY2(error.contains(QStringLiteral("read-only")), qPrintable(error));
        }
        QVERIFY(!QFile::exists(locked + QStringLiteral("/Hospital.mdb")));
        QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ExeOwner);
    }

    void foldCompareIgnoresCaseInEveryScript_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("order");
        QTest::addRow("ascii") << "False"
                               << "FALSE" << 0;
        QTest::addRow("german") << "ÄRZTE"
                                << "ärzte" << 0;
        QTest::addRow("greek") << "ΣΟΦΊΑ"
                               << "σοφία" << 0;
        QTest::addRow("cyrillic") << "БОЛЬНИЦА"
                                  << "больница" << 0;
        QTest::addRow("mixed prefix") << "Ward Ä"
                                      << "WARD ä" << 0;
        QTest::addRow("different") << "Gents"
                                   << "Ladies" << -1;
        QTest::addRow("prefix shorter") << "AG"
                                        << "aga" << -1;
        QTest::addRow("accent differs") << "Café"
                                        << "Cafe" << 1;
    }
    void foldCompareIgnoresCaseInEveryScript()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, order);
        QCOMPARE(foldCompare(a, b), order);
        QCOMPARE(foldCompare(b, a), -order);
    }

    void indexesServeTheLookups_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addRow("patient's moves")
            << "SELECT rowid FROM TransferIntimation WHERE PatientID = ? AND rowid > ? "
               "ORDER BY rowid LIMIT 1";
        QTest::addRow("patient's tests") << "SELECT rowid FROM TestTransaction WHERE PatientID = ? "
                                            "AND TreatNo = ?";
        QTest::addRow("vacant beds of a code")
            << "SELECT rowid FROM Availability WHERE BedCode = ? AND Reserved = ?";
        QTest::addRow("one bed")
            << "SELECT rowid FROM Availability WHERE BedCode = ? AND BedNo = ?";
        QTest::addRow("admission") << "SELECT rowid FROM AInt WHERE PatientID = ?";
        QTest::addRow("name and entry")
            << "SELECT rowid FROM AInt WHERE Name = ? AND EntryType = ?";
        QTest::addRow("contacts of a category") << "SELECT rowid FROM Contact WHERE CATAGORY = ?";
        QTest::addRow("treatment bill") << "SELECT rowid FROM TreatBill WHERE PatientID = ?";
        QTest::addRow("final bill") << "SELECT rowid FROM FinalBill WHERE PatientID = ?";
        QTest::addRow("price") << "SELECT rowid FROM TestDescription WHERE Treatment = ?";
    }
    void indexesServeTheLookups()
    {
        QFETCH(QString, sql);
        QTemporaryDir dir;
        QString error;
        auto db = Database::open(dir.filePath(QStringLiteral("Hospital.mdb")), &error);
        QVERIFY(db);
        QSqlQuery q(db->connection());
        QVERIFY(q.prepare(QStringLiteral("EXPLAIN QUERY PLAN ") + sql));
        for (int i = 0; i < sql.count(QLatin1Char('?')); ++i)
            q.bindValue(i, QStringLiteral("1"));
        QVERIFY(q.exec());
        QString plan;
        while (q.next())
            plan += q.value(3).toString() + QLatin1Char('\n');
        QVERIFY2(plan.contains(QStringLiteral("USING INDEX")) ||
                     plan.contains(QStringLiteral("USING COVERING INDEX")),
                 qPrintable(plan));
    }
};

QTEST_GUILESS_MAIN(DatabaseTest)
#include "tst_database.moc"
