// The screen toolkit: screen host, focus signals, key filters, bound fields,
// the navigator, the grid and message boxes.
#include "data/recordset.h"
#include "data/recordsetmodel.h"
#include "toolkit/datacontrol.h"
#include "toolkit/fields.h"
#include "toolkit/flexgrid.h"
#include "toolkit/keyfilters.h"
#include "toolkit/look.h"
#include "toolkit/messages.h"
#include "toolkit/screen.h"
#include "toolkit/twips.h"

#include "../support/tempdatabase.h"
#include "../support/textinput.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyledItemDelegate>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace wardlyn;
using namespace wardlyn::shell;

// A screen with two checked fields, as the data screens have.
class ProbeScreen : public Screen
{
    Q_OBJECT
public:
    // The fields are created in the order Text1, Text2, and Qt's tab order follows creation, so
    // Tab leads from the first to the second and, at the end, round to the first again. The focus
    // tests count on this order.
    explicit ProbeScreen(ScreenHost &host) : Screen(host)
    {
        Text1 = new TextField(this);
        // The focus tests get a plain QWidget from QApplication::focusWidget() and tell the fields
        // apart by object name, so these names must match the "Text1" and "Text2" in the data
        // rows.
        Text1->setObjectName(QStringLiteral("Text1"));
        Text2 = new TextField(this);
        Text2->setObjectName(QStringLiteral("Text2"));
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(Text1);
        layout->addWidget(Text2);
        ++created;
    }
    ~ProbeScreen() override { ++destroyed; }

    TextField *Text1;
    TextField *Text2;
    // Counted for each instance, unlike the two static counters below: a screen shown again after
    // hiding must still stand at 1, and a newly created one begins from 0.
    int loads = 0;
    // Static, so that the counts outlive the instances and a test can still read them after a
    // screen has gone. init() sets both back to zero, or the counts of one test would run into the
    // next.
    static inline int created = 0;
    static inline int destroyed = 0;

protected:
    // Runs when the host brings the screen up for the first time, not at each show; the tests hold
    // loads at 1 across hiding and showing. The caption and the two sizes are read back in
    // sizesAreSetInTwips().
    void load() override
    {
        ++loads;
        setCaption(QStringLiteral("Probe"));
        setSizeTwips(9075, 7185);
    }
};

// One field of each kind, for what every field must do alike.
class FieldsScreen : public Screen
{
    Q_OBJECT
public:
    // The three fields already exist when this body runs, because their initialisers below come
    // before it. The tests address them by kind, "text", "memo" or "combo", through the helpers,
    // so that one test body serves all three.
    explicit FieldsScreen(ScreenHost &host) : Screen(host)
    {
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(text);
        layout->addWidget(memo);
        layout->addWidget(combo);
    }
    // The field of that kind, and the widget that takes typing.
    QWidget *field(const QString &kind) const
    {
        if (kind == QLatin1String("memo"))
            return memo;
        // The cast gives both branches a common type, since the conditional operator doesn't
        // convert two different field classes to their shared base by itself. A kind that is
        // neither "memo" nor "combo" yields the text field, here and in the helpers below.
        return kind == QLatin1String("combo") ? static_cast<QWidget *>(combo) : text;
    }
    QString textOf(const QString &kind) const
    {
        if (kind == QLatin1String("memo"))
            return memo->text();
        return kind == QLatin1String("combo") ? combo->text() : text->text();
    }
    void setLocked(const QString &kind, bool locked)
    {
        if (kind == QLatin1String("memo"))
            memo->setLocked(locked);
        else if (kind == QLatin1String("combo"))
            combo->setLocked(locked);
        else
            text->setLocked(locked);
    }
    void paste(const QString &kind)
    {
        if (kind == QLatin1String("memo"))
            memo->paste();
        else if (kind == QLatin1String("combo"))
            combo->lineEdit()->paste();
        else
            text->paste();
    }
    // The ground where the typing goes.
    QColor ground(const QString &kind) const
    {
        // For a combo box the line edit inside it is drawn, so the sampled point lies in the
        // typing area and not on the combo's own frame. The point (4, 4) is a little way in from
        // the corner to miss the border; the field should be empty, or a letter could be hit
        // instead of the ground.
        QWidget *w = kind == QLatin1String("combo") ? static_cast<QWidget *>(combo->lineEdit())
                                                    : field(kind);
        return w->grab().toImage().pixelColor(4, 4);
    }

    // The screen is the parent of all three, so Qt deletes them with it. The order of these lines
    // is the order of creation and therefore the tab order: text, memo, combo.
    TextField *text = new TextField(this);
    MemoField *memo = new MemoField(this);
    ComboField *combo = new ComboField(this);
};

// The tests only ask the host whether this screen exists and don't show it, so a host that created
// a screen on being asked would be caught.
class OtherScreen : public Screen
{
    Q_OBJECT
public:
    explicit OtherScreen(ScreenHost &host) : Screen(host) {}
};

// A screen whose first control is disabled when it opens, as a browsing
// screen's fields are.
class BrowsingScreen : public Screen
{
    Q_OBJECT
public:
    // The disabled field comes first in both the layout and the order of creation, so a host that
    // simply focused the first child would pick a control that can't take the focus. The button is
    // the first one that can.
    explicit BrowsingScreen(ScreenHost &host) : Screen(host)
    {
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(field);
        layout->addWidget(add);
        field->setEnabled(false);
    }
    TextField *field = new TextField(this);
    QPushButton *add = new QPushButton(QStringLiteral("Add"), this);
};

// Counts the cells whose size is measured.
class CountingDelegate : public QStyledItemDelegate
{
public:
    // The view asks its delegate for a size hint for each cell it measures while fitting columns,
    // so counting the calls counts the cells. The real hint is returned, and the columns get their
    // usual widths.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        ++measured;
        return QStyledItemDelegate::sizeHint(option, index);
    }
    // Mutable because sizeHint() is const in the base class and must stay so to override it. A
    // test sets it to 0 to count from a certain step on.
    mutable int measured = 0;
};

// Qt Test runs init() before and cleanup() after each test function and each data row, so every
// case starts with its own database, MDI area and host, and no screen carries over from one to the
// next.
class ToolkitTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::TempDatabase> t;
    std::unique_ptr<QMdiArea> area;
    std::unique_ptr<ScreenHost> host;

    // The area on screen and active: shown, and activated as the program
    // activates its main window (without a window manager nothing else does).
    bool activeArea()
    {
        // Qt gives the keyboard focus only to widgets of the active window, so a focus test means
        // nothing until this has returned true. The wait ends with false when the window doesn't
        // become active in time.
        area->resize(1000, 800);
        area->show();
        area->activateWindow();
        return QTest::qWaitForWindowActive(area.get());
    }
    // Null when the area didn't become active, which is why the callers check the pointer before
    // they use it.
    ProbeScreen *activeProbe() { return activeArea() ? host->show<ProbeScreen>() : nullptr; }

