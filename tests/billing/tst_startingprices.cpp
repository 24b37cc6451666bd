// The price list a new database starts with, and that an existing file's
// price list is left as it is.
#include "data/database.h"
#include "data/schema.h"

#include "../support/tempdatabase.h"

#include <QSqlQuery>
#include <QTest>

using namespace wardlyn;

// Opens temporary databases without any screen and compares the price table with what is expected,
// first in a new file and then after reopening a file whose list was altered.
class StartingPricesTest : public QObject
{
    Q_OBJECT

    static QList<QStringList> prices(test::TempDatabase &t)
    {
        return test::tableRows(t.db(), QStringLiteral("TestDescription"));
    }

private Q_SLOTS:
    void newDatabaseHasTheSixTreatments()
    {
        test::TempDatabase t;
        // Order and spelling count, as the lists are compared whole. "--" marks a treatment
        // without a fixed price.
        const QList<QStringList> expected{
            {"Blood Test", "200"}, {"Urine Test", "150"},  {"X_Ray", "500"},
            {"Scaning", "3000"},   {"SonoGraphy", "1200"}, {"Daily", "--"},
        };
        QCOMPARE(prices(t), expected);
        // The other tables start empty.
        for (const char *table : {"AInt", "TestTransaction", "TreatBill", "FinalBill"})
            QVERIFY2(test::tableRows(t.db(), QLatin1String(table)).isEmpty(), table);
    }

    void existingPriceListIsKept_data()
    {
        QTest::addColumn<bool>("emptyIt");
        QTest::addRow("changed list") << false;
        QTest::addRow("emptied list") << true;
    }
    void existingPriceListIsKept()
    {
        QFETCH(bool, emptyIt);
        test::TempDatabase t;
        {
            // The block ends the query before the file is reopened, so none is left on the old
            // connection.
            QSqlQuery q(t.db().connection());
            QVERIFY(q.exec(QStringLiteral("DELETE FROM TestDescription")));
        }
        if (!emptyIt)
            t.insert(QStringLiteral("TestDescription"),
                     {{QStringLiteral("Treatment"), QStringLiteral("X_Ray")},
                      {QStringLiteral("Charge"), QStringLiteral("650")}});
        const QList<QStringList> before = prices(t);
        // An emptied list must stay empty, so an empty table alone must not bring the starting
        // prices back.
        t.reopen();
        QCOMPARE(prices(t), before);
        // A second time, in case the first reopening left something that changes the next.
        t.reopen();
        QCOMPARE(prices(t), before);
    }
};

QTEST_GUILESS_MAIN(StartingPricesTest)
#include "tst_startingprices.moc"
