// Objects another program put in the database file (a trigger that empties
// the bills, a view, a table, an index, one of the program's own triggers
// given another text) are named at open, and the file is then only read.
#include "data/database.h"
#include "data/failure.h"
#include "data/foldcollation.h"
#include "data/recordset.h"
#include "data/schema.h"

#include "../support/tempdatabase.h"

#include <QCryptographicHash>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

using namespace wardlyn;
using namespace wardlyn::data;

namespace {

// Runs statements on the file as another tool does, with the program's
// collation loaded as its extension gives it.
void asTool(const QString &path, const QStringList &statements)
{
    sqlite3 *handle = nullptr;
    // Without SQLITE_OPEN_CREATE a wrong path fails here instead of giving a new, empty file.
    QCOMPARE(sqlite3_open_v2(QFile::encodeName(path).constData(), &handle, SQLITE_OPEN_READWRITE,
                             nullptr),
             SQLITE_OK);
    // SQLite refuses a statement that needs a collation the connection does not know, such as one
    // that fills an index using it.
    sqlite3_create_collation(handle, kFoldCollation, SQLITE_UTF8, nullptr, foldCollation);
    for (const QString &sql : statements) {
        char *message = nullptr;
        const int rc = sqlite3_exec(handle, sql.toUtf8().constData(), nullptr, nullptr, &message);
        // The text is copied before sqlite3_free releases it. On success message stays null, which
        // sqlite3_free accepts.
        const QString why = QString::fromUtf8(message ? message : "");
        sqlite3_free(message);
        QVERIFY2(rc == SQLITE_OK, qPrintable(sql + QStringLiteral(": ") + why));
    }
    // The last connection to close moves a write-ahead log into the main file, so a hash taken
    // afterwards covers the planted objects.
    sqlite3_close(handle);
}

// Covers the main file only, not a log beside it, so connections are closed before hashing. A file
// that cannot be opened gives an empty array.
QByteArray fileHash(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// A closed database file with one admission and its bill.
void makeFile(const QString &path)
{
    QString error;
    auto db = Database::open(path, &error);
    QVERIFY2(db, qPrintable(error));
    test::insertRow(*db, QStringLiteral("AInt"),
                    {{QStringLiteral("PatientID"), QStringLiteral("1")},
                     {QStringLiteral("Name"), QStringLiteral("Ravi Kumar")}});
    // This is the row the wipe trigger would delete if an insert into AInt got through.
    test::insertRow(*db, QStringLiteral("FinalBill"),
                    {{QStringLiteral("PatientID"), QStringLiteral("1")}});
}

} // namespace

// The tests share one path: makeFile writes a file, asTool changes it, and Database::open judges
// the result. There are three outcomes: the program's own objects leave the file writable, foreign
// ones leave it readable with a reason given, and a view in the place of a table makes the open
// fail. Hashes taken before and after show that the last two outcomes leave the file's bytes
// alone.
class ForeignObjectsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void objectsOfAnotherProgramAreNamedAndTheFileOnlyRead_data()
    {
        QTest::addColumn<QStringList>("planted");
        QTest::addColumn<QString>("named");
        QTest::addRow("a trigger that empties the bills")
            << QStringList{"CREATE TRIGGER wipe AFTER INSERT ON AInt BEGIN DELETE FROM "
                           "FinalBill; END"}
            << "the trigger \"wipe\" on AInt";
        QTest::addRow("a view") << QStringList{"CREATE VIEW patients AS SELECT * FROM AInt"}
                                << "the view \"patients\"";
        QTest::addRow("a table") << QStringList{"CREATE TABLE notes (x)"} << "the table \"notes\"";
        QTest::addRow("an index") << QStringList{"CREATE INDEX byAddress ON Contact (ADDRESS)"}
                                  << "the index \"byAddress\" on Contact";
        // The name is the program's but the text also deletes bills, so a match by name alone
        // would let it pass. The DROP comes first because a name can be taken only once.
        QTest::addRow("the program's trigger with another text")
            << QStringList{"DROP TRIGGER WardlynRowCount_AInt_insert",
                           "CREATE TRIGGER WardlynRowCount_AInt_insert AFTER INSERT ON AInt "
                           "BEGIN UPDATE WardlynRowCount SET rows = rows + 1 WHERE name = "
                           "'AInt'; DELETE FROM FinalBill; END"}
            << "the trigger \"WardlynRowCount_AInt_insert\" on AInt (the program's name, changed "
               "by another program)";
        // The expected text stops inside the bracket, which is enough because the reason is
        // searched with contains.
        QTest::addRow("the program's index with another text")
            << QStringList{"DROP INDEX Contact_NAME_CATAGORY",
                           "CREATE UNIQUE INDEX Contact_NAME_CATAGORY ON Contact (NAME)"}
            << "the index \"Contact_NAME_CATAGORY\" on Contact (the program's name";
        // The CHECK rule makes the difference: a plain added column is accepted in
        // theProgramsOwnObjectsAreNotForeign.
        QTest::addRow("a column with a rule added to a table")
            << QStringList{"ALTER TABLE Contact ADD COLUMN extra TEXT CHECK (extra <> 'x')"}
            << "the table \"Contact\" (the program's name";
    }
    void objectsOfAnotherProgramAreNamedAndTheFileOnlyRead()
    {
        QFETCH(QStringList, planted);
        QFETCH(QString, named);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Hospital.mdb"));
        makeFile(path);
        asTool(path, planted);
        // Taken after the planting, so it stands for what the open finds and not for what makeFile
        // left.
        const QByteArray before = fileHash(path);

        QString error;
        auto db = Database::open(path, &error);
        QVERIFY2(db, qPrintable(error));
        QVERIFY2(db->readOnlyReason().contains(named), qPrintable(db->readOnlyReason()));
        QVERIFY2(db->readOnlyReason().contains(QStringLiteral("reading only")),
                 qPrintable(db->readOnlyReason()));
        // The file is read as it is.
        RecordSet patients(*db, QStringLiteral("AInt"));
        patients.refresh();
        QCOMPARE(patients.rowCount(), 1);
        QCOMPARE(patients.value(QStringLiteral("Name")).toString(), QStringLiteral("Ravi Kumar"));
        // Every write is refused in plain words, the planted trigger never
        // runs, and SQLite itself takes no write on the connection.
        patients.addNew();
        patients.setValue(QStringLiteral("Name"), QStringLiteral("Sita"));
        QVERIFY(!patients.update());
        QCOMPARE(patients.lastError(), plainWords(Failure::OpenedReadOnly));
        // Drops the refused new row, so that remove is tried on the stored one.
        patients.cancelUpdate();
        patients.moveFirst();
        QVERIFY(!patients.remove());
        QSqlQuery q(db->connection());
        QVERIFY(!q.exec(QStringLiteral("INSERT INTO AInt (PatientID) VALUES ('2')")));
        QVERIFY(!db->isDamaged());
        // Closing can write too, as when a log is merged, so the hash is compared only after it.
        db.reset();
        QCOMPARE(fileHash(path), before);
        QCOMPARE(test::readTable(path, QStringLiteral("FinalBill")).size(), 1);
    }

