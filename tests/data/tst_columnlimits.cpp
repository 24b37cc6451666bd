// What each column holds: the table of limits covers the schema, a write
// refuses a value its column cannot hold and leaves the file as it was, an
// edit that leaves a longer value alone keeps it, and views show such a
// value cut.
#include "data/columnlimits.h"
#include "data/recordset.h"
#include "data/recordsetmodel.h"
#include "data/schema.h"

#include "../support/tempdatabase.h"

#include <QTest>

using namespace wardlyn;

// Runs column limits through the layers that apply them: the lookup, the record set's write, the
// cutting function and the grid model. Each test that needs a file makes its own TempDatabase, so
// no rows carry over from one test to the next. Writes go through a RecordSet in the order
// refresh, addNew or edit, setValue, update. What was stored is then read back from the table
// itself, not from the record set. Longer values are planted directly in the table, to show how
// reading and editing treat them.
class ColumnLimitsTest : public QObject
{
    Q_OBJECT

    // A new row of `table` with `value` in `column`, through a record set.
    static bool add(test::TempDatabase &t, const QString &table, const QString &column,
                    const QString &value, QString *error)
    {
        // When the refresh fails, *error is left as it was. A row that expects a refusal then
        // still fails, because the empty message does not name the column.
        data::RecordSet set(t.db(), table);
        if (!set.refresh())
            return false;
        set.addNew();
        set.setValue(column, value);
        // The message is copied out right after update(), as the record set ends with this
        // function.
        const bool stored = set.update();
        *error = set.lastError();
        return stored;
    }

private Q_SLOTS:
    void everyColumnOfTheSchemaHasALimit()
    {
        for (const data::Table &table : data::tables()) {
            for (const data::Column &column : table.columns) {
                const QString name = QLatin1String(column.name);
                // A column left out of the limits would give 0, as the lookup of NoSuchColumn
                // below does, and so fall under the 3 asked for here. The message names table and
                // column, since one loop covers the whole schema.
                QVERIFY2(data::characterLimit(table, name) >= 3,
                         qPrintable(QLatin1String(table.name) + QLatin1Char('.') + name));
            }
        }
        QCOMPARE(data::characterLimit(*data::findTable(QStringLiteral("AInt")),
                                      QStringLiteral("NoSuchColumn")),
                 0);
    }

