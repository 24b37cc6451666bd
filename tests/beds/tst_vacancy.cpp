// The vacancy search, opened from the ward details.
#include "beds/availability.h"
#include "beds/vacancy.h"
#include "data/database.h"
#include "shell/record.h"
#include "toolkit/controls.h"
#include "toolkit/datacontrol.h"
#include "toolkit/fields.h"
#include "toolkit/flexgrid.h"

#include "../support/guitest.h"

#include <QApplication>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace wardlyn;
using beds::Vacancy;

// Drives the vacancy search through its real window and checks which beds its grid lists, which
// controls can be seen or reached, and which messages appear. The tests share seven beds, put in
// afresh before each test function and each data row, so the expected numbers trace back to that
// one set. A test opens the window by way of the ward details, usually clicks Search, an option
// and Ok in that order, and then reads the grid and the responder. The order matters, because
// Search empties the boxes and an option decides which of them is shown.
class VacancyTest : public test::GuiTest
{
    Q_OBJECT

    void addBed(const QString &ward, const QString &gender, const QString &number,
                const QString &reserved)
    {
        // The code is the ward plus the first letter of the gender, so ward A and Gents give AG.
        // Beds 1 and 7 therefore share a code, and the tests tell beds apart by BedNo instead.
        insert(QStringLiteral("Availability"), {{QStringLiteral("Wards"), ward},
                                                {QStringLiteral("Gender"), gender},
                                                {QStringLiteral("BedNo"), number},
                                                {QStringLiteral("BedCode"), ward + gender.left(1)},
                                                {QStringLiteral("Charge"), QStringLiteral("200")},
                                                {QStringLiteral("Reserved"), reserved}});
    }
    Vacancy *open()
    {
        // Takes the user's path: the menu action brings up the ward details, and a button there
        // leads to the search. The details window must exist before its button can be looked up. A
        // second call in the same test goes the same way and can return the window already made.
        triggerAction(QStringLiteral("mnuAvailable"));
        click(shell::control<QPushButton>(host().existing<beds::Availability>(), "Command12"));
        return host().existing<Vacancy>();
    }
    static QStringList numbers(const Vacancy *s)
    {
        // Reads the bed numbers in grid order, so a comparison checks the sorting as well as the
        // choice of beds.
        QStringList out;
        // Row 0 holds the headings and column 3 is BedNo. A grid with nothing but its heading row
        // gives an empty list.
        for (int r = 1; r < shell::control<shell::FlexGrid>(s, "MSFlexGrid1")->rows(); ++r)
            out << shell::control<shell::FlexGrid>(s, "MSFlexGrid1")->textMatrix(r, 3);
        return out;
    }
    // The label beside a field.
    static QLabel *labelOf(const QWidget *field)
    {
        // The buddy link set on the label identifies it, not its position or text. The callers use
        // the result without a null check, so a field passed here needs such a label under the
        // same parent.
        for (QLabel *l : field->parentWidget()->findChildren<QLabel *>()) {
            if (l->buddy() == field)
                return l;
        }
        return nullptr;
    }
    // Whether a control lies right of the window's edge, out of sight.
    static bool beyondEdge(const Vacancy *s, const QWidget *w)
    {
        // The left edge of the control is measured in the subwindow's coordinates. A control that
        // is merely cut off by the edge still counts as inside, since its left side lies before
        // the width.
        return w->mapTo(s->subWindow(), QPoint(0, 0)).x() >= s->subWindow()->width();
    }
    static void typeInto(shell::ComboField *combo, const QString &text)
    {
        // The keys go to the inner line edit as a user's would, so words outside the drop-down
        // list can be entered too. Nothing is cleared first: the text is added to what the box
        // holds, and callers rely on Search having emptied it. An empty text sends no keys.
        QTest::keyClicks(combo->lineEdit(), text);
    }

private Q_SLOTS:
    void init()
    {
        // The program has to be running before beds can be added. Reserved is spelled FALSE, false
        // and False on purpose, to show that letter case does not matter. Beds 2 and 6 are taken,
        // which leaves 1, 3, 4, 5 and 7 vacant.
        startProgram();
        addBed(QStringLiteral("A"), QStringLiteral("Gents"), QStringLiteral("1"),
               QStringLiteral("FALSE"));
        addBed(QStringLiteral("A"), QStringLiteral("Ladies"), QStringLiteral("2"),
               QStringLiteral("TRUE"));
        addBed(QStringLiteral("B"), QStringLiteral("Gents"), QStringLiteral("3"),
               QStringLiteral("false"));
        addBed(QStringLiteral("B"), QStringLiteral("Children"), QStringLiteral("4"),
               QStringLiteral("FALSE"));
        addBed(QStringLiteral("D"), QStringLiteral("Ladies"), QStringLiteral("5"),
               QStringLiteral("False"));
        addBed(QStringLiteral("D"), QStringLiteral("Gents"), QStringLiteral("6"),
               QStringLiteral("TRUE"));
        addBed(QStringLiteral("A"), QStringLiteral("Gents"), QStringLiteral("7"),
               QStringLiteral("FALSE"));
    }
    // Qt Test runs this after a failed test as well, so the next one starts from a fresh program.
    void cleanup() { stopProgram(); }

