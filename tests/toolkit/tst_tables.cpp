// The toolkit's table-driven parts: mode tables, form rows, text in columns
// and tables of cells, walking the rows that match, the list field, binding
// by the USER property, the required-fields check, finding controls by name
// and showing a screen through a pointer.
#include "toolkit/checks.h"
#include "toolkit/controls.h"
#include "toolkit/datacontrol.h"
#include "toolkit/fields.h"
#include "toolkit/form.h"
#include "toolkit/layouts.h"
#include "toolkit/messages.h"
#include "toolkit/modes.h"
#include "toolkit/rowwalk.h"
#include "toolkit/screen.h"

#include "../support/tempdatabase.h"

#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMetaProperty>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <stdexcept>

using namespace wardlyn;
using namespace wardlyn::shell;

namespace {

// A screen base class that shows itself without knowing its own class.
class SelfShowing : public Screen
{
    Q_OBJECT
public:
    using Screen::Screen;
    // The pointer passed has the static type SelfShowing even when the object is a Derived, so the
    // host can't learn the screen's class from the argument's type.
    // aScreenShowsItselfThroughItsHost checks that the screen still turns up under Derived
    // afterwards.
    void handOver() { host().show(this); }
};

// Adds no behaviour of its own. Q_OBJECT gives it a meta-object separate from its base's, so at
// run time the two classes can be told apart.
class Derived : public SelfShowing
{
    Q_OBJECT
public:
    using SelfShowing::SelfShowing;
};

// Turns the wheel over the middle of a widget. Positive steps turn it towards the user, which
// moves down a list: Qt counts 120 units to a notch, so steps of 1 gives an angle of -120 and
// steps of -1 gives 120.
void wheel(QWidget *w, int steps)
{
    const QPointF at(w->width() / 2.0, w->height() / 2.0);
    QWheelEvent e(at, w->mapToGlobal(at), QPoint(), QPoint(0, -120 * steps), Qt::NoButton,
                  Qt::NoModifier, Qt::NoScrollPhase, false);
    // sendEvent delivers before it returns and does not take the event over, so the event can live
    // on the stack and the caller can check the widget straight away.
    QApplication::sendEvent(w, &e);
}

} // namespace

// Qt Test calls the private slots one by one. A slot whose name ends in _data fills a table for
// the slot of the same name without that ending, which then runs once for each row and reads its
// values with QFETCH.
class TablesTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::TempDatabase> t;

