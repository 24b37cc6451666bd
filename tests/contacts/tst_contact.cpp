// The contact diary, driven through its widgets as the operator does, with
// the Contact rows checked in the file.
#include "contacts/contact.h"
#include "data/recordset.h"
#include "data/schema.h"
#include "toolkit/controls.h"
#include "toolkit/datacontrol.h"
#include "toolkit/fields.h"
#include "toolkit/screen.h"
#include "toolkit/twips.h"

#include "../support/guitest.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>

using namespace wardlyn;
using contacts::Contact;

namespace {

struct Seed
{
    const char *name;
    const char *category;
};

// These two spellings must match entries that Contact::categories() returns, because pick() looks
// them up in the combo box list by their text. Tests that want another letter case write it out,
// as seedMixed() does with "hospitals".
const QString kHospitals = QStringLiteral("HOSPITALS");
const QString kBloodBanks = QStringLiteral("BLOOD BANKS");

} // namespace

// Each test stores rows with seed() or seedMixed(), opens the screen with open(), acts on widgets
// found by object name, and then compares two views: shown() for what the fields hold and stored()
// for what the table holds. Message boxes go through responder(): a test sets the answer before
// the action that raises the question, and take() hands back the texts and empties the list, so
// the next check sees just what came later.
class ContactTest : public test::GuiTest
{
    Q_OBJECT

    void seed(const QString &name, const QString &category,
              const QString &address = QStringLiteral("1 Main Road"),
              const QString &phone = QStringLiteral("5550100"))
    {
        // Address and phone have defaults so that a test can name a full row without setting them:
        // seed("City Hospital", kHospitals) is expected back as "City Hospital|HOSPITALS|1 Main
        // Road|5550100". The column names must be spelled as the table has them, CATAGORY
        // included. Tests seed before open(), so the screen starts on the first seeded row.
        insert(QStringLiteral("Contact"), {{QStringLiteral("NAME"), name},
                                           {QStringLiteral("CATAGORY"), category},
                                           {QStringLiteral("ADDRESS"), address},
                                           {QStringLiteral("PHONE NUMBER"), phone},
                                           {QStringLiteral("Notes"), QString()}});
    }

    // A diary of mixed categories, in this stored order.
    void seedMixed()
    {
        // The searches depend on this order and on the details of these six rows. Rows one, three
        // and five match HOSPITALS when letter case is ignored, and Ruby Hall is the last match
        // without being the last row. Apostrophes in names and in one category test how the search
        // text is quoted, and "Doctor's clubs" is not among the fixed categories. A changed or
        // added row alters the counts 3, 5, 6 and 7 used below.
        seed(QStringLiteral("City Hospital"), kHospitals);
        seed(QStringLiteral("Red Cross"), kBloodBanks);
        seed(QStringLiteral("St. John's"), QStringLiteral("hospitals"));
        seed(QStringLiteral("Medico Labs"), QStringLiteral("FARMACUITICALS"));
        seed(QStringLiteral("Ruby Hall"), kHospitals);
        seed(QStringLiteral("Nurses' Home"), QStringLiteral("Doctor's clubs"));
    }

    // Opens the screen from its menu entry and returns the instance the host already holds, so a
    // second call after the screen was hidden gives the same object. The result is null when there
    // is no such screen or its window does not appear in time.
    Contact *open()
    {
        triggerAction(QStringLiteral("mnuContact"));
        Contact *c = host().existing<Contact>();
        // Clicks and focus checks need a window that is really on display, so the wait comes
        // before a test can touch the screen.
        if (c && !QTest::qWaitForWindowExposed(c))
            return nullptr;
        return c;
    }

    // The stored contacts as NAME|CATAGORY|ADDRESS|PHONE NUMBER, in stored order.
    QStringList stored() const
    {
        // Reads the table afresh, not the screen, so a test sees what was really written. Columns
        // are found by name, which keeps the result independent of their order in the table.
        const data::Table *t = data::findTable(QStringLiteral("Contact"));
        const int n = t->position(QStringLiteral("NAME"));
        const int c = t->position(QStringLiteral("CATAGORY"));
        const int a = t->position(QStringLiteral("ADDRESS"));
        const int p = t->position(QStringLiteral("PHONE NUMBER"));
        QStringList out;
        for (const QStringList &row : rows(QStringLiteral("Contact")))
            out << QStringList{row[n], row[c], row[a], row[p]}.join(QLatin1Char('|'));
        return out;
    }

    // Joins the fields in the same order and with the same separator as stored(), so a shown
    // contact can be compared directly with a stored row. Four blank fields give "|||".
    static QString shown(const Contact *c)
    {
        QStringList texts;
        for (const char *field : {"Text1", "Combo1", "Text2", "Text3"})
            texts << shell::textOf(shell::control<QWidget>(c, QLatin1String(field)));
        return texts.join(QLatin1Char('|'));
    }

    // The screen's state by its buttons and fields, as the states table names them.
    static QString state(const Contact *c)
    {
        // One digit stands for each button in the order ADD, SAVE, UPDATE, DELETE, End, with 1 for
        // enabled. "10111" therefore means that SAVE alone is off, and "01000" that SAVE alone is
        // on.
        QString buttons;
        for (const char *button : {"Command1", "Command2", "Command3", "Command4", "Command5"})
            buttons += shell::control<QPushButton>(c, QLatin1String(button))->isEnabled()
                           ? QLatin1Char('1')
                           : QLatin1Char('0');
        // Counts the locked fields from 0 to 4, each true adding one. The count is what tells
        // "opened" from "browsing", since both have the buttons "10111": the first has no field
        // locked, the second has four. A field without the property counts as unlocked.
        int locked = 0;
        for (const char *field : {"Text1", "Combo1", "Text2", "Text3"})
            locked += shell::control<QWidget>(c, QLatin1String(field))->property("locked").toBool();
        if (buttons == QLatin1String("10111") && locked == 0)
            return QStringLiteral("opened");
        if (buttons == QLatin1String("01000") && locked == 0)
            return QStringLiteral("entering");
        if (buttons == QLatin1String("10111") && locked == 4)
            return QStringLiteral("browsing");
        // Any other combination, such as two locked fields out of four, gets a name no test
        // expects, so a comparison with a proper state fails.
        return QStringLiteral("mixed");
    }

    // Tries the field types in turn. The last cast is not tested, so the widget passed in must be
    // a text field, a memo field or a combo field.
    static QString textOf(const QWidget *w)
    {
        if (auto *t = qobject_cast<const shell::TextField *>(w))
            return t->text();
        if (auto *m = qobject_cast<const shell::MemoField *>(w))
            return m->text();
        return qobject_cast<const shell::ComboField *>(w)->text();
    }

