// The ward details: the register grid, the ward buttons, the password that
// shows Modify, and entering and changing beds in the editing panel.
#include "beds/availability.h"
#include "beds/reservation.h"
#include "beds/vacancy.h"
#include "data/database.h"
#include "data/recordset.h"
#include "shell/record.h"
#include "toolkit/controls.h"
#include "toolkit/datacontrol.h"
#include "toolkit/fields.h"
#include "toolkit/flexgrid.h"
#include "toolkit/notice.h"

#include "../support/guitest.h"
#include "../support/tempdatabase.h"

#include <QApplication>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace wardlyn;
using beds::Availability;

namespace {

// The order of the columns in the table too, so it explains the indexes used on stored rows below:
// at(4) is the charge and at(5) the reserved flag. In the grid each stands one further right,
// after the blank column 0.
const QStringList kColumns{"Wards", "Gender", "BedNo", "BedCode", "Charge", "Reserved"};

} // namespace

// Drives the screen through its real controls, found by object name, and checks the outcome in
// three places: the controls, the stored rows and the messages that the responder collected. Each
// test opens the screen itself, so it can first change the register that the screen will read.
class AvailabilityTest : public test::GuiTest
{
    Q_OBJECT

    // Twelve beds: four in each of wards A, B and C, some of them taken.
    void fillRegister()
    {
        // The first letter of a code is its ward, which fillRegister() stores in Wards. The order
        // matters: bed 1 is AGA and bed 2 is ALA, and tests that step through the register count
        // on that.
        const char *codes[] = {"AGA", "ALA", "ACA", "AGB", "BGA", "BLA",
                               "BCA", "BLB", "CGA", "CLA", "CCA", "CGB"};
        for (int i = 0; i < 12; ++i) {
            const QString code = QString::fromLatin1(codes[i]);
            // Every bed is stored as "Gents", whatever its code, so a test that enters "Ladies"
            // makes a real change. Charges run from 100 for bed 1 to 111 for bed 12. The flag is
            // TRUE where i is 0, 3, 6 or 9, which makes beds 1, 4, 7 and 10 taken and bed 2 free.
            insert(QStringLiteral("Availability"),
                   {{QStringLiteral("Wards"), code.left(1)},
                    {QStringLiteral("Gender"), QStringLiteral("Gents")},
                    {QStringLiteral("BedNo"), QString::number(i + 1)},
                    {QStringLiteral("BedCode"), code},
                    {QStringLiteral("Charge"), QString::number(100 + i)},
                    {QStringLiteral("Reserved"),
                     i % 3 == 0 ? QStringLiteral("TRUE") : QStringLiteral("FALSE")}});
        }
    }
    Availability *open()
    {
        // Goes by the menu action, as the operator would, and then looks up the screen this
        // brought up. It serves for the first opening and for reopening after End.
        triggerAction(QStringLiteral("mnuAvailable"));
        return host().existing<Availability>();
    }
    // Types the start-up password to show Modify, and widens the window.
    void modify(Availability *s)
    {
        // Brings up the password field, which is hidden until then.
        click(shell::control<QPushButton>(s, "ModifyAccess"));
        QTest::keyClicks(shell::control<shell::TextField>(s, "ModifyPassword"),
                         QStringLiteral("patient"));
        QTest::keyClick(shell::control<shell::TextField>(s, "ModifyPassword"), Qt::Key_Return);
        // A failure here returns from this helper only; the calling test goes on and fails at its
        // own checks.
        QVERIFY(shell::control<QPushButton>(s, "Command6")->isVisible());
        click(shell::control<QPushButton>(s, "Command6"));
    }
    static QStringList gridColumn(const shell::FlexGrid *grid, int column)
    {
        // Starts at row 1 to leave out the captions. The column counts the blank one at 0, so 1 is
        // the ward and 3 the bed number.
        QStringList out;
        for (int r = 1; r < grid->rows(); ++r)
            out << grid->textMatrix(r, column);
        return out;
    }
    // Answers in the order of the names. Being enabled is separate from being visible, so this
    // also works for buttons of the panel while it is put away.
    static QList<bool> enabled(const Availability *s, const QStringList &names)
    {
        QList<bool> out;
        for (const QString &name : names)
            out << shell::control<QWidget>(s, name)->isEnabled();
        return out;
    }
    // Enabled states of Add, Save, Update, Cancel, OK, Modify, End, the ward
    // buttons and Vacancy, in that order.
    static QList<bool> buttonStates(const Availability *s)
    {
        return enabled(s, {"Command2", "Command3", "Command5", "Command1", "Command7", "Command6",
                           "Command13", "Command8", "Command9", "Command10", "Command12"});
    }
    // Ward, gender, code and rate, the four fields the operator fills in. The bed number (Text4)
    // and the flag (Text5) are checked on their own, since they are never open to typing.
    static QList<bool> fieldStates(const Availability *s)
    {
        return enabled(s, {"Combo2", "Combo1", "Text3", "Text6"});
    }
    // In the order of buttonStates(): only Save and Cancel are off.
    static const inline QList<bool> kBrowsing{true, false, true, false, true, true,
                                              true, true,  true, true,  true};
    // The exact reverse of kBrowsing: only Save and Cancel are on, so an edit has to end through
    // one of them or through the navigator.
    static const inline QList<bool> kEditing{false, true,  false, true,  false, false,
                                             false, false, false, false, false};

private Q_SLOTS:
    // Qt Test runs this before each test function and again before each data row, so every case
    // starts from the same twelve beds and may change or delete them freely.
    void init()
    {
        startProgram();
        fillRegister();
    }
    // Runs after a failed test as well, so the program of one case does not live on into the next.
    void cleanup() { stopProgram(); }