private Q_SLOTS:
    void init()
    {
        t = std::make_unique<test::TempDatabase>();
        area = std::make_unique<QMdiArea>();
        // Room for the widest screen, as in a main window on a 1280 x 1024 screen.
        area->resize(1280, 1000);
        // Created last because it is built on the other two: the database and the area must exist
        // before the host and outlast it.
        host = std::make_unique<ScreenHost>(t->db(), area.get());
        ProbeScreen::created = ProbeScreen::destroyed = 0;
    }
    void cleanup()
    {
        // The reverse of the order in init(): the host goes while the area and the database it was
        // given still exist. Resetting them in another order would leave it with pointers to
        // objects already destroyed.
        host.reset();
        area.reset();
        t.reset();
        // The responder is kept outside this class, so it is emptied here; otherwise one set in a
        // test could still be in place when the next begins.
        setResponder({});
    }

    void hostKeepsOneInstanceOfEachScreen()
    {
        auto *probe = host->show<ProbeScreen>();
        QCOMPARE(probe->objectName(), QStringLiteral("ProbeScreen"));
        QCOMPARE(probe->loads, 1);
        QVERIFY(probe->isShown());
        probe->Text1->setText(QStringLiteral("typed"));
        probe->hideScreen();
        QVERIFY(!probe->isShown());
        // Showing again after hiding gives back the same object: load() hasn't run a second time,
        // the typed text is still there, and the area holds one sub-window and not two.
        QCOMPARE(host->show<ProbeScreen>(), probe);
        QCOMPARE(probe->loads, 1);
        QCOMPARE(probe->Text1->text(), QStringLiteral("typed"));
        QCOMPARE(ProbeScreen::created, 1);
        QCOMPARE(area->subWindowList().size(), 1);
    }

    void accessCreatesAVisibleScreenButLeavesAHiddenOneHidden()
    {
        QVERIFY(!host->existing<ProbeScreen>());
        auto *probe = host->get<ProbeScreen>();
        QVERIFY(probe->isShown());
        QCOMPARE(probe->loads, 1);
        probe->hideScreen();
        // get() shows a screen only when it has to create it. For one that exists but is hidden it
        // returns the pointer and leaves the screen hidden, so code can read a screen's fields
        // without bringing it up.
        QCOMPARE(host->get<ProbeScreen>(), probe);
        QVERIFY(!probe->isShown());
        QVERIFY(!host->existing<OtherScreen>());
    }

    void unloadDestroysAndTheNextShowCreatesAnew()
    {
        // A QPointer turns null when its object is destroyed, so the test can watch for that; a
        // plain pointer would be left dangling after the unload.
        QPointer<ProbeScreen> first = host->show<ProbeScreen>();
        first->Text1->setText(QStringLiteral("gone"));
        first->unloadScreen();
        QVERIFY(!host->existing<ProbeScreen>());
        // The host forgets the screen at once, but the object itself may be deleted only when the
        // event loop runs again. This check therefore waits, while the one on existing() above
        // does not.
        QTRY_VERIFY(!first);
        QCOMPARE(ProbeScreen::destroyed, 1);
        auto *second = host->show<ProbeScreen>();
        QCOMPARE(second->loads, 1);
        QVERIFY(second->Text1->text().isEmpty());
        QCOMPARE(ProbeScreen::created, 2);
    }

    void closeBoxHidesTheScreen()
    {
        auto *probe = host->show<ProbeScreen>();
        // Stands for the operator pressing the close box. It has to end like hideScreen(), with
        // the instance and what was typed in it kept, and not like unloadScreen().
        probe->subWindow()->close();
        QVERIFY(!probe->isShown());
        QCOMPARE(host->existing<ProbeScreen>(), probe);
    }

    void sizesAreSetInTwips()
    {
        auto *probe = host->show<ProbeScreen>();
        QCOMPARE(probe->widthTwips(), 9075);
        QCOMPARE(probe->heightTwips(), 7185);
        // There are 1440 twips to an inch. At 96 dots an inch a pixel is 15 twips, so 9075 by 7185
        // twips are 605 by 479 pixels. The size is that of the sub-window with its frame, not of
        // the screen inside it.
        QCOMPARE(probe->subWindow()->width(), twipsToPixelsX(9075, probe));
        QCOMPARE(probe->subWindow()->height(), twipsToPixelsY(7185, probe));
        probe->setWidthTwips(11715);
        QCOMPARE(probe->subWindow()->width(), twipsToPixelsX(11715, probe));
        // One inch in twips must come out as the screen's own dots per inch, whatever the display
        // has, so the conversion is checked without a fixed pixel count.
        QCOMPARE(twipsToPixelsX(1440, probe), probe->logicalDpiX());
        QCOMPARE(probe->windowTitle(), QStringLiteral("Probe"));
    }

    void focusSignalsFollowTheOperator()
    {
        ProbeScreen *probe = activeProbe();
        QVERIFY(probe);
        QSignalSpy got2(probe->Text2, &TextField::gotFocus);
        QSignalSpy lost1(probe->Text1, &TextField::lostFocus);
        probe->Text1->setFocus(Qt::MouseFocusReason);
        QVERIFY(probe->Text1->hasFocus());
        // A single Tab has to give one lostFocus on the field left and one gotFocus on the field
        // entered. A second signal of either kind would run a screen's checks twice.
        QTest::keyClick(probe->Text1, Qt::Key_Tab);
        QVERIFY(probe->Text2->hasFocus());
        QCOMPARE(lost1.size(), 1);
        QCOMPARE(got2.size(), 1);
    }

    void hiddenScreenGetsItsFocusBackWhenShownAgain()
    {
        ProbeScreen *probe = activeProbe();
        QVERIFY(probe);
        probe->Text2->setFocus(Qt::MouseFocusReason);
        QSignalSpy lost(probe->Text2, &TextField::lostFocus);
        probe->hideScreen();
        QVERIFY(!probe->Text2->hasFocus());
        // Hiding takes the focus away, yet the operator hasn't left the field, so no lostFocus is
        // reported. If it were, a field's check could put up its message while the screen is on
        // its way out.
        QCOMPARE(lost.size(), 0);
        QCOMPARE(host->show<ProbeScreen>(), probe);
        QVERIFY(probe->Text2->hasFocus());
    }

    void theOperatorReturnsToTheScreenHeCameFrom_data()
    {
        QTest::addColumn<bool>("unload");
        QTest::addColumn<bool>("disableField");
        QTest::addColumn<QString>("focus");
        QTest::addRow("hidden") << false << false << "Text2";
        QTest::addRow("unloaded") << true << false << "Text2";
        // The field he was on was disabled meanwhile: the next one in the
        // field order takes the focus.
        QTest::addRow("his field disabled meanwhile") << false << true << "Text1";
    }
    void theOperatorReturnsToTheScreenHeCameFrom()
    {
        QFETCH(bool, unload);
        QFETCH(bool, disableField);
        QFETCH(QString, focus);
        ProbeScreen *probe = activeProbe();
        QVERIFY(probe);
        // Text2 and not the first field, so that coming back to the remembered field can be told
        // from merely opening the screen on its first control.
        probe->Text2->setFocus(Qt::TabFocusReason);
        auto *shown = host->show<FieldsScreen>();
        shown->text->setFocus(Qt::MouseFocusReason);
        QCOMPARE(area->currentSubWindow(), shown->subWindow());
        // Done while the other screen is in front, so the remembered field is no longer usable
        // when the operator returns. From Text2 the tab order runs on round the end to Text1,
        // which is the field the data row expects.
        if (disableField)
            probe->Text2->setEnabled(false);
        if (unload)
            shown->unloadScreen();
        else
            shown->hideScreen();
        QCOMPARE(area->currentSubWindow(), probe->subWindow());
        // Checked by itself before the name is read: with no focus anywhere the pointer is null,
        // and the next line would crash instead of failing.
        QVERIFY(QApplication::focusWidget());
        QCOMPARE(QApplication::focusWidget()->objectName(), focus);
    }

    void theOperatorGoesBackTheWayHeCame()
    {
        ProbeScreen *probe = activeProbe();
        QVERIFY(probe);
        probe->Text2->setFocus(Qt::TabFocusReason);
        auto *middle = host->show<FieldsScreen>();
        middle->memo->setFocus(Qt::TabFocusReason);
        auto *last = host->show<BrowsingScreen>();
        // Three screens deep, each going back to the one it was opened from: hiding the last leads
        // to the memo of the middle one, and hiding that leads to Text2 on the first. A host that
        // remembered a single previous screen would lose the second step.
        last->hideScreen();
        QCOMPARE(area->currentSubWindow(), middle->subWindow());
        QCOMPARE(QApplication::focusWidget(), middle->memo);
        middle->hideScreen();
        QCOMPARE(area->currentSubWindow(), probe->subWindow());
        QCOMPARE(QApplication::focusWidget(), probe->Text2);
    }

    void theOperatorReturnsToTheControlHeWasSentTo()
    {
        ProbeScreen *probe = activeProbe();
        QVERIFY(probe);
        probe->Text1->setFocus(Qt::TabFocusReason);
        auto *shown = host->show<FieldsScreen>();
        // Overrides where the operator came from: he left Text1 but lands on Text2. It holds for
        // one return only, as the second round below shows by ending on Text1.
        shown->returnTo(probe->Text2);
        shown->hideScreen();
        QCOMPARE(area->currentSubWindow(), probe->subWindow());
        QCOMPARE(QApplication::focusWidget(), probe->Text2);
        // The next time he returns to where he was.
        probe->Text1->setFocus(Qt::TabFocusReason);
        // The pointer from the first round is still good here, because a hidden screen stays alive
        // and show() brings back the same instance.
        host->show<FieldsScreen>();
        shown->hideScreen();
        QCOMPARE(QApplication::focusWidget(), probe->Text1);
    }

    void aScreenHiddenBehindAnotherLeavesTheFocusAlone()
    {
        ProbeScreen *probe = activeProbe();
        QVERIFY(probe);
        auto *behind = host->show<FieldsScreen>();
        // Shows the first screen again, which puts it in front and leaves the other visible behind
        // it. Hiding that one must then move neither the current sub-window nor the focus, since
        // the operator isn't on it.
        host->show<ProbeScreen>();
        probe->Text1->setFocus(Qt::TabFocusReason);
        behind->hideScreen();
        QCOMPARE(area->currentSubWindow(), probe->subWindow());
        QCOMPARE(QApplication::focusWidget(), probe->Text1);
    }

    void aScreenOpensWithTheFocusOnItsFirstUsableControl()
    {
        QVERIFY(activeProbe());
        auto *browsing = host->show<BrowsingScreen>();
        QCOMPARE(QApplication::focusWidget(), browsing->add);
        // Enter presses it at once.
        QSignalSpy pressed(browsing->add, &QPushButton::clicked);
        QTest::keyClick(browsing->add, Qt::Key_Return);
        QCOMPARE(pressed.size(), 1);
    }

    void refocusFromALostFocusHandlerDoesNotPingPong()
    {
        ProbeScreen *probe = activeProbe();
        QVERIFY(probe);
        ScriptedResponder responder;
        // Both fields insist on a value, as the data screens' checks do.
        int checks1 = 0, checks2 = 0;
        // The handlers below hold references to locals of this test, and the fields live on until
        // cleanup(). The connections end with this object, so a focus change during the teardown
        // can't run a handler whose locals are gone.
        QObject context;
        connect(probe->Text1, &TextField::lostFocus, &context, [&] {
            ++checks1;
            if (probe->Text1->text().isEmpty()) {
                tell(QStringLiteral("first is empty"));
                focus::refocus(probe->Text1);
            }
        });
        connect(probe->Text2, &TextField::lostFocus, &context, [&] {
            ++checks2;
            if (probe->Text2->text().isEmpty()) {
                tell(QStringLiteral("second is empty"));
                focus::refocus(probe->Text2);
            }
        });
        probe->Text1->setFocus(Qt::MouseFocusReason);
        // Tab first gives the focus to Text2, then the check of Text1 tells and calls it back.
        // Text2 is empty too, so if this way back counted as leaving it, its own check would fire
        // and pull the focus over again. One message and checks2 at 0 show that it doesn't.
        QTest::keyClick(probe->Text1, Qt::Key_Tab);
        QCOMPARE(responder.take(), QStringList{QStringLiteral("first is empty")});
        QVERIFY(probe->Text1->hasFocus());
        QCOMPARE(checks2, 0);
        // Every further attempt shows the message once more, and only once.
        probe->Text2->setFocus(Qt::MouseFocusReason);
        QCOMPARE(responder.take(), QStringList{QStringLiteral("first is empty")});
        QVERIFY(probe->Text1->hasFocus());
        QTest::keyClicks(probe->Text1, QStringLiteral("x"));
        QTest::keyClick(probe->Text1, Qt::Key_Tab);
        QVERIFY(probe->Text2->hasFocus());
        QVERIFY(responder.texts().isEmpty());
        // The three are the Tab from the empty field, the attempt to go straight to Text2, and the
        // Tab after "x" was typed. The last one passes without a message, and only then does the
        // focus stay on Text2.
        QCOMPARE(checks1, 3);
        QCOMPARE(checks2, 0);
    }

    void aRealMessageBoxDoesNotCountAsLostFocus()
    {
        ProbeScreen *probe = activeProbe();
        QVERIFY(probe);
        probe->Text1->setFocus(Qt::MouseFocusReason);
        QSignalSpy lost(probe->Text1, &TextField::lostFocus);
        QSignalSpy got(probe->Text1, &TextField::gotFocus);
        QString seenText;
        QMessageBox::StandardButtons seenButtons;
        // ask() doesn't return until its box is closed, so the answer has to be given from inside.
        // The timer fires in the box's own event loop, waits for the box, reads it and presses No.
        // The captured locals stay valid because ask() is still running at that time.
        QTimer::singleShot(0, this, [&] {
            QTRY_VERIFY(QApplication::activeModalWidget());
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            QVERIFY(box);
            seenText = box->text();
            seenButtons = box->standardButtons();
            box->button(QMessageBox::No)->click();
        });
        QVERIFY(!ask(QStringLiteral("The record has been change.save?")));
        QCOMPARE(seenText, QStringLiteral("The record has been change.save?"));
        QCOMPARE(seenButtons, QMessageBox::Yes | QMessageBox::No);
        // The window becomes active again only some time after the box has closed. Checking the
        // focus or the two counts before that could miss a signal that comes with the return.
        QTRY_VERIFY(area->isActiveWindow());
        QCOMPARE(probe->focusWidget(), probe->Text1);
        QCOMPARE(lost.size(), 0);
        QCOMPARE(got.size(), 0);
    }

    void enterPressesTheFocusedButton_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("presses");
        QTest::addRow("Return") << int(Qt::Key_Return) << int(Qt::NoModifier) << 1;
        // A real Enter on the keypad comes with the keypad modifier. The row makes sure that this
        // modifier doesn't block the press, as Ctrl does in the row after it.
        QTest::addRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << 1;
        QTest::addRow("Ctrl+Return") << int(Qt::Key_Return) << int(Qt::ControlModifier) << 0;
        QTest::addRow("a letter") << int(Qt::Key_A) << int(Qt::NoModifier) << 0;
    }
    void enterPressesTheFocusedButton()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, presses);
        ProbeScreen *probe = activeProbe();
        QVERIFY(probe);
        auto *button = new QPushButton(QStringLiteral("Save"), probe);
        button->show();
        QSignalSpy clicked(button, &QPushButton::clicked);
        button->setFocus();
        QTRY_VERIFY(button->hasFocus());
        QTest::keyClick(button, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(clicked.count(), presses);
        // Enter in a field is the field's own: it presses nothing.
        probe->Text1->setFocus();
        // The expected count is the same as before: the button was clicked once or not at all
        // above, and a Return typed in the field must not add to it.
        QTest::keyClick(probe->Text1, Qt::Key_Return);
        QCOMPARE(clicked.count(), presses);
    }

    void keyFilters_data()
    {
        QTest::addColumn<bool>("digits");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addRow("digit filter drops letters") << true << "a1b2c3"
                                                    << "123";
        // Only the digits pass, not what else a number may be written with: " -4.5+" becomes "45",
        // so the sign and the point are lost and not refused with the whole entry.
        QTest::addRow("digit filter drops blanks and signs") << true << " -4.5+"
                                                             << "45";
        QTest::addRow("name filter drops digits") << false << "A1B"
                                                  << "AB";
        QTest::addRow("name filter keeps the rest") << false << "O'Neil-Smith Jr."
                                                    << "O'Neil-Smith Jr.";
    }
    void keyFilters()
    {
        QFETCH(bool, digits);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        // The field is neither shown nor focused. QTest sends the keys straight to the widget, so
        // the filter can be tested without a window.
        TextField field;
        digits ? installDigitFilter(&field) : installNameFilter(&field);
        QTest::keyClicks(&field, typed);
        QCOMPARE(field.text(), shown);
    }

    void backspaceAndEditingKeysPassTheDigitFilter()
    {
        TextField field;
        installDigitFilter(&field);
        QTest::keyClicks(&field, QStringLiteral("1234"));
        // These keys can carry a control character as their text, which is no digit, so a filter
        // judging by the text alone would swallow them. Backspace makes "1234" into "123", then
        // Home and Delete take the first digit and leave "23".
        QTest::keyClick(&field, Qt::Key_Backspace);
        QTest::keyClick(&field, Qt::Key_Home);
        QTest::keyClick(&field, Qt::Key_Delete);
        QCOMPARE(field.text(), QStringLiteral("23"));
    }

    void comboFilterWorksOnTheTypedText()
    {
        ComboField combo;
        installNameFilter(&combo);
        // The keys go to the combo box itself, which hands them on to its line edit, so the filter
        // has to catch them on this path as well. The 0 and the 1 are digits and drop out:
        // "H0SP1TAL" becomes "HSPTAL".
        QTest::keyClicks(&combo, QStringLiteral("H0SP1TAL"));
        QCOMPARE(combo.text(), QStringLiteral("HSPTAL"));
    }

    void comboTellsPickedFromTyped()
    {
        ComboField combo;
        combo.addItems({QStringLiteral("BLOOD BANKS"), QStringLiteral("HOSPITALS")});
        QSignalSpy changed(&combo, &ComboField::changed);
        QSignalSpy clicked(&combo, &ComboField::clicked);
        combo.setText(QStringLiteral("HOSP"));
        // Text that was set or typed counts as not chosen, even when it is the beginning of an
        // item, so chosenIndex() is -1 for "HOSP".
        QCOMPARE(combo.chosenIndex(), -1);
        QCOMPARE(changed.size(), 1);
        // Emitted by hand in place of a pick from the list. In Qt the signal alone doesn't change
        // the combo's current item, so it is the field that has to take over the text of item 1
        // and report clicked.
        Q_EMIT combo.activated(1);
        QCOMPARE(combo.text(), QStringLiteral("HOSPITALS"));
        QCOMPARE(combo.chosenText(), QStringLiteral("HOSPITALS"));
        QCOMPARE(clicked.size(), 1);
        // Editing a picked text makes it typed again: "HOSPITALS" loses its last letter and no
        // longer stands for an item.
        QTest::keyClick(&combo, Qt::Key_Backspace);
        QCOMPARE(combo.chosenIndex(), -1);
    }

    void lockedFieldsRefuseTyping()
    {
        TextField text;
        text.setLocked(true);
        QTest::keyClicks(&text, QStringLiteral("abc"));
        QVERIFY(text.text().isEmpty());
        ComboField combo;
        combo.addItems({QStringLiteral("TRUE"), QStringLiteral("FALSE")});
        // Set before locking, so that there is a value to defend. With "TRUE" current, the Down
        // key would step an unlocked combo on to "FALSE"; a lock that stopped only letters would
        // let that through.
        combo.setText(QStringLiteral("TRUE"));
        combo.setLocked(true);
        QTest::keyClicks(&combo, QStringLiteral("x"));
        QTest::keyClick(&combo, Qt::Key_Down);
        QCOMPARE(combo.text(), QStringLiteral("TRUE"));
        MemoField memo;
        memo.setLocked(true);
        QTest::keyClicks(&memo, QStringLiteral("abc"));
        QVERIFY(memo.text().isEmpty());
    }

    void pasteOfNothingIsRefusedByEveryField_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QString>("result");
        const QString address = QStringLiteral("12 Station Road");
        for (const char *kind : {"text", "memo", "combo"}) {
            const QString k = QLatin1String(kind);
            QTest::addRow("%s, clipboard cleared", kind) << k << "cleared" << QString();
            QTest::addRow("%s, content without formats", kind) << k << "no formats" << QString();
            QTest::addRow("%s, content with an image only", kind) << k << "image" << QString();
            QTest::addRow("%s, empty text", kind) << k << "empty text" << QString();
            QTest::addRow("%s, text", kind) << k << "text" << address;
        }
    }
    void pasteOfNothingIsRefusedByEveryField()
    {
        QFETCH(QString, kind);
        QFETCH(QString, clipboard);
        QFETCH(QString, result);
        QClipboard *board = QGuiApplication::clipboard();
        board->clear();
        // "no formats" has no branch of its own: the QMimeData goes to the clipboard as it was
        // made, with nothing in it. That differs from a cleared clipboard, where no content is set
        // at all. The clipboard takes ownership of the object.
        if (clipboard != QLatin1String("cleared")) {
            auto *content = new QMimeData;
            if (clipboard == QLatin1String("image"))
                content->setImageData(QImage(4, 4, QImage::Format_RGB32));
            else if (clipboard == QLatin1String("empty text"))
                content->setText(QString());
            else if (clipboard == QLatin1String("text"))
                content->setText(QStringLiteral("12 Station Road"));
            board->setMimeData(content);
        }
        area->resize(1000, 800);
        area->show();
        auto *screen = host->show<FieldsScreen>();
        QWidget *field = screen->field(kind);
        field->setFocus();
        // Ctrl+V, Shift+Insert and the context menu's Paste.
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(screen->textOf(kind), result);
        QTest::keyClick(field, Qt::Key_Insert, Qt::ShiftModifier);
        // The three ways to paste follow one another without clearing the field, so the text grows
        // by one copy each time: once, twice, three times the address. For the other clipboards
        // the result is empty, and so are its multiples.
        QCOMPARE(screen->textOf(kind), result + result);
        screen->paste(kind);
        QCOMPARE(screen->textOf(kind), result + result + result);
        // The clipboard belongs to the application and not to the test, so its content would
        // otherwise still be there for the cases that follow.
        board->clear();
    }

    // Text reaches a filtered field by keys, by an input method, by a paste
    // (either paste key, the context menu) or by a drop. Whatever comes
    // character by character keeps the characters the filter passes; a
    // paste or drop goes in whole when the filter passes every character of
    // it, and otherwise not at all.
    void everyWayInIsHeldToTheKeyFilter_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("way");
        QTest::addColumn<bool>("digits");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("result");
        // Each case holds two results, one for text that comes by character and one for text that
        // comes in one piece. With "7" in the field, "20a4" ends as "7204" when typed, where only
        // the letter is dropped, and as "7" when pasted, where the whole piece is refused.
        struct Case
        {
            const char *name;
            bool digits;
            const char *before, *text, *typed, *pasted;
        };
        const Case cases[] = {
            {"digits", true, "7", "2024", "72024", "72024"},
            {"digits with a letter", true, "7", "20a4", "7204", "7"},
            {"digits with a blank", true, "7", " 42", "742", "7"},
            {"a name with a digit", false, "Dr ", "Rao 2", "Dr Rao ", "Dr "},
            {"a name", false, "Dr ", "Rao Kumar", "Dr Rao Kumar", "Dr Rao Kumar"},
        };
        const char *typedWays[] = {"keys", "one key of several characters", "input method"};
        // The names double as row titles and as the switch in the test body, which compares them
        // word for word and takes any name it doesn't know for a drop. A name changed here has to
        // be changed there too.
        const char *pastedWays[] = {"Ctrl+V", "Shift+Insert", "context menu", "drop"};
        for (const char *kind : {"text", "memo", "combo"}) {
            for (const Case &c : cases) {
                for (const char *way : typedWays)
                    QTest::addRow("%s, %s, %s", kind, way, c.name)
                        << kind << way << c.digits << c.before << c.text << c.typed;
                for (const char *way : pastedWays)
                    QTest::addRow("%s, %s, %s", kind, way, c.name)
                        << kind << way << c.digits << c.before << c.text << c.pasted;
            }
            // A name is one line, whatever the field: a pasted line break
            // or tab is refused with the rest.
            const std::pair<const char *, const char *> lines[] = {
                {"a line break", "Rao\nKumar"},
                {"a Windows line break", "Rao\r\nKumar"},
                {"a tab", "Rao\tKumar"},
                {"a line separator", "Rao\u2028Kumar"}};
            for (const char *way : pastedWays) {
                // Read as UTF-8 because the line separator is several bytes long in the literal.
                // Each of these names is refused whole, so the field keeps the "Dr " it had.
                for (const auto &[what, name] : lines)
                    QTest::addRow("%s, %s, a name with %s", kind, way, what)
                        << kind << way << false << "Dr " << QString::fromUtf8(name) << "Dr ";
            }
        }
    }
    void everyWayInIsHeldToTheKeyFilter()
    {
        QFETCH(QString, kind);
        QFETCH(QString, way);
        QFETCH(bool, digits);
        QFETCH(QString, before);
        QFETCH(QString, text);
        QFETCH(QString, result);
        QVERIFY(activeArea());
        auto *screen = host->show<FieldsScreen>();
        QWidget *field = screen->field(kind);
        // Installed before the first text is typed, so that text has to pass the filter too; the
        // check after it makes sure of the starting point the results are reckoned from.
        digits ? installDigitFilter(field) : installNameFilter(field);
        field->setFocus();
        // commitText() is given no field, so the input method's text can only go where the focus
        // is. Without this wait that case could reach another widget or none.
        QTRY_VERIFY(field->hasFocus());
        QTest::keyClicks(field, before);
        QCOMPARE(screen->textOf(kind), before);
        QClipboard *board = QGuiApplication::clipboard();
        board->setText(text);
        // One key event may carry several characters, as the second way does with the whole text
        // at once. The filter has to go through them one by one there, and not accept or drop the
        // event by its first character.
        if (way == QLatin1String("keys"))
            QTest::keyClicks(field, text);
        else if (way == QLatin1String("one key of several characters"))
            QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, text, Qt::NoModifier);
        else if (way == QLatin1String("input method"))
            QVERIFY(test::commitText(text));
        else if (way == QLatin1String("Ctrl+V"))
            QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        else if (way == QLatin1String("Shift+Insert"))
            QTest::keyClick(field, Qt::Key_Insert, Qt::ShiftModifier);
        else if (way == QLatin1String("context menu"))
            QVERIFY(test::pasteFromMenu(field));
        else
            test::dropText(field, text);
        QCOMPARE(screen->textOf(kind), result);
        board->clear();
    }

    void lockedFieldsLookApart_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addRow("text box") << "text";
        QTest::addRow("text of several lines") << "memo";
        QTest::addRow("combo box") << "combo";
    }
    void lockedFieldsLookApart()
    {
        QFETCH(QString, kind);
        area->resize(1000, 800);
        area->show();
        auto *screen = host->show<FieldsScreen>();
        const QColor editable = screen->ground(kind);
        // If the editable ground already had the locked colour, the comparison after locking would
        // pass without proving anything. The colour is also kept for the last check, that
        // unlocking brings back exactly what was there.
        QVERIFY(editable != look::kLocked);
        screen->setLocked(kind, true);
        QCOMPARE(screen->ground(kind), look::kLocked);
        screen->setLocked(kind, false);
        QCOMPARE(screen->ground(kind), editable);
    }

    void messageBoxesShareTheLook()
    {
        // The main window has no look of its own; the box has it all the same.
        QWidget plain;
        plain.resize(300, 200);
        plain.show();
        plain.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&plain));
        QColor ground, button;
        // tell() waits until its box is closed, so the colours are read from within the box's
        // event loop, and the click on OK at the end is what lets tell() return. The palette gives
        // the box's ground, while the button's colour is taken from what is really drawn.
        QTimer::singleShot(0, this, [&] {
            QTRY_VERIFY(QApplication::activeModalWidget());
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            QVERIFY(box);
            ground = box->palette().color(QPalette::Window);
            QAbstractButton *ok = box->button(QMessageBox::Ok);
            button = ok->grab().toImage().pixelColor(4, 4);
            ok->click();
        });
        tell(QStringLiteral("Please Fill all the fields"));
        QCOMPARE(ground, look::kGround);
        QCOMPARE(button, look::kButton);
    }

    void boundFieldsFollowTheCurrentRow()
    {
        for (const char *n : {"Apollo", "Lotus"})
            t->insert(QStringLiteral("Contact"),
                      {{QStringLiteral("NAME"), QLatin1String(n)},
                       {QStringLiteral("CATAGORY"), QStringLiteral("HOSPITALS")}});
        DataControl data(t->db(), QStringLiteral("Contact"));
        TextField name;
        ComboField category;
        MemoField address;
        data.bind(&name, QStringLiteral("NAME"));
        data.bind(&category, QStringLiteral("CATAGORY"));
        data.bind(&address, QStringLiteral("ADDRESS"));
        // The fields are bound first and the set is read afterwards, which brings the first row
        // into them. Filling fields from a row is not a change by the operator, so boundChanged()
        // stays false.
        data.refresh();
        QCOMPARE(name.text(), QStringLiteral("Apollo"));
        QCOMPARE(category.text(), QStringLiteral("HOSPITALS"));
        QVERIFY(!data.boundChanged());
        data.nextButton()->click();
        QCOMPARE(name.text(), QStringLiteral("Lotus"));
        // Past the last row the navigator stays on the last row.
        data.nextButton()->click();
        QCOMPARE(name.text(), QStringLiteral("Lotus"));
        data.firstButton()->click();
        QCOMPARE(name.text(), QStringLiteral("Apollo"));
        // A new record empties the bound fields, and this too doesn't count as a change.
        // Cancelling it goes back to the row that was current before, here "Apollo".
        data.addNew();
        QVERIFY(name.text().isEmpty());
        QVERIFY(!data.boundChanged());
        data.cancel();
        QCOMPARE(name.text(), QStringLiteral("Apollo"));
    }

    void validateRunsOnlyForChangedRows()
    {
        t->insert(QStringLiteral("Contact"), {{QStringLiteral("NAME"), QStringLiteral("Apollo")}});
        t->insert(QStringLiteral("Contact"), {{QStringLiteral("NAME"), QStringLiteral("Lotus")}});
        DataControl data(t->db(), QStringLiteral("Contact"));
        TextField name;
        data.bind(&name, QStringLiteral("NAME"));
        data.refresh();
        QSignalSpy validate(&data, &DataControl::validate);
        // Nothing was edited, so the move runs no check. Once the name differs from the stored
        // one, the same button first emits validate with the move as its reason, then writes the
        // row, then goes on; the test itself doesn't call write().
        data.nextButton()->click();
        QCOMPARE(validate.size(), 0);
        data.previousButton()->click();
        name.setText(QStringLiteral("Apollo Clinic"));
        QVERIFY(data.isChanged(&name));
        data.nextButton()->click();
        QCOMPARE(validate.size(), 1);
        QCOMPARE(validate.first().at(0).toInt(), int(DataControl::MoveNext));
        QCOMPARE(name.text(), QStringLiteral("Lotus"));
        QCOMPARE(t->column(QStringLiteral("SELECT NAME FROM Contact ORDER BY rowid")),
                 (QStringList{"Apollo Clinic", "Lotus"}));
    }

    void clearedSaveFlagKeepsTheStoredValues()
    {
        t->insert(QStringLiteral("Contact"), {{QStringLiteral("NAME"), QStringLiteral("Apollo")}});
        DataControl data(t->db(), QStringLiteral("Contact"));
        TextField name;
        data.bind(&name, QStringLiteral("NAME"));
        data.refresh();
        // The handler clears the flag through the pointer, which works because a direct connection
        // runs it before the emit returns, while the flag is still there to be read.
        connect(&data, &DataControl::validate, this, [](int, bool *save) { *save = false; });

        QVERIFY(data.edit());
        name.setText(QStringLiteral("Changed"));
        // Declined isn't a failure: the row keeps its stored values and the field goes back to
        // "Apollo". For a new record it also ends the adding, so nothing is inserted, and a
        // further write() finds nothing open and returns Nothing.
        QCOMPARE(data.write(), DataControl::WriteResult::Declined);
        QCOMPARE(name.text(), QStringLiteral("Apollo"));

        data.addNew();
        name.setText(QStringLiteral("New one"));
        QCOMPARE(data.write(), DataControl::WriteResult::Declined);
        QCOMPARE(data.recordset().editMode(), data::RecordSet::EditMode::None);
        QCOMPARE(t->column(QStringLiteral("SELECT NAME FROM Contact")), QStringList{"Apollo"});
        QCOMPARE(data.write(), DataControl::WriteResult::Nothing);
    }

    // A set whose screen's Save is the only write: the navigator drops what
    // was changed, write() stores it.
    void writesOnlyOnSave()
    {
        t->insert(QStringLiteral("Contact"), {{QStringLiteral("NAME"), QStringLiteral("Apollo")}});
        t->insert(QStringLiteral("Contact"), {{QStringLiteral("NAME"), QStringLiteral("Lotus")}});
        DataControl data(t->db(), QStringLiteral("Contact"));
        data.setWritesOnlyOnSave(true);
        TextField name;
        data.bind(&name, QStringLiteral("NAME"));
        data.refresh();
        name.setText(QStringLiteral("Apollo Clinic"));
        // With this setting the move drops "Apollo Clinic" without storing it, which is why the
        // way back shows "Apollo" again. The same text followed by write() does reach the table.
        data.nextButton()->click();
        QCOMPARE(name.text(), QStringLiteral("Lotus"));
        data.previousButton()->click();
        QCOMPARE(name.text(), QStringLiteral("Apollo"));
        name.setText(QStringLiteral("Apollo Clinic"));
        QCOMPARE(data.write(), DataControl::WriteResult::Written);
        QCOMPARE(t->column(QStringLiteral("SELECT NAME FROM Contact ORDER BY rowid")),
                 (QStringList{"Apollo Clinic", "Lotus"}));
    }

    void writeStoresTheBoundTextsEvenWhenUnchanged()
    {
        t->insert(QStringLiteral("Availability"),
                  {{QStringLiteral("BedCode"), QStringLiteral("AGA")},
                   {QStringLiteral("Reserved"), QStringLiteral("true")}});
        DataControl data(t->db(), QStringLiteral("Availability"));
        ComboField reserved;
        data.bind(&reserved, QStringLiteral("Reserved"));
        data.refresh();
        QSignalSpy validate(&data, &DataControl::validate);
        QVERIFY(data.edit());
        // Differs from the stored "true" only in case, and still has to count as a change and be
        // stored as "TRUE".
        reserved.setText(QStringLiteral("TRUE"));
        QCOMPARE(data.write(), DataControl::WriteResult::Written);
        QCOMPARE(validate.size(), 1);
        // An edit in which nothing is altered: write() still reports Written, but validate stays
        // at 1, because the check runs only when a bound text has changed.
        QVERIFY(data.edit());
        QCOMPARE(data.write(), DataControl::WriteResult::Written);
        QCOMPARE(validate.size(), 1);
        QCOMPARE(t->column(QStringLiteral("SELECT Reserved FROM Availability")),
                 QStringList{"TRUE"});
    }

    void refusedWriteReachesTheScreen()
    {
        t->insert(QStringLiteral("TreatBill"),
                  {{QStringLiteral("PatientID"), QStringLiteral("3")}});
        DataControl data(t->db(), QStringLiteral("TreatBill"));
        TextField patient;
        data.bind(&patient, QStringLiteral("PatientID"));
        data.refresh();
        data.addNew();
        patient.setText(QStringLiteral("3"));
        // The table already has a row for patient 3 and refuses a second one. The set stays in
        // Adding and the field keeps its text, so the operator can correct the entry and not start
        // over.
        QCOMPARE(data.write(), DataControl::WriteResult::Failed);
        QVERIFY(!data.error().isEmpty());
        QCOMPARE(data.recordset().editMode(), data::RecordSet::EditMode::Adding);
        QCOMPARE(patient.text(), QStringLiteral("3"));
        // Leaving the row through the navigator tells the operator and stays.
        ScriptedResponder responder;
        // Leaving the row tries the write again, with the same refusal. The move is then given up
        // and the message shown once; with "4" in the field the next write goes through.
        data.firstButton()->click();
        QCOMPARE(responder.texts().size(), 1);
        QVERIFY(responder.last().startsWith(QStringLiteral("The record could not be saved")));
        QCOMPARE(data.recordset().editMode(), data::RecordSet::EditMode::Adding);
        patient.setText(QStringLiteral("4"));
        QCOMPARE(data.write(), DataControl::WriteResult::Written);
        QCOMPARE(t->column(QStringLiteral("SELECT PatientID FROM TreatBill ORDER BY rowid")),
                 (QStringList{"3", "4"}));
    }

    void gridShowsTheSetWithFixedRowAndColumn()
    {
        for (int i = 1; i <= 3; ++i)
            t->insert(QStringLiteral("Availability"),
                      {{QStringLiteral("Wards"), QStringLiteral("A")},
                       {QStringLiteral("BedNo"), QString::number(i)},
                       {QStringLiteral("Reserved"), QStringLiteral("FALSE")}});
        data::RecordSet beds(t->db(), QStringLiteral("Availability"));
        beds.refresh();
        FlexGrid grid;
        grid.bindTo(&beds);
        // Watches the model for the rest of the test and fails it when a change is announced
        // wrongly or an index is inconsistent, which the checks of single cells below wouldn't
        // notice.
        QAbstractItemModelTester tester(grid.recordModel(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Three records and the fixed header row make 4 rows; six table columns and the fixed
        // first column make 7. Records and table columns are therefore counted from 1 in
        // textMatrix(), and row 0 holds the column names.
        QCOMPARE(grid.rows(), 4);
        QCOMPARE(grid.cols(), 7);
        QCOMPARE(grid.textMatrix(0, 0), QString());
        QStringList header;
        for (int c = 1; c < grid.cols(); ++c)
            header << grid.textMatrix(0, c);
        QCOMPARE(header, beds.table().columnNames());
        QCOMPARE(grid.textMatrix(2, 3), QStringLiteral("2"));
        QCOMPARE(grid.textMatrix(2, 0), QString());
        // The grid reads rows without moving the set: with the set on its last record, row 1 of
        // the grid still gives bed 1, and the set's own BedNo is still 3 afterwards.
        beds.moveLast();
        QCOMPARE(grid.textMatrix(1, 3), QStringLiteral("1"));
        QCOMPARE(beds.text(QStringLiteral("BedNo")), QStringLiteral("3"));

        // A write elsewhere shows; an added row joins when the set refreshes.
        data::RecordSet other(t->db(), QStringLiteral("Availability"));
        // Puts this second set on its first record, so its edit shows in row 1 of the grid. The
        // new value is there without a refresh, but the added record isn't: the grid stays at 4
        // rows until its own set is read again.
        other.refresh();
        QVERIFY(other.edit());
        other.setValue(QStringLiteral("Reserved"), QStringLiteral("TRUE"));
        QVERIFY(other.update());
        QCOMPARE(grid.textMatrix(1, 6), QStringLiteral("TRUE"));
        other.addNew();
        other.setValue(QStringLiteral("BedNo"), QStringLiteral("4"));
        QVERIFY(other.update());
        QCOMPARE(grid.rows(), 4);
        beds.refresh();
        QCOMPARE(grid.rows(), 5);
        QCOMPARE(grid.textMatrix(4, 3), QStringLiteral("4"));
    }

    void gridPagesThroughManyRows()
    {
        {
            // One transaction for all the inserts, since a commit after each of them would make
            // the test slow. The block ends the use of this connection handle before the sets are
            // opened.
            auto db = t->db().connection();
            QVERIFY(db.transaction());
            for (int i = 1; i <= 5000; ++i)
                t->insert(QStringLiteral("TransferIntimation"),
                          {{QStringLiteral("PatientID"), QString::number(i % 50)},
                           {QStringLiteral("Charge"), QString::number(i)}});
            QVERIFY(db.commit());
        }
        data::RecordSet moves(t->db(), QStringLiteral("TransferIntimation"));
        moves.setSource(QStringLiteral("TransferIntimation"),
                        {{QStringLiteral("PatientID"), QStringLiteral("7")}});
        moves.refresh();
        FlexGrid grid;
        grid.bindTo(&moves);
        QAbstractItemModelTester tester(grid.recordModel(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Of the 5000 records those with i % 50 equal to 7 belong to patient 7: 7, 57 and so on up
        // to 4957. That makes 100, and the header row is the 101st.
        QCOMPARE(grid.rows(), 101);
        // Row r holds charge 7 + (r - 1) * 50, so row 1 gives 7 and row 100 gives 4957. Going
        // through all of them reads past whatever part of the set is loaded first.
        for (int r = 1; r <= 100; ++r)
            QCOMPARE(grid.textMatrix(r, 8), QString::number(7 + (r - 1) * 50));
        // The rows run from 0 to 100, so this one is past the end; it reads as an empty text and
        // not as an error.
        QCOMPARE(grid.textMatrix(101, 8), QString());
    }

    // Fitting the columns measures the rows in view and a few more, once for
    // the changes of one step, however many rows the set has.
    void gridMeasuresTheRowsInViewOncePerStep()
    {
        {
            auto db = t->db().connection();
            QVERIFY(db.transaction());
            for (int i = 1; i <= 3000; ++i)
                t->insert(QStringLiteral("TransferIntimation"),
                          {{QStringLiteral("PatientID"), QString::number(i)},
                           {QStringLiteral("Charge"), QString::number(i)}});
            QVERIFY(db.commit());
        }
        data::RecordSet moves(t->db(), QStringLiteral("TransferIntimation"));
        moves.refresh();
        FlexGrid grid;
        CountingDelegate counting;
        grid.setItemDelegate(&counting);
        grid.resize(600, 300);
        grid.bindTo(&moves);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        // Lets a fit that was put off until the events are handled take place before the cells are
        // counted.
        QApplication::processEvents();
        // Without the fixed column at the left, which isn't a column of the set.
        const int columns = grid.cols() - 1;
        // An estimate from the standard row height. The limit below adds 2 for rows partly visible
        // at the top and the bottom: with 9 rows in view that is 11, so the 50 decides.
        const int inView = grid.viewport()->height() / grid.verticalHeader()->defaultSectionSize();
        // A fit: the rows in view, or 50 rows round them, each column once;
        // the grid fitted when bound and again when shown at its size.
        const int oneFit = std::max(inView + 2, 50) * columns;
        // The lower bound shows that the delegate was asked at all, without which a count of 0
        // would pass. The upper one is far below the 3000 cells that measuring every row would
        // take in each column.
        QVERIFY2(counting.measured > 0 && counting.measured <= 2 * oneFit,
                 qPrintable(QString::number(counting.measured)));
        // A write elsewhere, then a refresh that adds the row and changes
        // the values shown: one fit more.
        counting.measured = 0;
        data::RecordSet other(t->db(), QStringLiteral("TransferIntimation"));
        other.addNew();
        other.setValue(QStringLiteral("PatientID"), QStringLiteral("3001"));
        QVERIFY(other.update());
        moves.refresh();
        // Grabbing makes the grid lay itself out and draw at once, and the events after it carry
        // out what was put off. Only then is it certain that the new row and the changed values
        // together cost one fit.
        grid.grab();
        QApplication::processEvents();
        QVERIFY2(counting.measured > 0 && counting.measured <= oneFit,
                 qPrintable(QString::number(counting.measured)));
    }
};

// Supplies main() with a QApplication, which the widgets need, and runs the test slots. The moc
// file is included after it because the classes with Q_OBJECT are defined in this source and not
// in a header.
QTEST_MAIN(ToolkitTest)
#include "tst_toolkit.moc"