    // Names come back in the order the list shows them, which lets the tests compare order as well
    // as content.
    static QStringList listed(const Contact *c)
    {
        QStringList names;
        for (int i = 0; i < shell::control<QListWidget>(c, "List1")->count(); ++i)
            names << shell::control<QListWidget>(c, "List1")->item(i)->text();
        return names;
    }

    // Types a contact into the four fields, moving through them with the mouse.
    void fill(Contact *c, const QString &name, const QString &category, const QString &address,
              const QString &phone)
    {
        // Each click moves the focus, so the check of the field just left runs before the next one
        // is typed. The texts must pass those checks, or a message appears in the middle of
        // filling. Typing adds to what a field already holds, so the callers start from blank
        // fields. The focus ends in Text3.
        clickInto(shell::control<shell::TextField>(c, "Text1"));
        QTest::keyClicks(shell::control<shell::TextField>(c, "Text1"), name);
        clickInto(shell::control<shell::ComboField>(c, "Combo1"));
        QTest::keyClicks(shell::control<shell::ComboField>(c, "Combo1"), category);
        clickInto(shell::control<shell::MemoField>(c, "Text2"));
        QTest::keyClicks(shell::control<shell::MemoField>(c, "Text2"), address);
        clickInto(shell::control<shell::TextField>(c, "Text3"));
        QTest::keyClicks(shell::control<shell::TextField>(c, "Text3"), phone);
    }

    // Picks an item from a combo box's list with the mouse.
    static void pick(shell::ComboField *combo, const QString &item)
    {
        const int index = combo->findText(item);
        // A failed check in a helper marks the test as failed but returns from the helper alone,
        // so the calling test still runs on. An item missing from the list gives index -1 and
        // stops here, before the popup opens.
        QVERIFY(index >= 0);
        // The cast reaches showPopup() through the base class. The function is virtual, so an
        // override in ComboField would still run.
        static_cast<QComboBox *>(combo)->showPopup();
        QAbstractItemView *view = combo->view();
        // The popup may take a moment to appear, and the item's rectangle is read after that so
        // that the click lands on a laid-out row.
        QTRY_VERIFY(view->isVisible());
        const QRect r = view->visualRect(view->model()->index(index, 0));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, r.center());
        // The popup closes through the event loop, so the choice is compared after it has gone.
        QTRY_VERIFY(!view->isVisible());
        QCOMPARE(combo->chosenText(), item);
    }

    static void chooseFromList(Contact *c, const QString &name)
    {
        // The name must stand in the list exactly once. A missing name or a duplicate fails here,
        // because the click would have no clear target.
        const auto items =
            shell::control<QListWidget>(c, "List1")->findItems(name, Qt::MatchExactly);
        QCOMPARE(items.size(), 1);
        // An item view takes its mouse events on the viewport, and visualItemRect() gives viewport
        // coordinates, so the click goes there and not to the list itself.
        QTest::mouseClick(
            shell::control<QListWidget>(c, "List1")->viewport(), Qt::LeftButton, {},
            shell::control<QListWidget>(c, "List1")->visualItemRect(items.first()).center());
    }

