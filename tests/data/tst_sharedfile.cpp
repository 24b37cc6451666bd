// One database file, several connections: what one writes, the other sees;
// unique numbers are never taken twice; an edit never puts back what the
// other changed.
#include "data/database.h"
#include "data/recordset.h"

#include "../support/tempdatabase.h"

#include <QProcess>
#include <QSet>
#include <QSqlQuery>
#include <QTest>

using namespace wardlyn;
using namespace wardlyn::data;

namespace {

// A second connection to the test file, as a second copy of the program has.
std::unique_ptr<Database> secondConnection(const test::TempDatabase &t)
{
    // The caller owns the connection returned. The tests declare it after their TempDatabase, so
    // it is destroyed, and the file let go, before the database itself goes.
    QString error;
    auto db = Database::open(t.path(), &error);
    // qFatal() ends the whole test program, which is why callers use the pointer without checking
    // it.
    if (!db)
        qFatal("second connection: %s", qPrintable(error));
    return db;
}

// The two columns of Contact that the edit tests write. In a row returned by test::readTable()
// ADDRESS stands at index 1 and NAME at index 4.
const QString kName = QStringLiteral("NAME");
const QString kAddress = QStringLiteral("ADDRESS");

} // namespace

// Each test starts from a TempDatabase of its own, so none depends on the order they run in. The
// usual course is to let a RecordSet read a row, change the file through a second connection, then
// save through the first. The results are then checked twice: in what the set reports (text, edit
// mode, error, conflict) and in what the file holds.
class SharedFileTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The rule the rows describe: count the rows in the scope, add the offset, and while that
    // number is held within the scope go on to the next one.
    void numberingFollowsTheCountingRule_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("scopeColumn"); // empty: the whole table
        QTest::addColumn<int>("offset");
        QTest::addColumn<QStringList>("existing"); // "scope value:number"
        QTest::addColumn<QString>("scopeValue");
        QTest::addColumn<QString>("expected");

        QTest::addRow("first patient") << "AInt"
                                       << "PatientID"
                                       << "" << 1 << QStringList{} << ""
                                       << "1";
        // Three rows plus offset 1 gives 4, which nobody holds.
        QTest::addRow("fourth patient") << "AInt"
                                        << "PatientID"
                                        << "" << 1 << QStringList{":1", ":2", ":3"} << ""
                                        << "4";
        // Count 3 plus 1 is 4, held already: the next free number.
        QTest::addRow("patient number taken") << "AInt"
                                              << "PatientID"
                                              << "" << 1 << QStringList{":1", ":2", ":4"} << ""
                                              << "5";
        // Three rows plus 1 is 4, but 4 and 5 are both held, so the search has to go on past more
        // than one number to reach 6.
        QTest::addRow("numbers taken in a run") << "AInt"
                                                << "PatientID"
                                                << "" << 1 << QStringList{":3", ":4", ":5"} << ""
                                                << "6";
        // Only the two rows of patient 7 count: 2 plus 1 is 3. Number 3 of patient 8 lies outside
        // the scope and does not push the result to 4.
        QTest::addRow("treatment numbers per patient")
            << "TestTransaction"
            << "TreatNo"
            << "PatientID" << 1 << QStringList{"7:1", "8:1", "7:2", "8:2", "8:3"} << "7"
            << "3";
        // Patient 8 has one row, so 1 plus 1 is 2, although patient 7 holds a 2 already.
        QTest::addRow("another patient's numbers do not count as taken")
            << "TestTransaction"
            << "TreatNo"
            << "PatientID" << 1 << QStringList{"7:1", "7:2", "8:1"} << "8"
            << "2";
        // With offset 0 the count itself is the number, so an empty table gives 0.
        QTest::addRow("first bill is number 0") << "FinalBill"
                                                << "BillNo"
                                                << "" << 0 << QStringList{} << ""
                                                << "0";
        // One row plus offset 0 gives 1, which that very row holds, so the next free number is 2.
        QTest::addRow("bill number taken") << "FinalBill"
                                           << "BillNo"
                                           << "" << 0 << QStringList{":1"} << ""
                                           << "2";
        QTest::addRow("bed number") << "Availability"
                                    << "BedNo"
                                    << "" << 1 << QStringList{":1", ":2"} << ""
                                    << "3";
    }

    void numberingFollowsTheCountingRule()
    {
        // Each QFETCH takes its value by variable name from the column of the same name in the
        // _data slot, so name and type must agree in both places.
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(QString, scopeColumn);
        QFETCH(int, offset);
        QFETCH(QStringList, existing);
        QFETCH(QString, scopeValue);
        QFETCH(QString, expected);

        test::TempDatabase t;
        for (const QString &row : existing) {
            // A row without a scope is written ":4", which splits into an empty text and "4"; the
            // number is at index 1 either way.
            const QStringList parts = row.split(QLatin1Char(':'));
            QVariantMap values{{column, parts[1]}};
            if (!scopeColumn.isEmpty())
                values.insert(scopeColumn, parts[0]);
            t.insert(table, values);
        }
        // Left empty, the conditions make the whole table the scope.
        Conditions scope;
        if (!scopeColumn.isEmpty())
            scope << Condition{scopeColumn, scopeValue};
        RecordSet set(t.db(), table);
        // The numbering belongs to the set, not to a row, and has to be in place before update(),
        // which is where the number is taken.
        set.setNumbering(Numbering{column, scope, offset});
        // The proposal shown before the write follows the same rule.
        QCOMPARE(set.proposeNumber(Numbering{column, scope, offset}), std::optional(expected));
        set.refresh();
        set.addNew();
        // The new row must carry the scope's own value. Otherwise it would be numbered among one
        // patient's rows but stored without belonging to them.
        if (!scopeColumn.isEmpty())
            set.setValue(scopeColumn, scopeValue);
        set.setValue(column, QStringLiteral("999")); // a proposal: the rule decides
        QVERIFY2(set.update(), qPrintable(set.lastError()));
        // The number stored is the row's, as bound fields show it.
        QCOMPARE(set.text(column), expected);
        const QString sql =
            QStringLiteral("SELECT \"%1\" FROM \"%2\" WHERE rowid = ?").arg(column, table);
        // After a successful update() the set stands on the row just added, so its current key
        // finds that row in the file.
        QCOMPARE(t.column(sql, {set.currentKey()}), QStringList{expected});
    }

    // One setNumbering() serves every later add until it is replaced: the first two beds get 0 + 1
    // and 1 + 1. Once it is cleared, the number given by the caller is stored as it stands.
    void numberingAppliesUntilChanged()
    {
        test::TempDatabase t;
        RecordSet beds(t.db(), QStringLiteral("Availability"));
        beds.setNumbering(Numbering{QStringLiteral("BedNo"), {}, 1});
        beds.refresh();
        beds.addNew();
        // Nothing was set on this row; the numbering alone supplies a value to store.
        QVERIFY(beds.update());
        beds.addNew();
        QVERIFY(beds.update());
        beds.setNumbering(std::nullopt);
        beds.addNew();
        beds.setValue(QStringLiteral("BedNo"), QStringLiteral("77"));
        QVERIFY(beds.update());
        QCOMPARE(t.column(QStringLiteral("SELECT BedNo FROM Availability ORDER BY rowid")),
                 (QStringList{"1", "2", "77"}));
    }

    void twoConnectionsNeverStoreOneNumberTwice()
    {
        test::TempDatabase t;
        // Both sets live in this process but on separate connections, so the order of the two
        // writes is fixed and the result can be foretold. The next test leaves that order to
        // chance.
        auto other = secondConnection(t);
        RecordSet here(t.db(), QStringLiteral("Availability"));
        RecordSet there(*other, QStringLiteral("Availability"));
        for (RecordSet *set : {&here, &there}) {
            set->setNumbering(Numbering{QStringLiteral("BedNo"), {}, 1});
            set->refresh();
        }
        // Both desks begin a new bed while the register is empty: both
        // would propose bed 1.
        here.addNew();
        there.addNew();
        // A pending row is not part of rowCount(), so both sets still see 0 rows and a number
        // worked out now would be 1 on either side.
        QCOMPARE(here.rowCount() + 1, 1);
        QCOMPARE(there.rowCount() + 1, 1);
        QVERIFY(here.update());
        // The second write counts again inside update() and finds the row the first one stored: 1
        // + 1 is 2. A number fixed at addNew() would have stored bed 1 twice.
        QVERIFY(there.update());
        QCOMPARE(here.text(QStringLiteral("BedNo")), QStringLiteral("1"));
        QCOMPARE(there.text(QStringLiteral("BedNo")), QStringLiteral("2"));
        QCOMPARE(t.column(QStringLiteral("SELECT BedNo FROM Availability ORDER BY rowid")),
                 (QStringList{"1", "2"}));
    }

    void twoProgramsAddingAtOnceNeverShareANumber()
    {
        // The helper is a separate program, so the two writers share nothing but the file and its
        // locks.
        const QString writer = qEnvironmentVariable("WARDLYN_TEST_HELPER");
        QVERIFY2(!writer.isEmpty(),
                 "WARDLYN_TEST_HELPER names the helper program; run through ctest");
        test::TempDatabase t;
        constexpr int kEach = 60;
        QProcess first, second;
        // Both processes are started before either is waited for; waiting inside this loop would
        // run them one after the other and nothing would compete.
        for (QProcess *p : {&first, &second})
            p->start(writer, {t.path(), QStringLiteral("--beds"), QString::number(kEach)});
        for (QProcess *p : {&first, &second}) {
            // The limit is 60 seconds for each process. A helper that did not start also gives
            // false here.
            QVERIFY(p->waitForFinished(60000));
            QCOMPARE(p->exitCode(), 0);
        }
        const QStringList numbers = t.column(QStringLiteral("SELECT BedNo FROM Availability"));
        QCOMPARE(numbers.size(), 2 * kEach);
        // A set drops duplicates, so 120 distinct values among 120 rows means that no bed number
        // was stored twice.
        QCOMPARE(QSet<QString>(numbers.cbegin(), numbers.cend()).size(), 2 * kEach);
        // The largest number equals the row count, so no numbers were skipped either. The cast
        // makes the comparison numeric; as text "99" would sort above "120".
        QCOMPARE(t.column(QStringLiteral("SELECT max(CAST(BedNo AS INTEGER)) FROM Availability")),
                 QStringList{QString::number(2 * kEach)});
    }

    void numberIsTakenUnderTheWriteLock()
    {
        // While another connection holds the write lock, the number cannot
        // be taken: the write waits, then fails in plain words and keeps
        // the row pending.
        test::TempDatabase t;
        auto other = secondConnection(t);
        QString error;
        // From here until commitWrite() the other connection holds the lock, with patient 1
        // inserted but not yet visible to this one.
        QVERIFY(other->beginWrite(&error));
        QSqlQuery q(other->connection());
        QVERIFY(q.exec(QStringLiteral("INSERT INTO AInt (PatientID) VALUES ('1')")));
        RecordSet here(t.db(), QStringLiteral("AInt"));
        here.setNumbering(Numbering{QStringLiteral("PatientID"), {}, 1});
        here.refresh();
        here.addNew();
        QSqlQuery timeout(t.db().connection());
        // SQLite waits this many milliseconds for a lock before it reports busy; a short wait
        // keeps the failing update() below quick.
        QVERIFY(timeout.exec(QStringLiteral("PRAGMA busy_timeout = 50")));
        QVERIFY(!here.update());
        QCOMPARE(here.lastError(), Database::plainError(Failure::Busy));
        // The failed write leaves the row in adding mode, so the same update() can be called again
        // after the commit without a new addNew().
        QCOMPARE(here.editMode(), RecordSet::EditMode::Adding);
        QVERIFY(other->commitWrite(&error));
        QVERIFY(here.update());
        // The count is taken at the second try, when the other connection's patient is committed:
        // 1 + 1 is 2.
        QCOMPARE(here.text(QStringLiteral("PatientID")), QStringLiteral("2"));
    }

    void cachedValuesFollowAnotherConnection()
    {
        test::TempDatabase t;
        for (const char *name : {"Ann", "Bob", "Cid"})
            t.insert(QStringLiteral("Contact"),
                     {{kName, QLatin1String(name)}, {QStringLiteral("CATAGORY"), "HOSPITALS"}});
        auto other = secondConnection(t);
        RecordSet here(t.db(), QStringLiteral("Contact"));
        here.refresh();
        QCOMPARE(here.text(kName), QStringLiteral("Ann"));
        QSqlQuery q(other->connection());
        QVERIFY(q.exec(QStringLiteral("UPDATE Contact SET NAME = 'Anne' WHERE NAME = 'Ann'")));
        // There is no refresh() in between: the set has to notice by itself that the file changed
        // and drop the value it had cached.
        QCOMPARE(here.text(kName), QStringLiteral("Anne"));
        // The find reads ahead; the other connection then moves Bob out of
        // the category: the next find must not land on him.
        const Conditions hospitals{{QStringLiteral("CATAGORY"), QStringLiteral("hospitals")}};
        // The stored text is HOSPITALS and the condition is in small letters, so a find matches
        // without regard to letter case.
        QVERIFY(here.findFirst(hospitals));
        QVERIFY(q.exec(QStringLiteral("UPDATE Contact SET CATAGORY = 'BLOOD BANKS' "
                                      "WHERE NAME = 'Bob'")));
        QVERIFY(here.findNext(hospitals));
        QCOMPARE(here.text(kName), QStringLiteral("Cid"));
        // Cid is the last match. A find that runs out returns false and sets noMatch().
        QVERIFY(!here.findNext(hospitals));
        QVERIFY(here.noMatch());
    }

    void editWritesOnlyTheChangedColumns()
    {
        test::TempDatabase t;
        t.insert(QStringLiteral("Contact"), {{kName, "Ann"}, {kAddress, "Old Street"}});
        auto other = secondConnection(t);
        RecordSet here(t.db(), QStringLiteral("Contact"));
        RecordSet there(*other, QStringLiteral("Contact"));
        here.refresh();
        there.refresh();
        // Both edits begin on the same reading of the row, before either is saved.
        QVERIFY(here.edit());
        QVERIFY(there.edit());
        there.setValue(kAddress, QStringLiteral("New Street"));
        QVERIFY(there.update());
        here.setValue(kName, QStringLiteral("Anne"));
        // Only NAME is written and compared. Writing the whole row as read would put "Old Street"
        // back over the address just saved, and comparing the whole row would refuse a harmless
        // edit.
        QVERIFY2(here.update(), qPrintable(here.lastError()));
        const QStringList row = test::readTable(t.path(), QStringLiteral("Contact")).at(0);
        QCOMPARE(row.at(4), QStringLiteral("Anne"));
        QCOMPARE(row.at(1), QStringLiteral("New Street"));
        // The row shows what the file holds, both changes.
        QCOMPARE(here.text(kAddress), QStringLiteral("New Street"));
    }

    void editOfAColumnChangedElsewhereIsRefused_data()
    {
        QTest::addColumn<QString>("theirs");
        QTest::addRow("another name") << "Anna";
        // Letter case counts as a change: the file no longer holds what was read.
        QTest::addRow("letter case only") << "ANN";
        // An emptied field is a change like any other; the message then quotes an empty value,
        // NAME "".
        QTest::addRow("emptied") << "";
    }

    void editOfAColumnChangedElsewhereIsRefused()
    {
        QFETCH(QString, theirs);
        test::TempDatabase t;
        t.insert(QStringLiteral("Contact"), {{kName, "Ann"}, {kAddress, "Old Street"}});
        auto other = secondConnection(t);
        RecordSet here(t.db(), QStringLiteral("Contact"));
        here.refresh();
        // The edit begins while the file still says Ann, so the update that follows on the other
        // connection falls between reading and saving.
        QVERIFY(here.edit());
        QSqlQuery q(other->connection());
        q.prepare(QStringLiteral("UPDATE Contact SET NAME = ?"));
        q.addBindValue(theirs);
        QVERIFY(q.exec());
        here.setValue(kName, QStringLiteral("Anne"));
        // The address is set to the value it already has and nobody else touched it, so it must
        // not appear as a second conflict.
        here.setValue(kAddress, QStringLiteral("Old Street"));
        QVERIFY(!here.update());
        // The refused save leaves the edit open with its values, which is why the second update()
        // further down needs neither edit() nor setValue() again.
        QCOMPARE(here.editMode(), RecordSet::EditMode::Editing);
        QVERIFY2(here.lastError().contains(QStringLiteral("changed by another program")),
                 qPrintable(here.lastError()));
        QVERIFY2(here.lastError().contains(QStringLiteral("NAME \"%1\"").arg(theirs)),
                 qPrintable(here.lastError()));
        QCOMPARE(here.conflict().size(), 1);
        QCOMPARE(here.conflict().at(0).column, kName);
        // The conflict carries the value the file holds now, not the one first read, so the
        // operator can be shown what would be overwritten.
        QCOMPARE(here.conflict().at(0).value.toString(), theirs);
        QCOMPARE(test::readTable(t.path(), QStringLiteral("Contact")).at(0).at(4), theirs);
        // Told what the file holds, the operator saves again: now it stores.
        QVERIFY(here.update());
        QCOMPARE(test::readTable(t.path(), QStringLiteral("Contact")).at(0).at(4),
                 QStringLiteral("Anne"));
    }

    void editOfAColumnNeverWritten_data()
    {
        QTest::addColumn<bool>("asReadGiven"); // the caller says what it showed
        QTest::addRow("as read by the set") << false;
        QTest::addRow("as shown by a field") << true;
    }
    void editOfAColumnNeverWritten()
    {
        // A row another program (or an earlier step) wrote without ADDRESS:
        // the column holds no value, and filling it in is no conflict.
        QFETCH(bool, asReadGiven);
        test::TempDatabase t;
        t.insert(QStringLiteral("Contact"), {{kName, "Ann"}});
        RecordSet here(t.db(), QStringLiteral("Contact"));
        here.refresh();
        // What a bound field would show for a column that holds no value. Handed back as the value
        // read, it must still match the NULL in the file.
        const QString shown = here.text(kAddress);
        QVERIFY(here.edit());
        // The third argument is the value the caller had on screen; without it the set compares
        // with its own reading of the row.
        if (asReadGiven)
            here.setValue(kAddress, QStringLiteral("New Street"), shown);
        else
            here.setValue(kAddress, QStringLiteral("New Street"));
        QVERIFY2(here.update(), qPrintable(here.lastError()));
        QCOMPARE(test::readTable(t.path(), QStringLiteral("Contact")).at(0).at(1),
                 QStringLiteral("New Street"));
    }

    void editBasedOnAnEarlierReading()
    {
        // A field shown before the other program's change: the value read
        // with the change decides, not the row as it is at the edit.
        test::TempDatabase t;
        t.insert(QStringLiteral("Contact"), {{kName, "Ann"}});
        auto other = secondConnection(t);
        RecordSet here(t.db(), QStringLiteral("Contact"));
        here.refresh();
        const QString shown = here.text(kName);
        QSqlQuery q(other->connection());
        QVERIFY(q.exec(QStringLiteral("UPDATE Contact SET NAME = 'Anna'")));
        // The edit begins after the other program's change, so a comparison with the row as it is
        // now would find Anna and overwrite it. The value passed as shown, Ann, no longer matches
        // the file, and the save is refused.
        QVERIFY(here.edit());
        here.setValue(kName, QStringLiteral("Anne"), shown);
        QVERIFY(!here.update());
        QCOMPARE(test::readTable(t.path(), QStringLiteral("Contact")).at(0).at(4),
                 QStringLiteral("Anna"));
    }

    void editOfARowDeletedElsewhere()
    {
        test::TempDatabase t;
        t.insert(QStringLiteral("Contact"), {{kName, "Ann"}});
        auto other = secondConnection(t);
        RecordSet here(t.db(), QStringLiteral("Contact"));
        here.refresh();
        QVERIFY(here.edit());
        QSqlQuery q(other->connection());
        QVERIFY(q.exec(QStringLiteral("DELETE FROM Contact")));
        here.setValue(kName, QStringLiteral("Anne"));
        QVERIFY(!here.update());
        QVERIFY2(here.lastError().contains(QStringLiteral("deleted by another program")),
                 qPrintable(here.lastError()));
        // The update must not bring the row back: the table stays empty.
        QCOMPARE(t.column(QStringLiteral("SELECT count(*) FROM Contact")), QStringList{"0"});
    }

    void flagIsSetOnlyFromTheValueRead_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("meanwhile"); // empty: nobody else wrote
        QTest::addColumn<bool>("written");
        QTest::addRow("still vacant") << "FALSE"
                                      << "" << true;
        QTest::addRow("vacant in small letters") << "false"
                                                 << "" << true;
        QTest::addRow("taken by another program") << "FALSE"
                                                  << "TRUE" << false;
        QTest::addRow("taken, small letters") << "FALSE"
                                              << "true" << false;
    }

    // Reserving a bed is a test and a write in one step: updateIf() stores TRUE only while the
    // file still says FALSE. Of two programs that both saw the bed vacant, the later one is
    // refused.
    void flagIsSetOnlyFromTheValueRead()
    {
        QFETCH(QString, stored);
        QFETCH(QString, meanwhile);
        QFETCH(bool, written);
        test::TempDatabase t;
        t.insert(QStringLiteral("Availability"),
                 {{QStringLiteral("BedNo"), "4"}, {QStringLiteral("Reserved"), stored}});
        auto other = secondConnection(t);
        RecordSet here(t.db(), QStringLiteral("Availability"));
        here.refresh();
        // The row is read as vacant here, before the other program takes the bed.
        QVERIFY(here.edit());
        if (!meanwhile.isEmpty()) {
            QSqlQuery q(other->connection());
            q.prepare(QStringLiteral("UPDATE Availability SET Reserved = ?"));
            q.addBindValue(meanwhile);
            QVERIFY(q.exec());
        }
        const QString reserved = QStringLiteral("Reserved");
        here.setValue(reserved, QStringLiteral("TRUE"));
        // The condition is written in capitals and must also accept a stored "false", unlike the
        // check of a changed column, where letter case counts.
        QCOMPARE(here.updateIf({{reserved, QStringLiteral("FALSE")}}), written);
        // Reserved is at index 5. After a refusal the file keeps the other program's text, small
        // letters included.
        QCOMPARE(test::readTable(t.path(), QStringLiteral("Availability")).at(0).at(5),
                 written ? QStringLiteral("TRUE") : meanwhile);
        if (!written) {
            QCOMPARE(here.conflict().size(), 1);
            QCOMPARE(here.conflict().at(0).column, reserved);
            QCOMPARE(here.conflict().at(0).value.toString(), meanwhile);
        }
    }

    // A set counts the rows that meet its conditions up to the largest key seen at its last
    // refresh. Deletes below that bound show at once; rows added elsewhere wait for the next
    // refresh.
    void rowCountKeepsItsMeaning()
    {
        test::TempDatabase t;
        for (int i = 0; i < 5; ++i)
            t.insert(QStringLiteral("Contact"), {{kName, QString::number(i)}});
        auto other = secondConnection(t);
        RecordSet all(t.db(), QStringLiteral("Contact"));
        RecordSet writer(t.db(), QStringLiteral("Contact"));
        RecordSet named(t.db(), QStringLiteral("Contact"));
        // This set holds only the rows named "2": one of the five at the start.
        named.setSource(QStringLiteral("Contact"), {{kName, QStringLiteral("2")}});
        for (RecordSet *set : {&all, &writer, &named})
            set->refresh();
        QCOMPARE(all.rowCount(), 5);
        QCOMPARE(named.rowCount(), 1);

        // A pending row is not counted; once written it is, in its own set.
        writer.addNew();
        QCOMPARE(writer.rowCount(), 5);
        writer.setValue(kName, QStringLiteral("2"));
        QVERIFY(writer.update());
        QCOMPARE(writer.rowCount(), 6);
        // Rows added elsewhere join the other sets at their next refresh.
        QCOMPARE(all.rowCount(), 5);
        QCOMPARE(named.rowCount(), 1);
        all.refresh();
        named.refresh();
        QCOMPARE(all.rowCount(), 6);
        QCOMPARE(named.rowCount(), 2);

        // A delete through a set lowers every count that held the row.
        QVERIFY(writer.remove());
        QCOMPARE(writer.rowCount(), 5);
        QCOMPARE(all.rowCount(), 5);
        QCOMPARE(named.rowCount(), 1);

        // Another program's delete and insert: the delete counts at once
        // (the row was within the bound), the insert after a refresh.
        QSqlQuery q(other->connection());
        QVERIFY(q.exec(QStringLiteral("DELETE FROM Contact WHERE NAME = '0'")));
        QCOMPARE(all.rowCount(), 4);
        // Key 100 is well above every key so far, so the row lies beyond the bound of both sets
        // until they refresh.
        QVERIFY(q.exec(QStringLiteral("INSERT INTO Contact (rowid, NAME) VALUES (100, '2')")));
        QCOMPARE(all.rowCount(), 4);
        QCOMPARE(named.rowCount(), 1);
        all.refresh();
        named.refresh();
        QCOMPARE(all.rowCount(), 5);
        QCOMPARE(named.rowCount(), 2);

        // A write the record sets are only told of is counted anew.
        QSqlQuery here(t.db().connection());
        // This delete runs on the sets' own connection but not through a set, so noteWrite() has
        // to tell them that the table changed.
        QVERIFY(here.exec(QStringLiteral("DELETE FROM Contact WHERE NAME = '1'")));
        t.db().noteWrite(QStringLiteral("Contact"));
        QCOMPARE(all.rowCount(), 4);
    }

    void errorsAreInPlainWords()
    {
        test::TempDatabase t;
        RecordSet contacts(t.db(), QStringLiteral("Contact"));
        contacts.refresh();
        // The table is empty, so there is no current row to remove or edit, and update() has
        // neither an edit nor a new row to store.
        QVERIFY(!contacts.remove());
        QVERIFY(!contacts.edit());
        QVERIFY(!contacts.update());
        // lastError() holds the text of the last call that failed, here update().
        for (const QString &text : {contacts.lastError(), Database::plainError(Failure::Busy),
                                    Database::plainError(Failure::Damaged)}) {
            QVERIFY(!text.isEmpty());
            QVERIFY2(!text.contains(QStringLiteral("current record")), qPrintable(text));
            QVERIFY2(!text.contains(QStringLiteral("SQL")), qPrintable(text));
        }
        QVERIFY(Database::plainError(Failure::Busy)
                    .contains(QStringLiteral("in use by another program")));
        QVERIFY(Database::plainError(Failure::Damaged).contains(QStringLiteral("damaged")));
    }
};

// Runs the tests with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(SharedFileTest)
#include "tst_sharedfile.moc"
