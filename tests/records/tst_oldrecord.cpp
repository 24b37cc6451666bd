// The record lookup, driven as the operator drives it: the Record menu,
// the options, typing a name and leaving the field, choosing an ID.
#include "records/oldrecord.h"
#include "toolkit/controls.h"
#include "toolkit/fields.h"
#include "toolkit/flexgrid.h"
#include "toolkit/screen.h"

#include "../support/guitest.h"

#include <QApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace wardlyn;
using shell::control;

// Drives the lookup with simulated clicks and keys and reads the outcome back from the list and
// the two grids. For each test init() starts the program and seeds three tables, and cleanup()
// stops it. The tests call open(), choose another option where they need it, and run a search by
// leaving the name field; choosing an ID then narrows the grids. Rows have to be in place before
// open(): one added while the screen is up is not found until the screen has been unloaded and
// opened again.
class OldrecordTest : public test::GuiTest
{
    Q_OBJECT
private:
    // Asked for afresh at each call and not stored, because End unloads the screen: the result is
    // null before open() and again after that click.
    records::Oldrecord *screen() const { return host().existing<records::Oldrecord>(); }
    template <class T> T *find(const char *name) const
    {
        return control<T>(screen(), QLatin1String(name));
    }
    QStringList listed() const
    {
        QStringList ids;
        auto *list = find<shell::ListField>("List1");
        for (int i = 0; i < list->count(); ++i)
            ids << list->item(i)->text();
        return ids;
    }
    // The PatientID column of a grid's data rows.
    static QStringList patientsIn(shell::FlexGrid *grid, int column)
    {
        QStringList ids;
        // Row 0 holds the column headings, so reading starts at 1, and a grid with rows() == 1
        // gives an empty list.
        for (int r = 1; r < grid->rows(); ++r)
            ids << grid->textMatrix(r, column);
        return ids;
    }
    // The entry decides which option finds the row: Option1 takes "Discharge", Option2 takes
    // "Admit". The name is a QString because some of the names go beyond Latin-1.
    void admit(const char *id, const QString &name, const char *entry)
    {
        insert(QStringLiteral("AInt"), {{QStringLiteral("PatientID"), QLatin1String(id)},
                                        {QStringLiteral("Name"), name},
                                        {QStringLiteral("EntryType"), QLatin1String(entry)}});
    }
    void open()
    {
        triggerAction(QStringLiteral("mnuRecord"));
        QVERIFY(screen());
        QVERIFY(screen()->isShown());
    }
    // Types a name into Text1 and leaves it with Tab.
    void search(const QString &name)
    {
        auto *text = find<shell::TextField>("Text1");
        clickInto(text);
        // The selection makes the first letter typed replace a name left by an earlier search,
        // instead of adding to it.
        text->selectAll();
        // Key by key as a keyboard of that script types it.
        for (const QChar c : name)
            QTest::sendKeyEvent(QTest::Click, text, Qt::Key_unknown, QString(c), Qt::NoModifier);
        // With an empty name the loop sends no key, so the selected text is still there and has to
        // be deleted.
        if (name.isEmpty())
            QTest::keyClick(text, Qt::Key_Delete);
        tab(text);
    }

private Q_SLOTS:
    void init()
    {
        startProgram();
        // Rows 1, 3 and 4 share one name. Rows 1 and 3 are discharged and row 4 is not, so the
        // same typed name gives 1 and 3 under Option1 and 4 under Option2.
        admit("1", QStringLiteral("Asha Rao"), "Discharge");
        admit("2", QStringLiteral("Ravi Kumar"), "Admit");
        admit("3", QStringLiteral("asha rao"), "Discharge"); // admitted twice, other case
        admit("4", QStringLiteral("Asha Rao"), "Admit");
        admit("5", QStringLiteral("O'Brien"), "Admit");
        admit("6", QStringLiteral("Ärzte Öl"), "Admit");
        admit("7", QStringLiteral("Иван Петров"), "Discharge");
        // Patient 1 has two rows with another patient's between them, so narrowing 1, 4, 1 to
        // patient 1 must give 1, 1. Patient 3 gets no row here or in the next table, which makes
        // its choice the empty case.
        for (const char *id : {"1", "4", "1"})
            insert(QStringLiteral("TransferIntimation"),
                   {{QStringLiteral("PatientID"), QLatin1String(id)},
                    {QStringLiteral("ToBedCode"), QStringLiteral("AGA")}});
        // Patient 2 takes the place of 4, so choosing patient 4 fills the first grid and leaves
        // the second with its heading alone.
        for (const char *id : {"1", "2", "1"})
            insert(QStringLiteral("TestTransaction"),
                   {{QStringLiteral("PatientID"), QLatin1String(id)},
                    {QStringLiteral("Treatment"), QStringLiteral("X_Ray")}});
    }
    void cleanup() { stopProgram(); }