    void opensOnTheVacantBeds()
    {
        Vacancy *s = open();
        QVERIFY(s && s->isShown());
        QCOMPARE(s->objectName(), QStringLiteral("Vacancy"));
        QCOMPARE(s->caption(), QStringLiteral("Vacancy"));
        // This is the width before the search panel has been used. After Ok the tests expect 7785
        // instead, so the two values are not interchangeable.
        QCOMPARE(s->widthTwips(), 7770);
        QCOMPARE(s->heightTwips(), 7065);
        QCOMPARE(numbers(s), QStringList({"1", "3", "4", "5", "7"}));
        QCOMPARE(shell::control<shell::FlexGrid>(s, "MSFlexGrid1")->cols(), 7);
        // The first heading is blank, which makes seven columns out of six fields.
        const QStringList header{"", "Wards", "Gender", "BedNo", "BedCode", "Charge", "Reserved"};
        for (int c = 0; c < header.size(); ++c)
            QCOMPARE(shell::control<shell::FlexGrid>(s, "MSFlexGrid1")->textMatrix(0, c),
                     header.at(c));
        // Row 2 is bed 3, whose value was stored in small letters. The grid shows it as stored,
        // although the vacancy test ignores case.
        QCOMPARE(shell::control<shell::FlexGrid>(s, "MSFlexGrid1")->textMatrix(2, 6),
                 QStringLiteral("false"));
        QCOMPARE(shell::control<QPushButton>(s, "Command2")->text(), QStringLiteral("Search"));
        QCOMPARE(shell::control<QPushButton>(s, "Command3")->text(), QStringLiteral("End"));
        QCOMPARE(shell::control<QPushButton>(s, "Command1")->text(), QStringLiteral("Ok"));
        // The option numbers do not follow the order of the captions: Option2 is by gender and
        // Option1 by ward. The data tables below refer to them by these names.
        QCOMPARE(shell::control<QRadioButton>(s, "Option2")->text(), QStringLiteral("By Gender"));
        QCOMPARE(shell::control<QRadioButton>(s, "Option1")->text(), QStringLiteral("By Ward"));
        QCOMPARE(shell::control<QRadioButton>(s, "Option3")->text(),
                 QStringLiteral("By Gender and Ward"));
        QVERIFY(!shell::control<QRadioButton>(s, "Option1")->isChecked() &&
                !shell::control<QRadioButton>(s, "Option2")->isChecked() &&
                !shell::control<QRadioButton>(s, "Option3")->isChecked());
        QVERIFY(!shell::control<shell::ComboField>(s, "Combo1")->isVisible() &&
                !shell::control<shell::ComboField>(s, "Combo2")->isVisible());
        // Until Search is clicked the hidden boxes hold these words as their text; Search then
        // empties them.
        QCOMPARE(shell::control<shell::ComboField>(s, "Combo1")->text(), QStringLiteral("Gender"));
        QCOMPARE(shell::control<shell::ComboField>(s, "Combo2")->text(), QStringLiteral("Wards"));
        QCOMPARE(shell::control<shell::DataControl>(s, "Data1")->caption(), QStringLiteral("Beds"));
        QVERIFY(beyondEdge(s, shell::control<QPushButton>(s, "Command1")));
        QVERIFY(!beyondEdge(s, shell::control<QPushButton>(s, "Command3")));
        QVERIFY(responder().texts().isEmpty());
    }