private Q_SLOTS:
    // Qt Test calls this before each test function and before each row of a table. Rows inserted
    // by one run are therefore gone in the next: textsOfMatchesWalksEveryMatch inserts the same
    // six contacts for each of its rows and would otherwise find them several times over.
    void init() { t = std::make_unique<test::TempDatabase>(); }
    // Runs after the test function has returned, so the data controls and record sets local to it,
    // which were given this database, are destroyed before it.
    void cleanup() { t.reset(); }

    void modeTableSetsEveryNamedControl()
    {
        enum class Mode { Browsing, Editing };
        QWidget screen;
        auto *add = named(new QPushButton(&screen), QStringLiteral("Command1"));
        auto *save = named(new QPushButton(&screen), QStringLiteral("Command2"));
        auto *name = named(new TextField(&screen), QStringLiteral("Text1"));
        auto *combo = named(new ComboField(&screen), QStringLiteral("Combo1"));
        // The screen as parent owns the table, and ModeTable::of finds the table again from the
        // screen alone.
        auto *modes = new ModeTable(&screen);
        modes->add(Mode::Browsing, {{"Command1", On | Shown},
                                    {"Command2", Off},
                                    {"Text1", Locked},
                                    {"Combo1", Off | Hidden}});
        modes->add(Mode::Editing, {{"Command1", Off}, {"Command2", On}, {"Text1", Unlocked}});
        QCOMPARE(ModeTable::of(&screen), modes);
        // Adding modes enters none of them. The -1 can't be mistaken for a mode here, since
        // Browsing is 0 and Editing is 1.
        QCOMPARE(modes->current(), -1);

        modes->enter(Mode::Browsing);
        QVERIFY(modes->in(Mode::Browsing));
        QVERIFY(add->isEnabled());
        QVERIFY(!save->isEnabled());
        // Locked speaks only of the lock, so the field keeps the enabled state it was created
        // with.
        QVERIFY(name->isLocked() && name->isEnabled());
        // The screen is not shown in this test, so isVisible would be false for all its controls.
        // isHidden tells whether the control itself was hidden.
        QVERIFY(combo->isHidden() && !combo->isEnabled());
        QVERIFY2(modes->mismatches().isEmpty(), qPrintable(modes->mismatches().join('\n')));

        modes->enter(Mode::Editing);
        QVERIFY(!add->isEnabled());
        QVERIFY(save->isEnabled());
        QVERIFY(!name->isLocked());
        // A control the mode does not name keeps its state, and so does
        // what a state leaves out.
        QVERIFY(combo->isHidden());
        // Editing gives Command2 On and says nothing of visibility, so entering it again must not
        // bring back a button hidden by hand.
        save->setVisible(false);
        modes->enter(Mode::Editing);
        QVERIFY(save->isHidden());
        QVERIFY(name->isEnabled());
        save->setVisible(true);
        QVERIFY(modes->mismatches().isEmpty());
        QCOMPARE(modes->modes(), (QList<int>{int(Mode::Browsing), int(Mode::Editing)}));

        // A widget set behind the table's back is reported.
        name->setLocked(true);
        // Editing wants Command1 off and Text1 unlocked, so both changes go against it. The report
        // names Command1 first although Text1 was changed first, so it does not follow the order
        // of the changes. Only the start of each line is compared.
        add->setEnabled(true);
        const QStringList off = modes->mismatches();
        QCOMPARE(off.size(), 2);
        QVERIFY(off.at(0).startsWith(QStringLiteral("Command1: enabled")));
        QVERIFY(off.at(1).startsWith(QStringLiteral("Text1: locked")));
    }

    // A button that goes off while it has the focus hands it to the one
    // that comes on in the same mode, whatever the table's order.
    void aModeTurnsControlsOnFirst()
    {
        QWidget screen;
        auto *save =
            named(new QPushButton(QStringLiteral("Save"), &screen), QStringLiteral("Save"));
        auto *add = named(new QPushButton(QStringLiteral("Add"), &screen), QStringLiteral("Add"));
        auto *layout = new QVBoxLayout(&screen);
        layout->addWidget(add);
        layout->addWidget(save);
        // With Save off, Add is the one control that can hold the focus until the mode is entered.
        save->setEnabled(false);
        ModeTable modes(&screen);
        // Add is listed first on purpose. Working straight down the list would disable the focused
        // Add while Save was still off, and Qt would find no enabled control to pass the focus to.
        modes.add(1, {{"Add", Off}, {"Save", On}});
        screen.show();
        screen.activateWindow(); // no window manager may do it
        // focusWidget is null until one of the application's windows is active, so the focus
        // checks below depend on this wait.
        QVERIFY(QTest::qWaitForWindowActive(&screen));
        add->setFocus();
        QCOMPARE(QApplication::focusWidget(), add);
        modes.enter(1);
        QCOMPARE(QApplication::focusWidget(), save);
    }

    void statesCombine()
    {
        // Each part of a state is 1 for yes, 0 for no and -1 for not said. Combining fills in the
        // parts each side speaks of: Off sets enabled, Hidden sets visible and Locked sets locked.
        const State s = Off | Hidden | Locked;
        QCOMPARE(int(s.enabled), 0);
        QCOMPARE(int(s.visible), 0);
        QCOMPARE(int(s.locked), 1);
        // Where both sides speak of the same part the right-hand one wins, so Off | On is enabled.
        // Neither mentions visibility, which stays -1 and leaves the control shown or hidden as it
        // was.
        const State later = Off | On;
        QCOMPARE(int(later.enabled), 1);
        QCOMPARE(int(later.visible), -1);
    }

    // Two blocks of columns make one mode; a cell of Same leaves its
    // control to whatever the screen did last.
    void modeColumnsAddUpLinePerMode()
    {
        enum class Mode { Browsing, Editing };
        QWidget screen;
        auto *add = named(new QPushButton(&screen), QStringLiteral("Command1"));
        auto *save = named(new QPushButton(&screen), QStringLiteral("Command2"));
        auto *name = named(new TextField(&screen), QStringLiteral("Text1"));
        ModeTable modes(&screen);
        // Each line gives a mode and then one cell for each named column, in the same order: under
        // Browsing, Command1 gets OnShown and Command2 gets Off.
        modes.columns<Mode>({"Command1", "Command2"},
                            {{Mode::Browsing, {OnShown, Off}}, {Mode::Editing, {Off, Same}}});
        // A second block with the same modes adds Text1 to them rather than making new ones, so
        // modes() still lists two.
        modes.columns<Mode>({"Text1"}, {{Mode::Browsing, {Locked}}, {Mode::Editing, {Open}}});
        QCOMPARE(modes.modes(), (QList<int>{int(Mode::Browsing), int(Mode::Editing)}));

        modes.enter(Mode::Browsing);
        QVERIFY(add->isEnabled() && !save->isEnabled() && name->isLocked());
        // Browsing turned this button off. Turning it on by hand shows that the Same cell in
        // Editing neither puts it back nor counts it as a mismatch.
        save->setEnabled(true);
        modes.enter(Mode::Editing);
        QVERIFY(!add->isEnabled());
        QVERIFY(save->isEnabled());
        QVERIFY(name->isEnabled() && !name->isLocked());
        QVERIFY(modes.mismatches().isEmpty());

        // A line that does not fill its columns is a fault of the screen.
        QVERIFY_THROWS_EXCEPTION(std::logic_error, modes.columns<Mode>({"Command1", "Command2"},
                                                                       {{Mode::Editing, {On}}}));
    }

    void modeTableRefusesWhatTheScreenLacks()
    {
        QWidget screen;
        named(new QPushButton(&screen), QStringLiteral("Command1"));
        ModeTable modes(&screen);
        // A name the screen has no control for is refused while the table is being built, not
        // later when the mode is entered. The controls must therefore exist and have their names
        // before add is called.
        QVERIFY_THROWS_EXCEPTION(std::logic_error, modes.add(0, {{"Command9", On}}));
        // The control exists but is a push button, which has no lock to set, so a state that
        // speaks of locking is refused for it.
        QVERIFY_THROWS_EXCEPTION(std::logic_error, modes.add(0, {{"Command1", Locked}}));
    }

    void formRowsNameLabelBindFilterAndOrder()
    {
        t->insert(QStringLiteral("Contact"),
                  {{QStringLiteral("NAME"), QStringLiteral("Apollo")},
                   {QStringLiteral("PHONE NUMBER"), QStringLiteral("12")},
                   {QStringLiteral("CATAGORY"), QStringLiteral("HOSPITALS")}});
        QWidget screen;
        auto *data = new DataControl(t->db(), QStringLiteral("Contact"), &screen);
        Form form(&screen, data);
        // Given by position, a row is the label text, the field's object name, the column it binds
        // to, the keys it accepts and the label's object name. The row below leaves out the last
        // two.
        auto *name = form.row<TextField>({"NAME", "Text1", "NAME", Keys::Name, "Label3"});
        auto *category = form.row<ComboField>({"CATAGORY", "Combo1", "CATAGORY"});
        // Label and column differ here: the screen says PHONE NO while the data comes from PHONE
        // NUMBER.
        auto *phone = form.row<TextField>(
            {.label = "PHONE NO", .name = "Text3", .column = "PHONE NUMBER", .keys = Keys::Digits});
        // Without a label text no label is made, and without a column the field is not bound. The
        // row still takes a line of the grid and a place in the tab order.
        auto *free = form.row<TextField>({.label = {}, .name = "Text9"});
        auto *layout = new QVBoxLayout(&screen);
        layout->addLayout(form.layout());
        // The rows above have bound their fields by now, so this one refresh fills all three from
        // the inserted contact.
        data->refresh();

        QCOMPARE(name->objectName(), QStringLiteral("Text1"));
        QCOMPARE(control<TextField>(screen, "Text3"), phone);
        QCOMPARE(form.label(name)->text(), QStringLiteral("NAME"));
        QCOMPARE(form.label(name)->objectName(), QStringLiteral("Label3"));
        QCOMPARE(form.label(name)->buddy(), name);
        QCOMPARE(form.label(phone)->text(), QStringLiteral("PHONE NO"));
        QCOMPARE(form.label(free), nullptr);
        QCOMPARE(form.layout()->itemAtPosition(1, 0)->widget(), form.label(category));
        QCOMPARE(form.layout()->itemAtPosition(1, 1)->widget(), category);
        QCOMPARE(form.nextLine(), 4);

        QCOMPARE(name->text(), QStringLiteral("Apollo"));
        QCOMPARE(category->text(), QStringLiteral("HOSPITALS"));
        QCOMPARE(phone->text(), QStringLiteral("12"));

        phone->clear();
        // The text is typed key by key because the filter works on keys as they arrive.
        // Keys::Digits drops the a from 4a5, and Keys::Name below drops the 1 from Lo1tus.
        QTest::keyClicks(phone, QStringLiteral("4a5"));
        QCOMPARE(phone->text(), QStringLiteral("45"));
        name->clear();
        QTest::keyClicks(name, QStringLiteral("Lo1tus"));
        QCOMPARE(name->text(), QStringLiteral("Lotus"));

        screen.show();

        screen.activateWindow(); // no window manager may do it

        QVERIFY(QTest::qWaitForWindowActive(&screen));
        name->setFocus();
        // Tab follows the order in which the rows were made. The list's type is spelled out
        // because the fields are of different classes, and a plain braced list would have no
        // common type to deduce.
        for (QWidget *next : std::initializer_list<QWidget *>{category, phone, free}) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), next);
        }
    }

    void modeTableTellsAnyOfSeveralModes()
    {
        enum class Mode { Browsing, Adding, Updating };
        QWidget screen;
        named(new QPushButton(&screen), QStringLiteral("Command1"));
        ModeTable modes(&screen);
        for (Mode m : {Mode::Browsing, Mode::Adding, Mode::Updating})
            modes.add(m, {{"Command1", On}});
        // No mode has been entered yet, so the current value of -1 matches neither of the two.
        QVERIFY(!modes.in({Mode::Browsing, Mode::Adding}));
        modes.enter(Mode::Adding);
        QVERIFY(modes.in({Mode::Browsing, Mode::Adding}));
        QVERIFY(modes.in({Mode::Adding}));
        QVERIFY(!modes.in({Mode::Browsing, Mode::Updating}));
        // An empty list matches nothing, even while a mode is in force.
        QVERIFY(!modes.in(std::initializer_list<Mode>{}));
    }

    // The first three columns set up the case and the last three are the outcome: the questions
    // put to the user, whether the save ran, and whether the pending row was dropped. Some inputs
    // don't matter to their row: with nothing pending no question is asked, so yes and saves go
    // unused there.
    void pendingRowIsSavedOrDropped_data()
    {
        QTest::addColumn<bool>("pending");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<bool>("saves");
        QTest::addColumn<QStringList>("told");
        QTest::addColumn<bool>("saveRun");
        QTest::addColumn<bool>("cancelled");
        const QString q = QStringLiteral("Save it now?");
        QTest::newRow("nothing pending")
            << false << true << true << QStringList{} << false << false;
        QTest::newRow("saved") << true << true << true << QStringList{q} << true << false;
        QTest::newRow("save fails") << true << true << false << QStringList{q} << true << true;
        QTest::newRow("let go") << true << false << true << QStringList{q} << false << true;
    }

    void pendingRowIsSavedOrDropped()
    {
        QFETCH(bool, pending);
        QFETCH(bool, yes);
        QFETCH(bool, saves);
        QFETCH(QStringList, told);
        QFETCH(bool, saveRun);
        QFETCH(bool, cancelled);
        QWidget screen;
        DataControl data(t->db(), QStringLiteral("Contact"), &screen);
        data.refresh();
        if (pending)
            data.addNew();
        QCOMPARE(data.pending(), pending);
        // Stands in for the user while it is in scope: it answers the question and keeps its text.
        // It says yes unless told otherwise, so just the rows with yes set to false need a call.
        ScriptedResponder responder;
        if (!yes)
            responder.answerNo();
        bool ran = false;
        // Returns true when the new row was given up. Answering no gives it up without running the
        // save, and a save that returns false gives it up after running. After a successful save,
        // or with nothing pending, it returns false.
        const bool dropped = data.settlePending(QStringLiteral("Save it now?"), [&] {
            ran = true;
            return saves;
        });
        QCOMPARE(responder.texts(), told);
        QCOMPARE(dropped, cancelled);
        QCOMPARE(ran, saveRun);
        // The save stands in for a write here: a row it kept stays pending.
        QCOMPARE(data.pending(), pending && !cancelled);
    }

    void formHeadingAndLayoutHelpers()
    {
        QFrame frame;
        // Lays out the frame with the title above a line of stars whose length is the last
        // argument. The two blanks inside the title must come through unchanged.
        QVBoxLayout *frameLayout = titled(&frame, QStringLiteral("Bed  Moves"), 12);
        QCOMPARE(frameLayout->count(), 2);
        auto *title = qobject_cast<QLabel *>(frameLayout->itemAt(0)->widget());
        auto *stars = qobject_cast<QLabel *>(frameLayout->itemAt(1)->widget());
        QVERIFY(title && stars);
        QCOMPARE(title->text(), QStringLiteral("Bed  Moves"));
        QCOMPARE(stars->text(), QString(12, QLatin1Char('*')));

        Form form(&frame);
        auto *first = form.row<TextField>({"Code", "Text1"});
        QLabel *heading = form.heading(QStringLiteral("To Bed"), QStringLiteral("Label8"));
        auto *second = form.row<TextField>({"Code", "Text2"});
        frameLayout->addLayout(form.layout());
        QCOMPARE(heading->objectName(), QStringLiteral("Label8"));
        QCOMPARE(heading->text(), QStringLiteral("To Bed"));
        QCOMPARE(form.layout()->itemAtPosition(1, 1)->widget(), heading);
        QCOMPARE(form.layout()->itemAtPosition(1, 0), nullptr);
        QCOMPARE(form.layout()->itemAtPosition(2, 1)->widget(), second);
        // A screen reader tells the two apart by the heading.
        QCOMPARE(first->accessibleName(), QStringLiteral("Code"));
        QCOMPARE(second->accessibleName(), QStringLiteral("Code, To Bed"));

        auto *add = new QPushButton(QStringLiteral("Add"), &frame);
        auto *end = new QPushButton(QStringLiteral("End"), &frame);
        // This is the toolkit's free function, not Form::row. The layout it returns gets its
        // parent when addLayout puts it into the frame's layout.
        QHBoxLayout *buttons = row({add, end});
        frameLayout->addLayout(buttons);
        QCOMPARE(buttons->count(), 2);
        QCOMPARE(buttons->itemAt(0)->widget(), add);
        QCOMPARE(buttons->itemAt(1)->widget(), end);

        // The order given, not the order made: Text2 before Text1, then the
        // buttons backwards.
        tabOrder({second, first, end, add});
        frame.show();
        frame.activateWindow(); // no window manager may do it
        QVERIFY(QTest::qWaitForWindowActive(&frame));
        second->setFocus();
        // Made in the order Text1, Text2, Add, End, the controls would tab differently, so this
        // sequence can only come from the tabOrder call.
        for (QWidget *next : std::initializer_list<QWidget *>{first, end, add}) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), next);
        }
    }

    void blankAlignedLinesUpColumns_data()
    {
        QTest::addColumn<QList<QStringList>>("rows");
        QTest::addColumn<int>("gap");
        QTest::addColumn<QStringList>("lines");
        // Dr. Ines Okafor is 15 characters wide and the gap is 3, so the second column starts at
        // 18 and Doctor is followed by 12 blanks. Monday is 6 wide, which puts the third column at
        // 27.
        QTest::addRow("widest cell sets the column")
            << QList<QStringList>{{"Doctor", "OPD", "End"}, {"Dr. Ines Okafor", "Monday", "5"}} << 3
            << QStringList{"Doctor            OPD      End", "Dr. Ines Okafor   Monday   5"};
        // A short row still starts each cell under its column; the last
        // cell of a row gets no trailing blanks.
        QTest::addRow("ragged rows") << QList<QStringList>{{"a", "bb", "c"}, {"aaa"}, {"", "b"}}
                                     << 1 << QStringList{"a   bb c", "aaa", "    b"};
        QTest::addRow("no rows") << QList<QStringList>{} << 3 << QStringList{};
    }
    void blankAlignedLinesUpColumns()
    {
        QFETCH(QList<QStringList>, rows);
        QFETCH(int, gap);
        QFETCH(QStringList, lines);
        // In the ragged rows the first two columns are 3 and 2 wide with a gap of 1, so cells
        // start at 0, 4 and 7. The row with an empty first cell therefore begins with four blanks
        // before its b.
        QCOMPARE(blankAligned(rows, gap), lines);
    }

    // Cells are named and filled line by line, left to right; those past
    // the texts stay empty.
    void cellTableFillsLineByLine()
    {
        QWidget screen;
        QFrame *table = cellTable(&screen, 2, 3, {"A", "B", "C", "D"});
        auto *grid = qobject_cast<QGridLayout *>(table->layout());
        QVERIFY(grid);
        QCOMPARE(grid->rowCount(), 2);
        QCOMPARE(grid->columnCount(), 3);
        const QStringList texts{"A", "B", "C", "D", "", ""};
        for (int i = 0; i < 6; ++i) {
            auto *cell = control<QTextEdit>(table, QStringLiteral("Text%1").arg(i + 1));
            QVERIFY(cell);
            QCOMPARE(grid->itemAtPosition(i / 3, i % 3)->widget(), cell);
            QCOMPARE(cell->toPlainText(), texts[i]);
            QVERIFY(!cell->isReadOnly());
        }
        QVERIFY(!control<QTextEdit>(table, QStringLiteral("Text7")));
    }

    // A walk over the rows that match finds each of them in stored order,
    // wherever the set stood, however far apart they lie.
    void textsOfMatchesWalksEveryMatch_data()
    {
        QTest::addColumn<QString>("category");
        QTest::addColumn<QStringList>("names");
        QTest::addRow("apart, in stored order")
            << "HOSPITALS" << QStringList{"Nile", "Apollo", "Lotus"};
        QTest::addRow("one, the last row") << "CHEMISTS" << QStringList{"Zen"};
        QTest::addRow("letter case ignored")
            << "hospitals" << QStringList{"Nile", "Apollo", "Lotus"};
        QTest::addRow("none") << "DOCTORS" << QStringList{};
    }
    void textsOfMatchesWalksEveryMatch()
    {
        QFETCH(QString, category);
        QFETCH(QStringList, names);
        // The HOSPITALS rows have LABS rows between them, so the walk must carry on past rows that
        // don't match. Their names are not in alphabetical order, which tells stored order from
        // sorted order.
        const QList<std::pair<QString, QString>> rows{{"Nile", "HOSPITALS"},   {"Ravi", "LABS"},
                                                      {"Apollo", "HOSPITALS"}, {"Mira", "LABS"},
                                                      {"Lotus", "HOSPITALS"},  {"Zen", "CHEMISTS"}};
        for (const auto &[name, inCategory] : rows)
            t->insert(QStringLiteral("Contact"),
                      {{QStringLiteral("NAME"), name}, {QStringLiteral("CATAGORY"), inCategory}});
        data::RecordSet set(t->db(), QStringLiteral("Contact"));
        QVERIFY(set.refresh());
        // Puts the set on its last row before the walk. A walk starting from where the set stands
        // would miss the three HOSPITALS rows, which all lie before it.
        set.moveLast();
        QCOMPARE(textsOfMatches(set, {{QStringLiteral("CATAGORY"), category}}, 4), names);
    }

    void listFieldClicksOncePerChoice()
    {
        ListField list;
        list.resize(200, 200);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        // Attached before the list is filled, so a signal fired by setItems would be counted.
        QSignalSpy clicked(&list, &ListField::clicked);
        list.setItems({QStringLiteral("Apollo"), QStringLiteral("Lotus"), QStringLiteral("Nile")});
        QCOMPARE(clicked.size(), 0);
        QVERIFY(list.text().isEmpty());

        // An item view takes its mouse events on the viewport, and visualItemRect gives the row in
        // the viewport's coordinates. The list must be on screen by then, hence the wait above.
        auto clickRow = [&](int row) {
            const QRect r = list.visualItemRect(list.item(row));
            QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, r.center());
        };
        clickRow(1);
        QCOMPARE(clicked.size(), 1);
        QCOMPARE(list.text(), QStringLiteral("Lotus"));
        // Again on the same row: a choice of its own.
        clickRow(1);
        QCOMPARE(clicked.size(), 2);
        QTest::keyClick(&list, Qt::Key_Down);
        QCOMPARE(clicked.size(), 3);
        QCOMPARE(list.text(), QStringLiteral("Nile"));

        // Filled anew, nothing is chosen and nothing fired; nor does a row
        // the program chooses fire.
        list.setItems({QStringLiteral("Apollo"), QStringLiteral("Lotus")});
        QCOMPARE(clicked.size(), 3);
        QVERIFY(list.text().isEmpty());
        list.setCurrentRow(1);
        QCOMPARE(clicked.size(), 3);
        QCOMPARE(list.text(), QStringLiteral("Lotus"));
        // Leaves one row and no choice. If the lock let a click or an arrow key through, the text
        // would become Apollo.
        list.setItems({QStringLiteral("Apollo")});

        list.setLocked(true);
        clickRow(0);
        QTest::keyClick(&list, Qt::Key_Down);
        QCOMPARE(clicked.size(), 3);
        QVERIFY(list.text().isEmpty());
    }

    // The screens read text() inside their clicked() handler: the row the
    // operator picked is chosen (selected) by then, however it was picked.
    void listFieldFiresWithThePickedRowChosen_data()
    {
        // The action is a verb with, for some verbs, a row number, the place below the rows or the
        // letter to type. An empty picked means that nothing may fire, and the test then compares
        // with the row chosen before, so such a row needs chosenBefore of 0 or more.
        QTest::addColumn<int>("chosenBefore"); // -1: nothing chosen
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("picked");
        QTest::addRow("mouse on a row") << -1 << "click 1"
                                        << "Lotus";
        QTest::addRow("mouse on the row Tab made current") << -1 << "click 0"
                                                           << "Apollo";
        QTest::addRow("mouse on another row") << 0 << "click 2"
                                              << "Nile";
        QTest::addRow("mouse on the chosen row") << 1 << "click 1"
                                                 << "Lotus";
        // Ctrl with a click is how Qt's item views take a row out of the selection. Here the row
        // must stay chosen and the signal must still fire.
        QTest::addRow("Ctrl and mouse on the chosen row") << 1 << "ctrl-click 1"
                                                          << "Lotus";
        // With nothing chosen, the first arrow chooses the row Tab made
        // current rather than stepping over it.
        QTest::addRow("Down after Tab") << -1 << "down"
                                        << "Apollo";
        QTest::addRow("Up after Tab") << -1 << "up"
                                      << "Apollo";
        QTest::addRow("Down from a chosen row") << 1 << "down"
                                                << "Nile";
        QTest::addRow("End") << -1 << "end"
                             << "Nile";
        // Goes through the view's keyboard search, which moves to the row whose text begins with
        // the typed letter.
        QTest::addRow("first letter typed") << -1 << "type N"
                                            << "Nile";
        // No row picked: nothing fires and the choice stays.
        QTest::addRow("mouse below the rows") << 1 << "click below"
                                              << "";
    }
    void listFieldFiresWithThePickedRowChosen()
    {
        QFETCH(int, chosenBefore);
        QFETCH(QString, action);
        QFETCH(QString, picked);
        QWidget window;
        // Gives the focus a place to start from, so that Tab enters the list as it would on a real
        // screen. It is made before the list and therefore comes first in the tab order.
        auto *before = new TextField(&window);
        auto *list = new ListField(&window);
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(before);
        layout->addWidget(list);
        list->setItems({QStringLiteral("Apollo"), QStringLiteral("Lotus"), QStringLiteral("Nile")});
        if (chosenBefore >= 0)
            list->setCurrentRow(chosenBefore);
        window.show();
        window.activateWindow(); // no window manager may do it
        QVERIFY(QTest::qWaitForWindowActive(&window));
        before->setFocus();
        QStringList seen; // text() and the selected row at each clicked()
        // Connected after the earlier choice is set, so seen records just what Tab and the action
        // cause.
        connect(list, &ListField::clicked, this, [&] {
            const QList<QListWidgetItem *> selected = list->selectedItems();
            // Joins what text() returns with the selected row, both taken while the signal is
            // being handled, as in Lotus|Lotus. The part after the bar stays empty unless exactly
            // one row is selected.
            seen << list->text() + QLatin1Char('|') +
                        (selected.size() == 1 ? selected.first()->text() : QString());
        });
        QTest::keyClick(before, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), list);
        // Coming in by Tab chooses nothing.
        QVERIFY(seen.isEmpty());
        QCOMPARE(list->text(), chosenBefore < 0 ? QString() : list->item(chosenBefore)->text());

        const QStringList words = action.split(QLatin1Char(' '));
        const QString &verb = words.first();
        // Compared as a whole and before the verbs, because it shares its verb with the clicks on
        // rows. In the branch below, toInt would turn the word into 0 and the click would land on
        // the first row.
        if (action == QLatin1String("click below")) {
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                              QPoint(10, list->viewport()->height() - 5));
        } else if (verb == QLatin1String("click") || verb == QLatin1String("ctrl-click")) {
            const QRect r = list->visualItemRect(list->item(words.last().toInt()));
            QTest::mouseClick(list->viewport(), Qt::LeftButton,
                              verb == QLatin1String("click") ? Qt::NoModifier : Qt::ControlModifier,
                              r.center());
        } else if (verb == QLatin1String("down")) {
            QTest::keyClick(list, Qt::Key_Down);
        } else if (verb == QLatin1String("up")) {
            QTest::keyClick(list, Qt::Key_Up);
        } else if (verb == QLatin1String("end")) {
            QTest::keyClick(list, Qt::Key_End);
        } else {
            QTest::keyClicks(list, words.last());
        }
        if (picked.isEmpty()) {
            QCOMPARE(seen, QStringList{});
            QCOMPARE(list->text(), list->item(chosenBefore)->text());
            return;
        }
        // One entry means the signal fired exactly once, and both halves must name the picked row.
        QCOMPARE(seen, QStringList{picked + QLatin1Char('|') + picked});
        QCOMPARE(list->text(), picked);
    }

    void bindingUsesTheUserProperty()
    {
        t->insert(QStringLiteral("Contact"),
                  {{QStringLiteral("NAME"), QStringLiteral("Apollo")},
                   {QStringLiteral("ADDRESS"), QStringLiteral("Ring Road")}});
        DataControl data(t->db(), QStringLiteral("Contact"));
        MemoField address;
        QLineEdit plain;
        data.bind(&address, QStringLiteral("ADDRESS"));
        // A plain Qt line edit is bound in the same way as the toolkit's MemoField. The control
        // needs no class of its own for this, just a USER property, which in QLineEdit is the
        // text.
        data.bind(&plain, QStringLiteral("NAME"));
        data.refresh();
        QCOMPARE(address.text(), QStringLiteral("Ring Road"));
        QCOMPARE(plain.text(), QStringLiteral("Apollo"));
        // Values loaded by the refresh don't count as changes. The setText below does, and for
        // that one field alone.
        QVERIFY(!data.boundChanged());
        address.setText(QStringLiteral("Lake Road"));
        QVERIFY(data.isChanged(&address));
        QVERIFY(!data.isChanged(&plain));
    }

    void bindingAnUnknownKindIsAnError()
    {
        DataControl data(t->db(), QStringLiteral("Contact"));
        QLabel label;
        ListField list; // its text can be read, not set
        TextField name;
        // QLabel has a text property but does not mark it as its USER property, so there is
        // nothing for the binding to work through.
        QVERIFY_THROWS_EXCEPTION(std::logic_error, data.bind(&label, QStringLiteral("NAME")));
        QVERIFY_THROWS_EXCEPTION(std::logic_error, data.bind(&list, QStringLiteral("NAME")));
        // The field is of a kind that can be bound, but Contact has no such column. The name is
        // checked on binding, without waiting for a refresh.
        QVERIFY_THROWS_EXCEPTION(std::logic_error, data.bind(&name, QStringLiteral("NOSUCH")));
    }

    void anyEmpty_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("memo");
        QTest::addColumn<QString>("combo");
        QTest::addColumn<bool>("empty");
        QTest::addRow("all filled") << "a"
                                    << "b"
                                    << "c" << false;
        // A field is empty when its text has no characters at all; blanks are not trimmed first.
        // fieldChecks expects the same of refuseEmpty.
        QTest::addRow("blanks count as filled") << " "
                                                << "  "
                                                << " " << false;
        QTest::addRow("text empty") << ""
                                    << "b"
                                    << "c" << true;
        QTest::addRow("memo empty") << "a"
                                    << ""
                                    << "c" << true;
        QTest::addRow("combo empty") << "a"
                                     << "b"
                                     << "" << true;
    }
    void anyEmpty()
    {
        QFETCH(QString, text);
        QFETCH(QString, memo);
        QFETCH(QString, combo);
        QFETCH(bool, empty);
        TextField t1;
        MemoField m1;
        ComboField c1;
        t1.setText(text);
        m1.setText(memo);
        c1.setText(combo);
        // The qualifier is needed: inside this class the plain name means the test slot, which
        // hides the toolkit's function.
        QCOMPARE(shell::anyEmpty({&t1, &m1, &c1}), empty);
    }

    void clearAllEmptiesEveryKindOfField()
    {
        TextField text;
        MemoField memo;
        ComboField combo;
        text.setText(QStringLiteral("a"));
        memo.setText(QStringLiteral("b\nc"));
        combo.addItems({QStringLiteral("X_Ray")});
        combo.setCurrentIndex(0);
        // Qt keeps activated for choices made by the user, and setCurrentIndex does not send it.
        // Sending it by hand stands in for the pick that chosenIndex reports.
        Q_EMIT combo.activated(0); // picked from the list
        QCOMPARE(combo.chosenIndex(), 0);
        shell::clearAll({&text, &memo, &combo});
        QVERIFY(text.text().isEmpty());
        QVERIFY(memo.text().isEmpty());
        QVERIFY(combo.text().isEmpty());
        // An emptied combo box holds no choice any more.
        QCOMPARE(combo.chosenIndex(), -1);
    }

    void anEmptyListReadsEmpty()
    {
        TextField filled;
        filled.setText(QStringLiteral("x"));
        ListField list;
        list.setItems({QStringLiteral("Apollo")});
        // A list counts as empty until a row is chosen, however many rows it has. The other field
        // is filled, so the answer comes from the list alone.
        QVERIFY(shell::anyEmpty({&filled, &list}));
        list.setCurrentRow(0);
        QVERIFY(!shell::anyEmpty({&filled, &list}));
    }

    void fieldChecks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("empty");
        QTest::addColumn<bool>("number");
        QTest::addRow("a name") << "Apollo" << false << false;
        QTest::addRow("blanks") << "  " << false << false;
        QTest::addRow("empty") << "" << true << false;
        QTest::addRow("digits") << "12" << false << true;
        // Blanks around it, a sign, a thousands comma and a decimal point still make a number. In
        // the street below, digits followed by words don't.
        QTest::addRow("a number with blanks") << " -1,200.5 " << false << true;
        QTest::addRow("a street") << "42 Park Street" << false << false;
    }
    void fieldChecks()
    {
        QFETCH(QString, text);
        QFETCH(bool, empty);
        QFETCH(bool, number);
        QWidget screen;
        auto *field = new TextField(&screen);
        auto *memo = new MemoField(&screen);
        auto *other = new TextField(&screen);
        screen.show();
        screen.activateWindow(); // no window manager may do it
        QVERIFY(QTest::qWaitForWindowActive(&screen));
        for (QWidget *w : std::initializer_list<QWidget *>{field, memo}) {
            // Made afresh on each pass, so the messages compared below belong to this field alone.
            ScriptedResponder responder;
            // Writing through the USER property lets one loop serve both the text field and the
            // memo.
            w->metaObject()->userProperty().write(w, text);
            // Moves the focus away first, so that a refusal can be seen to bring it back to the
            // field. Without a refusal it must stay here.
            other->setFocus();
            QCOMPARE(refuseEmpty(w, QStringLiteral("empty")), empty);
            QCOMPARE(refuseNumber(w, QStringLiteral("number")), number);
            QStringList told;
            if (empty)
                told << QStringLiteral("empty");
            if (number)
                told << QStringLiteral("number");
            QCOMPARE(responder.texts(), told);
            QCOMPARE(QApplication::focusWidget(), empty || number ? w : other);
            // refuseNumber also clears the field, so 12 ends up empty. Text that is not refused
            // stays exactly as written, blanks included.
            QCOMPARE(textOf(w), number ? QString() : text);
        }
    }

    void controlFindsByNameAndKind()
    {
        QWidget screen;
        auto *inner = new QWidget(&screen);
        auto *text = named(new TextField(inner), QStringLiteral("Text3"));
        // The field is a grandchild of the screen, so the search goes down through nested widgets.
        QCOMPARE(control<TextField>(&screen, "Text3"), text);
        // The screen may be given as a reference or a pointer, and a base class of the control is
        // enough to find it. Asking for an unrelated kind gives null even though the name matches,
        // and so does a null screen.
        QCOMPARE(control<QLineEdit>(screen, "Text3"), text);
        QCOMPARE(control<ComboField>(&screen, "Text3"), nullptr);
        QCOMPARE(control<TextField>(&screen, "Text4"), nullptr);
        QCOMPARE(control<TextField>(nullptr, "Text3"), nullptr);
    }

    void aScreenShowsItselfThroughItsHost()
    {
        QMdiArea area;
        ScreenHost host(t->db(), &area);
        auto *screen = host.show<Derived>();
        screen->hideScreen();
        QVERIFY(!screen->isShown());
        // Runs in the base class, which passes itself on as a SelfShowing. The hidden screen must
        // come back as the active window of the area, and the host must still know that same
        // object as its Derived.
        screen->handOver();
        QVERIFY(screen->isShown());
        QCOMPARE(area.activeSubWindow(), screen->subWindow());
        QCOMPARE(host.existing<Derived>(), screen);
    }

    void refusedWriteIsToldWithItsReason()
    {
        ScriptedResponder responder;
        // The reason is appended to a fixed opening, so it should be a full sentence with its own
        // full stop.
        tellRefusedWrite(QStringLiteral("The bed was changed meanwhile."));
        QCOMPARE(responder.texts(),
                 QStringList{"The record could not be saved: The bed was changed meanwhile."});
    }

    void lockedFieldsIgnoreTheWheel()
    {
        ComboField combo;
        combo.addItems({QStringLiteral("TRUE"), QStringLiteral("FALSE")});
        combo.setText(QStringLiteral("TRUE"));
        combo.resize(120, 24);
        // Unlocked, the wheel steps through the items.
        wheel(&combo, 1);
        QCOMPARE(combo.text(), QStringLiteral("FALSE"));
        combo.setText(QStringLiteral("TRUE"));
        combo.setCurrentIndex(0);
        combo.setLocked(true);
        wheel(&combo, 1);
        wheel(&combo, -1);
        QCOMPARE(combo.text(), QStringLiteral("TRUE"));

        TextField text;
        text.setText(QStringLiteral("TRUE"));
        text.setLocked(true);
        wheel(&text, 1);
        QCOMPARE(text.text(), QStringLiteral("TRUE"));

        MemoField memo;
        memo.setText(QStringLiteral("TRUE"));
        memo.setLocked(true);
        wheel(&memo, 1);
        QCOMPARE(memo.text(), QStringLiteral("TRUE"));

        ListField list;
        list.setItems({QStringLiteral("TRUE"), QStringLiteral("FALSE")});
        list.setCurrentRow(0);
        list.setLocked(true);
        // The wheel goes to the viewport because that is where a scrolling view receives it. Row 0
        // is chosen, so a step that got through would show as FALSE.
        wheel(list.viewport(), 1);
        QCOMPARE(list.text(), QStringLiteral("TRUE"));
    }
};

// Supplies main with a QApplication, which the widgets need. The include after it brings in the
// generated meta-object code, required here because the Q_OBJECT classes are defined in a source
// file rather than a header.
QTEST_MAIN(TablesTest)
#include "tst_tables.moc"