    void opensWithCurrentRecordChosenAndEveryRowShown()
    {
        open();
        QCOMPARE(screen()->caption(), QStringLiteral("Old Record"));
        QCOMPARE(screen()->widthTwips(), 10320);
        QCOMPARE(screen()->heightTwips(), 8070);
        QVERIFY(screen()->hasFixedBorder());
        QVERIFY(find<QRadioButton>("Option2")->isChecked());
        QVERIFY(!find<QRadioButton>("Option1")->isChecked());
        QCOMPARE(QApplication::focusWidget(), find<QRadioButton>("Option2"));
        // Tab leaves the chosen option for the name, as in any option group.
        tab(find<QRadioButton>("Option2"));
        QCOMPARE(QApplication::focusWidget(), find<shell::TextField>("Text1"));
        QVERIFY(find<QRadioButton>("Option2")->isChecked());
        // No ID has been chosen yet, so nothing narrows the grids. The patient column is 1 in the
        // first grid and 2 in the second.
        QCOMPARE(patientsIn(find<shell::FlexGrid>("MSFlexGrid1"), 1), (QStringList{"1", "4", "1"}));
        QCOMPARE(patientsIn(find<shell::FlexGrid>("MSFlexGrid2"), 2), (QStringList{"1", "2", "1"}));
        QVERIFY(listed().isEmpty());
    }

    void searchByName_data()
    {
        QTest::addColumn<bool>("old");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("ids");
        QTest::addRow("old, other letter case, two stays")
            << true << "ASHA RAO" << QStringList{"1", "3"};
        QTest::addRow("current, only the open stay") << false << "Asha Rao" << QStringList{"4"};
        // The whole name has to match: one letter less or, in the next row, one more finds
        // nothing, while letter case is ignored, also outside plain ASCII as the later rows show.
        QTest::addRow("missing letter") << true << "Asha Ra" << QStringList{};
        QTest::addRow("extra letter") << true << "Asha Raoo" << QStringList{};
        QTest::addRow("admitted, not old") << true << "Ravi Kumar" << QStringList{};
        QTest::addRow("discharged, not current") << false << "иван петров" << QStringList{};
        QTest::addRow("apostrophe") << false << "o'brien" << QStringList{"5"};
        QTest::addRow("accented letters") << false << "ÄRZTE öl" << QStringList{"6"};
        QTest::addRow("cyrillic") << true << "ИВАН ПЕТРОВ" << QStringList{"7"};
        QTest::addRow("empty name") << false << "" << QStringList{};
    }
    void searchByName()
    {
        QFETCH(bool, old);
        QFETCH(QString, name);
        QFETCH(QStringList, ids);
        open();
        // Option2 is already chosen when the screen opens, so a click is needed for the old
        // records alone.
        if (old) {
            clickInto(find<QRadioButton>("Option1"));
            QVERIFY(find<QRadioButton>("Option1")->isChecked());
            QVERIFY(!find<QRadioButton>("Option2")->isChecked());
        }
        search(name);
        QCOMPARE(listed(), ids);
        QVERIFY(responder().texts().isEmpty());
    }