    void everyBedTakenGivesAnEmptyList()
    {
        execute(QStringLiteral("UPDATE Availability SET Reserved = 'TRUE'"),
                QStringLiteral("Availability"));
        Vacancy *s = open();
        // One row means the headings alone. Opening on an empty list is no error, so no message is
        // expected, unlike a search by gender and ward that finds nothing.
        QCOMPARE(shell::control<shell::FlexGrid>(s, "MSFlexGrid1")->rows(), 1);
        QVERIFY(responder().texts().isEmpty());
    }

    void optionsShowTheirBoxes_data()
    {
        // The two flags say which boxes the option should show. The last column names the box that
        // should get the focus, which is the gender box when both are shown.
        QTest::addColumn<QString>("option");
        QTest::addColumn<bool>("gender");
        QTest::addColumn<bool>("ward");
        QTest::addColumn<QString>("focus");
        QTest::addRow("by gender") << "Option2" << true << false << "Combo1";
        QTest::addRow("by ward") << "Option1" << false << true << "Combo2";
        QTest::addRow("by both") << "Option3" << true << true << "Combo1";
    }
    void optionsShowTheirBoxes()
    {
        QFETCH(QString, option);
        QFETCH(bool, gender);
        QFETCH(bool, ward);
        QFETCH(QString, focus);
        Vacancy *s = open();
        // The click widens the window so that Ok comes into view, but the boxes stay hidden until
        // an option is chosen.
        click(shell::control<QPushButton>(s, "Command2"));
        QCOMPARE(s->widthTwips(), 10785);
        QVERIFY(!beyondEdge(s, shell::control<QPushButton>(s, "Command1")));
        QVERIFY(shell::control<shell::ComboField>(s, "Combo1")->text().isEmpty() &&
                shell::control<shell::ComboField>(s, "Combo2")->text().isEmpty());
        QVERIFY(!shell::control<shell::ComboField>(s, "Combo1")->isVisible() &&
                !shell::control<shell::ComboField>(s, "Combo2")->isVisible());
        auto *chosen = s->findChild<QRadioButton *>(option);
        click(chosen);
        QVERIFY(chosen->isChecked());
        auto *sections = shell::control<shell::ComboField>(s, "Combo1");
        auto *wards = shell::control<shell::ComboField>(s, "Combo2");
        QCOMPARE(sections->isVisible(), gender);
        QCOMPARE(wards->isVisible(), ward);
        // Each box shown has its label beside it.
        QCOMPARE(labelOf(sections)->text(), QStringLiteral("Gender"));
        QCOMPARE(labelOf(wards)->text(), QStringLiteral("Ward"));
        QCOMPARE(labelOf(sections)->isVisible(), gender);
        QCOMPARE(labelOf(wards)->isVisible(), ward);
        QCOMPARE(QApplication::focusWidget()->objectName(), focus);
        // The lists are filled whichever option is chosen. Four wards are offered although the
        // beds use just A, B and D.
        QCOMPARE(shell::control<shell::ComboField>(s, "Combo1")->count(), 3);
        QCOMPARE(shell::control<shell::ComboField>(s, "Combo2")->count(), 4);
        // Choosing another option clears the first.
        QRadioButton *other = chosen == shell::control<QRadioButton>(s, "Option1")
                                  ? shell::control<QRadioButton>(s, "Option2")
                                  : shell::control<QRadioButton>(s, "Option1");
        click(other);
        QVERIFY(!chosen->isChecked() && other->isChecked());
        // An option is still chosen at this point, so hidden labels show that Ok closes the panel,
        // not that the choice was undone.
        click(shell::control<QPushButton>(s, "Command1"));
        QVERIFY(!labelOf(sections)->isVisible() && !labelOf(wards)->isVisible());
    }

