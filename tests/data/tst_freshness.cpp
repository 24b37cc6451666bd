// What a record set keeps of the file instead of reading it again (its row,
// its count, the rows it read ahead and first) is the file's after any
// write: through another record set of this program or by another program.
#include "data/database.h"
#include "data/recordset.h"

#include "../support/tempdatabase.h"

#include <QTest>

using namespace wardlyn;
using namespace wardlyn::data;

namespace {

const QString kTable = QStringLiteral("Availability");
const QString kBedNo = QStringLiteral("BedNo");
const QString kCharge = QStringLiteral("Charge");
const QString kReserved = QStringLiteral("Reserved");

// Beds 1 to 4 of ward AGA, all vacant, at 100; bed 5 of another ward.
void fillBeds(test::TempDatabase &t)
{
    for (int bed = 1; bed <= 5; ++bed)
        t.insert(kTable, {{QStringLiteral("BedCode"), bed == 5 ? "ICU" : "AGA"},
                          {kBedNo, QString::number(bed)},
                          {kReserved, QStringLiteral("FALSE")},
                          {kCharge, QStringLiteral("100")}});
}

// The beds, and a second connection to their file, as another program has.
struct Beds
{
    Beds()
    {
        fillBeds(t);
        QString error;
        second = t.another(&error);
        if (!second)
            qFatal("second connection: %s", qPrintable(error));
    }
    test::TempDatabase t;
    std::unique_ptr<Database> second;
};

QString chargeOf(const QVector<QVariant> &row, const RecordSet &set)
{
    return row.value(1 + set.table().position(kCharge)).toString();
}

} // namespace

class FreshnessTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void whatTheSetKeptIsReadAgainAfterAWrite_data()
    {
        QTest::addColumn<bool>("otherProgram"); // else another set of this program
        QTest::addRow("another set here") << false;
        QTest::addRow("another program") << true;
    }
    void whatTheSetKeptIsReadAgainAfterAWrite()
    {
        QFETCH(bool, otherProgram);
        Beds f;

        // Every kind of thing kept: the head rows and the count of a short
        // source, the current row, the rows a find read ahead.
        RecordSet beds(f.t.db(), kTable);
        beds.setSource(kTable, {{QStringLiteral("BedCode"), QStringLiteral("AGA")}});
        beds.setHeadRows(8);
        QVERIFY(beds.refreshOnLast());
        QCOMPARE(beds.rowCount(), 4);
        QCOMPARE(beds.rowsAfter(0, 8).size(), 4);
        const Conditions vacant{{kReserved, QStringLiteral("FALSE")}};
        QVERIFY(beds.findFirst(vacant));
        QCOMPARE(beds.text(kCharge), QStringLiteral("100"));

        // Bed 1 (current) costs more, bed 2 (next in the walk) is taken,
        // bed 3 goes.
        RecordSet writer(otherProgram ? *f.second : f.t.db(), kTable);
        writer.refresh();
        const auto change = [&](const QString &bed, const QString &column, const QString &value) {
            QVERIFY(writer.findFirst({{kBedNo, bed}}));
            QVERIFY(writer.edit());
            writer.setValue(column, value);
            QVERIFY(writer.update());
        };
        change(QStringLiteral("1"), kCharge, QStringLiteral("120"));
        change(QStringLiteral("2"), kReserved, QStringLiteral("TRUE"));
        QVERIFY(writer.findFirst({{kBedNo, QStringLiteral("3")}}));
        QVERIFY(writer.remove());

        // On a server, once the server's notification of another program's
        // commits has arrived.
        QTRY_COMPARE(beds.text(kCharge), QStringLiteral("120"));
        QCOMPARE(beds.rowCount(), 3);
        const QVector<QVector<QVariant>> head = beds.rowsAfter(0, 8);
        QCOMPARE(head.size(), 3);
        QCOMPARE(chargeOf(head.first(), beds), QStringLiteral("120"));
        QVERIFY(beds.findNext(vacant));
        QCOMPARE(beds.text(kBedNo), QStringLiteral("4"));
        QVERIFY(!beds.findNext(vacant));
    }

    // A source is current while no row can have joined it since its last
    // refresh: a whole-table walk then needs no refresh before its find.
    void sourceIsCurrentUntilItsTableMayHaveChanged_data()
    {
        QTest::addColumn<QString>("table"); // written to, empty: another source
        QTest::addColumn<bool>("otherProgram");
        QTest::addColumn<bool>("current");
        QTest::addRow("another table, here") << "AInt" << false << true;
        QTest::addRow("its table, here") << kTable << false << false;
        QTest::addRow("another table, by another program") << "AInt" << true << false;
        QTest::addRow("its table, by another program") << kTable << true << false;
        QTest::addRow("another source") << QString() << false << false;
    }
    void sourceIsCurrentUntilItsTableMayHaveChanged()
    {
        QFETCH(QString, table);
        QFETCH(bool, otherProgram);
        QFETCH(bool, current);
        Beds f;
        RecordSet beds(f.t.db(), kTable);
        QVERIFY(!beds.freshness().sourceCurrent());
        QVERIFY(beds.refresh());
        QVERIFY(beds.freshness().sourceCurrent());
        if (table.isEmpty()) {
            beds.setSource(kTable, {{kBedNo, QStringLiteral("1")}});
        } else {
            RecordSet writer(otherProgram ? *f.second : f.t.db(), table);
            writer.refresh();
            writer.addNew();
            QVERIFY(writer.update());
        }
        // Another program's commit reaches a server desk with the server's
        // notification, a moment after it returned there.
        QTRY_COMPARE(beds.freshness().sourceCurrent(), current);
        QVERIFY(beds.refresh());
        QVERIFY(beds.freshness().sourceCurrent());
    }
};

QTEST_GUILESS_MAIN(FreshnessTest)
#include "tst_freshness.moc"
