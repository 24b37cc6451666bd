// Record sets: windows onto one table, shared by every screen.
#include "data/database.h"
#include "data/recordset.h"
#include "data/schema.h"

#include "../support/tempdatabase.h"

#include <QSignalSpy>
#include <QTest>

#include <stdexcept>

using namespace wardlyn;
using namespace wardlyn::data;

namespace {

// A small bed register: codes, numbers and flags as the desk keeps them.
void fillBeds(test::TempDatabase &t)
{
    // Insertion order is stored order, and BedNo counts along with it, so an expected list such as
    // 1, 2, 4, 6 names both the AGA beds and their order. FALSE is spelled three ways on purpose,
    // and the ALB and ICU rows are the only ones with a Charge other than 100. Many expected
    // values below depend on these rows, so a change here reaches most tests.
    const char *rows[][4] = {
        {"AGA", "1", "FALSE", "100"}, {"AGA", "2", "TRUE", "100"},  {"ALB", "3", "False", "150"},
        {"AGA", "4", "false", "100"}, {"ICU", "5", "FALSE", "900"}, {"AGA", "6", "TRUE", "100"},
    };
    // Wards gets just the first letter of the code, so AGA and ALB both belong to ward A and ICU
    // to ward I.
    for (const auto &r : rows)
        t.insert(QStringLiteral("Availability"),
                 {{QStringLiteral("Wards"), QString(QLatin1Char(r[0][0]))},
                  {QStringLiteral("BedCode"), QLatin1String(r[0])},
                  {QStringLiteral("BedNo"), QLatin1String(r[1])},
                  {QStringLiteral("Reserved"), QLatin1String(r[2])},
                  {QStringLiteral("Charge"), QLatin1String(r[3])}});
}

// Starts with moveFirst, so the result does not depend on where the set stood. It ends past the
// last row: a caller that needs a current row afterwards has to move or find again.
QStringList walk(RecordSet &set, const QString &column)
{
    QStringList out;
    for (set.moveFirst(); !set.isEof(); set.moveNext())
        out << set.text(column);
    return out;
}

// Collects one column over the matches of findFirst and findNext. The set is left on the last hit
// with noMatch true, since the walk ends on a findNext that fails; if nothing matches, the list is
// empty.
QStringList findAll(RecordSet &set, const Conditions &criterion, const QString &column)
{
    QStringList out;
    if (!set.findFirst(criterion))
        return out;
    // findFirst already stands on a hit, so its value has to be taken before the first findNext; a
    // plain while loop would lose the first match.
    do
        out << set.text(column);
    while (set.findNext(criterion));
    return out;
}

} // namespace