    void theProgramsOwnObjectsAreNotForeign_data()
    {
        QTest::addColumn<QStringList>("done"); // by a tool, before the second open
        QTest::addRow("a new file opened again") << QStringList{};
        // ANALYZE adds the table sqlite_stat1, which belongs to SQLite and must not count as
        // foreign.
        QTest::addRow("statistics of ANALYZE") << QStringList{"ANALYZE"};
        QTest::addRow("a kept count's trigger dropped (made again)")
            << QStringList{"DROP TRIGGER WardlynRowCount_Contact_delete"};
        QTest::addRow("an index dropped (made again)")
            << QStringList{"DROP INDEX Contact_NAME_CATAGORY"};
        QTest::addRow("the kept counts dropped (made again)")
            << QStringList{"DROP TABLE WardlynRowCount", "DROP TABLE WardlynChildCount"};
        QTest::addRow("a plain column added, as a conversion keeps one")
            << QStringList{"ALTER TABLE Contact ADD COLUMN \"Extra\" INTEGER"};
    }
    void theProgramsOwnObjectsAreNotForeign()
    {
        QFETCH(QStringList, done);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Hospital.mdb"));
        makeFile(path);
        asTool(path, done);
        // The first open may have to make dropped objects again, and the second must then know
        // them as the program's own. db closes at the end of each round, and the insert shows that
        // the file takes writes.
        for (int start = 0; start < 2; ++start) {
            QString error;
            auto db = Database::open(path, &error);
            QVERIFY2(db, qPrintable(error));
            QCOMPARE(db->readOnlyReason(), QString());
            test::insertRow(*db, QStringLiteral("Contact"),
                            {{QStringLiteral("NAME"), QStringLiteral("Apollo %1").arg(start)}});
        }
    }

    // A SELECT on Contact would still give rows through the view, yet unlike the other foreign
    // objects this one makes the open fail instead of leaving the file read-only.
    void aViewInThePlaceOfATableIsNamedSo()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Hospital.mdb"));
        makeFile(path);
        asTool(path, {"ALTER TABLE Contact RENAME TO ContactRows",
                      "CREATE VIEW Contact AS SELECT * FROM ContactRows"});
        const QByteArray before = fileHash(path);
        QString error;
        QVERIFY(!Database::open(path, &error));
        QVERIFY2(error.contains(QStringLiteral("Contact is a view (\"Contact\"), not a table.")),
                 qPrintable(error));
        QCOMPARE(fileHash(path), before);
    }
};

QTEST_GUILESS_MAIN(ForeignObjectsTest)
#include "tst_foreignobjects.moc"