    void writeRefusesWhatTheColumnCannotHold_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("stored");
        const QString a = QStringLiteral("a");
        // The rows with 60 and 61 characters fix the limit from both sides: a limit of 59 fails
        // the first, one of 61 fails the second.
        QTest::addRow("a name at its limit") << "AInt"
                                             << "Name" << a.repeated(60) << true;
        QTest::addRow("a name one longer") << "AInt"
                                           << "Name" << a.repeated(61) << false;
        QTest::addRow("an address at its limit") << "AInt"
                                                 << "Address" << a.repeated(300) << true;
        // Far over the limit, so that an error quoting the value would break the bound of 200
        // characters on the message.
        QTest::addRow("an address of 300,000") << "AInt"
                                               << "Address" << a.repeated(300000) << false;
        QTest::addRow("a cause one longer") << "TestTransaction"
                                            << "Cause" << a.repeated(201) << false;
        QTest::addRow("a discharge status") << "AInt"
                                            << "DischargeStatus" << a.repeated(1000) << true;
        QTest::addRow("a contact's address") << "Contact"
                                             << "ADDRESS" << a.repeated(301) << false;
        // A day rate is digits: any other text reads as another rate.
        QTest::addRow("a rate of digits") << "Availability"
                                          << "Charge"
                                          << "1000" << true;
        QTest::addRow("a rate with a separator") << "Availability"
                                                 << "Charge"
                                                 << "1,000" << false;
        QTest::addRow("a rate with a currency") << "Availability"
                                                << "Charge"
                                                << "Rs 500" << false;
        // The sign is refused for this column only as a day rate; the same -500 is accepted as a
        // TestTransaction balance further down.
        QTest::addRow("a negative rate") << "Availability"
                                         << "Charge"
                                         << "-500" << false;
        QTest::addRow("a rate with a fraction") << "Availability"
                                                << "Charge"
                                                << "120.5" << false;
        // All digits, so the check on characters lets it through and the length alone must refuse
        // it.
        QTest::addRow("a rate of eight digits") << "Availability"
                                                << "Charge"
                                                << "12345678" << false;
        // Other amounts are written as the numeric reading gives them.
        QTest::addRow("a charge with a fraction") << "TransferIntimation"
                                                  << "Charge"
                                                  << "361.5" << true;
        QTest::addRow("a balance owed back") << "TestTransaction"
                                             << "Balance"
                                             << "-500" << true;
    }
    // The result of update() is not taken on trust: the table's row count must grow by one for a
    // stored value and stay the same for a refused one.
    void writeRefusesWhatTheColumnCannotHold()
    {
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(QString, value);
        QFETCH(bool, stored);
        test::TempDatabase t;
        const int before = int(test::tableRows(t.db(), table).size());
        QString error;
        QCOMPARE(add(t, table, column, value, &error), stored);
        QCOMPARE(test::tableRows(t.db(), table).size(), before + (stored ? 1 : 0));
        if (!stored) {
            // In words, naming the column, without the value's bulk.
            QVERIFY2(error.contains(column) && error.contains(QLatin1String("nothing was saved")),
                     qPrintable(error));
            QVERIFY(error.size() < 200);
        }
    }

    // Another program wrote longer values than the columns hold. An edit of
    // other columns stores and keeps them whole; an edit of one of them is
    // held to its limit.
    void anEditKeepsALongerValueItLeavesAlone()
    {
        test::TempDatabase t;
        // A thousand times the 300 characters an AInt address may have, so the edit below meets a
        // value that a fresh write would refuse.
        const QString address(300000, QLatin1Char('x'));
        t.insert(QStringLiteral("AInt"), {{QStringLiteral("PatientID"), QStringLiteral("1")},
                                          {QStringLiteral("Address"), address},
                                          {QStringLiteral("Age"), QStringLiteral("40")}});
        data::RecordSet set(t.db(), QStringLiteral("AInt"));
        QVERIFY(set.refresh());
        QVERIFY(set.edit());
        set.setValue(QStringLiteral("Age"), QStringLiteral("41"));
        QVERIFY2(set.update(), qPrintable(set.lastError()));
        QList<QStringList> rows = test::tableRows(t.db(), QStringLiteral("AInt"));
        // tableRows gives each row as a plain list, so a column is found by its position in the
        // schema.
        const int age = data::findTable(QStringLiteral("AInt"))->position(QStringLiteral("Age"));
        const int at = data::findTable(QStringLiteral("AInt"))->position(QStringLiteral("Address"));
        QCOMPARE(rows.first().at(age), QStringLiteral("41"));
        // Compared whole: an edit that wrote back a cut address would pass the check on Age and
        // lose data here.
        QCOMPARE(rows.first().at(at), address);

        QVERIFY(set.edit());
        // One character more makes the address a changed value, so it is now held to its limit
        // though the old one was already too long.
        set.setValue(QStringLiteral("Address"), address + QLatin1Char('y'));
        QVERIFY(!set.update());
        QVERIFY(set.lastError().contains(QLatin1String("Address")));
        // The refused edit is dropped before the table is read again, and the address must still
        // be the one first planted.
        set.cancelUpdate();
        rows = test::tableRows(t.db(), QStringLiteral("AInt"));
        QCOMPARE(rows.first().at(at), address);
    }

    void cutForShowing_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("shown");
        // The mark takes one place and counts towards the limit, so a cut text keeps at most limit
        // - 1 units of the original.
        const QString mark(QChar(data::kCutMark));
        QTest::addRow("fits") << "Ravi" << 4 << "Ravi";
        // Ten characters against a limit of 9: eight are kept and the mark makes nine.
        QTest::addRow("one over") << "Ravi Kumar" << 9 << QString("Ravi Kum" + mark);
        // A limit of 0 means no limit, the same value the lookup gives for a column it does not
        // know.
        QTest::addRow("no limit") << "Ravi Kumar" << 0 << "Ravi Kumar";
        // A character of two code units is not split by the cut.
        QTest::addRow("a character of two units at the cut")
            << QString("ab" + QString::fromUtf8("\xF0\x9F\x98\x80") + "cd") << 4
            << QString("ab" + mark);
    }
    void cutForShowing()
    {
        QFETCH(QString, text);
        QFETCH(int, limit);
        QFETCH(QString, shown);
        QCOMPARE(data::cutForShowing(text, limit), shown);
        // At most the limit, not exactly: "ab", a two-unit character and "cd" at limit 4 leave
        // room for three units, but the third is half a character, so "ab" and the mark make 3.
        // With limit 0 the bound is the text's own length.
        QVERIFY(data::cutForShowing(text, limit).size() <= (limit > 0 ? limit : text.size()));
    }

    // A grid cell never holds more of a value than its column holds.
    void theGridShowsALongerValueCut()
    {
        test::TempDatabase t;
        t.insert(QStringLiteral("TestTransaction"),
                 {{QStringLiteral("PatientID"), QStringLiteral("1")},
                  {QStringLiteral("Cause"), QString(300000, QLatin1Char('c'))}});
        data::RecordSet set(t.db(), QStringLiteral("TestTransaction"));
        QVERIFY(set.refresh());
        data::RecordSetModel model(&set);
        const int cause = set.table().position(QStringLiteral("Cause"));
        const QString shown = model.data(model.index(0, cause)).toString();
        // Of the 300,000 characters, 199 and the mark are left.
        QCOMPARE(shown.size(), 200);
        QCOMPARE(shown.back(), QChar(data::kCutMark));
        // The tooltip is held to the same bound, as it would otherwise bring the whole value back
        // into view.
        QVERIFY(model.data(model.index(0, cause), Qt::ToolTipRole).toString().size() <= 200);
        // A value within its limit passes through unchanged, without a mark.
        QCOMPARE(model.data(model.index(0, set.table().position(QStringLiteral("PatientID"))))
                     .toString(),
                 QStringLiteral("1"));
    }
};

// Only a core application is needed: the model is asked for its data directly and no view is made.
QTEST_GUILESS_MAIN(ColumnLimitsTest)
#include "tst_columnlimits.moc"