    void opensOnTheWholeRegister()
    {
        Availability *s = open();
        QVERIFY(s && s->isShown());
        QCOMPARE(s->objectName(), QStringLiteral("Availability"));
        QCOMPARE(s->caption(), QStringLiteral("Availability"));
        QCOMPARE(s->widthTwips(), 9075);
        QCOMPARE(s->heightTwips(), 7185);
        // Twelve beds and the caption row make 13; six columns and the blank one make 7.
        QCOMPARE(shell::control<shell::FlexGrid>(s, "MSFlexGrid1")->rows(), 13);
        QCOMPARE(shell::control<shell::FlexGrid>(s, "MSFlexGrid1")->cols(), 7);
        QVERIFY(shell::control<shell::FlexGrid>(s, "MSFlexGrid1")->textMatrix(0, 0).isEmpty());
        for (int c = 0; c < kColumns.size(); ++c)
            QCOMPARE(shell::control<shell::FlexGrid>(s, "MSFlexGrid1")->textMatrix(0, c + 1),
                     kColumns.at(c));
        // The stored rows are the yardstick: file row r must show in grid row r + 1, in the same
        // order and with the same text.
        const QList<QStringList> file = rows(QStringLiteral("Availability"));
        for (int r = 0; r < file.size(); ++r) {
            QVERIFY(
                shell::control<shell::FlexGrid>(s, "MSFlexGrid1")->textMatrix(r + 1, 0).isEmpty());
            for (int c = 0; c < kColumns.size(); ++c)
                QCOMPARE(
                    shell::control<shell::FlexGrid>(s, "MSFlexGrid1")->textMatrix(r + 1, c + 1),
                    file.at(r).at(c));
        }
        QCOMPARE(shell::control<QPushButton>(s, "Command8")->text(), QStringLiteral("\"A\" Ward"));
        QCOMPARE(shell::control<QPushButton>(s, "Command9")->text(), QStringLiteral("\"B\" Ward"));
        QCOMPARE(shell::control<QPushButton>(s, "Command10")->text(), QStringLiteral("\"C\" Ward"));
        QCOMPARE(shell::control<QLabel>(s, "Label12")->text(), QStringLiteral("Number"));
        QCOMPARE(shell::control<shell::DataControl>(s, "Data1")->caption(), QStringLiteral("Beds"));
        // The Modify button counts as enabled here although it is hidden until the password is
        // given, as checked further down.
        QCOMPARE(buttonStates(s), kBrowsing);
        QCOMPARE(fieldStates(s), QList<bool>({false, false, false, false}));
        QVERIFY(!shell::control<shell::TextField>(s, "Text4")->isEnabled() &&
                !shell::control<shell::TextField>(s, "Text5")->isEnabled());
        QVERIFY(!shell::control<QPushButton>(s, "Command6")->isVisible());
        // The editing panel lies beyond the window's edge, out of reach until
        // Modify; its buttons keep the states of the table.
        QVERIFY(!shell::control<QPushButton>(s, "Command2")->isVisible());
        // An empty visible region also covers a control that is merely clipped by its parents,
        // which isVisible() alone would not tell.
        QVERIFY(shell::control<QPushButton>(s, "Command2")->visibleRegion().isEmpty());
        QVERIFY(shell::control<shell::ComboField>(s, "Combo2")->visibleRegion().isEmpty());
        QVERIFY(!shell::control<shell::FlexGrid>(s, "MSFlexGrid1")->visibleRegion().isEmpty());
        // The other tests reach these controls by the same object names. A missing one is reported
        // here by its name.
        for (const char *name : {"Command8",  "Command9", "Command10", "MSFlexGrid1", "Command12",
                                 "Command13", "Command6", "Combo2",    "Combo1",      "Text3",
                                 "Text4",     "Text5",    "Text6",     "Data1",       "Command2",
                                 "Command3",  "Command5", "Command1",  "Command7",    "Label12"})
            QVERIFY2(s->findChild<QWidget *>(QLatin1String(name)), name);
    }

