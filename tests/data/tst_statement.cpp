// Kept statements: prepared once on the database's connection, bound, run
// and read again and again.
#include "data/database.h"
#include "data/statement.h"

#include "../support/tempdatabase.h"

#include <QTest>

#include <sqlite3.h>

using namespace wardlyn;
using namespace wardlyn::data;

namespace {

// On a table that starts empty, the four rows get rowids 1 to 4 for patients 1, 2, 2 and 3. Tests
// below count on this: patient 2 owns rowids 2 and 3, an update for that patient touches two rows,
// and the next key is 5. Changing the list changes those expectations.
void fillPatients(test::TempDatabase &t)
{
    for (const char *id : {"1", "2", "2", "3"})
        t.insert(QStringLiteral("TransferIntimation"),
                 {{QStringLiteral("PatientID"), QLatin1String(id)},
                  {QStringLiteral("ToBedCode"), QStringLiteral("AGA")}});
}

// Reads from wherever the statement stands to its end, so exec() must have succeeded first and no
// rows are left for the caller. Column 0 is taken as text, so rowids compare as "2", "3".
QStringList rowsOf(Statement &q)
{
    QStringList out;
    while (q.next())
        out << q.value(0).toString();
    return out;
}

} // namespace

class StatementTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void valuesReadAsTheDriverGivesThem_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QVariant>("expected");
        QTest::addColumn<bool>("isNull");
        QTest::newRow("text") << "'Ward 3'" << QVariant(QStringLiteral("Ward 3")) << false;
        QTest::newRow("non-ASCII text")
            << "'Zürich Süd'" << QVariant(QStringLiteral("Zürich Süd")) << false;
        QTest::newRow("empty text is a value") << "''" << QVariant(QStringLiteral("")) << false;
        // The expected value is a null of type QString, not an invalid QVariant, because the test
        // compares the type as well as the value.
        QTest::newRow("NULL") << "NULL" << QVariant(QMetaType::fromType<QString>()) << true;
        QTest::newRow("integer") << "42" << QVariant(qlonglong(42)) << false;
        // This is 2^53 + 1, the first whole number a double cannot hold. A value that passed
        // through a double would come back as 9007199254740992.
        QTest::newRow("large integer")
            << "9007199254740993" << QVariant(qlonglong(9007199254740993LL)) << false;
        QTest::newRow("real") << "1250.5" << QVariant(1250.5) << false;
        // The length is given because the first byte is zero; without it the expected array would
        // end there and be empty.
        QTest::newRow("blob") << "x'00ff'" << QVariant(QByteArray("\x00\xff", 2)) << false;
    }
    void valuesReadAsTheDriverGivesThem()
    {
        QFETCH(QString, expression);
        QFETCH(QVariant, expected);
        QFETCH(bool, isNull);
        test::TempDatabase t;
        Statement q(QStringLiteral("SELECT ") + expression);
        QVERIFY(q.on(t.db()).exec());
        QVERIFY(q.next());
        const QVariant v = q.value(0);
        // The type is compared on its own since QVariant equality converts between number types: a
        // double 42 would equal a qlonglong 42 and hide a wrong type.
        QCOMPARE(v.metaType(), expected.metaType());
        QCOMPARE(v.isNull(), isNull);
        QCOMPARE(v, expected);
        // Only NULL reads as a null text.
        QCOMPARE(v.toString().isNull(), isNull);
        // next() gives false at the end of the rows and also after an error; failed() tells the
        // two apart.
        QVERIFY(!q.next());
        QVERIFY(!q.failed());
    }

    void runsAgainWithNewValuesHoweverTheLastRunEnded_data()
    {
        QTest::addColumn<int>("rowsReadBefore");
        QTest::addColumn<bool>("finished");
        QTest::newRow("not stepped") << 0 << false;
        QTest::newRow("one row of two read") << 1 << false;
        // Patient 2 has two rows, so the third next() is the step that finds the end.
        QTest::newRow("read to the end") << 3 << false;
        QTest::newRow("read to the end and finished") << 3 << true;
    }
    // One statement is run three times without being prepared again by the test. The first run,
    // for patient 2, is left in one of four states; the next bindValue() and exec() must work from
    // any of them and give only the rows of the new value.
    void runsAgainWithNewValuesHoweverTheLastRunEnded()
    {
        QFETCH(int, rowsReadBefore);
        QFETCH(bool, finished);
        test::TempDatabase t;
        fillPatients(t);
        Statement q(QStringLiteral(
            "SELECT rowid FROM TransferIntimation WHERE PatientID = ? ORDER BY rowid"));
        q.on(t.db());
        q.bindValue(0, QStringLiteral("2"));
        QVERIFY(q.exec());
        for (int i = 0; i < rowsReadBefore; ++i)
            q.next();
        if (finished)
            q.finish();
        // The text bound before is gone once the new one is bound.
        q.bindValue(0, QString::number(1));
        QVERIFY(q.exec());
        QCOMPARE(rowsOf(q), QStringList{QStringLiteral("1")});
        // This time the run before was read to its end by rowsOf(), with no finish() in between.
        q.bindValue(0, QStringLiteral("2"));
        QVERIFY(q.exec());
        // The extra parentheses keep the comma inside the braces from splitting the macro's
        // arguments.
        QCOMPARE(rowsOf(q), (QStringList{QStringLiteral("2"), QStringLiteral("3")}));
    }

    void boundValuesKeepTheirKind_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("null") << QVariant() << "null";
        QTest::newRow("null text") << QVariant(QString()) << "null";
        QTest::newRow("empty text") << QVariant(QStringLiteral("")) << "text";
        QTest::newRow("int") << QVariant(7) << "integer";
        QTest::newRow("long long") << QVariant(qlonglong(1) << 40) << "integer";
        QTest::newRow("text of digits") << QVariant(QStringLiteral("7")) << "text";
        QTest::newRow("real as its text") << QVariant(2.5) << "text";
    }
    void boundValuesKeepTheirKind()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, expected);
        test::TempDatabase t;
        // A bare parameter has no column affinity, so typeof() names the storage class exactly as
        // it was bound.
        Statement q(QStringLiteral("SELECT typeof(?)"));
        q.on(t.db()).bindValue(0, value);
        QVERIFY(q.exec());
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), expected);
    }

    // The stored name and the one looked for differ only in the case of É. SQLite's built-in
    // NOCASE folds just the ASCII letters, so the match must come from the collation the column
    // itself was declared with.
    void textComparesInTheFileCollation()
    {
        test::TempDatabase t;
        t.insert(QStringLiteral("AInt"), {{QStringLiteral("PatientID"), QStringLiteral("7")},
                                          {QStringLiteral("Name"), QStringLiteral("Émile")}});
        Statement q(QStringLiteral("SELECT PatientID FROM AInt WHERE Name = ?"));
        q.on(t.db()).bindValue(0, QStringLiteral("émile"));
        QVERIFY(q.exec());
        QCOMPARE(rowsOf(q), QStringList{QStringLiteral("7")});
    }

    void writesTellRowsAndKey()
    {
        test::TempDatabase t;
        fillPatients(t);
        Statement insert(QStringLiteral("INSERT INTO TransferIntimation (PatientID) VALUES (?)"));
        insert.on(t.db()).bindValue(0, QStringLiteral("9"));
        QVERIFY(insert.exec());
        QCOMPARE(insert.rowsAffected(), 1);
        QCOMPARE(insert.lastInsertKey(), 5);
        Statement update(
            QStringLiteral("UPDATE TransferIntimation SET ToBedCode = 'ICU' WHERE PatientID = ?"));
        update.on(t.db()).bindValue(0, QStringLiteral("2"));
        QVERIFY(update.exec());
        QCOMPARE(update.rowsAffected(), 2);
        // The count is read by a separate query, so it shows what the table holds and not only
        // what the statement reports.
        QCOMPARE(t.column(QStringLiteral("SELECT count(*) FROM TransferIntimation WHERE "
                                         "ToBedCode = 'ICU'")),
                 QStringList{QStringLiteral("2")});
    }

    void aRefusedWriteFailsWithItsCode()
    {
        test::TempDatabase t;
        t.column(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON TransferIntimation "
                                "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        Statement insert(QStringLiteral("INSERT INTO TransferIntimation (PatientID) VALUES (?)"));
        insert.on(t.db()).bindValue(0, QStringLiteral("9"));
        QVERIFY(!insert.exec());
        QVERIFY(insert.failed());
        // Extended result codes keep the primary code in their low eight bits. A trigger's refusal
        // is 1811, which is 7 * 256 + 19, and 19 is SQLITE_CONSTRAINT.
        QCOMPARE(insert.errorCode() & 0xff, SQLITE_CONSTRAINT);
        QCOMPARE(insert.failure(), Failure::TriggerRule);
        QVERIFY(!insert.next());
        // The next run starts clean.
        Statement count(QStringLiteral("SELECT count(*) FROM TransferIntimation"));
        QVERIFY(count.on(t.db()).exec());
        QVERIFY(count.next());
        QCOMPARE(count.value(0).toInt(), 0);
    }

    void aStatementThatCannotBePreparedFailsAtEveryRun()
    {
        test::TempDatabase t;
        Statement q(QStringLiteral("SELECT nothing FROM NoSuchTable WHERE x = ?"));
        QVERIFY(!q.on(t.db()).isPrepared());
        q.bindValue(0, QStringLiteral("1"));
        // Two runs show that the failure is reported again and not only the first time.
        for (int run = 0; run < 2; ++run) {
            QVERIFY(!q.exec());
            QCOMPARE(q.errorCode() & 0xff, SQLITE_ERROR);
            QVERIFY(!q.next());
        }
    }

    void aStatementThatOutlivesItsDatabaseFailsInsteadOfCrashing()
    {
        test::TempDatabase t;
        fillPatients(t);
        Statement q(QStringLiteral("SELECT count(*) FROM TransferIntimation"));
        QVERIFY(q.on(t.db()).exec());
        // One row is read and the end is not, so the run is still open when the connection goes
        // away.
        QVERIFY(q.next());
        // The old connection is closed; the statement stays with it.
        t.reopen();
        q.bindValue(0, QStringLiteral("1"));
        QVERIFY(!q.exec());
        QCOMPARE(q.errorCode(), SQLITE_MISUSE);
        QCOMPARE(q.failure(), Failure::Misuse);
        QVERIFY(!q.next());
        // A moved statement keeps what it was.
        Statement moved = std::move(q);
        QVERIFY(!moved.exec());
        // Only the statement is cut off: the reopened database still has the four rows of
        // fillPatients().
        QCOMPARE(t.column(QStringLiteral("SELECT count(*) FROM TransferIntimation")),
                 QStringList{QStringLiteral("4")});
    }
};

// QCoreApplication is enough here, so no display is needed. The .moc include must follow because
// the class with Q_OBJECT is defined in a .cpp file.
QTEST_GUILESS_MAIN(StatementTest)
#include "tst_statement.moc"