    void clickOnTheListSearchesAndShowsThePatient()
    {
        open();
        clickInto(find<QRadioButton>("Option1"));
        auto *text = find<shell::TextField>("Text1");
        clickInto(text);
        // No Tab follows, so the search has not run and the list is still empty when the mouse
        // button goes down. That is why the click below aims at a fixed point: there is no item
        // yet whose rectangle could be asked for.
        QTest::keyClicks(text, QStringLiteral("asha rao"));
        // The click leaves the name field: the search fills the list, and
        // the press lands on the first ID found.
        auto *list = find<shell::ListField>("List1");
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(10, 5));
        QCOMPARE(listed(), (QStringList{"1", "3"}));
        QCOMPARE(list->text(), QStringLiteral("1"));
        QCOMPARE(patientsIn(find<shell::FlexGrid>("MSFlexGrid1"), 1), (QStringList{"1", "1"}));
        QCOMPARE(patientsIn(find<shell::FlexGrid>("MSFlexGrid2"), 2), (QStringList{"1", "1"}));
        // Another ID by the keyboard: patient 3 has no rows, header only.
        QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(list->text(), QStringLiteral("3"));
        QCOMPARE(find<shell::FlexGrid>("MSFlexGrid1")->rows(), 1);
        QCOMPARE(find<shell::FlexGrid>("MSFlexGrid2")->rows(), 1);
        QCOMPARE(find<shell::FlexGrid>("MSFlexGrid2")->textMatrix(0, 3),
                 QStringLiteral("Treatment"));
    }

    void theFirstIdIsChosenByTheKeyboard_data()
    {
        QTest::addColumn<int>("key");
        QTest::addRow("Space") << int(Qt::Key_Space);
        QTest::addRow("Enter") << int(Qt::Key_Return);
        // Down steps from the ID that stands, chosen or not: the first one.
        QTest::addRow("Down") << int(Qt::Key_Down);
    }
    void theFirstIdIsChosenByTheKeyboard()
    {
        // Tab from the name runs the search and enters the list, where the
        // first ID stands without being chosen; a key chooses it.
        QFETCH(int, key);
        open();
        clickInto(find<QRadioButton>("Option1"));
        search(QStringLiteral("asha rao"));
        auto *list = find<shell::ListField>("List1");
        QTRY_VERIFY(list->hasFocus());
        QCOMPARE(listed(), (QStringList{"1", "3"}));
        QCOMPARE(list->text(), QString());
        QTest::keyClick(list, Qt::Key(key));
        QCOMPARE(list->text(), QStringLiteral("1"));
        QCOMPARE(patientsIn(find<shell::FlexGrid>("MSFlexGrid1"), 1), (QStringList{"1", "1"}));
    }

    void newSearchClearsTheListButKeepsTheGrids()
    {
        open();
        search(QStringLiteral("Asha Rao"));
        auto *list = find<shell::ListField>("List1");
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(0)).center());
        QCOMPARE(patientsIn(find<shell::FlexGrid>("MSFlexGrid1"), 1), QStringList{"4"});
        QCOMPARE(find<shell::FlexGrid>("MSFlexGrid2")->rows(), 1); // no test for patient 4
        // A name that matches nobody empties the list but makes no choice, so the grids go on
        // showing patient 4.
        search(QStringLiteral("Nobody"));
        QVERIFY(listed().isEmpty());
        QCOMPARE(patientsIn(find<shell::FlexGrid>("MSFlexGrid1"), 1), QStringList{"4"});
    }

    void admissionWhileOpenIsFoundAfterOpeningAgain()
    {
        open();
        // This row is added after the screen was opened, so the first search misses it although
        // name and option match.
        admit("8", QStringLiteral("Neha Das"), "Admit");
        search(QStringLiteral("Neha Das"));
        QVERIFY(listed().isEmpty());
        click(find<QPushButton>("Command1")); // End unloads the screen
        QVERIFY(!screen());
        open();
        search(QStringLiteral("neha das"));
        QCOMPARE(listed(), QStringList{"8"});
    }
};

QTEST_MAIN(OldrecordTest)
#include "tst_oldrecord.moc"