private Q_SLOTS:
    // Qt Test calls init() and cleanup() around each test function and around each of its data
    // rows, so no row inherits a screen from the one before. Tests that seed nothing count on
    // finding the diary empty.
    void init() { startProgram(); }
    void cleanup() { stopProgram(); }

    void opensOnTheFirstContactWithAddFocused()
    {
        // This row has its own address and phone instead of the defaults, so the comparison of
        // shown values further down proves that the first row fills all four fields.
        seed(QStringLiteral("City Hospital"), kHospitals, QStringLiteral("MG Road"),
             QStringLiteral("2345"));
        seed(QStringLiteral("Red Cross"), kBloodBanks);
        Contact *c = open();
        QVERIFY(c);
        QCOMPARE(c->objectName(), QStringLiteral("Contact"));
        QCOMPARE(c->caption(), QStringLiteral("Contact"));
        QCOMPARE(c->subWindow()->windowTitle(), QStringLiteral("Contact"));
        QCOMPARE(c->widthTwips(), 9270);
        QCOMPARE(c->heightTwips(), 7815);
        // The design size is in twips, and how many pixels that makes depends on the screen, so
        // the expected size is converted with the screen's own widget and not written as a number.
        QCOMPARE(c->subWindow()->size(),
                 QSize(shell::twipsToPixelsX(9270, c), shell::twipsToPixelsY(7815, c)));
        QVERIFY(c->hasFixedBorder());
        QVERIFY(!(c->subWindow()->windowFlags() & Qt::WindowMaximizeButtonHint));
        QCOMPARE(shell::control<QLabel>(c, "Label1")->text(), QStringLiteral("Contact Diary"));
        QVERIFY(shell::control<QLabel>(c, "Label2")->text().startsWith(QStringLiteral("***")));
        QCOMPARE(shell::control<shell::DataControl>(c, "Data1")->caption(),
                 QStringLiteral("CONTACT DIARY"));
        QCOMPARE(shell::control<QPushButton>(c, "Command1")->text(), QStringLiteral("ADD"));
        QCOMPARE(shell::control<QPushButton>(c, "Command2")->text(), QStringLiteral("SAVE"));
        QCOMPARE(shell::control<QPushButton>(c, "Command3")->text(), QStringLiteral("UPDATE"));
        QCOMPARE(shell::control<QPushButton>(c, "Command4")->text(), QStringLiteral("DELETE"));
        QCOMPARE(shell::control<QPushButton>(c, "Command5")->text(), QStringLiteral("End"));
        const QStringList items = Contact::categories();
        QCOMPARE(items, (QStringList{kBloodBanks, QStringLiteral("FARMACUITICALS"), kHospitals}));
        // The entry box and the search box must offer the same categories in the same order as
        // Contact::categories().
        for (shell::ComboField *combo : {shell::control<shell::ComboField>(c, "Combo1"),
                                         shell::control<shell::ComboField>(c, "Combo2")}) {
            QStringList got;
            for (int i = 0; i < combo->count(); ++i)
                got << combo->itemText(i);
            QCOMPARE(got, items);
        }
        // "Category" is a prompt and not one of the items, so the name list starts out empty. The
        // search tests select this text first so that typing replaces it.
        QCOMPARE(shell::control<shell::ComboField>(c, "Combo2")->text(),
                 QStringLiteral("Category"));
        QCOMPARE(shell::control<QListWidget>(c, "List1")->count(), 0);
        QCOMPARE(state(c), QStringLiteral("opened"));
        QCOMPARE(shown(c), QStringLiteral("City Hospital|HOSPITALS|MG Road|2345"));
        // The focus arrives through the event loop after the window is shown, so this comparison
        // waits for it.
        QTRY_COMPARE(QApplication::focusWidget(),
                     static_cast<QWidget *>(shell::control<QPushButton>(c, "Command1")));
        // The other tests find widgets by these object names, so a renamed widget is reported here
        // by name.
        for (const char *name :
             {"Frame1", "Text1", "Combo1", "Text2", "Text3", "Combo2", "List1", "Data1", "Command1",
              "Command2", "Command3", "Command4", "Command5"})
            QVERIFY2(c->findChild<QWidget *>(QLatin1String(name)), name);
        QVERIFY(responder().texts().isEmpty());
    }

    void tabFollowsTheFieldOrder()
    {
        // A complete contact must be on the screen, because Tab leaves each field in turn and an
        // empty one would raise its message and keep the focus.
        seed(QStringLiteral("City Hospital"), kHospitals);
        Contact *c = open();
        QTRY_COMPARE(QApplication::focusWidget(),
                     static_cast<QWidget *>(shell::control<QPushButton>(c, "Command1")));
        // SAVE is off while browsing, so Tab passes over it.
        const QList<QWidget *> order{shell::control<shell::TextField>(c, "Text1"),
                                     shell::control<shell::ComboField>(c, "Combo1"),
                                     shell::control<shell::MemoField>(c, "Text2"),
                                     shell::control<shell::TextField>(c, "Text3"),
                                     shell::control<QPushButton>(c, "Command3"),
                                     shell::control<QPushButton>(c, "Command4"),
                                     shell::control<QPushButton>(c, "Command5"),
                                     shell::control<QListWidget>(c, "List1"),
                                     shell::control<shell::ComboField>(c, "Combo2")};
        // Starting from ADD, each round sends Tab to whatever holds the focus and expects the next
        // widget in the list. A wrong stop therefore fails at once and names the widget that was
        // due.
        for (QWidget *next : order) {
            tab(QApplication::focusWidget());
            QWidget *now = QApplication::focusWidget();
            // In a composite field the focus can sit in an inner widget, such as the line edit of
            // a combo box, so a direct child of the expected widget counts as well.
            QVERIFY2(now == next || now->parentWidget() == next, qPrintable(next->objectName()));
        }
        QVERIFY(responder().texts().isEmpty());
    }

    // Both rows type the same contact, and just the answer differs. The expected address holds a
    // line break, which shows that a memo text of two lines is stored whole.
    void addAsksBeforeSaving_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QStringList>("expected");
        QTest::addRow("yes stores the row")
            << true << QStringList{QStringLiteral("Apollo|HOSPITALS|12 Park Street\nPune|5551234")};
        QTest::addRow("no stores nothing") << false << QStringList{};
    }
    // Follows one contact from ADD to SAVE. ADD puts the screen into "entering" with the focus on
    // the name. Both answers then end in "browsing": yes has stored the row, while no has dropped
    // it.
    void addAsksBeforeSaving()
    {
        QFETCH(bool, yes);
        QFETCH(QStringList, expected);
        Contact *c = open();
        click(shell::control<QPushButton>(c, "Command1"));
        QCOMPARE(state(c), QStringLiteral("entering"));
        QCOMPARE(QApplication::focusWidget(),
                 static_cast<QWidget *>(shell::control<shell::TextField>(c, "Text1")));
        fill(c, QStringLiteral("Apollo"), kHospitals, QStringLiteral("12 Park Street"),
             QStringLiteral("5551234"));
        // A second line of the address.
        clickInto(shell::control<shell::MemoField>(c, "Text2"));
        // A click puts the cursor where the mouse landed, which may be inside the text. Moving to
        // the end first makes Return and "Pune" give "12 Park Street\nPune".
        shell::control<shell::MemoField>(c, "Text2")->moveCursor(QTextCursor::End);
        QTest::keyClick(shell::control<shell::MemoField>(c, "Text2"), Qt::Key_Return);
        QTest::keyClicks(shell::control<shell::MemoField>(c, "Text2"), QStringLiteral("Pune"));
        clickInto(shell::control<shell::TextField>(c, "Text3"));
        // The answer has to be in place before the click, since the question comes up while SAVE
        // is being handled.
        responder().answer(yes ? QMessageBox::Yes : QMessageBox::No);
        click(shell::control<QPushButton>(c, "Command2"));
        QCOMPARE(responder().take(), QStringList{QStringLiteral("Are you sure you want to save?")});
        QCOMPARE(stored(), expected);
        QCOMPARE(state(c), QStringLiteral("browsing"));
        // With a no, the table alone would not show whether the new row was still pending. The
        // edit mode proves that the record set has let go of it.
        QCOMPARE(shell::control<shell::DataControl>(c, "Data1")->recordset().editMode(),
                 data::RecordSet::EditMode::None);
    }

    void saveRefusesAnEmptyField_data()
    {
        QTest::addColumn<int>("empty"); // 0 NAME, 1 category, 2 ADDRESS, 3 PHONE NO
        QTest::addRow("name") << 0;
        QTest::addRow("category") << 1;
        QTest::addRow("address") << 2;
        QTest::addRow("phone") << 3;
    }
    // SAVE with one field missing must put the focus back on the name, ask nothing and store
    // nothing. The number chosen in the data row is the field that stays blank, while the other
    // three are filled.
    void saveRefusesAnEmptyField()
    {
        QFETCH(int, empty);
        Contact *c = open();
        click(shell::control<QPushButton>(c, "Command1"));
        // Typed without visiting the empty field, so only SAVE can object.
        if (empty != 0)
            QTest::keyClicks(shell::control<shell::TextField>(c, "Text1"),
                             QStringLiteral("Apollo"));
        if (empty != 1)
            QTest::keyClicks(shell::control<shell::ComboField>(c, "Combo1"), kHospitals);
        if (empty != 2)
            QTest::keyClicks(shell::control<shell::MemoField>(c, "Text2"),
                             QStringLiteral("Park Street"));
        if (empty != 3)
            QTest::keyClicks(shell::control<shell::TextField>(c, "Text3"), QStringLiteral("555"));
        click(shell::control<QPushButton>(c, "Command2"));
        // The last message alone is compared, so an earlier one would not matter here. The
        // following line makes sure the save question was not among them.
        QCOMPARE(responder().last(), QStringLiteral("Please fill all the fields"));
        QVERIFY(!responder().texts().contains(QStringLiteral("Are you sure you want to save?")));
        QCOMPARE(QApplication::focusWidget(),
                 static_cast<QWidget *>(shell::control<shell::TextField>(c, "Text1")));
        QCOMPARE(state(c), QStringLiteral("entering"));
        // The refused row is still being added, so the operator can fill the gap and press SAVE
        // again without starting over.
        QCOMPARE(shell::control<shell::DataControl>(c, "Data1")->recordset().editMode(),
                 data::RecordSet::EditMode::Adding);
        QVERIFY(stored().isEmpty());
    }

    // The expected text serves twice, for the stored row and for the screen. A no must therefore
    // also bring the old values back into the fields and not leave the typed ones standing.
    void updateAsksBeforeSaving_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QString>("expected");
        QTest::addRow("yes writes the change")
            << true << QStringLiteral("City Care|HOSPITALS|1 Main Road|5550199");
        QTest::addRow("no keeps the stored values")
            << false << QStringLiteral("City Hospital|HOSPITALS|1 Main Road|5550100");
    }
    void updateAsksBeforeSaving()
    {
        QFETCH(bool, yes);
        QFETCH(QString, expected);
        seed(QStringLiteral("City Hospital"), kHospitals);
        seed(QStringLiteral("Red Cross"), kBloodBanks);
        Contact *c = open();
        click(shell::control<QPushButton>(c, "Command3"));
        QCOMPARE(responder().take(), QStringList{QStringLiteral("Please make your changes here")});
        QCOMPARE(state(c), QStringLiteral("entering"));
        QCOMPARE(QApplication::focusWidget(),
                 static_cast<QWidget *>(shell::control<shell::TextField>(c, "Text1")));
        // UPDATE keeps the contact's values in the fields, so the old text is selected first and
        // the typing replaces it. Without this the name would come out as a mixture of both.
        shell::control<shell::TextField>(c, "Text1")->selectAll();
        QTest::keyClicks(shell::control<shell::TextField>(c, "Text1"), QStringLiteral("City Care"));
        clickInto(shell::control<shell::TextField>(c, "Text3"));
        shell::control<shell::TextField>(c, "Text3")->selectAll();
        QTest::keyClicks(shell::control<shell::TextField>(c, "Text3"), QStringLiteral("5550199"));
        responder().answer(yes ? QMessageBox::Yes : QMessageBox::No);
        click(shell::control<QPushButton>(c, "Command2"));
        QCOMPARE(responder().take(), QStringList{QStringLiteral("Are you sure you want to save?")});
        QCOMPARE(stored().first(), expected);
        // Still two rows: the change went into the existing contact and did not add another.
        QCOMPARE(stored().size(), 2);
        QCOMPARE(shown(c), expected);
        QCOMPARE(state(c), QStringLiteral("browsing"));
    }

    // UPDATE followed by SAVE without any typing is not a change, so no question appears, the
    // table stays as it was and the screen still returns to "browsing".
    void savingAnUnchangedRowAsksNothing()
    {
        seed(QStringLiteral("City Hospital"), kHospitals);
        const QStringList before = stored();
        Contact *c = open();
        click(shell::control<QPushButton>(c, "Command3"));
        // Drops the message UPDATE shows, so that the next check covers SAVE alone.
        responder().clear();
        click(shell::control<QPushButton>(c, "Command2"));
        QVERIFY(responder().texts().isEmpty());
        QCOMPARE(stored(), before);
        QCOMPARE(state(c), QStringLiteral("browsing"));
    }

    // In the first row the answer plays no part, because an unchanged contact must raise no
    // question. The last column is the first contact as it must stand in the table after the move.
    void navigatorAsksOnlyForAChangedRow_data()
    {
        QTest::addColumn<bool>("change");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QString>("first");
        QTest::addRow("unchanged")
            << false << true << QStringLiteral("City Hospital|HOSPITALS|1 Main Road|5550100");
        QTest::addRow("changed, yes")
            << true << true << QStringLiteral("City Hospitals|HOSPITALS|1 Main Road|5550100");
        QTest::addRow("changed, no")
            << true << false << QStringLiteral("City Hospital|HOSPITALS|1 Main Road|5550100");
    }
    void navigatorAsksOnlyForAChangedRow()
    {
        QFETCH(bool, change);
        QFETCH(bool, yes);
        QFETCH(QString, first);
        seed(QStringLiteral("City Hospital"), kHospitals);
        seed(QStringLiteral("Red Cross"), kBloodBanks);
        Contact *c = open();
        if (change) {
            clickInto(shell::control<shell::TextField>(c, "Text1"));
            // Moves the cursor to the end without selecting, so the typed letter is appended and
            // "City Hospital" becomes "City Hospitals".
            shell::control<shell::TextField>(c, "Text1")->end(false);
            QTest::keyClicks(shell::control<shell::TextField>(c, "Text1"), QStringLiteral("s"));
        }
        responder().answer(yes ? QMessageBox::Yes : QMessageBox::No);
        navigate(c, Move::Next);
        const QStringList asked =
            change ? QStringList{QStringLiteral("Are you sure you want to save?")} : QStringList{};
        QCOMPARE(responder().take(), asked);
        QCOMPARE(stored().first(), first);
        // The move goes ahead whichever answer was given. The question decides about saving and
        // does not hold the operator on the row.
        QCOMPARE(shell::control<shell::TextField>(c, "Text1")->text(), QStringLiteral("Red Cross"));
        // Moving back shows what was kept and must ask nothing, since the contact left behind was
        // not touched.
        navigate(c, Move::First);
        QCOMPARE(shown(c), first);
        QVERIFY(responder().texts().isEmpty());
    }

    // The navigator may leave the added row while the screen still waits
    // for SAVE; SAVE then writes nothing twice and returns to browsing.
    void saveAfterTheNavigatorLeftTheAddedRow_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::addColumn<int>("rows");
        QTest::addRow("left with yes") << true << 2;
        QTest::addRow("left with no") << false << 1;
    }
    // ADD and a full entry are followed by a move to the first row, which settles the new contact:
    // yes makes two rows with the seeded one, no leaves one. The screen still says "entering"
    // although the fields now show City Hospital. SAVE then finds that contact unchanged, so it
    // asks nothing and the count stays the same.
    void saveAfterTheNavigatorLeftTheAddedRow()
    {
        QFETCH(bool, yes);
        QFETCH(int, rows);
        seed(QStringLiteral("City Hospital"), kHospitals);
        Contact *c = open();
        click(shell::control<QPushButton>(c, "Command1"));
        fill(c, QStringLiteral("Apollo"), kHospitals, QStringLiteral("Park Street"),
             QStringLiteral("555"));
        responder().answer(yes ? QMessageBox::Yes : QMessageBox::No);
        navigate(c, Move::First);
        QCOMPARE(responder().take(), QStringList{QStringLiteral("Are you sure you want to save?")});
        QCOMPARE(stored().size(), rows);
        QCOMPARE(state(c), QStringLiteral("entering"));
        QCOMPARE(shell::control<shell::TextField>(c, "Text1")->text(),
                 QStringLiteral("City Hospital"));
        click(shell::control<QPushButton>(c, "Command2"));
        QVERIFY(responder().texts().isEmpty());
        QCOMPARE(stored().size(), rows);
        QCOMPARE(stored().first(), QStringLiteral("City Hospital|HOSPITALS|1 Main Road|5550100"));
        QCOMPARE(state(c), QStringLiteral("browsing"));
    }

    // Here the move comes before anything is typed, so the pending row is dropped without a
    // question and the record set is no longer adding. What is typed afterwards has no row behind
    // it, and SAVE must still store it as a new contact. The single question taken at the end also
    // proves that the move raised none.
    void saveKeepsWhatWasTypedAfterTheNavigatorDroppedAnEmptyAddedRow()
    {
        Contact *c = open();
        click(shell::control<QPushButton>(c, "Command1"));
        navigate(c, Move::Next);
        QCOMPARE(shell::control<shell::DataControl>(c, "Data1")->recordset().editMode(),
                 data::RecordSet::EditMode::None);
        fill(c, QStringLiteral("Apollo"), kHospitals, QStringLiteral("Park Street"),
             QStringLiteral("555"));
        click(shell::control<QPushButton>(c, "Command2"));
        QCOMPARE(responder().take(), QStringList{QStringLiteral("Are you sure you want to save?")});
        QCOMPARE(stored(), QStringList{QStringLiteral("Apollo|HOSPITALS|Park Street|555")});
        QCOMPARE(state(c), QStringLiteral("browsing"));
    }

    // With no contact shown, what is typed before ADD has no row to be saved
    // into: ADD asks nothing and starts a new contact.
    void addOnAnEmptyDiaryAfterTypingStartsAtOnce()
    {
        Contact *c = open();
        auto *name = shell::control<shell::TextField>(c, "Text1");
        clickInto(name);
        QTest::keyClicks(name, QStringLiteral("Apollo"));
        click(shell::control<QPushButton>(c, "Command1"));
        // The messages are taken into a variable so that a failure can print them, joined by a
        // slash.
        const QStringList told = responder().take();
        QVERIFY2(told.isEmpty(), qPrintable(told.join(QLatin1Char('/'))));
        QCOMPARE(state(c), QStringLiteral("entering"));
        // The name typed before ADD is gone and the new contact starts with four blank fields.
        // Only because of this can fill() type "Lotus" without "Apollo" in front of it.
        QCOMPARE(shown(c), QStringLiteral("|||"));
        fill(c, QStringLiteral("Lotus"), kHospitals, QStringLiteral("Park Street"),
             QStringLiteral("555"));
        click(shell::control<QPushButton>(c, "Command2"));
        QCOMPARE(responder().take(), QStringList{QStringLiteral("Are you sure you want to save?")});
        QCOMPARE(stored(), QStringList{QStringLiteral("Lotus|HOSPITALS|Park Street|555")});
        QCOMPARE(state(c), QStringLiteral("browsing"));
        // After a save the focus is back on ADD, ready for the next contact.
        QCOMPARE(QApplication::focusWidget(),
                 static_cast<QWidget *>(shell::control<QPushButton>(c, "Command1")));
    }

    // With no contact to change, UPDATE gives its message and leaves the screen in "opened". If it
    // went to "entering", ADD would be switched off and the operator would be waiting on a row
    // that does not exist.
    void updateOnAnEmptyDiaryChangesNothing()
    {
        Contact *c = open();
        click(shell::control<QPushButton>(c, "Command3"));
        QCOMPARE(responder().take(), QStringList{QStringLiteral("There is no record to update")});
        QCOMPARE(state(c), QStringLiteral("opened"));
        // The screen still works: a contact can be added.
        click(shell::control<QPushButton>(c, "Command1"));
        fill(c, QStringLiteral("Apollo"), kHospitals, QStringLiteral("Park Street"),
             QStringLiteral("555"));
        click(shell::control<QPushButton>(c, "Command2"));
        QCOMPARE(stored().size(), 1);
    }

    // The rows cover each place a contact can have. Of A, B and C, deleting A shows B, deleting B
    // shows C, and deleting C has nothing after it and goes back to B. Deleting the only contact
    // adds a third message and leaves the name blank, and a no keeps all three with B still shown.
    void deleteShowsTheNextOrThePreviousContact_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("at"); // the contact deleted, from 0
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QStringList>("left");
        QTest::addColumn<QString>("shownName");
        const QString question = QStringLiteral("Do you wish to delete the record");
        const QString deleted = QStringLiteral("your record is deleted");
        QTest::addRow("first of three shows the next")
            << 3 << 0 << true << QStringList{question, deleted}
            << QStringList{QStringLiteral("B"), QStringLiteral("C")} << QStringLiteral("B");
        QTest::addRow("middle shows the next")
            << 3 << 1 << true << QStringList{question, deleted}
            << QStringList{QStringLiteral("A"), QStringLiteral("C")} << QStringLiteral("C");
        QTest::addRow("last shows the previous")
            << 3 << 2 << true << QStringList{question, deleted}
            << QStringList{QStringLiteral("A"), QStringLiteral("B")} << QStringLiteral("B");
        QTest::addRow("the only one")
            << 1 << 0 << true
            << QStringList{question, deleted,
                           QStringLiteral("This was the only record in the table")}
            << QStringList{} << QString();
        QTest::addRow("no keeps it")
            << 3 << 1 << false << QStringList{question}
            << QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}
            << QStringLiteral("B");
    }
    void deleteShowsTheNextOrThePreviousContact()
    {
        QFETCH(int, count);
        QFETCH(int, at);
        QFETCH(bool, yes);
        QFETCH(QStringList, messages);
        QFETCH(QStringList, left);
        QFETCH(QString, shownName);
        // The contacts are named by letter, so a count of 3 stores A, B and C. The following loop
        // steps forward from the first row, and two steps reach C.
        for (int i = 0; i < count; ++i)
            seed(QString(QLatin1Char(char('A' + i))), kHospitals);
        Contact *c = open();
        for (int i = 0; i < at; ++i)
            navigate(c, Move::Next);
        responder().answer(yes ? QMessageBox::Yes : QMessageBox::No);
        click(shell::control<QPushButton>(c, "Command4"));
        QCOMPARE(responder().take(), messages);
        QStringList names;
        // Takes the text before the first bar, which is the name.
        for (const QString &row : stored())
            names << row.section(QLatin1Char('|'), 0, 0);
        QCOMPARE(names, left);
        QCOMPARE(shell::control<shell::TextField>(c, "Text1")->text(), shownName);
        // The state is "opened" after each outcome, including a refused deletion and a diary that
        // has just become empty.
        QCOMPARE(state(c), QStringLiteral("opened"));
    }

    // The first DELETE empties the diary and its messages are cleared. The second must then report
    // that there is nothing to delete, with no question and no claim of a deletion.
    void deleteOnAnEmptyDiaryReportsNoDeletion()
    {
        seed(QStringLiteral("A"), kHospitals);
        Contact *c = open();
        click(shell::control<QPushButton>(c, "Command4"));
        responder().clear();
        click(shell::control<QPushButton>(c, "Command4"));
        QCOMPARE(responder().take(), QStringList{QStringLiteral("There is no record to delete")});
        QVERIFY(stored().isEmpty());
    }

    // A category matches when the whole text is equal, ignoring letter case. "HOSP" finds nothing,
    // and "HOSPITALS " with a blank finds nothing either, although the typing passes through a
    // text that does match. A list found on the way must therefore be emptied again. The
    // apostrophe row shows that a quote in the text does not upset the search.
    void categorySearchListsWholeMatchesInStoredOrder_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("names");
        const QStringList hospitals{QStringLiteral("City Hospital"), QStringLiteral("St. John's"),
                                    QStringLiteral("Ruby Hall")};
        QTest::addRow("first letters list nothing") << QStringLiteral("HOSP") << QStringList{};
        QTest::addRow("whole word") << QStringLiteral("HOSPITALS") << hospitals;
        QTest::addRow("any letter case") << QStringLiteral("hoSPItals") << hospitals;
        QTest::addRow("trailing blank is another text")
            << QStringLiteral("HOSPITALS ") << QStringList{};
        QTest::addRow("apostrophe")
            << QStringLiteral("doctor's clubs") << QStringList{QStringLiteral("Nurses' Home")};
        QTest::addRow("no such category") << QStringLiteral("SCHOOLS") << QStringList{};
    }
    void categorySearchListsWholeMatchesInStoredOrder()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, names);
        seedMixed();
        Contact *c = open();
        clickInto(shell::control<shell::ComboField>(c, "Combo2"));
        // Selects the "Category" prompt so that typing replaces it. No key confirms the entry
        // afterwards, so the search has to follow the typing by itself.
        shell::control<shell::ComboField>(c, "Combo2")->lineEdit()->selectAll();
        QTest::keyClicks(shell::control<shell::ComboField>(c, "Combo2"), typed);
        QCOMPARE(listed(c), names);
        QVERIFY(responder().texts().isEmpty());
        // The search leaves the record set on the last contact found, or
        // on the first row when nothing matched.
        QCOMPARE(shell::control<shell::TextField>(c, "Text1")->text(),
                 names.isEmpty() ? QStringLiteral("City Hospital") : names.last());
        QCOMPARE(stored().size(), 6);
    }

    void pickingACategoryListsItsNames()
    {
        seedMixed();
        Contact *c = open();
        pick(shell::control<shell::ComboField>(c, "Combo2"), kBloodBanks);
        QCOMPARE(listed(c), QStringList{QStringLiteral("Red Cross")});
        // The second choice must replace the names of the first and not add to them, and the
        // screen moves on to Ruby Hall, the last match.
        pick(shell::control<shell::ComboField>(c, "Combo2"), kHospitals);
        QCOMPARE(listed(c),
                 (QStringList{QStringLiteral("City Hospital"), QStringLiteral("St. John's"),
                              QStringLiteral("Ruby Hall")}));
        QCOMPARE(shell::control<shell::TextField>(c, "Text1")->text(), QStringLiteral("Ruby Hall"));
    }

    // The expected rows show the category as stored. St. John's was saved under "hospitals" and
    // must appear that way, though it was found through HOSPITALS. Its apostrophe also has to
    // survive the lookup by name.
    void choosingANameShowsThatContact_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::addRow("plain") << QStringLiteral("City Hospital")
                               << QStringLiteral("City Hospital|HOSPITALS|1 Main Road|5550100");
        QTest::addRow("apostrophe") << QStringLiteral("St. John's")
                                    << QStringLiteral("St. John's|hospitals|1 Main Road|5550100");
    }
    void choosingANameShowsThatContact()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        seedMixed();
        Contact *c = open();
        pick(shell::control<shell::ComboField>(c, "Combo2"), kHospitals);
        chooseFromList(c, name);
        QCOMPARE(shown(c), expected);
        // Choosing again after moving away finds it again.
        navigate(c, Move::Last);
        // This click falls on the same name as before, so choosing has to work even when the
        // selection in the list does not change.
        chooseFromList(c, name);
        QCOMPARE(shown(c), expected);
        QVERIFY(responder().texts().isEmpty());
    }

    // A typed category fills the list just as a picked one does, but choosing a name from it must
    // then leave the screen where it is. The tests that pick the category with the mouse expect
    // the opposite.
    void choosingANameAfterATypedCategoryFindsNothing()
    {
        seedMixed();
        Contact *c = open();
        clickInto(shell::control<shell::ComboField>(c, "Combo2"));
        shell::control<shell::ComboField>(c, "Combo2")->lineEdit()->selectAll();
        QTest::keyClicks(shell::control<shell::ComboField>(c, "Combo2"), kHospitals);
        QCOMPARE(listed(c).size(), 3);
        // The search has left the screen on Ruby Hall, the very name chosen below, so staying
        // there would prove nothing. First and Next lead to Red Cross, which is not in the list,
        // and a move would then be noticed.
        navigate(c, Move::First);
        navigate(c, Move::Next);
        QCOMPARE(shell::control<shell::TextField>(c, "Text1")->text(), QStringLiteral("Red Cross"));
        chooseFromList(c, QStringLiteral("Ruby Hall"));
        QCOMPARE(shell::control<shell::TextField>(c, "Text1")->text(), QStringLiteral("Red Cross"));
        QVERIFY(responder().texts().isEmpty());
    }

    // A search while the shown row holds unsaved work lists the names but
    // leaves the row, and the work, where they are.
    void searchLeavesUnsavedWorkAlone_data()
    {
        QTest::addColumn<bool>("adding");
        QTest::addRow("while adding") << true;
        QTest::addRow("while a shown row is changed") << false;
    }
    // Both cases compare the screen before and after the search: the three names are listed, yet
    // the fields and the table stay as they were. Each then carries on to show that the unsaved
    // work can still be finished, by SAVE in one case and by leaving the row in the other.
    void searchLeavesUnsavedWorkAlone()
    {
        QFETCH(bool, adding);
        seedMixed();
        const QStringList before = stored();
        Contact *c = open();
        if (adding) {
            click(shell::control<QPushButton>(c, "Command1"));
            QTest::keyClicks(shell::control<shell::TextField>(c, "Text1"),
                             QStringLiteral("Apollo"));
        } else {
            shell::control<shell::TextField>(c, "Text1")
                ->setText(QStringLiteral("City Hospital East"));
        }
        const QString typed = shown(c);
        pick(shell::control<shell::ComboField>(c, "Combo2"), kHospitals);
        QCOMPARE(listed(c).size(), 3);
        QVERIFY(responder().texts().isEmpty());
        QCOMPARE(shown(c), typed);
        QCOMPARE(stored(), before);
        if (adding) {
            QCOMPARE(shell::control<shell::DataControl>(c, "Data1")->recordset().editMode(),
                     data::RecordSet::EditMode::Adding);
            // Completes the contact begun before the search. The six seeded rows become seven and
            // the new one stands last with the name typed earlier, so the search cost it nothing.
            QTest::keyClicks(shell::control<shell::ComboField>(c, "Combo1"), kHospitals);
            QTest::keyClicks(shell::control<shell::MemoField>(c, "Text2"),
                             QStringLiteral("Park Street"));
            QTest::keyClicks(shell::control<shell::TextField>(c, "Text3"), QStringLiteral("555"));
            click(shell::control<QPushButton>(c, "Command2"));
            QCOMPARE(stored().size(), 7);
            QCOMPARE(stored().last(), QStringLiteral("Apollo|HOSPITALS|Park Street|555"));
        } else {
            // Leaving the row by a name choice asks, as the navigator does.
            responder().answerYes();
            chooseFromList(c, QStringLiteral("Ruby Hall"));
            QCOMPARE(responder().take(),
                     QStringList{QStringLiteral("Are you sure you want to save?")});
            // The yes has written the changed name into the first row, and after that the screen
            // goes on to the chosen contact. Saving comes first, since the move replaces what the
            // fields hold.
            QCOMPARE(stored().first().section(QLatin1Char('|'), 0, 0),
                     QStringLiteral("City Hospital East"));
            QCOMPARE(shell::control<shell::TextField>(c, "Text1")->text(),
                     QStringLiteral("Ruby Hall"));
        }
    }

    // An empty message means that the text is accepted, and the last column is what the field
    // holds afterwards. A text that is wholly a number is refused and cleared, and that includes "
    // -1,250.5e3 " with its blanks, sign, comma, decimal point and exponent. Digits next to words
    // pass, as in "Ward 12" and "42 Baker Street". The phone field takes a plain number.
    void fieldChecksOnLeavingAField_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("left");
        QTest::addRow("empty name") << "Text1"
                                    << ""
                                    << "Please Fill The Name"
                                    << "";
        QTest::addRow("name 12") << "Text1"
                                 << "12"
                                 << "Please Enter Your Name"
                                 << "";
        QTest::addRow("name -1,250.5e3") << "Text1"
                                         << " -1,250.5e3 "
                                         << "Please Enter Your Name"
                                         << "";
        QTest::addRow("name with digits inside") << "Text1"
                                                 << "Ward 12"
                                                 << ""
                                                 << "Ward 12";
        QTest::addRow("empty category") << "Combo1"
                                        << ""
                                        << "Please fill the category"
                                        << "";
        QTest::addRow("empty address") << "Text2"
                                       << ""
                                       << "Please Fill The Patient's Address"
                                       << "";
        QTest::addRow("address 42") << "Text2"
                                    << "42"
                                    << "Please Enter Patient's Address"
                                    << "";
        QTest::addRow("address 42 and a street") << "Text2"
                                                 << "42 Baker Street"
                                                 << ""
                                                 << "42 Baker Street";
        QTest::addRow("empty phone") << "Text3"
                                     << ""
                                     << "PLEASE FILL THE PHONE NUMBER"
                                     << "";
        QTest::addRow("phone") << "Text3"
                               << "5551234"
                               << ""
                               << "5551234";
    }
    void fieldChecksOnLeavingAField()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, message);
        QFETCH(QString, left);
        Contact *c = open();
        QWidget *w = c->findChild<QWidget *>(field);
        QVERIFY(w);
        clickInto(w);
        // Set as if pasted: the key filters do not see it.
        if (auto *t = qobject_cast<shell::TextField *>(w))
            t->setText(text);
        else if (auto *m = qobject_cast<shell::MemoField *>(w))
            m->setText(text);
        else
            qobject_cast<shell::ComboField *>(w)->setText(text);
        // Tab leaves the field and so runs its check. After a refusal the focus must be back in
        // the field, or in the inner widget of a composite one. After an accepted text it must
        // have moved on.
        tab(w);
        if (message.isEmpty()) {
            QVERIFY(responder().texts().isEmpty());
            QVERIFY(QApplication::focusWidget() != w);
        } else {
            QCOMPARE(responder().take(), QStringList{message});
            QVERIFY(QApplication::focusWidget() == w ||
                    QApplication::focusWidget()->parentWidget() == w);
        }
        QCOMPARE(textOf(w), left);
    }

    // Digits typed into the name are dropped key by key, but a paste does not go through that
    // filter and "12" gets in. The check on leaving the field is what stops it, with its message,
    // an empty field and the focus kept there.
    void aPastedNumberIsRefusedAsAName()
    {
        Contact *c = open();
        clickInto(shell::control<shell::TextField>(c, "Text1"));
        QGuiApplication::clipboard()->setText(QStringLiteral("12"));
        shell::control<shell::TextField>(c, "Text1")->paste();
        QCOMPARE(shell::control<shell::TextField>(c, "Text1")->text(), QStringLiteral("12"));
        tab(shell::control<shell::TextField>(c, "Text1"));
        QCOMPARE(responder().take(), QStringList{QStringLiteral("Please Enter Your Name")});
        QCOMPARE(shell::control<shell::TextField>(c, "Text1")->text(), QString());
        QCOMPARE(QApplication::focusWidget(),
                 static_cast<QWidget *>(shell::control<shell::TextField>(c, "Text1")));
    }

    // The name loses its digits and keeps letters, blanks and signs: "R2ub9y H0all" becomes "Ruby
    // Hall". The phone keeps digits alone, so "020-555 1234" loses its hyphen and its blank and
    // becomes "0205551234".
    void keyFiltersOfNameAndPhone_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("result");
        QTest::addRow("name drops digits") << "Text1"
                                           << "R2ub9y H0all"
                                           << "Ruby Hall";
        QTest::addRow("name keeps signs") << "Text1"
                                          << "O'Neil & Co."
                                          << "O'Neil & Co.";
        QTest::addRow("phone keeps digits") << "Text3"
                                            << "020-555 1234"
                                            << "0205551234";
        QTest::addRow("phone drops letters") << "Text3"
                                             << "abc"
                                             << "";
    }
    void keyFiltersOfNameAndPhone()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, result);
        Contact *c = open();
        auto *w = c->findChild<shell::TextField *>(field);
        clickInto(w);
        w->clear();
        QTest::keyClicks(w, typed);
        QCOMPARE(w->text(), result);
        // Backspace also arrives as a key press and must pass the digit filter, or a wrong number
        // could not be corrected: "0205551234" becomes "020555123". The empty result is left out
        // because chopped(1) needs at least one character.
        if (field == QLatin1String("Text3") && !result.isEmpty()) {
            QTest::keyClick(w, Qt::Key_Backspace);
            QCOMPARE(w->text(), result.chopped(1));
        }
    }

    void endHidesAndKeepsTheScreen()
    {
        seedMixed();
        Contact *c = open();
        pick(shell::control<shell::ComboField>(c, "Combo2"), kHospitals);
        // The search stopped on Ruby Hall. Moving to City Hospital first makes the last comparison
        // show that reopening did not run the search again.
        navigate(c, Move::First);
        click(shell::control<QPushButton>(c, "Command5"));
        QVERIFY(!c->isShown());
        // End hides the screen and does not destroy it, so the menu brings back the same object
        // with its list, its category and its contact.
        QCOMPARE(open(), c);
        QVERIFY(c->isShown());
        QCOMPARE(listed(c).size(), 3);
        QCOMPARE(shell::control<shell::ComboField>(c, "Combo2")->text(), kHospitals);
        QCOMPARE(shell::control<shell::TextField>(c, "Text1")->text(),
                 QStringLiteral("City Hospital"));
    }

    // Closed with the focus on ADD, the hidden screen must not leave the
    // focus on its empty NAME field, whose check would then run unseen.
    void aClosedScreenRunsNoChecksOutOfSight()
    {
        Contact *c = open();
        QTRY_COMPARE(QApplication::focusWidget(),
                     static_cast<QWidget *>(shell::control<QPushButton>(c, "Command1")));
        c->subWindow()->close();
        QVERIFY(!c->isShown());
        // The focus may be anywhere else, or nowhere: isAncestorOf() is false for a null widget.
        QVERIFY(!c->isAncestorOf(QApplication::focusWidget()));
        // Using other menu entries moves the focus about. If the hidden name field still had it,
        // its check would now put up a message for a screen nobody can see.
        triggerAction(QStringLiteral("mnuFacilities"));
        triggerAction(QStringLiteral("mnuHelp"));
        QVERIFY(responder().texts().isEmpty());
        QCOMPARE(open(), c);
        QCOMPARE(state(c), QStringLiteral("opened"));
    }

    // The list of names shows the diary as it is after every save and
    // delete, without a new search.
    void listOfNamesFollowsEverySaveAndDelete_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<QStringList>("names");
        const QString city = QStringLiteral("City Hospital"), john = QStringLiteral("St. John's");
        QTest::addRow("delete") << "delete" << QStringList{city, john};
        QTest::addRow("update") << "update"
                                << QStringList{city, john, QStringLiteral("Ruby Clinic")};
        QTest::addRow("add") << "add"
                             << QStringList{city, john, QStringLiteral("Ruby Hall"),
                                            QStringLiteral("D'Souza Clinic")};
        QTest::addRow("add left through the navigator")
            << "navigator"
            << QStringList{city, john, QStringLiteral("Ruby Hall"),
                           QStringLiteral("D'Souza Clinic")};
    }
    void listOfNamesFollowsEverySaveAndDelete()
    {
        QFETCH(QString, step);
        QFETCH(QStringList, names);
        seedMixed();
        Contact *c = open();
        pick(shell::control<shell::ComboField>(c, "Combo2"), kHospitals);
        QCOMPARE(shell::control<shell::TextField>(c, "Text1")->text(), QStringLiteral("Ruby Hall"));
        if (step == QLatin1String("delete")) {
            responder().answerYes();
            click(shell::control<QPushButton>(c, "Command4"));
        } else if (step == QLatin1String("update")) {
            click(shell::control<QPushButton>(c, "Command3"));
            auto *name = shell::control<shell::TextField>(c, "Text1");
            clickInto(name);
            name->selectAll();
            QTest::keyClicks(name, QStringLiteral("Ruby Clinic"));
            click(shell::control<QPushButton>(c, "Command2"));
        } else {
            click(shell::control<QPushButton>(c, "Command1"));
            fill(c, QStringLiteral("D'Souza Clinic"), QStringLiteral("hospitals"),
                 QStringLiteral("Park Street"), QStringLiteral("555"));
            // Leaving the new row through the navigator saves it without SAVE being pressed, and
            // the list must take in the new name on this path too.
            if (step == QLatin1String("navigator"))
                navigate(c, Move::First);
            else
                click(shell::control<QPushButton>(c, "Command2"));
        }
        QCOMPARE(listed(c), names);
        // Of the six seeded rows, a delete leaves five, an update keeps six and both ways of
        // adding make seven.
        QCOMPARE(stored().size(), step == QLatin1String("delete")   ? 5
                                  : step == QLatin1String("update") ? 6
                                                                    : 7);
    }

    // Here the contact is saved before any search has run, so the search itself has to find it.
    // Its apostrophe and its lower-case category must work both for listing it and for choosing it
    // by name.
    void aSavedContactJoinsTheSearch()
    {
        seedMixed();
        Contact *c = open();
        click(shell::control<QPushButton>(c, "Command1"));
        fill(c, QStringLiteral("D'Souza Clinic"), QStringLiteral("hospitals"),
             QStringLiteral("Park Street"), QStringLiteral("555"));
        click(shell::control<QPushButton>(c, "Command2"));
        pick(shell::control<shell::ComboField>(c, "Combo2"), kHospitals);
        QCOMPARE(listed(c).last(), QStringLiteral("D'Souza Clinic"));
        chooseFromList(c, QStringLiteral("D'Souza Clinic"));
        QCOMPARE(shown(c), QStringLiteral("D'Souza Clinic|hospitals|Park Street|555"));
    }
};

// The macro supplies main() with an application object and runs the private slots as tests. The
// class is declared in a source file, so the generated moc code has to be included below it, or
// the Q_OBJECT parts would not link.
QTEST_MAIN(ContactTest)
#include "tst_contact.moc"
