// The billing reads on their record sets: whole-table sets that catch up
// with rows written since, by this program or by another connection.
#include "billing/lookups.h"
#include "data/database.h"
#include "data/recordset.h"

#include "../support/tempdatabase.h"

#include <QTest>

using namespace wardlyn;
using billing::Admission;
using billing::WholeTable;

// Checks that billing lookups which keep one WholeTable over a RecordSet still answer from the
// current rows. In every test a fresh temporary database is filled, a lookup is made, another row
// is written, and the same WholeTable is asked again without being rebuilt. The second answer must
// include the new row, whether it was written on the same connection or, in one test, on a second
// one. The metatype declaration lets Admission values travel through the QTest data columns.
Q_DECLARE_METATYPE(Admission)

class LookupsTest : public QObject
{
    Q_OBJECT

    static QVariantMap test(const QString &id, const QString &charge)
    {
        // Nothing is received, so the balance equals the charge and the total balance of a patient
        // is simply the sum of the charges given here.
        return {{QStringLiteral("PatientID"), id},
                {QStringLiteral("Treatment"), QStringLiteral("X_Ray")},
                {QStringLiteral("Charge"), charge},
                {QStringLiteral("Received"), QStringLiteral("0")},
                {QStringLiteral("Balance"), charge}};
    }

private Q_SLOTS:
    void walksSeeRowsWrittenSince_data()
    {
        QTest::addColumn<bool>("otherConnection");
        QTest::addRow("this program") << false;
        QTest::addRow("another connection") << true;
    }
    void walksSeeRowsWrittenSince()
    {
        QFETCH(bool, otherConnection);
        test::TempDatabase t;
        t.insert(QStringLiteral("TestTransaction"), test(QStringLiteral("1"), "100"));
        data::RecordSet rows(t.db(), QStringLiteral("TestTransaction"));
        // This one object serves the whole test. Making a new one after the insert would read the
        // table afresh and prove nothing about catching up.
        WholeTable tests(rows);
        QCOMPARE(billing::listTests(tests, QStringLiteral("1")).charges, QStringList{"100"});
        // A write to another table alone leaves the set as it is.
        t.insert(QStringLiteral("AInt"), {{QStringLiteral("PatientID"), QStringLiteral("1")}});
        // The AInt row has the same patient ID, so a count of 1 also shows that only rows of the
        // test table are counted.
        QCOMPARE(billing::testRowCount(tests, QStringLiteral("1")), 1);
        if (otherConnection) {
            QString error;
            // A second connection to the same database; the error text is kept so that a failure
            // to open it is reported with its reason.
            auto other = t.another(&error);
            QVERIFY2(other, qPrintable(error));
            test::insertRow(*other, QStringLiteral("TestTransaction"),
                            test(QStringLiteral("1"), "250"));
        } else {
            t.insert(QStringLiteral("TestTransaction"), test(QStringLiteral("1"), "250"));
        }
        // On a server, once the server's notification of the other
        // connection's commit has arrived.
        QTRY_COMPARE(billing::listTests(tests, QStringLiteral("1")).charges,
                     (QStringList{"100", "250"}));
        // The retrying comparison above has already seen both rows, so plain comparisons are
        // enough from here on. The total is 100 + 250 = 350.
        const billing::TestListing l = billing::listTests(tests, QStringLiteral("1"));
        QCOMPARE(l.totalBalance, QStringLiteral("350"));
        QCOMPARE(billing::testRowCount(tests, QStringLiteral("1")), 2);
        // An ID without rows gives a count of 0.
        QCOMPARE(billing::testRowCount(tests, QStringLiteral("2")), 0);
    }

    void admission_data()
    {
        QTest::addColumn<QString>("entryType");
        QTest::addColumn<Admission>("state");
        QTest::addRow("admitted") << "Admit" << Admission::Admitted;
        QTest::addRow("discharged") << "Discharge" << Admission::Discharged;
        // The entry type is compared without regard to case.
        QTest::addRow("discharged, other case") << "DISCHARGE" << Admission::Discharged;
    }
    void admission()
    {
        QFETCH(QString, entryType);
        QFETCH(Admission, state);
        test::TempDatabase t;
        data::RecordSet rows(t.db(), QStringLiteral("AInt"));
        WholeTable aint(rows);
        // The first look is at an empty table, so the answer after the insert can only come from
        // the set catching up.
        QCOMPARE(billing::admissionOf(aint, QStringLiteral("4")), Admission::None);
        t.insert(QStringLiteral("AInt"), {{QStringLiteral("PatientID"), QStringLiteral("4")},
                                          {QStringLiteral("EntryType"), entryType}});
        QCOMPARE(billing::admissionOf(aint, QStringLiteral("4")), state);
        // The ID must match as a whole: 40 begins with 4 but is a different patient.
        QCOMPARE(billing::admissionOf(aint, QStringLiteral("40")), Admission::None);
    }

    void priceOfTakesTheLastMatchingRow()
    {
        test::TempDatabase t;
        t.insert(QStringLiteral("TestDescription"),
                 {{QStringLiteral("Treatment"), QStringLiteral("X_Ray")},
                  {QStringLiteral("Charge"), QStringLiteral("650")}});
        data::RecordSet priceRows(t.db(), QStringLiteral("TestDescription"));
        billing::WholeTable prices(priceRows);
        QCOMPARE(billing::priceOf(prices, QStringLiteral("X_Ray"), {}), QStringLiteral("650"));
        // Without a matching row the third argument is the answer, and when that is empty too the
        // result is \"--\". The next check passes 12 and gets it back.
        QCOMPARE(billing::priceOf(prices, QStringLiteral("daily"), {}), QStringLiteral("--"));
        QCOMPARE(billing::priceOf(prices, QStringLiteral("Massage"), QStringLiteral("12")),
                 QStringLiteral("12"));
        // A row written after the first look counts at the next.
        t.insert(QStringLiteral("TestDescription"),
                 {{QStringLiteral("Treatment"), QStringLiteral("X_Ray")},
                  {QStringLiteral("Charge"), QStringLiteral("700")}});
        t.db().noteWrite(QStringLiteral("TestDescription"));
        // Both X_Ray rows are still in the table, 650 first and 700 second; the later one wins.
        QCOMPARE(billing::priceOf(prices, QStringLiteral("X_Ray"), {}), QStringLiteral("700"));
    }
};

// These tests need no widgets, so a core application is enough. It still provides the event
// processing that the retrying comparison relies on while it waits.
QTEST_GUILESS_MAIN(LookupsTest)
#include "tst_lookups.moc"