    void search_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("gender");
        QTest::addColumn<QString>("ward");
        QTest::addColumn<QStringList>("found");
        QTest::addColumn<bool>("message");
        // Ward D has beds 5 and 6, but 6 is taken, so 5 alone is left.
        QTest::addRow("ward D") << "Option1"
                                << ""
                                << "D" << QStringList{"5"} << false;
        QTest::addRow("ward in small letters") << "Option1"
                                               << ""
                                               << "b" << QStringList({"3", "4"}) << false;
        // A search by ward or by gender that finds nothing empties the list silently; the rows by
        // gender and ward below expect a message in the same case.
        QTest::addRow("ward without vacancy") << "Option1"
                                              << ""
                                              << "C" << QStringList() << false;
        // Of the Gents beds 1, 3, 6 and 7, bed 6 is taken.
        QTest::addRow("gents in small letters") << "Option2"
                                                << "gents"
                                                << "" << QStringList({"1", "3", "7"}) << false;
        QTest::addRow("typed word outside the list") << "Option2"
                                                     << "Women"
                                                     << "" << QStringList() << false;
        QTest::addRow("gender and ward") << "Option3"
                                         << "Gents"
                                         << "A" << QStringList({"1", "7"}) << false;
        // Bed 2 is the one Ladies bed in ward A and it is taken.
        QTest::addRow("no vacant ladies bed in A") << "Option3"
                                                   << "Ladies"
                                                   << "A" << QStringList() << true;
        // The quotes must be treated as part of the word looked for. If they ended the string in a
        // query, the OR would let beds through, and the list would not be empty.
        QTest::addRow("quote in the text") << "Option3"
                                           << "Gents' OR '1'='1"
                                           << "A" << QStringList() << true;
    }
    void search()
    {
        QFETCH(QString, option);
        QFETCH(QString, gender);
        QFETCH(QString, ward);
        QFETCH(QStringList, found);
        QFETCH(bool, message);
        Vacancy *s = open();
        click(shell::control<QPushButton>(s, "Command2"));
        click(s->findChild<QRadioButton *>(option));
        // Text goes just into the boxes the option has shown, so the option must be clicked before
        // this check.
        if (shell::control<shell::ComboField>(s, "Combo1")->isVisible())
            typeInto(shell::control<shell::ComboField>(s, "Combo1"), gender);
        if (shell::control<shell::ComboField>(s, "Combo2")->isVisible())
            typeInto(shell::control<shell::ComboField>(s, "Combo2"), ward);
        click(shell::control<QPushButton>(s, "Command1"));
        QCOMPARE(numbers(s), found);
        // The whole list of messages is compared, so a second message or an unexpected one fails
        // as well.
        QCOMPARE(responder().take(), message
                                         ? QStringList{QStringLiteral(
                                               "Either your entry is wrong or there is no Vacancy")}
                                         : QStringList());
        QCOMPARE(s->widthTwips(), 7785);
        QVERIFY(!shell::control<shell::ComboField>(s, "Combo1")->isVisible() &&
                !shell::control<shell::ComboField>(s, "Combo2")->isVisible());
        // Searching must leave the stored beds alone, the taken ones included.
        QCOMPARE(rows(QStringLiteral("Availability")).size(), 7);
    }

    void okWithoutAnOptionKeepsTheList()
    {
        Vacancy *s = open();
        click(shell::control<QPushButton>(s, "Command2"));
        click(shell::control<QPushButton>(s, "Command1"));
        // With no option chosen Ok closes the panel and nothing else: the five vacant beds stay
        // listed and no message appears.
        QCOMPARE(numbers(s), QStringList({"1", "3", "4", "5", "7"}));
        QCOMPARE(s->widthTwips(), 7785);
        QVERIFY(responder().texts().isEmpty());
    }

    void tabStaysOutOfThePanelBeyondTheEdge()
    {
        // At the normal width Tab goes round the list and its two buttons;
        // after Ok the focus is back in the list, not on the Ok out of sight.
        Vacancy *s = open();
        // Keyboard focus needs an active window; without the wait the Tab keys could be sent
        // before there is a focus widget.
        QVERIFY(QTest::qWaitForWindowActive(record()));
        auto *grid = shell::control<shell::FlexGrid>(s, "MSFlexGrid1");
        auto round = [&] {
            grid->setFocus();
            QStringList visited;
            // The round ends when the focus returns to the grid or is lost. The limit of 20 keeps
            // the test from hanging if Tab never gets back to the grid.
            for (int i = 0; i < 20; ++i) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                if (QApplication::focusWidget() == grid || !QApplication::focusWidget())
                    break;
                visited << QApplication::focusWidget()->objectName();
            }
            return visited;
        };
        // The outer parentheses keep the comma inside the braces from splitting the macro's
        // arguments.
        QCOMPARE(round(), (QStringList{"Command2", "Command3"}));
        click(shell::control<QPushButton>(s, "Command2"));
        // Just the presence of Ok is checked here, as the panel's other controls may join the
        // round while it is open.
        QVERIFY(round().contains(QStringLiteral("Command1")));
        click(shell::control<QPushButton>(s, "Command1"));
        // The cast gives both sides the same pointer type, which QCOMPARE needs.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(grid));
        QCOMPARE(round(), (QStringList{"Command2", "Command3"}));
    }

    void searchAgainWithoutAnOption_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<bool>("message");
        QTest::addRow("by ward") << "Option1" << false;
        QTest::addRow("by both") << "Option3" << true;
    }
    void searchAgainWithoutAnOption()
    {
        QFETCH(QString, option);
        QFETCH(bool, message);
        Vacancy *s = open();
        click(shell::control<QPushButton>(s, "Command2"));
        click(s->findChild<QRadioButton *>(option));
        // In the row by ward this box is hidden and the keys are sent to it all the same; the
        // gender plays no part in that search.
        typeInto(shell::control<shell::ComboField>(s, "Combo1"), QStringLiteral("Gents"));
        typeInto(shell::control<shell::ComboField>(s, "Combo2"), QStringLiteral("A"));
        click(shell::control<QPushButton>(s, "Command1"));
        // Both rows should find beds 1 and 7 here, so the empty list further down can be put down
        // to the second search.
        QCOMPARE(numbers(s).size() > 0, true);
        // Messages from the first search are dropped, so the count at the end belongs to the
        // second Ok.
        responder().clear();
        // Search empties the boxes but shows none; the option still chosen is used.
        click(shell::control<QPushButton>(s, "Command2"));
        QVERIFY(!shell::control<shell::ComboField>(s, "Combo1")->isVisible() &&
                !shell::control<shell::ComboField>(s, "Combo2")->isVisible());
        click(shell::control<QPushButton>(s, "Command1"));
        // The chosen option now searches for empty text, which no bed matches. By ward that passes
        // silently; by both it brings the message.
        QCOMPARE(numbers(s), QStringList());
        QCOMPARE(responder().take().size(), message ? 1 : 0);
    }

    void endKeepsTheLastSearch()
    {
        Vacancy *s = open();
        click(shell::control<QPushButton>(s, "Command2"));
        click(shell::control<QRadioButton>(s, "Option1"));
        typeInto(shell::control<shell::ComboField>(s, "Combo2"), QStringLiteral("B"));
        click(shell::control<QPushButton>(s, "Command1"));
        // End hides the window without discarding it, so opening the search again gives the same
        // object with its option, its two beds from ward B and its width unchanged.
        click(shell::control<QPushButton>(s, "Command3"));
        QVERIFY(!s->isShown());
        QCOMPARE(open(), s);
        QVERIFY(s->isShown());
        QVERIFY(shell::control<QRadioButton>(s, "Option1")->isChecked());
        QCOMPARE(numbers(s), QStringList({"3", "4"}));
        QCOMPARE(s->widthTwips(), 7785);
    }

    void bedsTakenElsewhereLeaveTheList()
    {
        Vacancy *s = open();
        execute(QStringLiteral("UPDATE Availability SET Reserved = 'TRUE' WHERE BedNo = '3'"),
                QStringLiteral("Availability"));
        // Bed 3 has to disappear with no click in the window. The check is repeated for a while
        // because the list may catch up only once events have been processed.
        QTRY_COMPARE(numbers(s), QStringList({"1", "4", "5", "7"}));
    }
};

// Supplies a main function with a QApplication, which the widgets need. The moc file is included
// below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(VacancyTest)
#include "tst_vacancy.moc"