    void wardButtonsNarrowTheGrid_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("letter");
        // Bed numbers are stored as text, so they are compared as strings, in the order of the
        // register.
        QTest::addColumn<QStringList>("numbers");
        QTest::addRow("A") << "Command8"
                           << "A" << QStringList({"1", "2", "3", "4"});
        QTest::addRow("B") << "Command9"
                           << "B" << QStringList({"5", "6", "7", "8"});
        QTest::addRow("C") << "Command10"
                           << "C" << QStringList({"9", "10", "11", "12"});
    }
    void wardButtonsNarrowTheGrid()
    {
        QFETCH(QString, button);
        QFETCH(QString, letter);
        QFETCH(QStringList, numbers);
        // A bed entered elsewhere with the ward letter in small letters.
        insert(QStringLiteral("Availability"), {{QStringLiteral("Wards"), letter.toLower()},
                                                {QStringLiteral("BedNo"), QStringLiteral("13")}});
        numbers << QStringLiteral("13");
        Availability *s = open();
        click(s->findChild<QPushButton *>(button));
        QCOMPARE(shell::control<QLabel>(s, "Label12")->text(), letter);
        QCOMPARE(gridColumn(shell::control<shell::FlexGrid>(s, "MSFlexGrid1"), 3), numbers);
        // Only the first row is compared with the capital letter, because the last one holds the
        // small letter just inserted.
        QCOMPARE(gridColumn(shell::control<shell::FlexGrid>(s, "MSFlexGrid1"), 1).first(), letter);
        QCOMPARE(buttonStates(s), kBrowsing);
    }

    void modifyNeedsTheStartupPassword()
    {
        Availability *s = open();
        QVERIFY(!shell::control<shell::TextField>(s, "ModifyPassword")->isVisible());
        click(shell::control<QPushButton>(s, "ModifyAccess"));
        QVERIFY(shell::control<shell::TextField>(s, "ModifyPassword")->isVisible());
        // The field must take the focus by itself, so that the operator can type at once.
        QCOMPARE(QApplication::focusWidget(),
                 static_cast<QWidget *>(shell::control<shell::TextField>(s, "ModifyPassword")));
        QCOMPARE(shell::control<shell::TextField>(s, "ModifyPassword")->echoMode(),
                 QLineEdit::Password);
        // Nothing at all, a different case and a trailing blank: the comparison has to be exact,
        // without trimming or folding.
        for (const QString &wrong :
             {QString(), QStringLiteral("Patient"), QStringLiteral("patient ")}) {
            QTest::keyClicks(shell::control<shell::TextField>(s, "ModifyPassword"), wrong);
            QTest::keyClick(shell::control<shell::TextField>(s, "ModifyPassword"), Qt::Key_Return);
            QCOMPARE(responder().take(), QStringList{QStringLiteral("Your password is wrong")});
            // The field must be emptied after each refusal. The next round types into it without
            // clearing, so a leftover would be joined to the new text.
            QVERIFY(shell::control<shell::TextField>(s, "ModifyPassword")->text().isEmpty());
            QVERIFY(!shell::control<QPushButton>(s, "Command6")->isVisible());
        }
        QTest::keyClicks(shell::control<shell::TextField>(s, "ModifyPassword"),
                         QStringLiteral("patient"));
        QTest::keyClick(shell::control<shell::TextField>(s, "ModifyPassword"), Qt::Key_Return);
        // The take() after each wrong try emptied the list, so a message found here could only
        // come from the right password.
        QVERIFY(responder().texts().isEmpty());
        QVERIFY(shell::control<QPushButton>(s, "Command6")->isVisible());
        QVERIFY(!shell::control<shell::TextField>(s, "ModifyPassword")->isVisible());
        QVERIFY(!shell::control<QPushButton>(s, "ModifyAccess")->isVisible());
        // The Enter that confirmed the password presses nothing more: Modify
        // waits, with the focus, for the operator.
        QCOMPARE(s->widthTwips(), 9075);
        QCOMPARE(QApplication::focusWidget(),
                 static_cast<QWidget *>(shell::control<QPushButton>(s, "Command6")));
    }

    // The controls Tab visits, from "A" Ward round to it again.
    static QStringList tabRound(Availability *s)
    {
        auto *first = shell::control<QPushButton>(s, "Command8");
        // The focus moves only in an active window, which is why the test waits for activation
        // before its first round.
        first->setFocus();
        QStringList visited;
        // The limit ends the loop if Tab gets caught in a circle that leaves out the first button;
        // 40 is well above the number of controls named in these tests.
        for (int i = 0; i < 40; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget *now = QApplication::focusWidget();
            // Coming back to the start ends the round without listing the start itself. The null
            // check also protects the next keyClick(), which needs a widget to send to.
            if (!now || now == first)
                break;
            visited << now->objectName();
        }
        return visited;
    }

    void thePanelIsOutOfReachWithoutModify()
    {
        Availability *s = open();
        QVERIFY(QTest::qWaitForWindowActive(record()));
        const QStringList panel{"Combo2",   "Combo1",   "Text3",    "Text4",    "Text5",   "Text6",
                                "Command2", "Command3", "Command5", "Command1", "Command7"};
        // Tab passes the grid and the buttons under it, and not the panel.
        QStringList visited = tabRound(s);
        // Checked before the panel's absence: if Tab had gone nowhere, the empty list would pass
        // every check that a name is not in it.
        QVERIFY2(visited.contains(QStringLiteral("Command13")),
                 qPrintable(visited.join(QLatin1Char(' '))));
        for (const QString &name : panel)
            QVERIFY2(!visited.contains(name), qPrintable(visited.join(QLatin1Char(' '))));
        // A maximised window shows no panel either.
        s->subWindow()->showMaximized();
        // The panel has to be truly hidden, not just lie beyond the edge, for a wider window would
        // otherwise uncover it.
        QVERIFY(!shell::control<QPushButton>(s, "Command2")->isVisible());
        s->subWindow()->showNormal();
        // After Modify the panel is there; OK puts it away again, the focus
        // on Modify.
        modify(s);
        QVERIFY(shell::control<QPushButton>(s, "Command2")->isVisible());
        // The counterpart of the first round: it shows that the walk does find the panel's
        // controls when they are there.
        QVERIFY(tabRound(s).contains(QStringLiteral("Command2")));
        click(shell::control<QPushButton>(s, "Command7"));
        QVERIFY(!shell::control<QPushButton>(s, "Command2")->isVisible());
        QCOMPARE(QApplication::focusWidget(),
                 static_cast<QWidget *>(shell::control<QPushButton>(s, "Command6")));
        // The panel is put away a second time here, by OK and not by the opening of the screen, so
        // the whole round is repeated.
        visited = tabRound(s);
        for (const QString &name : panel)
            QVERIFY2(!visited.contains(name), qPrintable(visited.join(QLatin1Char(' '))));
        QCOMPARE(buttonStates(s), kBrowsing);
    }

    void widthsFollowModifyOkAndEnd()
    {
        Availability *s = open();
        // Ward C is chosen before anything else to show that the choice outlasts widening, OK, End
        // and reopening.
        click(shell::control<QPushButton>(s, "Command10"));
        modify(s);
        QCOMPARE(s->widthTwips(), 11715);
        QVERIFY(!shell::control<shell::ComboField>(s, "Combo2")->visibleRegion().isEmpty());
        QVERIFY(!shell::control<QPushButton>(s, "Command7")->visibleRegion().isEmpty());
        QCOMPARE(shell::control<QLabel>(s, "Label12")->text(), QStringLiteral("C"));
        click(shell::control<QPushButton>(s, "Command7"));
        // OK leaves the window 30 twips wider than it opened (9105 against 9075), which is 2
        // pixels at 96 DPI. Only End goes back to 9075, so the two widths must not be merged.
        QCOMPARE(s->widthTwips(), 9105);
        QVERIFY(shell::control<shell::ComboField>(s, "Combo2")->visibleRegion().isEmpty());
        QVERIFY(shell::control<QPushButton>(s, "Command6")->isVisible());
        // Modify stays in view after OK, so widening again takes one click and no password.
        click(shell::control<QPushButton>(s, "Command6"));
        QCOMPARE(s->widthTwips(), 11715);
        click(shell::control<QPushButton>(s, "Command13"));
        QCOMPARE(s->widthTwips(), 9075);
        QVERIFY(!s->isShown());
        // Reopened as it was left, but Modify needs the password again.
        QCOMPARE(open(), s);
        QVERIFY(s->isShown());
        QCOMPARE(s->widthTwips(), 9075);
        QCOMPARE(shell::control<QLabel>(s, "Label12")->text(), QStringLiteral("C"));
        QCOMPARE(gridColumn(shell::control<shell::FlexGrid>(s, "MSFlexGrid1"), 1),
                 QStringList({"C", "C", "C", "C"}));
        QVERIFY(!shell::control<QPushButton>(s, "Command6")->isVisible());
        QVERIFY(shell::control<QPushButton>(s, "ModifyAccess")->isVisible());
    }

    void addNumbersAcrossTheWholeRegister()
    {
        Availability *s = open();
        modify(s);
        click(shell::control<QPushButton>(s, "Command9"));
        // Ward B has four beds, plus the caption row.
        QCOMPARE(shell::control<shell::FlexGrid>(s, "MSFlexGrid1")->rows(), 5);
        click(shell::control<QPushButton>(s, "Command2"));
        // Add goes back to the whole register, whatever ward was on show.
        QCOMPARE(shell::control<shell::FlexGrid>(s, "MSFlexGrid1")->rows(), 13);
        // One above the highest number of all twelve beds. Counted within ward B alone, whose beds
        // are 5 to 8, it would be 9.
        QCOMPARE(shell::control<shell::TextField>(s, "Text4")->text(), QStringLiteral("13"));
        QCOMPARE(shell::control<shell::TextField>(s, "Text5")->text(), QStringLiteral("FALSE"));
        QCOMPARE(buttonStates(s), kEditing);
        QCOMPARE(fieldStates(s), QList<bool>({true, true, true, true}));
        // Enabled but locked: the number and the flag show as part of the new bed, and the
        // operator cannot change them.
        QVERIFY(shell::control<shell::TextField>(s, "Text4")->isEnabled() &&
                shell::control<shell::TextField>(s, "Text4")->isLocked());
        QVERIFY(shell::control<shell::TextField>(s, "Text5")->isEnabled() &&
                shell::control<shell::TextField>(s, "Text5")->isLocked());
        QCOMPARE(QApplication::focusWidget(),
                 static_cast<QWidget *>(shell::control<shell::ComboField>(s, "Combo2")));

        typeInto(shell::control<shell::ComboField>(s, "Combo2"), QStringLiteral("B"));
        typeInto(shell::control<shell::ComboField>(s, "Combo1"), QStringLiteral("Ladies"));
        // The digits 1 and 9 are swallowed as they are typed, which leaves BLA.
        typeInto(shell::control<shell::TextField>(s, "Text3"), QStringLiteral("B1L9A"));
        QCOMPARE(shell::control<shell::TextField>(s, "Text3")->text(), QStringLiteral("BLA"));
        typeInto(shell::control<shell::TextField>(s, "Text6"), QStringLiteral("250"));
        // Typing into the locked number must leave it at 13.
        typeInto(shell::control<shell::TextField>(s, "Text4"), QStringLiteral("99"));
        QCOMPARE(shell::control<shell::TextField>(s, "Text4")->text(), QStringLiteral("13"));
        // Read while the new bed is still being typed, so the comparison after Save shows that the
        // twelve older rows kept their content and order.
        const QList<QStringList> before = rows(QStringLiteral("Availability"));
        click(shell::control<QPushButton>(s, "Command3"));
        QCOMPARE(responder().take(),
                 QStringList{QStringLiteral("The record has been change.save?")});
        const QList<QStringList> after = rows(QStringLiteral("Availability"));
        QCOMPARE(after.size(), 13);
        QCOMPARE(after.mid(0, 12), before);
        QCOMPARE(after.last(), QStringList({"B", "Ladies", "13", "BLA", "250", "FALSE"}));
        QCOMPARE(buttonStates(s), kBrowsing);
        QCOMPARE(fieldStates(s), QList<bool>({false, false, false, false}));
        QVERIFY(!shell::control<shell::TextField>(s, "Text4")->isEnabled());
        // The new bed joins the grid without reopening: 13 beds and the captions.
        QCOMPARE(shell::control<shell::FlexGrid>(s, "MSFlexGrid1")->rows(), 14);

        // The next bed is numbered from the whole register again.
        click(shell::control<QPushButton>(s, "Command8"));
        click(shell::control<QPushButton>(s, "Command2"));
        // The screen showed only ward A when Add was pressed, yet the count goes on from bed 13.
        QCOMPARE(shell::control<shell::TextField>(s, "Text4")->text(), QStringLiteral("14"));
    }

    void saveRefusesEmptyFields_data()
    {
        // Holds the object name of the one field that the case leaves out.
        QTest::addColumn<QString>("empty");
        QTest::addRow("ward") << "Combo2";
        QTest::addRow("gender") << "Combo1";
        QTest::addRow("code") << "Text3";
        QTest::addRow("rate") << "Text6";
    }
    void saveRefusesEmptyFields()
    {
        // The rate takes digits only.
        auto typed = [](const QWidget *w) {
            return w->objectName() == QLatin1String("Text6") ? QStringLiteral("250")
                                                             : QStringLiteral("A");
        };
        QFETCH(QString, empty);
        Availability *s = open();
        modify(s);
        click(shell::control<QPushButton>(s, "Command2"));
        // The casts bring combo boxes and text fields into one list, so that a single loop can
        // fill all but the field under test.
        for (QWidget *w : {static_cast<QWidget *>(shell::control<shell::ComboField>(s, "Combo2")),
                           static_cast<QWidget *>(shell::control<shell::ComboField>(s, "Combo1")),
                           static_cast<QWidget *>(shell::control<shell::TextField>(s, "Text3")),
                           static_cast<QWidget *>(shell::control<shell::TextField>(s, "Text6"))}) {
            if (w->objectName() != empty)
                typeInto(w, typed(w));
        }
        // Puts the focus on the code field before Save. The later check that it is on the ward
        // field then proves that the refusal moved it.
        clickInto(shell::control<shell::TextField>(s, "Text3"));
        click(shell::control<QPushButton>(s, "Command3"));
        QCOMPARE(responder().take(), QStringList{QStringLiteral("Please Fill all the fields")});
        // Still twelve: the refusal comes before anything is written, and the question about
        // saving is not asked.
        QCOMPARE(rows(QStringLiteral("Availability")).size(), 12);
        QCOMPARE(buttonStates(s), kEditing);
        QCOMPARE(QApplication::focusWidget(),
                 static_cast<QWidget *>(shell::control<shell::ComboField>(s, "Combo2")));
        // The bed waits, as typed, for the missing field.
        typeInto(s->findChild<QWidget *>(empty), typed(s->findChild<QWidget *>(empty)));
        // Only the missing field was added, so a full row in the register shows that the refusal
        // kept the other three.
        click(shell::control<QPushButton>(s, "Command3"));
        QCOMPARE(responder().take(),
                 QStringList{QStringLiteral("The record has been change.save?")});
        QCOMPARE(rows(QStringLiteral("Availability")).last(),
                 QStringList({"A", "A", "13", "A", "250", "FALSE"}));
    }

    void answeringNoDropsTheNewBed()
    {
        Availability *s = open();
        modify(s);
        click(shell::control<QPushButton>(s, "Command2"));
        typeInto(shell::control<shell::ComboField>(s, "Combo2"), QStringLiteral("C"));
        typeInto(shell::control<shell::ComboField>(s, "Combo1"), QStringLiteral("Children"));
        typeInto(shell::control<shell::TextField>(s, "Text3"), QStringLiteral("CCB"));
        typeInto(shell::control<shell::TextField>(s, "Text6"), QStringLiteral("80"));
        // Set before the click, because the question comes up and is answered during it.
        responder().answerNo();
        click(shell::control<QPushButton>(s, "Command3"));
        QCOMPARE(responder().take(),
                 QStringList{QStringLiteral("The record has been change.save?")});
        // Answering no ends the edit like Cancel does; it does not go back to the fields.
        QCOMPARE(rows(QStringLiteral("Availability")).size(), 12);
        QCOMPARE(buttonStates(s), kBrowsing);
    }

    void cancelDropsTheNewBed()
    {
        Availability *s = open();
        modify(s);
        click(shell::control<QPushButton>(s, "Command2"));
        // Only two of the four fields are filled. Cancel must not complain about the others, nor
        // ask whether to save.
        typeInto(shell::control<shell::ComboField>(s, "Combo2"), QStringLiteral("A"));
        typeInto(shell::control<shell::TextField>(s, "Text6"), QStringLiteral("80"));
        click(shell::control<QPushButton>(s, "Command1"));
        QVERIFY(responder().texts().isEmpty());
        QCOMPARE(rows(QStringLiteral("Availability")).size(), 12);
        QCOMPARE(buttonStates(s), kBrowsing);
        QCOMPARE(fieldStates(s), QList<bool>({false, false, false, false}));
        // The panel shows bed 1 again instead of the dropped number 13.
        QCOMPARE(shell::control<shell::TextField>(s, "Text4")->text(), QStringLiteral("1"));
    }

    void failedSaveKeepsTheBed()
    {
        Availability *s = open();
        modify(s);
        // Makes inserts into this table fail with the given text, which stands for the engine's
        // own wording and must not reach the operator.
        refuseWrites(QStringLiteral("Availability"), QStringLiteral("INSERT"),
                     QStringLiteral("disk is full"));
        click(shell::control<QPushButton>(s, "Command2"));
        typeInto(shell::control<shell::ComboField>(s, "Combo2"), QStringLiteral("A"));
        typeInto(shell::control<shell::ComboField>(s, "Combo1"), QStringLiteral("Gents"));
        typeInto(shell::control<shell::TextField>(s, "Text3"), QStringLiteral("AGC"));
        typeInto(shell::control<shell::TextField>(s, "Text6"), QStringLiteral("120"));
        click(shell::control<QPushButton>(s, "Command3"));
        const QStringList told = responder().take();
        // The question first, then the failure; the answer was yes, so the write was really tried.
        QCOMPARE(told.size(), 2);
        QCOMPARE(told.at(0), QStringLiteral("The record has been change.save?"));
        QVERIFY2(told.at(1).startsWith(QStringLiteral("The record could not be saved")),
                 qPrintable(told.at(1)));
        // In the operator's words, not the engine's.
        QVERIFY2(!told.at(1).contains(QStringLiteral("disk is full")), qPrintable(told.at(1)));
        QCOMPARE(rows(QStringLiteral("Availability")).size(), 12);
        // A failed write must not end the edit: Save and Cancel stay on and the typed values stay
        // in the fields.
        QCOMPARE(buttonStates(s), kEditing);
        QCOMPARE(shell::control<shell::TextField>(s, "Text3")->text(), QStringLiteral("AGC"));
        QCOMPARE(shell::control<shell::TextField>(s, "Text4")->text(), QStringLiteral("13"));

        allowWrites(QStringLiteral("Availability"));
        // The same edit is saved without retyping, and under the number it had before, since no
        // other bed took it.
        click(shell::control<QPushButton>(s, "Command3"));
        QCOMPARE(rows(QStringLiteral("Availability")).last(),
                 QStringList({"A", "Gents", "13", "AGC", "120", "FALSE"}));
        QCOMPARE(buttonStates(s), kBrowsing);
    }

    void newBedTakesTheNextFreeNumber()
    {
        Availability *s = open();
        modify(s);
        click(shell::control<QPushButton>(s, "Command2"));
        // The number on show is only a forecast; the one that counts is settled when the bed is
        // saved.
        QCOMPARE(shell::control<shell::TextField>(s, "Text4")->text(), QStringLiteral("13"));
        typeInto(shell::control<shell::ComboField>(s, "Combo2"), QStringLiteral("A"));
        typeInto(shell::control<shell::ComboField>(s, "Combo1"), QStringLiteral("Gents"));
        typeInto(shell::control<shell::TextField>(s, "Text3"), QStringLiteral("AGC"));
        typeInto(shell::control<shell::TextField>(s, "Text6"), QStringLiteral("120"));
        // Another desk adds bed 13 meanwhile.
        {
            QString error;
            auto other = openAnotherDesk(&error);
            QVERIFY2(other, qPrintable(error));
            // Used here to run a statement on the second connection; the column it returns is of
            // no interest.
            test::columnOf(*other,
                           QStringLiteral("INSERT INTO Availability (Wards, BedNo, BedCode) "
                                          "VALUES ('B', '13', 'BGA')"));
        }
        click(shell::control<QPushButton>(s, "Command3"));
        QCOMPARE(responder().take(), QStringList{"The record has been change.save?"});
        const QList<QStringList> beds = rows(QStringLiteral("Availability"));
        // Twelve beds from the start, the other desk's and this one.
        QCOMPARE(beds.size(), 14);
        // Stored as 14 although the panel showed 13, and without a further message. Keeping the
        // forecast would have given two beds the same number.
        QCOMPARE(beds.last(), QStringList({"A", "Gents", "14", "AGC", "120", "FALSE"}));
    }

    void updateChangesTheCurrentBed_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::addRow("saved") << true;
        QTest::addRow("dropped") << false;
    }
    void updateChangesTheCurrentBed()
    {
        QFETCH(bool, yes);
        Availability *s = open();
        modify(s);
        // Steps from bed 1 to bed 2, so the test also shows that Update takes the current bed and
        // not simply the first.
        shell::control<shell::DataControl>(s, "Data1")->nextButton()->click();
        QCOMPARE(shell::control<shell::TextField>(s, "Text4")->text(), QStringLiteral("2"));
        click(shell::control<QPushButton>(s, "Command5"));
        QCOMPARE(buttonStates(s), kEditing);
        QCOMPARE(fieldStates(s), QList<bool>({true, true, true, true}));
        // Unlike for a new bed, the flag field stays disabled here.
        QVERIFY(!shell::control<shell::TextField>(s, "Text5")->isEnabled());
        QCOMPARE(QApplication::focusWidget(),
                 static_cast<QWidget *>(shell::control<shell::ComboField>(s, "Combo2")));
        typeInto(shell::control<shell::TextField>(s, "Text6"), QStringLiteral("175"));
        typeInto(shell::control<shell::ComboField>(s, "Combo1"), QStringLiteral("Ladies"));
        // The responder says yes unless told otherwise, so only the other case needs a call.
        if (!yes)
            responder().answerNo();
        const QList<QStringList> before = rows(QStringLiteral("Availability"));
        click(shell::control<QPushButton>(s, "Command3"));
        QCOMPARE(responder().take(),
                 QStringList{QStringLiteral("The record has been change.save?")});
        QList<QStringList> expected = before;
        // Index 1 is bed 2. Its gender and charge (101 before) change; code, number and flag stay
        // as fillRegister() stored them.
        if (yes)
            expected[1] = QStringList({"A", "Ladies", "2", "ALA", "175", "FALSE"});
        // Compares the whole register, so a change that landed on any other bed would fail as
        // well. With the answer no, nothing may differ.
        QCOMPARE(rows(QStringLiteral("Availability")), expected);
        QCOMPARE(buttonStates(s), kBrowsing);
    }

    // The rate is a whole number in digits: what else is typed is refused
    // at once, told beside the field, and never makes another rate.
    void theRateTakesDigitsOnly_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::addRow("digits") << "1000"
                                << "1000";
        // The comma is passed over and the digits after it still count, so the value stays the
        // same.
        QTest::addRow("thousands separated") << "1,000"
                                             << "1000";
        QTest::addRow("a currency") << "Rs 500"
                                    << "500";
        QTest::addRow("a sign") << "-500"
                                << "500";
        // The point is treated differently from the comma: what follows it is dropped. Were the
        // digits simply joined, 120.75 would become 12075, a hundred times the rate.
        QTest::addRow("a fraction") << "120.75"
                                    << "120";
    }
    void theRateTakesDigitsOnly()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        Availability *s = open();
        modify(s);
        click(shell::control<QPushButton>(s, "Command2"));
        typeInto(shell::control<shell::ComboField>(s, "Combo2"), QStringLiteral("A"));
        typeInto(shell::control<shell::ComboField>(s, "Combo1"), QStringLiteral("Gents"));
        // This code already belongs to bed 1; a code used twice does not stop the save.
        typeInto(shell::control<shell::TextField>(s, "Text3"), QStringLiteral("AGA"));
        auto *rate = shell::control<shell::TextField>(s, "Text6");
        typeInto(rate, typed);
        QCOMPARE(rate->text(), stored);
        // A notice must show exactly when something typed was left out, so plain digits must bring
        // none.
        QCOMPARE(shell::noticeShown(rate).isEmpty(), typed == stored);
        click(shell::control<QPushButton>(s, "Command3"));
        QCOMPARE(responder().take(),
                 QStringList{QStringLiteral("The record has been change.save?")});
        QCOMPARE(rows(QStringLiteral("Availability")).last().at(4), stored);
    }

    // A rate another program stored is kept while the bed is changed
    // otherwise; changed, it must be digits, which the write checks.
    void anOddStoredRateIsRefusedOnlyWhenChanged()
    {
        // Done before the screen opens, so that the register already holds the odd rate when it is
        // read.
        execute(QStringLiteral("UPDATE Availability SET Charge = 'Rs 500' WHERE BedNo = '1'"),
                QStringLiteral("Availability"));
        Availability *s = open();
        modify(s);
        click(shell::control<QPushButton>(s, "Command5"));
        typeInto(shell::control<shell::ComboField>(s, "Combo1"), QStringLiteral("Ladies"));
        click(shell::control<QPushButton>(s, "Command3"));
        QCOMPARE(responder().take(),
                 QStringList{QStringLiteral("The record has been change.save?")});
        // The gender is saved and the rate goes back as it was: a field the operator left alone is
        // not checked.
        QCOMPARE(rows(QStringLiteral("Availability")).first(),
                 QStringList({"A", "Ladies", "1", "AGA", "Rs 500", "TRUE"}));

        click(shell::control<QPushButton>(s, "Command5"));
        auto *rate = shell::control<shell::TextField>(s, "Text6");
        clickInto(rate);
        // Puts the cursor behind the text without selecting it, so the next key adds to the old
        // rate instead of replacing it.
        rate->end(false);
        // A digit passes the check on typed keys, so the field does end up with a changed rate
        // that is not a number. Only the check at the write can stop it.
        QTest::keyClicks(rate, QStringLiteral("0"));
        QCOMPARE(rate->text(), QStringLiteral("Rs 5000"));
        click(shell::control<QPushButton>(s, "Command3"));
        const QStringList told = responder().take();
        QCOMPARE(told.size(), 2);
        // The message names the column, so the operator can tell which field to correct.
        QVERIFY2(told.last().startsWith(QLatin1String("The record could not be saved: Charge")),
                 qPrintable(told.last()));
        QCOMPARE(rows(QStringLiteral("Availability")).first().at(4), QStringLiteral("Rs 500"));
        QCOMPARE(buttonStates(s), kEditing);
    }

    void updateWithEmptyRateIsAllowed()
    {
        execute(QStringLiteral("UPDATE Availability SET Charge = '' WHERE BedNo = '1'"),
                QStringLiteral("Availability"));
        Availability *s = open();
        modify(s);
        click(shell::control<QPushButton>(s, "Command5"));
        // An empty rate in the stored bed must not keep it from being opened for change.
        QVERIFY(responder().texts().isEmpty());
        QCOMPARE(buttonStates(s), kEditing);
        // ... but Save wants a rate.
        click(shell::control<QPushButton>(s, "Command3"));
        // The gap is reported at Save, even though this edit did not cause it.
        QCOMPARE(responder().take(), QStringList{QStringLiteral("Please Fill all the fields")});
    }

    void updateWithoutACurrentBed()
    {
        // Empties the register before opening, which leaves the screen without a current bed.
        execute(QStringLiteral("DELETE FROM Availability"), QStringLiteral("Availability"));
        Availability *s = open();
        modify(s);
        click(shell::control<QPushButton>(s, "Command5"));
        QCOMPARE(responder().take(),
                 QStringList{QStringLiteral("Please select the bed you want to update")});
        // The message takes the place of the edit: the buttons and fields stay as they were.
        QCOMPARE(buttonStates(s), kBrowsing);
        QCOMPARE(fieldStates(s), QList<bool>({false, false, false, false}));
    }

    void updateKeepsAFlagSetElsewhere()
    {
        Availability *s = open();
        modify(s);
        shell::control<shell::DataControl>(s, "Data1")->nextButton()->click();
        // The flag as read before the reservation; the test is about this value going stale.
        QCOMPARE(shell::control<shell::TextField>(s, "Text5")->text(), QStringLiteral("FALSE"));
        // Bed 2 is reserved while the register shows it.
        beds::Reservation *r = host().get<beds::Reservation>();
        r->showOnBed(QStringLiteral("ALA"), QStringLiteral("2"));
        // Selects the old text so that the typed flag replaces it.
        shell::control<shell::ComboField>(r, "Combo1")->lineEdit()->selectAll();
        QTest::keyClicks(shell::control<shell::ComboField>(r, "Combo1")->lineEdit(),
                         QStringLiteral("TRUE"));
        click(shell::control<QPushButton>(r, "Command2"));
        QCOMPARE(rows(QStringLiteral("Availability")).at(1).at(5), QStringLiteral("TRUE"));

        click(shell::control<QPushButton>(s, "Command5"));
        // Update has to read the bed afresh, because the panel still held FALSE from before the
        // reservation.
        QCOMPARE(shell::control<shell::TextField>(s, "Text5")->text(), QStringLiteral("TRUE"));
        typeInto(shell::control<shell::TextField>(s, "Text6"), QStringLiteral("999"));
        click(shell::control<QPushButton>(s, "Command3"));
        // The new rate and the other screen's flag stand together. Writing back the value first
        // shown would have freed a reserved bed.
        QCOMPARE(rows(QStringLiteral("Availability")).at(1),
                 QStringList({"A", "Gents", "2", "ALA", "999", "TRUE"}));
    }

    void navigatorAsksBeforeLeavingAChangedBed_data()
    {
        QTest::addColumn<bool>("yes");
        // The rate expected in the file afterwards: the typed 5, or the 100 that bed 1 started
        // with.
        QTest::addColumn<QString>("rate");
        QTest::addRow("yes") << true << "5";
        QTest::addRow("no") << false << "100";
    }
    void navigatorAsksBeforeLeavingAChangedBed()
    {
        QFETCH(bool, yes);
        QFETCH(QString, rate);
        Availability *s = open();
        modify(s);
        click(shell::control<QPushButton>(s, "Command5"));
        typeInto(shell::control<shell::TextField>(s, "Text6"), QStringLiteral("5"));
        if (!yes)
            responder().answerNo();
        // Leaves bed 1 in the middle of an edit, without Save or Cancel.
        shell::control<shell::DataControl>(s, "Data1")->nextButton()->click();
        QCOMPARE(responder().take(),
                 QStringList{QStringLiteral("The record has been change.save?")});
        QCOMPARE(rows(QStringLiteral("Availability")).first().at(4), rate);
        // Both answers let the move go ahead; the answer decides only what becomes of the change.
        QCOMPARE(shell::control<shell::TextField>(s, "Text4")->text(), QStringLiteral("2"));
    }

    // The editing panel is narrow: its labels and the navigator's caption
    // must still show their whole text.
    void thePanelCutsNoText()
    {
        Availability *s = open();
        modify(s);
        auto *data = shell::control<shell::DataControl>(s, "Data1");
        // The navigator's parent holds the panel's labels, so the search below stays within the
        // panel.
        auto *panel = data->parentWidget();
        // A layout given less than its minimum lets its parts overlap.
        QVERIFY2(
            data->width() >= data->minimumSizeHint().width(),
            qPrintable(
                QStringLiteral("%1 < %2").arg(data->width()).arg(data->minimumSizeHint().width())));
        for (const QLabel *label : panel->findChildren<QLabel *>()) {
            // Measured in the label's own font, so the bold type of the screen's style is taken
            // into account. A label without text needs nothing and passes.
            const int needed = label->fontMetrics().horizontalAdvance(label->text());
            QVERIFY2(label->contentsRect().width() >= needed,
                     qPrintable(QStringLiteral("%1: %2 < %3")
                                    .arg(label->text())
                                    .arg(label->contentsRect().width())
                                    .arg(needed)));
        }
    }

    void vacancyOpensTheSearch()
    {
        Availability *s = open();
        click(shell::control<QPushButton>(s, "Command12"));
        auto *v = host().existing<beds::Vacancy>();
        QVERIFY(v && v->isShown());
        // The search opens beside the register and does not replace it.
        QVERIFY(s->isShown());
    }

    void closeBoxEndsLikeEnd()
    {
        Availability *s = open();
        modify(s);
        QVERIFY(s->subWindow());
        // Closes the surrounding window, as its close box would, without a click on End.
        s->subWindow()->close();
        QVERIFY(!s->isShown());
        // Modify had widened the window, so this width shows that closing really reset it. The
        // hidden Modify button shows that the password is needed again.
        QCOMPARE(s->widthTwips(), 9075);
        QVERIFY(!shell::control<QPushButton>(s, "Command6")->isVisible());
    }
};

// Supplies main() with a QApplication, which widgets need. The moc output is included below
// because the class with Q_OBJECT is defined in a source file, not in a header.
QTEST_MAIN(AvailabilityTest)
#include "tst_availability.moc"