// Qt Test runs each private slot as a test and calls it once for each row of the slot with the
// same name and _data. Each test builds its own TempDatabase and fills it itself, so tests share
// no rows and can run alone or in another order.
class RecordSetTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // A name the schema lacks is a fault of the program's code: it stops
    // the step in every build, before anything is read or written.
    void namesTheSchemaLacks()
    {
        // The database is declared before the sets that refer to it, here and in the other tests.
        // Locals are destroyed in reverse order, so the sets go first and do not outlive what they
        // read from.
        test::TempDatabase t;
        RecordSet beds(t.db(), QStringLiteral("Availability"));
        QVERIFY_THROWS_EXCEPTION(std::logic_error, beds.setSource(QStringLiteral("Beds")));
        // The failed setSource must leave the set usable: the calls that follow still work on
        // Availability, the table given to the constructor.
        beds.refresh();
        beds.addNew();
        QVERIFY_THROWS_EXCEPTION(std::logic_error,
                                 beds.setValue(QStringLiteral("NoSuch"), QStringLiteral("1")));
        // The column name inside a Numbering is checked against the schema as well, just like one
        // passed to setValue.
        QVERIFY_THROWS_EXCEPTION(std::logic_error,
                                 beds.setNumbering(Numbering{QStringLiteral("Number"), {}, 1}));
        beds.cancelUpdate();
        // The count is read from the file and not from the set, so it shows that neither the
        // failed calls nor the cancelled row left anything behind.
        QCOMPARE(t.column(QStringLiteral("SELECT count(*) FROM Availability")),
                 QStringList{QStringLiteral("0")});
    }

    void refreshShowsTheFirstRowOfTheSource()
    {
        test::TempDatabase t;
        fillBeds(t);
        RecordSet beds(t.db(), QStringLiteral("Availability"));
        // The code is asked for in small letters while the rows hold AGA, so the source condition
        // has to ignore case for anything to be found.
        beds.setSource(QStringLiteral("Availability"),
                       {{QStringLiteral("BedCode"), QStringLiteral("aga")}});
        // The spy counts from its creation, so it is set up after setSource and right before the
        // refresh it measures.
        QSignalSpy refreshed(&beds, &RecordSet::refreshed);
        QVERIFY(beds.refresh());
        QCOMPARE(refreshed.size(), 1);
        QVERIFY(!beds.isBof() && !beds.isEof());
        QCOMPARE(beds.text(QStringLiteral("BedNo")), QStringLiteral("1"));
        // rowCount counts the rows of the source, not of the table: four of the six beds have the
        // code AGA.
        QCOMPARE(beds.rowCount(), 4);
        QCOMPARE(walk(beds, QStringLiteral("BedNo")), (QStringList{"1", "2", "4", "6"}));
    }

    void emptySetMovesDoNothing()
    {
        test::TempDatabase t;
        RecordSet contacts(t.db(), QStringLiteral("Contact"));
        contacts.refresh();
        // Both flags together mean that the set has no rows at all; with rows in the set, at most
        // one of them is true.
        QVERIFY(contacts.isBof() && contacts.isEof());
        QCOMPARE(contacts.rowCount(), 0);
        // With no row to go to, the four moves must neither fail nor clear one of the two flags,
        // which the checks after them show.
        contacts.moveNext();
        contacts.movePrevious();
        contacts.moveLast();
        contacts.moveFirst();
        QVERIFY(contacts.isBof() && contacts.isEof());
        QVERIFY(!contacts.hasCurrent());
        // Without a current row a read gives a null value instead of throwing: NAME is a column
        // the schema knows, so this is no fault of the program's code.
        QVERIFY(contacts.value(QStringLiteral("NAME")).isNull());
        // edit and remove need a current row and report its absence by returning false.
        QVERIFY(!contacts.edit());
        QVERIFY(!contacts.remove());
    }

    void movesSetBeforeFirstAndAfterLast()
    {
        test::TempDatabase t;
        fillBeds(t);
        RecordSet beds(t.db(), QStringLiteral("Availability"));
        beds.refresh();
        beds.moveLast();
        QCOMPARE(beds.text(QStringLiteral("BedNo")), QStringLiteral("6"));
        // The place after the last row is a position of its own: isEof is true and no row is
        // current, but isBof stays false because the set has rows.
        beds.moveNext();
        QVERIFY(beds.isEof() && !beds.isBof());
        QVERIFY(!beds.hasCurrent());
        // One step back from past the end lands on the last row, bed 6, and not on the one before
        // it. Stepping forward from before the first row mirrors this and lands on bed 1.
        beds.movePrevious();
        QCOMPARE(beds.text(QStringLiteral("BedNo")), QStringLiteral("6"));
        beds.moveFirst();
        beds.movePrevious();
        QVERIFY(beds.isBof() && !beds.isEof());
        beds.moveNext();
        QCOMPARE(beds.text(QStringLiteral("BedNo")), QStringLiteral("1"));
    }

    void conditionsIgnoreLetterCase_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("beds");
        // Beds 1, 3, 4 and 5 hold FALSE, False, false and FALSE. The expected lists are bed
        // numbers in stored order.
        QTest::addRow("every spelling of FALSE") << "Reserved"
                                                 << "FALSE" << QStringList{"1", "3", "4", "5"};
        QTest::addRow("asked in mixed case") << "Reserved"
                                             << "False" << QStringList{"1", "3", "4", "5"};
        QTest::addRow("code in small letters") << "BedCode"
                                               << "icu" << QStringList{"5"};
        QTest::addRow("no such value") << "BedCode"
                                       << "DCC" << QStringList{};
        // AG begins four of the stored codes, yet a condition compares the whole value, so no row
        // is expected.
        QTest::addRow("prefix is not a match") << "BedCode"
                                               << "AG" << QStringList{};
    }
    void conditionsIgnoreLetterCase()
    {
        QFETCH(QString, column);
        QFETCH(QString, value);
        QFETCH(QStringList, beds);
        test::TempDatabase t;
        fillBeds(t);
        RecordSet set(t.db(), QStringLiteral("Availability"));
        set.setSource(QStringLiteral("Availability"), {{column, value}});
        set.refresh();
        // The count and the walk are checked separately, since a count that is right does not show
        // that the moves visit the same rows.
        QCOMPARE(set.rowCount(), int(beds.size()));
        QCOMPARE(walk(set, QStringLiteral("BedNo")), beds);
    }

    void textOutsideAsciiComparesWithoutCase()
    {
        test::TempDatabase t;
        // Accented Latin, Cyrillic and Greek names: a comparison that folds only the letters A to
        // Z would miss each of them when asked in the other case.
        for (const char *name : {"ÉCOLE DE SANTÉ", "Больница №1", "Άγιος Σάββας"})
            t.insert(QStringLiteral("Contact"),
                     {{QStringLiteral("NAME"), QString::fromUtf8(name)},
                      {QStringLiteral("CATAGORY"), QStringLiteral("HOSPITALS")}});
        RecordSet contacts(t.db(), QStringLiteral("Contact"));
        contacts.refresh();
        for (const char *asked : {"école de santé", "БОЛЬНИЦА №1", "άγιος σάββας"}) {
            // The name asked for is passed as the failure message, so a failing run tells which
            // script was missed.
            QVERIFY2(contacts.findFirst({{QStringLiteral("NAME"), QString::fromUtf8(asked)}}),
                     asked);
        }
        // Only case is ignored, not accents: E and É stay different letters, so the plain spelling
        // must not find the stored name.
        QVERIFY(!contacts.findFirst({{QStringLiteral("NAME"), QStringLiteral("ECOLE DE SANTE")}}));
    }

    void valuesWithQuotesAreOnlyValues_data()
    {
        QTest::addColumn<QString>("name");
        // Each name has characters that mean something in SQL. They must be stored and found as
        // plain text, letter for letter.
        QTest::addRow("apostrophe") << "St. Mary's";
        QTest::addRow("quote injection") << "x' OR '1'='1";
        QTest::addRow("double quotes") << "The \"Care\" Centre";
        QTest::addRow("statement injection") << "a'); DROP TABLE Contact; --";
    }
    void valuesWithQuotesAreOnlyValues()
    {
        QFETCH(QString, name);
        test::TempDatabase t;
        // A second row with another name is what makes a wrong match visible: a condition that
        // came out true for every row would list Other as well.
        t.insert(QStringLiteral("Contact"), {{QStringLiteral("NAME"), QStringLiteral("Other")}});
        RecordSet contacts(t.db(), QStringLiteral("Contact"));
        contacts.refresh();
        contacts.addNew();
        contacts.setValue(QStringLiteral("NAME"), name);
        // The name passes through both paths, first as a value to be written here and then as a
        // condition in the find below.
        QVERIFY2(contacts.update(), qPrintable(contacts.lastError()));
        contacts.refresh();
        QCOMPARE(findAll(contacts, {{QStringLiteral("NAME"), name}}, QStringLiteral("NAME")),
                 QStringList{name});
        // Two rows are the one inserted at the start and the one added through the set. The query
        // also needs the Contact table to be there still.
        QCOMPARE(t.column(QStringLiteral("SELECT count(*) FROM Contact")), QStringList{"2"});
    }

    void findFirstAndNextWalkTheMatchesInStoredOrder()
    {
        test::TempDatabase t;
        fillBeds(t);
        RecordSet beds(t.db(), QStringLiteral("Availability"));
        beds.refresh();
        // Conditions are joined by AND: of the AGA beds 1, 2, 4 and 6 only 1 and 4 are not
        // reserved, the latter stored as false in small letters.
        const Conditions vacantAga{{QStringLiteral("BedCode"), QStringLiteral("AGA")},
                                   {QStringLiteral("Reserved"), QStringLiteral("False")}};
        QCOMPARE(findAll(beds, vacantAga, QStringLiteral("BedNo")), (QStringList{"1", "4"}));
        // The miss leaves the current row on the last hit.
        QVERIFY(beds.noMatch());
        QCOMPARE(beds.text(QStringLiteral("BedNo")), QStringLiteral("4"));
        // findFirst searches from the top of the source and not from the current row: the set
        // stands on bed 4, and the hit is bed 1. It also clears noMatch.
        QVERIFY(beds.findFirst(vacantAga));
        QVERIFY(!beds.noMatch());
        QCOMPARE(beds.text(QStringLiteral("BedNo")), QStringLiteral("1"));
        // A findFirst that misses behaves like a findNext that misses: noMatch is set and bed 1
        // stays current, so callers have to test the result before they read the row.
        QVERIFY(!beds.findFirst({{QStringLiteral("BedCode"), QStringLiteral("DGA")}}));
        QVERIFY(beds.noMatch());
        QCOMPARE(beds.text(QStringLiteral("BedNo")), QStringLiteral("1"));
    }

    void findsStayInsideTheSource()
    {
        test::TempDatabase t;
        fillBeds(t);
        RecordSet aga(t.db(), QStringLiteral("Availability"));
        aga.setSource(QStringLiteral("Availability"),
                      {{QStringLiteral("BedCode"), QStringLiteral("AGA")}});
        aga.refresh();
        // Bed 5 is in the table but has the code ICU, so a set narrowed to AGA must not find it.
        QVERIFY(!aga.findFirst({{QStringLiteral("BedNo"), QStringLiteral("5")}}));
        QCOMPARE(findAll(aga, {{QStringLiteral("Reserved"), QStringLiteral("TRUE")}},
                         QStringLiteral("BedNo")),
                 (QStringList{"2", "6"}));
    }

    void valueByPositionMatchesValueByName_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("column");
        // The rows pin the column positions in the schema: code that reads by number, such as
        // text(2) for BedNo, takes the wrong column if a table's columns are reordered.
        QTest::addRow("bed number") << "Availability" << 2 << "BedNo";
        QTest::addRow("bed rate") << "Availability" << 4 << "Charge";
        QTest::addRow("patient id") << "AInt" << 1 << "PatientID";
        QTest::addRow("entry type") << "AInt" << 4 << "EntryType";
        QTest::addRow("to bed code") << "TransferIntimation" << 5 << "ToBedCode";
        QTest::addRow("to bed number") << "TransferIntimation" << 6 << "ToBedNo";
        QTest::addRow("move charge") << "TransferIntimation" << 7 << "Charge";
        QTest::addRow("treatment") << "TestTransaction" << 2 << "Treatment";
        QTest::addRow("test charge") << "TestTransaction" << 4 << "Charge";
        QTest::addRow("received") << "TestTransaction" << 5 << "Received";
        QTest::addRow("balance") << "TestTransaction" << 6 << "Balance";
        QTest::addRow("price") << "TestDescription" << 1 << "Charge";
        QTest::addRow("contact name") << "Contact" << 4 << "NAME";
    }
    void valueByPositionMatchesValueByName()
    {
        QFETCH(QString, table);
        QFETCH(int, position);
        QFETCH(QString, column);
        test::TempDatabase t;
        // Every column gets a value of its own so a wrong position shows.
        QVariantMap row;
        // BedNo, for example, gets the text value of BedNo. The row is built from the schema's own
        // column names, so a column added there is filled as well.
        for (const QString &c : findTable(table)->columnNames())
            row.insert(c, QStringLiteral("value of ") + c);
        t.insert(table, row);
        RecordSet set(t.db(), table);
        set.refresh();
        // A new file already holds the starting price list: the row is the last.
        set.moveLast();
        // The first check ties the position to the expected column, and the second shows that
        // reading by name gives the same value.
        QCOMPARE(set.text(position), QStringLiteral("value of ") + column);
        QCOMPARE(set.text(position), set.text(column));
    }

    void addWriteKeepsTheNewRowCurrent()
    {
        test::TempDatabase t;
        fillBeds(t);
        RecordSet beds(t.db(), QStringLiteral("Availability"));
        beds.refresh();
        // The set is put on a filled row first, so that the empty BedCode below shows the new row
        // starting blank and not as a copy of bed 6.
        beds.moveLast();
        beds.addNew();
        QCOMPARE(beds.editMode(), RecordSet::EditMode::Adding);
        QVERIFY(beds.text(QStringLiteral("BedCode")).isEmpty());
        // The pending row is not counted: count + 1 numbers it.
        QCOMPARE(beds.rowCount(), 6);
        // Six rows are stored, so the new bed gets the number 7. This works after addNew as well
        // as before it.
        beds.setValue(QStringLiteral("BedNo"), QString::number(beds.rowCount() + 1));
        beds.setValue(QStringLiteral("BedCode"), QStringLiteral("BLC"));
        beds.setValue(QStringLiteral("Reserved"), QStringLiteral("FALSE"));
        QVERIFY(beds.update());
        QCOMPARE(beds.editMode(), RecordSet::EditMode::None);
        // After the write the set stands on the new row without a refresh or a find, and rowCount
        // has gone from 6 to 7.
        QCOMPARE(beds.text(QStringLiteral("BedNo")), QStringLiteral("7"));
        QCOMPARE(beds.rowCount(), 7);
        // The new row is the last of the set, so a single step leads past the end.
        beds.moveNext();
        QVERIFY(beds.isEof());
        // The file is queried directly, so the check does not rest on values the set may still
        // hold from the write.
        QCOMPARE(t.column(QStringLiteral("SELECT BedCode FROM Availability WHERE BedNo = '7'")),
                 QStringList{"BLC"});
    }

    void cancelDropsThePendingRow()
    {
        test::TempDatabase t;
        fillBeds(t);
        RecordSet beds(t.db(), QStringLiteral("Availability"));
        beds.refresh();
        // The set stands on bed 2 before addNew, so the check after the cancel shows a return to
        // that row and not to the first one.
        beds.moveNext();
        beds.addNew();
        beds.setValue(QStringLiteral("BedCode"), QStringLiteral("CGA"));
        beds.cancelUpdate();
        QCOMPARE(beds.text(QStringLiteral("BedNo")), QStringLiteral("2"));
        QVERIFY(beds.edit());
        beds.setValue(QStringLiteral("Charge"), QStringLiteral("999"));
        // Reads show a pending change before it is written, while the file still holds 100;
        // cancelUpdate makes the stored value visible again.
        QCOMPARE(beds.text(QStringLiteral("Charge")), QStringLiteral("999"));
        beds.cancelUpdate();
        QCOMPARE(beds.text(QStringLiteral("Charge")), QStringLiteral("100"));
        // Both cancelled steps are checked in the file: six rows mean no bed was added, and the
        // Charge of 100 means the 999 was not written.
        QCOMPARE(t.column(QStringLiteral("SELECT count(*) FROM Availability")), QStringList{"6"});
        QCOMPARE(t.column(QStringLiteral("SELECT Charge FROM Availability WHERE BedNo = '2'")),
                 QStringList{"100"});
    }

    void refreshAndMovesDropPendingChanges()
    {
        test::TempDatabase t;
        fillBeds(t);
        RecordSet beds(t.db(), QStringLiteral("Availability"));
        beds.refresh();
        QVERIFY(beds.edit());
        beds.setValue(QStringLiteral("Charge"), QStringLiteral("1"));
        // A move ends the edit without writing it, so a caller that wants to keep a change has to
        // call update before it moves.
        beds.moveNext();
        QCOMPARE(beds.editMode(), RecordSet::EditMode::None);
        beds.addNew();
        // A pending new row is dropped in the same way by a refresh, which leaves the count at six
        // below.
        beds.refresh();
        QCOMPARE(beds.editMode(), RecordSet::EditMode::None);
        QCOMPARE(t.column(QStringLiteral("SELECT Charge FROM Availability WHERE BedNo = '1'")),
                 QStringList{"100"});
        QCOMPARE(beds.rowCount(), 6);
    }

    void refreshReadsTheColumnsItWasNotAskedFor_data()
    {
        QTest::addColumn<bool>("later");
        QTest::newRow("refresh") << false;
        QTest::newRow("refreshLater") << true;
    }

    // A refresh reads only the columns already asked for (refreshLater none
    // at all); every other column still comes from the file, an edit
    // writes the whole row as the file holds it, and the walk is the same.
    void refreshReadsTheColumnsItWasNotAskedFor()
    {
        QFETCH(bool, later);
        test::TempDatabase t;
        fillBeds(t);
        RecordSet beds(t.db(), QStringLiteral("Availability"));
        beds.setSource(QStringLiteral("Availability"),
                       {{QStringLiteral("BedCode"), QStringLiteral("aga")}});
        QVERIFY(beds.refresh());
        // This read makes BedNo a column that was asked for. Charge and Reserved have not been
        // read yet, so after the next refresh they have to be fetched when they are needed.
        QCOMPARE(beds.text(QStringLiteral("BedNo")), QStringLiteral("1"));
        t.column(QStringLiteral("UPDATE Availability SET Charge = '120' WHERE BedNo = '1'"));
        // The UPDATE ran past the record sets, so the write to the table is reported to the
        // database by hand before the set reads again.
        t.db().noteWrite(QStringLiteral("Availability"));
        QVERIFY(later ? beds.refreshLater() : beds.refresh());
        // Even after refreshLater, which puts the reading off, the set has to answer at once
        // whether it has a current row.
        QVERIFY(beds.hasCurrent());
        QCOMPARE(beds.text(QStringLiteral("BedNo")), QStringLiteral("1"));
        QCOMPARE(beds.text(QStringLiteral("Charge")), QStringLiteral("120"));
        QCOMPARE(beds.text(QStringLiteral("Reserved")), QStringLiteral("FALSE"));
        QVERIFY(beds.edit());
        // Only Charge is set. Reserved must keep its stored value through the update although the
        // caller did not supply it.
        beds.setValue(QStringLiteral("Charge"), QStringLiteral("130"));
        QVERIFY(beds.update());
        // The two columns are joined into one string, so 130FALSE proves both at once: the new
        // Charge and the Reserved that was left alone.
        QCOMPARE(t.column(QStringLiteral("SELECT Charge || Reserved FROM Availability WHERE "
                                         "BedNo = '1'")),
                 QStringList{"130FALSE"});
        QCOMPARE(walk(beds, QStringLiteral("BedNo")), (QStringList{"1", "2", "4", "6"}));
    }

    void twoSetsOverOneTableSeeEachOthersWrites()
    {
        test::TempDatabase t;
        fillBeds(t);
        RecordSet admission(t.db(), QStringLiteral("Availability"));
        RecordSet reservation(t.db(), QStringLiteral("Availability"));
        admission.setSource(QStringLiteral("Availability"),
                            {{QStringLiteral("BedCode"), QStringLiteral("AGA")}});
        admission.refresh();
        // This set holds the single row of bed 1, which is also the first of the four rows in the
        // other set.
        reservation.setSource(QStringLiteral("Availability"),
                              {{QStringLiteral("BedCode"), QStringLiteral("AGA")},
                               {QStringLiteral("BedNo"), QStringLiteral("1")}});
        reservation.refresh();
        // The value is read once before the write, so that the check after it would catch a set
        // that goes on showing a value it read earlier.
        QCOMPARE(admission.text(QStringLiteral("Reserved")), QStringLiteral("FALSE"));

        // A write to a row the other set holds shows at once.
        QVERIFY(reservation.edit());
        reservation.setValue(QStringLiteral("Reserved"), QStringLiteral("TRUE"));
        QVERIFY(reservation.update());
        QCOMPARE(admission.text(QStringLiteral("Reserved")), QStringLiteral("TRUE"));
        // Finds must see the write too: bed 1 no longer matches FALSE, although the set has not
        // been refreshed since.
        QVERIFY(!admission.findFirst({{QStringLiteral("BedNo"), QStringLiteral("1")},
                                      {QStringLiteral("Reserved"), QStringLiteral("FALSE")}}));

        // A row added elsewhere joins at the next refresh, not before.
        RecordSet other(t.db(), QStringLiteral("Availability"));
        other.refresh();
        other.addNew();
        other.setValue(QStringLiteral("BedCode"), QStringLiteral("AGA"));
        other.setValue(QStringLiteral("BedNo"), QStringLiteral("7"));
        QVERIFY(other.update());
        // The table now holds five AGA beds, but the set keeps the four of its last refresh, and
        // count, find and moveLast all have to agree on that.
        QCOMPARE(admission.rowCount(), 4);
        QVERIFY(!admission.findFirst({{QStringLiteral("BedNo"), QStringLiteral("7")}}));
        admission.moveLast();
        QCOMPARE(admission.text(QStringLiteral("BedNo")), QStringLiteral("6"));
        // The refresh moves the bound up, and bed 7 then counts, 4 + 1 = 5, and can be found.
        admission.refresh();
        QCOMPARE(admission.rowCount(), 5);
        QVERIFY(admission.findFirst({{QStringLiteral("BedNo"), QStringLiteral("7")}}));
    }

    void deleteThenMoveOn()
    {
        test::TempDatabase t;
        for (const char *n : {"A", "B", "C"})
            t.insert(QStringLiteral("Contact"), {{QStringLiteral("NAME"), QLatin1String(n)}});
        RecordSet contacts(t.db(), QStringLiteral("Contact"));
        contacts.refresh();
        contacts.moveNext();
        // The set stands on B. Deleting it leaves no current row, but the set keeps its place
        // between A and C.
        QVERIFY(contacts.remove());
        QVERIFY(!contacts.hasCurrent());
        QVERIFY(contacts.value(QStringLiteral("NAME")).isNull());
        // From the place of the deleted B one step leads to C. A set that had moved on to C by
        // itself during remove would skip it here, which matters to loops that delete and then
        // step.
        contacts.moveNext();
        QCOMPARE(contacts.text(QStringLiteral("NAME")), QStringLiteral("C"));
        QVERIFY(contacts.remove());
        contacts.moveNext();
        QVERIFY(contacts.isEof());
        // C and B are both gone, so the step back from the end passes over both places and lands
        // on A.
        contacts.movePrevious();
        QCOMPARE(contacts.text(QStringLiteral("NAME")), QStringLiteral("A"));
        QVERIFY(contacts.remove());
        // With the last row deleted neither direction has anywhere to go, and the set ends up like
        // an empty one, both flags true and the count 0, without a refresh.
        contacts.moveNext();
        contacts.movePrevious();
        QVERIFY(contacts.isBof() && contacts.isEof());
        QCOMPARE(contacts.rowCount(), 0);
        QCOMPARE(t.column(QStringLiteral("SELECT count(*) FROM Contact")), QStringList{"0"});
    }

    void refusedWriteLeavesTheRowPending()
    {
        test::TempDatabase t;
        t.insert(QStringLiteral("TreatBill"), {{QStringLiteral("PatientID"), QStringLiteral("7")},
                                               {QStringLiteral("balance"), QStringLiteral("0")}});
        RecordSet bills(t.db(), QStringLiteral("TreatBill"));
        bills.refresh();
        // Kept for the comparison after the refused write: a write that did not happen must not
        // look like a change of the data.
        const quint64 version = t.db().dataVersion();
        bills.addNew();
        bills.setValue(QStringLiteral("PatientID"), QStringLiteral("7"));
        bills.setValue(QStringLiteral("balance"), QStringLiteral("500"));
        // The table already has a bill for patient 7 and refuses a second one. update reports this
        // by returning false, with the reason in lastError.
        QVERIFY(!bills.update());
        QVERIFY(!bills.lastError().isEmpty());
        // The set stays in Adding and keeps the typed values, so the entry can be corrected and
        // tried again without starting over.
        QCOMPARE(bills.editMode(), RecordSet::EditMode::Adding);
        QCOMPARE(bills.text(QStringLiteral("balance")), QStringLiteral("500"));
        QCOMPARE(t.db().dataVersion(), version);
        QCOMPARE(t.column(QStringLiteral("SELECT balance FROM TreatBill")), QStringList{"0"});
        // Another patient's bill is taken.
        bills.setValue(QStringLiteral("PatientID"), QStringLiteral("8"));
        // Only the PatientID was changed, so the same pending row goes through on the second
        // attempt without another addNew.
        QVERIFY(bills.update());
        QCOMPARE(t.column(QStringLiteral("SELECT PatientID FROM TreatBill")),
                 (QStringList{"7", "8"}));
    }

    void editOfARowDeletedElsewhereFails()
    {
        test::TempDatabase t;
        t.insert(QStringLiteral("Contact"), {{QStringLiteral("NAME"), QStringLiteral("A")}});
        RecordSet one(t.db(), QStringLiteral("Contact"));
        RecordSet two(t.db(), QStringLiteral("Contact"));
        one.refresh();
        two.refresh();
        // The edit begins while the row still exists, so its loss can only come to light when
        // update tries to write.
        QVERIFY(one.edit());
        QVERIFY(two.remove());
        one.setValue(QStringLiteral("NAME"), QStringLiteral("B"));
        // The update has to fail here. Reporting success would lose the change unnoticed, as there
        // is no row left to take it.
        QVERIFY(!one.update());
        QCOMPARE(one.editMode(), RecordSet::EditMode::Editing);
        // The count of 0 shows that the failed update did not put the deleted row back into the
        // table.
        QCOMPARE(t.column(QStringLiteral("SELECT count(*) FROM Contact")), QStringList{"0"});
    }

    void walksSeeWritesMadeBetweenTheirSteps()
    {
        test::TempDatabase t;
        fillBeds(t);
        RecordSet walker(t.db(), QStringLiteral("Availability"));
        RecordSet other(t.db(), QStringLiteral("Availability"));
        walker.refresh();
        other.refresh();
        const Conditions vacant{{QStringLiteral("Reserved"), QStringLiteral("FALSE")}};
        // At this moment beds 1, 3, 4 and 5 match. If the search reads ahead, it may already know
        // of 3 and 4, which the other set is about to change.
        QVERIFY(walker.findFirst(vacant));
        QCOMPARE(walker.text(QStringLiteral("BedNo")), QStringLiteral("1"));
        // Bed 3 is taken and bed 4 removed while the walk goes on.
        QVERIFY(other.findFirst({{QStringLiteral("BedNo"), QStringLiteral("3")}}));
        QVERIFY(other.edit());
        other.setValue(QStringLiteral("Reserved"), QStringLiteral("TRUE"));
        QVERIFY(other.update());
        QVERIFY(other.findFirst({{QStringLiteral("BedNo"), QStringLiteral("4")}}));
        QVERIFY(other.remove());
        // Bed 3 no longer matches and bed 4 is gone, so the next hit is bed 5. Both a changed row
        // and a deleted one have to be passed over.
        QVERIFY(walker.findNext(vacant));
        QCOMPARE(walker.text(QStringLiteral("BedNo")), QStringLiteral("5"));
        QVERIFY(!walker.findNext(vacant));

        walker.moveFirst();
        QStringList seen;
        for (; !walker.isEof(); walker.moveNext()) {
            seen << walker.text(QStringLiteral("BedNo"));
            // Bed 5 is deleted during the first step only, when the walker has read bed 1 and has
            // yet to reach it. With bed 4 gone already, the walk sees 1, 2, 3 and 6.
            if (seen.size() == 1) {
                QVERIFY(other.findFirst({{QStringLiteral("BedNo"), QStringLiteral("5")}}));
                QVERIFY(other.remove());
            }
        }
        QCOMPARE(seen, (QStringList{"1", "2", "3", "6"}));
    }

    void aFindWithAnotherCriterionIsNotAnsweredFromTheLastOne()
    {
        test::TempDatabase t;
        fillBeds(t);
        RecordSet beds(t.db(), QStringLiteral("Availability"));
        beds.refresh();
        QVERIFY(beds.findFirst({{QStringLiteral("BedCode"), QStringLiteral("AGA")}}));
        // The search starts behind the current row, bed 1, and uses the new criterion, so it finds
        // the ALB bed 3.
        QVERIFY(beds.findNext({{QStringLiteral("BedCode"), QStringLiteral("ALB")}}));
        QCOMPARE(beds.text(QStringLiteral("BedNo")), QStringLiteral("3"));
        // The hit is bed 4 and not bed 2: the search goes on from the current row, bed 3, and not
        // from the last AGA hit, bed 1.
        QVERIFY(beds.findNext({{QStringLiteral("BedCode"), QStringLiteral("AGA")}}));
        QCOMPARE(beds.text(QStringLiteral("BedNo")), QStringLiteral("4"));
        // The only ALB bed lies behind the current row. findNext does not start again from the
        // top, so this misses and bed 4 stays current.
        QVERIFY(!beds.findNext({{QStringLiteral("BedCode"), QStringLiteral("ALB")}}));
        QCOMPARE(beds.text(QStringLiteral("BedNo")), QStringLiteral("4"));
        // One more condition also makes another criterion. After bed 4 the only AGA bed marked
        // TRUE is bed 6.
        QVERIFY(beds.findNext({{QStringLiteral("BedCode"), QStringLiteral("AGA")},
                               {QStringLiteral("Reserved"), QStringLiteral("TRUE")}}));
        QCOMPARE(beds.text(QStringLiteral("BedNo")), QStringLiteral("6"));
    }

    void everyColumnIsRightAfterAWalkThatReadOne()
    {
        test::TempDatabase t;
        fillBeds(t);
        RecordSet beds(t.db(), QStringLiteral("Availability"));
        beds.refresh();
        // A walk that reads one column, then the other columns of where it ends.
        const Conditions aga{{QStringLiteral("BedCode"), QStringLiteral("AGA")}};
        QStringList numbers;
        // Reads BedNo by its position, and no other column, at each hit.
        for (bool hit = beds.findFirst(aga); hit; hit = beds.findNext(aga))
            numbers << beds.text(2);
        QCOMPARE(numbers, (QStringList{"1", "2", "4", "6"}));
        // The walk ends on bed 6. Its other columns must come from that same row, not from the row
        // where some earlier read took place.
        QCOMPARE(beds.text(QStringLiteral("Reserved")), QStringLiteral("TRUE"));
        QCOMPARE(beds.text(QStringLiteral("Charge")), QStringLiteral("100"));
        QCOMPARE(beds.text(QStringLiteral("Wards")), QStringLiteral("A"));
        beds.moveFirst();
        beds.moveNext();
        QCOMPARE(beds.text(QStringLiteral("BedCode")), QStringLiteral("AGA"));
        QCOMPARE(beds.text(QStringLiteral("Reserved")), QStringLiteral("TRUE"));
        beds.moveNext();
        QCOMPARE(beds.text(QStringLiteral("BedCode")), QStringLiteral("ALB"));
        QCOMPARE(beds.text(QStringLiteral("Charge")), QStringLiteral("150"));
        QVERIFY(beds.edit());
        // Reserved keeps the spelling it was stored with, False: case is ignored when comparing,
        // not when reading or writing.
        QCOMPARE(beds.text(QStringLiteral("Reserved")), QStringLiteral("False"));
        beds.setValue(QStringLiteral("Charge"), QStringLiteral("175"));
        QVERIFY(beds.update());
        // The joined string is A, ALB, 3, False and 175, one column after the other: only Charge
        // differs from the row as it was first stored.
        QCOMPARE(t.column(QStringLiteral("SELECT Wards || BedCode || BedNo || Reserved || Charge "
                                         "FROM Availability WHERE BedNo = '3'")),
                 QStringList{"AALB3False175"});
    }

    void patientIdsCountFromOne()
    {
        test::TempDatabase t;
        RecordSet admissions(t.db(), QStringLiteral("AInt"));
        admissions.refresh();
        QStringList ids;
        // There is no refresh inside the loop. The numbering works only because rowCount takes in
        // each written row at once: the first pass gives 0 + 1 = 1, the tenth 9 + 1 = 10.
        for (int i = 0; i < 10; ++i) {
            admissions.addNew();
            const QString id = QString::number(admissions.rowCount() + 1);
            admissions.setValue(QStringLiteral("PatientID"), id);
            QVERIFY(admissions.update());
            ids << id;
        }
        QCOMPARE(ids.first(), QStringLiteral("1"));
        QCOMPARE(ids.last(), QStringLiteral("10"));
        // Sorted by rowid, the file lists the rows as they were stored, which has to be the order
        // in which the ids were given out.
        QCOMPARE(t.column(QStringLiteral("SELECT PatientID FROM AInt ORDER BY rowid")), ids);
    }

    void refreshOnLastShowsTheLastRowOfTheSource_data()
    {
        QTest::addColumn<QString>("code"); // empty: the whole register
        QTest::addColumn<QString>("last");
        QTest::addColumn<QStringList>("backwards");
        QTest::addRow("code in small letters") << "aga"
                                               << "6" << QStringList{"6", "4", "2", "1"};
        QTest::addRow("one row of the code") << "ICU"
                                             << "5" << QStringList{"5"};
        // A code without rows has an empty text as its last bed number, and the test also uses
        // that to know that no row is expected.
        QTest::addRow("no row of the code") << "XYZ"
                                            << "" << QStringList{};
        QTest::addRow("whole register") << ""
                                        << "6" << QStringList{"6", "5", "4", "3", "2", "1"};
    }

    void refreshOnLastShowsTheLastRowOfTheSource()
    {
        QFETCH(QString, code);
        QFETCH(QString, last);
        QFETCH(QStringList, backwards);
        test::TempDatabase t;
        fillBeds(t);
        // An empty code stands for no condition at all. As a condition it would ask for beds whose
        // BedCode is empty.
        const Conditions source =
            code.isEmpty() ? Conditions{} : Conditions{{QStringLiteral("BedCode"), code}};
        RecordSet beds(t.db(), QStringLiteral("Availability"));
        beds.setSource(QStringLiteral("Availability"), source);
        QSignalSpy refreshed(&beds, &RecordSet::refreshed);
        QSignalSpy changed(&beds, &RecordSet::currentChanged);
        QVERIFY(beds.refreshOnLast());
        QCOMPARE(refreshed.size(), 1);
        // A single currentChanged means that the set goes straight to the last row; listeners are
        // not shown the first row on the way.
        QCOMPARE(changed.size(), 1);
        QCOMPARE(beds.hasCurrent(), !last.isEmpty());
        // Both flags are true just when the source has no rows, so the comparison covers the
        // filled and the empty case in one line.
        QCOMPARE(beds.isBof() && beds.isEof(), last.isEmpty());
        QCOMPARE(beds.text(QStringLiteral("BedNo")), last);
        QCOMPARE(beds.rowCount(), int(backwards.size()));

        QStringList walked;
        // The count above was taken at the end of the set, and the walk back has to find exactly
        // those rows. For an empty source isBof is true at once and the list stays empty.
        for (; !beds.isBof(); beds.movePrevious())
            walked << beds.text(QStringLiteral("BedNo"));
        QCOMPARE(walked, backwards);
        if (!last.isEmpty()) {
            // The walk left the set before the first row, so it is placed on the last one again.
            // One step from there has to lead past the end, which shows that no row lies beyond
            // it.
            QVERIFY(beds.refreshOnLast());
            beds.moveNext();
            QVERIFY(beds.isEof() && !beds.isBof());
        }
    }

    void refreshOnLastTakesRowsAddedSinceAndDropsPending()
    {
        test::TempDatabase t;
        fillBeds(t);
        RecordSet beds(t.db(), QStringLiteral("Availability"));
        beds.setSource(QStringLiteral("Availability"),
                       {{QStringLiteral("BedCode"), QStringLiteral("AGA")}});
        QVERIFY(beds.refreshOnLast());
        QCOMPARE(beds.text(QStringLiteral("BedNo")), QStringLiteral("6"));

        // A row added elsewhere is beyond the bound until the next refresh.
        RecordSet other(t.db(), QStringLiteral("Availability"));
        other.refresh();
        other.addNew();
        other.setValue(QStringLiteral("BedCode"), QStringLiteral("AGA"));
        other.setValue(QStringLiteral("BedNo"), QStringLiteral("7"));
        QVERIFY(other.update());
        beds.moveLast();
        QCOMPARE(beds.text(QStringLiteral("BedNo")), QStringLiteral("6"));
        QCOMPARE(beds.rowCount(), 4);
        beds.addNew();
        // Two things are checked at once: the pending row is dropped without being written, and
        // bed 7, added by the other set, becomes the current row.
        QVERIFY(beds.refreshOnLast());
        QCOMPARE(beds.editMode(), RecordSet::EditMode::None);
        QCOMPARE(beds.text(QStringLiteral("BedNo")), QStringLiteral("7"));
        QCOMPARE(beds.rowCount(), 5);

        // Other condition columns, then none, then another table.
        beds.setSource(QStringLiteral("Availability"),
                       {{QStringLiteral("BedCode"), QStringLiteral("AGA")},
                        {QStringLiteral("Reserved"), QStringLiteral("FALSE")}});
        // Bed 7 was added without a Reserved value and so does not match FALSE. That leaves beds 1
        // and 4, and 4 is the last.
        QVERIFY(beds.refreshOnLast());
        QCOMPARE(beds.text(QStringLiteral("BedNo")), QStringLiteral("4"));
        beds.setSource(QStringLiteral("Availability"));
        QVERIFY(beds.refreshOnLast());
        QCOMPARE(beds.text(QStringLiteral("BedNo")), QStringLiteral("7"));
        beds.setSource(QStringLiteral("Contact"));
        // An empty table is no failure: the call returns true, and hasCurrent tells that there is
        // no row.
        QVERIFY(beds.refreshOnLast());
        QVERIFY(!beds.hasCurrent());
        t.insert(QStringLiteral("Contact"),
                 {{QStringLiteral("NAME"), QStringLiteral("Ward desk")}});
        // The set was empty a moment ago, so this shows that the earlier result is not reused and
        // the new row becomes current.
        QVERIFY(beds.refreshOnLast());
        QCOMPARE(beds.text(QStringLiteral("NAME")), QStringLiteral("Ward desk"));
    }

    void refreshOnLastFollowsAnotherProgram()
    {
        test::TempDatabase t;
        fillBeds(t);
        QString error;
        // Opens the same data a second time to stand in for another program, with its own database
        // object instead of the one the first set uses.
        auto second = t.another(&error);
        QVERIFY2(second, qPrintable(error));
        RecordSet beds(t.db(), QStringLiteral("Availability"));
        beds.setSource(QStringLiteral("Availability"),
                       {{QStringLiteral("BedCode"), QStringLiteral("AGA")}});
        QVERIFY(beds.refreshOnLast());
        // Reads the Charge before the change, so that the set has an old value which it must not
        // go on showing.
        QCOMPARE(beds.text(QStringLiteral("Charge")), QStringLiteral("100"));

        // A change made by another program to the row shown reads at once.
        RecordSet elsewhere(*second, QStringLiteral("Availability"));
        elsewhere.setSource(QStringLiteral("Availability"),
                            {{QStringLiteral("BedNo"), QStringLiteral("6")}});
        QVERIFY(elsewhere.refresh());
        QVERIFY(elsewhere.edit());
        elsewhere.setValue(QStringLiteral("Charge"), QStringLiteral("120"));
        QVERIFY(elsewhere.update());
        // On a server, as soon as the server's notification of it arrives.
        QTRY_COMPARE(beds.text(QStringLiteral("Charge")), QStringLiteral("120"));

        // A row it adds is the last one at the next refresh.
        elsewhere.addNew();
        elsewhere.setValue(QStringLiteral("BedCode"), QStringLiteral("aga"));
        elsewhere.setValue(QStringLiteral("BedNo"), QStringLiteral("8"));
        QVERIFY(elsewhere.update());
        // The row was added as aga in small letters and still belongs to the source AGA, which
        // makes five rows with bed 8 as the last.
        QVERIFY(beds.refreshOnLast());
        QCOMPARE(beds.text(QStringLiteral("BedNo")), QStringLiteral("8"));
        QCOMPARE(beds.rowCount(), 5);
    }

    void refreshAndFindIsARefreshThenAFindFirst_data()
    {
        QTest::addColumn<QString>("sourceCode"); // the source's BedCode, empty: all beds
        QTest::addColumn<QString>("code");       // the criterion's
        QTest::addColumn<int>("matches");
        QTest::newRow("hit among the rows of the last refresh") << ""
                                                                << "aga" << 4;
        QTest::newRow("hit only among rows added since") << ""
                                                         << "NEW" << 1;
        // The count is bed 5 from the register plus the forty beds 10 to 49 added later, 41 in
        // all.
        QTest::newRow("more matches than one read ahead") << ""
                                                          << "ICU" << 41;
        // On a miss the refresh still counts: the set stands on the first row, just as after a
        // refresh whose findFirst found nothing.
        QTest::newRow("miss: the first row is current") << ""
                                                        << "XYZ" << 0;
        QTest::newRow("narrowed source") << "ICU"
                                         << "ICU" << 41;
        // The code exists in the table but not in the source, so it must be a miss even though
        // refreshAndFind could see such rows in the file.
        QTest::newRow("criterion outside the source") << "ICU"
                                                      << "AGA" << 0;
        QTest::newRow("empty source") << "NONE"
                                      << "AGA" << 0;
    }
    void refreshAndFindIsARefreshThenAFindFirst()
    {
        QFETCH(QString, sourceCode);
        QFETCH(QString, code);
        QFETCH(int, matches);
        test::TempDatabase t;
        fillBeds(t);
        const Conditions source = sourceCode.isEmpty()
                                      ? Conditions{}
                                      : Conditions{{QStringLiteral("BedCode"), sourceCode}};
        // One set takes the two steps, refresh and find, and the other the combined call. Each
        // result of the second is held against the first, so the two must start out alike.
        RecordSet reference(t.db(), QStringLiteral("Availability"));
        RecordSet combined(t.db(), QStringLiteral("Availability"));
        for (RecordSet *set : {&reference, &combined}) {
            set->setSource(QStringLiteral("Availability"), source);
            QVERIFY(set->refresh());
        }
        // Another program adds rows after both refreshes.
        QString error;
        auto second = t.another(&error);
        QVERIFY2(second, qPrintable(error));
        // Forty rows with the same code, so that the walk over the matches is long enough to need
        // more than one read.
        for (int bed = 10; bed < 50; ++bed)
            test::insertRow(*second, QStringLiteral("Availability"),
                            {{QStringLiteral("BedCode"), QStringLiteral("ICU")},
                             {QStringLiteral("BedNo"), QString::number(bed)}});
        test::insertRow(*second, QStringLiteral("Availability"),
                        {{QStringLiteral("BedCode"), QStringLiteral("NEW")},
                         {QStringLiteral("BedNo"), QStringLiteral("50")}});

        const Conditions criterion{{QStringLiteral("BedCode"), code}};
        QVERIFY(reference.refreshLater());
        const bool found = reference.findFirst(criterion);
        // Starts a pending row that the combined call has to drop, as a plain refresh would; the
        // editMode check below depends on it.
        combined.addNew();
        QSignalSpy refreshed(&combined, &RecordSet::refreshed);
        QCOMPARE(combined.refreshAndFind(criterion), found);
        QCOMPARE(refreshed.count(), 1);
        QCOMPARE(combined.editMode(), RecordSet::EditMode::None);
        QCOMPARE(combined.noMatch(), reference.noMatch());
        QCOMPARE(combined.currentKey(), reference.currentKey());
        // The upper bound must match as well: it shows that the combined call took in the rows
        // added by the other program, even when the find itself missed.
        QCOMPARE(combined.upperKey(), reference.upperKey());
        QCOMPARE(combined.rowCount(), reference.rowCount());
        QCOMPARE(combined.text(QStringLiteral("BedNo")), reference.text(QStringLiteral("BedNo")));
        int walked = 0;
        // The two sets move in step: the body compares them and moves the reference on, then the
        // loop header moves the combined set. Moving either one before the comparison would
        // compare different rows.
        for (bool hit = found; hit; hit = combined.findNext(criterion)) {
            QVERIFY(reference.currentKey() == combined.currentKey());
            QCOMPARE(combined.text(QStringLiteral("BedNo")),
                     reference.text(QStringLiteral("BedNo")));
            reference.findNext(criterion);
            ++walked;
        }
        QCOMPARE(walked, matches);
        // The reference has to run out of matches at the same time. If the first find already
        // missed, noMatch is still true from that.
        QVERIFY(reference.noMatch());
    }

    void rowsAfterReadKeysAndValuesInStoredOrder_data()
    {
        QTest::addColumn<int>("after"); // a position in the source, 0: before the first
        QTest::addColumn<int>("limit");
        QTest::addColumn<QStringList>("numbers");
        QTest::addRow("from the start") << 0 << 10 << QStringList{"1", "2", "4", "6"};
        QTest::addRow("cut by the limit") << 0 << 2 << QStringList{"1", "2"};
        QTest::addRow("after the second") << 2 << 10 << QStringList{"4", "6"};
        QTest::addRow("after the last") << 4 << 10 << QStringList{};
    }

    void rowsAfterReadKeysAndValuesInStoredOrder()
    {
        QFETCH(int, after);
        QFETCH(int, limit);
        QFETCH(QStringList, numbers);
        test::TempDatabase t;
        fillBeds(t);
        RecordSet beds(t.db(), QStringLiteral("Availability"));
        beds.setSource(QStringLiteral("Availability"),
                       {{QStringLiteral("BedCode"), QStringLiteral("aga")}});
        QVERIFY(beds.refresh());
        // The limit of 10 is above the four AGA rows, so all their keys are read, in stored order.
        const QVector<qint64> keys = beds.keysAfter(0, 10);
        // Turns the position from the test data into a key: 2 gives the key of the second AGA row,
        // bed 2, so reading goes on with bed 4. Key 0 lies before the first row.
        const qint64 afterKey = after == 0 ? 0 : keys.at(after - 1);
        // A row added since the refresh is beyond the bound.
        t.insert(QStringLiteral("Availability"),
                 {{QStringLiteral("BedCode"), QStringLiteral("AGA")},
                  {QStringLiteral("BedNo"), QStringLiteral("9")}});

        const QVector<QVector<QVariant>> rows = beds.rowsAfter(afterKey, limit);
        QStringList read;
        for (const QVector<QVariant> &row : rows) {
            // Each row holds its key first and then the columns of the table in schema order,
            // hence one entry more than there are columns and the 1 added to the position below.
            QCOMPARE(row.size(), beds.table().columnCount() + 1);
            read << row.at(1 + beds.table().position(QStringLiteral("BedNo"))).toString();
        }
        QCOMPARE(read, numbers);
        QVector<qint64> readKeys;
        for (const QVector<QVariant> &row : rows)
            readKeys << row.at(0).toLongLong();
        // keysAfter and rowsAfter must cut at the same rows for the same arguments, so that keys
        // from one can be used with the other.
        QCOMPARE(readKeys, beds.keysAfter(afterKey, limit));
        // rowsBetween includes both end keys, so the first and last key read must give the same
        // rows again. An empty result has no such keys and is compared with itself instead.
        QCOMPARE(beds.rowsAfter(afterKey, limit),
                 rows.isEmpty() ? rows : beds.rowsBetween(readKeys.first(), readKeys.last()));
        QCOMPARE(beds.text(QStringLiteral("BedNo")), QStringLiteral("1")); // stays current
    }

    void valuesOfListsTheMatchesInStoredOrder_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("flag");
        QTest::addColumn<QStringList>("numbers");
        QTest::addRow("every spelling of FALSE") << "AGA"
                                                 << "FALSE" << QStringList{"1", "4"};
        QTest::addRow("code and flag in small letters") << "aga"
                                                        << "true" << QStringList{"2", "6"};
        QTest::addRow("one match") << "ICU"
                                   << "False" << QStringList{"5"};
        QTest::addRow("no match") << "ICU"
                                  << "TRUE" << QStringList{};
        // ALB has a FALSE bed, but its Charge of 150 keeps it out of the source, so nothing may be
        // listed.
        QTest::addRow("code outside the source") << "ALB"
                                                 << "FALSE" << QStringList{};
    }

    void valuesOfListsTheMatchesInStoredOrder()
    {
        QFETCH(QString, code);
        QFETCH(QString, flag);
        QFETCH(QStringList, numbers);
        test::TempDatabase t;
        fillBeds(t);
        RecordSet beds(t.db(), QStringLiteral("Availability"));
        // The source leaves out the ALB row.
        beds.setSource(QStringLiteral("Availability"),
                       {{QStringLiteral("Charge"), QStringLiteral("100")}});
        t.insert(QStringLiteral("Availability"),
                 {{QStringLiteral("BedCode"), QStringLiteral("ICU")},
                  {QStringLiteral("BedNo"), QStringLiteral("5")},
                  {QStringLiteral("Reserved"), QStringLiteral("FALSE")},
                  {QStringLiteral("Charge"), QStringLiteral("100")}});
        // The source now holds beds 1, 2, 4 and 6 and the ICU bed just inserted. The register's
        // own ICU bed costs 900 and stays outside, so ICU has one match and not two.
        QVERIFY(beds.refresh());
        const Conditions criterion{{QStringLiteral("BedCode"), code},
                                   {QStringLiteral("Reserved"), flag}};
        const bool current = beds.hasCurrent();
        const QString shown = beds.text(QStringLiteral("BedNo"));

        QStringList listed;
        for (const QVariant &v : beds.valuesOf(QStringLiteral("BedNo"), criterion))
            listed << v.toString();
        QCOMPARE(listed, numbers);
        // valuesOf has to give the same list as a walk with findFirst and findNext. That walk
        // moves the current row, which is why the set is refreshed before the next checks.
        QCOMPARE(listed, findAll(beds, criterion, QStringLiteral("BedNo")));
        QVERIFY(beds.refresh());
        QCOMPARE(beds.hasCurrent(), current);
        QCOMPARE(beds.text(QStringLiteral("BedNo")), shown);

        // Rows added after the refresh join at the next one.
        t.insert(QStringLiteral("Availability"),
                 {{QStringLiteral("BedCode"), code},
                  {QStringLiteral("BedNo"), QStringLiteral("12")},
                  {QStringLiteral("Reserved"), flag},
                  {QStringLiteral("Charge"), QStringLiteral("100")}});
        // The new row matches the criterion but came after the refresh, so the number of values
        // has to stay the same until the next one.
        QCOMPARE(beds.valuesOf(QStringLiteral("BedNo"), criterion).size(), numbers.size());
        QVERIFY(beds.refresh());
        // The row's Charge of 100 puts it inside the source whatever its code, so even the cases
        // without a match go from 0 to 1.
        QCOMPARE(beds.valuesOf(QStringLiteral("BedNo"), criterion).size(), numbers.size() + 1);
        // Another column, the same criterion.
        QCOMPARE(beds.valuesOf(QStringLiteral("Charge"), criterion).size(), numbers.size() + 1);
    }
};

// Runs the tests under QCoreApplication, so no display is needed, while an event loop is still
// there for QTRY_COMPARE to wait on. The moc file is included below because the Q_OBJECT class is
// defined in this source and not in a header.
QTEST_GUILESS_MAIN(RecordSetTest)
#include "tst_recordset.moc"
