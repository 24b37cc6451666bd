// The reservation and release screens, shown on one bed as the admission,
// transfer and discharge screens show them.
#include "beds/availability.h"
#include "beds/reservation.h"
#include "data/database.h"
#include "shell/record.h"
#include "toolkit/controls.h"
#include "toolkit/datacontrol.h"
#include "toolkit/fields.h"

#include "../support/guitest.h"
#include "../support/tempdatabase.h"

#include <QApplication>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOption>
#include <QTest>

using namespace wardlyn;
using beds::Reservation;
using beds::Reservation2;
using beds::ReservationScreen;

// Drives the reserve and release screens through a running program, using the keyboard and mouse
// as an operator would, and then reads the Availability table to see what was stored. init starts
// the program and stores three beds; a test gets a screen from the host, points it at a bed with
// showOnBed, changes the flag in Combo1 and leaves the box or ends the screen. Messages are
// collected by the responder and compared word for word. Since bed numbers match stored order, bed
// n is row n - 1 throughout.
class ReservationTest : public test::GuiTest
{
    Q_OBJECT

    void addBed(const QString &code, const QString &number, const QString &reserved)
    {
        // Gender and charge are fixed at Ladies and 300, and showOnBedShowsThatBed expects exactly
        // these. Callers must add beds in number order, because several tests turn a bed number
        // into a row index.
        insert(QStringLiteral("Availability"),
               {{QStringLiteral("Wards"), code.left(1)},
                {QStringLiteral("Gender"), QStringLiteral("Ladies")},
                {QStringLiteral("BedCode"), code},
                {QStringLiteral("BedNo"), number},
                {QStringLiteral("Charge"), QStringLiteral("300")},
                {QStringLiteral("Reserved"), reserved}});
    }
    // The Reserved flag of each bed, in stored order.
    QStringList flags() const
    {
        QStringList out;
        // Column 5 is Reserved, the last of the six that addBed fills; Charge is column 4. After
        // init the result is TRUE, FALSE, TRUE.
        for (const QStringList &row : rows(QStringLiteral("Availability")))
            out << row.at(5);
        return out;
    }
    // Lets one test body serve both screens through their common base. The host shows the screen
    // as it hands it over, and hands back the same object on a later call.
    ReservationScreen *screen(bool reserve)
    {
        if (reserve)
            return host().get<Reservation>();
        return host().get<Reservation2>();
    }

private Q_SLOTS:
    void init()
    {
        // The program must be running before beds are added, since they go into its database.
        startProgram();
        // Bed 2 is the vacant one that the reserve tests use, and bed 3 the taken one for release.
        // Bed 1 has another code, which shows whether the code is respected.
        addBed(QStringLiteral("AGA"), QStringLiteral("1"), QStringLiteral("TRUE"));
        addBed(QStringLiteral("ALB"), QStringLiteral("2"), QStringLiteral("FALSE"));
        addBed(QStringLiteral("ALB"), QStringLiteral("3"), QStringLiteral("TRUE"));
    }
    void cleanup() { stopProgram(); }

    void screensShowTheirWording_data()
    {
        QTest::addColumn<bool>("reserve");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("instruction");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        // Sizes are in twips, 1440 to the inch. At 96 dots per inch a pixel is 15 twips, so 3900
        // by 6240 is 260 by 416 pixels.
        QTest::addRow("reservation")
            << true << "Reservation"
            << "Make your bed reserved here"
            << "Please Make reservation True for selected Bed" << 3900 << 6240;
        QTest::addRow("release") << false << "Reservation2"
                                 << "Reservation2"
                                 << "Please Make reservation False for selected Bed" << 3780
                                 << 6135;
    }
    void screensShowTheirWording()
    {
        QFETCH(bool, reserve);
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QString, instruction);
        QFETCH(int, width);
        QFETCH(int, height);
        ReservationScreen *s = screen(reserve);
        // No bed has been chosen yet: getting the screen from the host is enough to show it.
        QVERIFY(s->isShown());
        QCOMPARE(s->objectName(), name);
        QCOMPARE(s->caption(), caption);
        QCOMPARE(shell::control<QLabel>(s, "Label1")->text(), instruction);
        // Only the opening stars are compared, so the rest of this label can change without
        // failing the test.
        QVERIFY(shell::control<QLabel>(s, "Label2")->text().startsWith(QStringLiteral("***")));
        QCOMPARE(s->widthTwips(), width);
        QCOMPARE(s->heightTwips(), height);
        QCOMPARE(shell::control<shell::DataControl>(s, "Data1")->caption(),
                 QStringLiteral("Availability"));
        QVERIFY(shell::control<shell::DataControl>(s, "Data1")->isVisible());
        QCOMPARE(shell::control<QPushButton>(s, "Command2")->text(), QStringLiteral("End"));
        // The four bed fields are disabled, which leaves the flag in Combo1 as the one bed value
        // the operator can alter.
        for (QWidget *w : {static_cast<QWidget *>(shell::control<shell::TextField>(s, "Text1")),
                           static_cast<QWidget *>(shell::control<shell::TextField>(s, "Text2")),
                           static_cast<QWidget *>(shell::control<shell::TextField>(s, "Text3")),
                           static_cast<QWidget *>(shell::control<shell::TextField>(s, "Text4"))})
            QVERIFY2(!w->isEnabled(), qPrintable(w->objectName()));
        QVERIFY(shell::control<shell::ComboField>(s, "Combo1")->isEnabled());
        // The order matters as well as the wording: TRUE stands above FALSE, and the arrow key
        // test depends on it.
        QCOMPARE(shell::control<shell::ComboField>(s, "Combo1")->count(), 2);
        QCOMPARE(shell::control<shell::ComboField>(s, "Combo1")->itemText(0),
                 QStringLiteral("TRUE"));
        QCOMPARE(shell::control<shell::ComboField>(s, "Combo1")->itemText(1),
                 QStringLiteral("FALSE"));
        // Looks the controls up by object name alone, whatever their class, and names the missing
        // one on failure.
        for (const char *control : {"Label1", "Label2", "Text1", "Text2", "Text3", "Text4",
                                    "Combo1", "Command2", "Data1"})
            QVERIFY2(s->findChild<QWidget *>(QLatin1String(control)), control);
        // The title bar shows the whole caption beside its buttons.
        QMdiSubWindow *w = s->subWindow();
        // The title bar is drawn by the style, not by a widget that could be measured. The test
        // therefore describes the bar to the style and asks how much room the label gets.
        QStyleOptionTitleBar bar;
        bar.initFrom(w);
        bar.text = caption;
        bar.titleBarFlags = w->windowFlags();
        bar.subControls = QStyle::SC_All;
        // The bar is taken to be inset by 4 pixels on each side, so a window 260 wide has a bar of
        // 252 from which the buttons still take their share.
        bar.rect = QRect(4, 4, w->width() - 8, 24);
        const QRect label =
            w->style()->subControlRect(QStyle::CC_TitleBar, &bar, QStyle::SC_TitleBarLabel, w);
        // Measured in the title bar's own font. On failure the message gives the label width and
        // then the window width.
        QVERIFY2(label.width() >= QFontMetrics(QApplication::font("QMdiSubWindowTitleBar"))
                                      .horizontalAdvance(caption),
                 qPrintable(QStringLiteral("%1 %2").arg(label.width()).arg(w->width())));
    }

    void showOnBedShowsThatBed_data()
    {
        QTest::addColumn<bool>("reserve");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("flag");
        QTest::addRow("vacant bed") << true << "ALB"
                                    << "2"
                                    << "FALSE";
        QTest::addRow("taken bed") << false << "ALB"
                                   << "3"
                                   << "TRUE";
        QTest::addRow("code in small letters") << true << "alb"
                                               << "2"
                                               << "FALSE";
    }
    void showOnBedShowsThatBed()
    {
        QFETCH(bool, reserve);
        QFETCH(QString, code);
        QFETCH(QString, number);
        QFETCH(QString, flag);
        ReservationScreen *s = screen(reserve);
        // Code and number together pick the bed: two beds share the code ALB.
        s->showOnBed(code, number);
        QCOMPARE(shell::control<shell::TextField>(s, "Text1")->text(), QStringLiteral("Ladies"));
        QCOMPARE(shell::control<shell::TextField>(s, "Text2")->text(), QStringLiteral("300"));
        // Compared with the stored spelling, not with the code passed in, so the row that asks for
        // "alb" must still show "ALB".
        QCOMPARE(shell::control<shell::TextField>(s, "Text3")->text(), QStringLiteral("ALB"));
        QCOMPARE(shell::control<shell::TextField>(s, "Text4")->text(), number);
        QCOMPARE(shell::control<shell::ComboField>(s, "Combo1")->text(), flag);
        // Waits, because the focus may reach the box only after events have been handled.
        QTRY_COMPARE(focused(),
                     static_cast<QWidget *>(shell::control<shell::ComboField>(s, "Combo1")));
        // Opening is not an attempt to leave. The release screen starts on TRUE, a value it would
        // refuse, and must stay silent about it.
        QVERIFY(responder().texts().isEmpty());
    }

    void reserveAndEnd()
    {
        Reservation *s = host().get<Reservation>();
        s->showOnBed(QStringLiteral("ALB"), QStringLiteral("2"));
        typeInto(shell::control<shell::ComboField>(s, "Combo1"), QStringLiteral("TRUE"));
        // The click takes the focus out of the box, so leaving it, writing the flag and ending the
        // screen all follow from this one action.
        click(shell::control<QPushButton>(s, "Command2"));
        QVERIFY(responder().texts().isEmpty());
        QCOMPARE(flags(), QStringList({"TRUE", "TRUE", "TRUE"}));
        QVERIFY(!s->isShown());
    }

    void releaseAndLeave()
    {
        Reservation2 *s = host().get<Reservation2>();
        s->showOnBed(QStringLiteral("AGA"), QStringLiteral("1"));
        QCOMPARE(shell::control<shell::ComboField>(s, "Combo1")->text(), QStringLiteral("TRUE"));
        typeInto(shell::control<shell::ComboField>(s, "Combo1"), QStringLiteral("FALSE"));
        tab(shell::control<shell::ComboField>(s, "Combo1"));
        QVERIFY(responder().texts().isEmpty());
        // Checked before End is pressed, to show that leaving the box is enough to write the flag.
        QCOMPARE(flags(), QStringList({"FALSE", "FALSE", "TRUE"}));
        click(shell::control<QPushButton>(s, "Command2"));
        QVERIFY(!s->isShown());
    }

    void wrongValueKeepsTheFocus_data()
    {
        QTest::addColumn<bool>("reserve");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        const QString reserveMsg = QStringLiteral("Please Reserve the Bed");
        // The blank at the end is part of the message. The one shown by End in endRules has none.
        const QString releaseMsg = QStringLiteral("Please cancel your Reservation ");
        // The reserve screen accepts exactly "TRUE" and the release screen exactly "FALSE".
        // Another case, a trailing blank or an empty box is refused.
        QTest::addRow("reserve: FALSE") << true << "2"
                                        << "FALSE" << reserveMsg;
        QTest::addRow("reserve: small letters") << true << "2"
                                                << "true" << reserveMsg;
        QTest::addRow("reserve: blank after") << true << "2"
                                              << "TRUE " << reserveMsg;
        QTest::addRow("reserve: empty") << true << "2"
                                        << "" << reserveMsg;
        QTest::addRow("release: TRUE") << false << "3"
                                       << "TRUE" << releaseMsg;
        QTest::addRow("release: small letters") << false << "3"
                                                << "false" << releaseMsg;
    }
    void wrongValueKeepsTheFocus()
    {
        QFETCH(bool, reserve);
        QFETCH(QString, number);
        QFETCH(QString, text);
        QFETCH(QString, message);
        // Kept for comparison at the end, since a refused value must not reach the table.
        const QStringList before = flags();
        ReservationScreen *s = screen(reserve);
        s->showOnBed(QStringLiteral("ALB"), number);
        typeInto(shell::control<shell::ComboField>(s, "Combo1"), text);
        tab(shell::control<shell::ComboField>(s, "Combo1"));
        // take() also empties the collected messages, so the second comparison below sees only
        // what the second attempt produced.
        QCOMPARE(responder().take(), QStringList{message});
        QCOMPARE(focused(), static_cast<QWidget *>(shell::control<shell::ComboField>(s, "Combo1")));
        // Every attempt shows the message again.
        tab(shell::control<shell::ComboField>(s, "Combo1"));
        QCOMPARE(responder().take(), QStringList{message});
        QCOMPARE(focused(), static_cast<QWidget *>(shell::control<shell::ComboField>(s, "Combo1")));
        QCOMPARE(flags(), before);
    }

    void clickingAnotherScreenShowsOneMessagePerAttempt()
    {
        // Opens the register from the menu, so that a second screen stands there to be clicked.
        triggerAction(QStringLiteral("mnuAvailable"));
        auto *reg = host().existing<beds::Availability>();
        QVERIFY(reg);
        Reservation *s = host().get<Reservation>();
        s->showOnBed(QStringLiteral("ALB"), QStringLiteral("2"));
        QTRY_COMPARE(focused(),
                     static_cast<QWidget *>(shell::control<shell::ComboField>(s, "Combo1")));
        // Three rounds, because messages that pile up with repeated attempts would not show in a
        // single one.
        for (int attempt = 1; attempt <= 3; ++attempt) {
            // One click on another screen is one attempt to leave.
            QTest::mouseClick(shell::control<QPushButton>(reg, "Command8"), Qt::LeftButton);
            // Leaving the box and switching screens are two events from one click, yet they must
            // produce one message.
            QCOMPARE(responder().take(), QStringList{QStringLiteral("Please Reserve the Bed")});
            QTRY_COMPARE(focused(),
                         static_cast<QWidget *>(shell::control<shell::ComboField>(s, "Combo1")));
            // Gives a delayed second message the chance to appear before the check that there is
            // none.
            QCoreApplication::processEvents();
            QVERIFY(responder().texts().isEmpty());
        }
        // Bed 2 is still FALSE after three refusals.
        QCOMPARE(flags(), QStringList({"TRUE", "FALSE", "TRUE"}));
        // With the right value the operator may go.
        typeInto(shell::control<shell::ComboField>(s, "Combo1"), QStringLiteral("TRUE"));
        // The same kind of click now goes through, and leaving the box on the way writes the flag
        // for bed 2.
        clickInto(shell::control<QPushButton>(reg, "Command9"));
        QVERIFY(responder().texts().isEmpty());
        QCOMPARE(flags(), QStringList({"TRUE", "TRUE", "TRUE"}));
        QTRY_VERIFY(focused() !=
                    static_cast<QWidget *>(shell::control<shell::ComboField>(s, "Combo1")));
    }

    // An empty message column means that the screen must end. End words its refusals slightly
    // differently from leaving the box, "bed" against "Bed" for instance, so the text tells which
    // rule answered.
    void endRules_data()
    {
        QTest::addColumn<bool>("reserve");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::addRow("reserve: FALSE stays") << true << "2"
                                              << "FALSE"
                                              << "Please Reserve the bed";
        QTest::addRow("reserve: TRUE ends") << true << "2"
                                            << "TRUE"
                                            << "";
        QTest::addRow("release: TRUE stays") << false << "3"
                                             << "TRUE"
                                             << "Please cancel your Reservation";
        QTest::addRow("release: FALSE ends") << false << "3"
                                             << "FALSE"
                                             << "";
    }
    void endRules()
    {
        QFETCH(bool, reserve);
        QFETCH(QString, number);
        QFETCH(QString, text);
        QFETCH(QString, message);
        ReservationScreen *s = screen(reserve);
        s->showOnBed(QStringLiteral("ALB"), number);
        typeInto(shell::control<shell::ComboField>(s, "Combo1"), text);
        // With the mouse, as the operator does: the box is left for the button.
        click(shell::control<QPushButton>(s, "Command2"));
        if (message.isEmpty()) {
            QVERIFY(responder().texts().isEmpty());
            QVERIFY(!s->isShown());
            // Bed 2 is row 1 and bed 3 is row 2; column 5 holds the flag.
            QCOMPARE(rows(QStringLiteral("Availability")).at(number.toInt() - 1).at(5), text);
        } else {
            // Exactly one message, the one from End. The message for leaving the box must not
            // appear before it, although the click moves the focus.
            QCOMPARE(responder().take(), QStringList{message});
            QVERIFY(s->isShown());
            // After the refusal the operator is put back in the box to correct the value.
            QTRY_COMPARE(focused(),
                         static_cast<QWidget *>(shell::control<shell::ComboField>(s, "Combo1")));
            // From the keyboard the button is pressed where it already has the focus.
            shell::control<QPushButton>(s, "Command2")->click();
            // click() presses the button without moving the focus, so here the refusal cannot come
            // from leaving the box.
            QCOMPARE(responder().take(), QStringList{message});
        }
    }

    void closeBoxFollowsTheEndRule()
    {
        Reservation *s = host().get<Reservation>();
        s->showOnBed(QStringLiteral("ALB"), QStringLiteral("2"));
        // Bed 2 still shows FALSE, so the close request has to be refused and the window must
        // stay.
        s->subWindow()->close();
        QCOMPARE(responder().take(), QStringList{QStringLiteral("Please Reserve the bed")});
        QVERIFY(s->isShown());
        typeInto(shell::control<shell::ComboField>(s, "Combo1"), QStringLiteral("TRUE"));
        // Leaving the box writes the flag first, so the second close finds a value it can accept
        // and says nothing.
        tab(shell::control<shell::ComboField>(s, "Combo1"));
        s->subWindow()->close();
        QVERIFY(responder().texts().isEmpty());
        QVERIFY(!s->isShown());
        QCOMPARE(flags(), QStringList({"TRUE", "TRUE", "TRUE"}));
    }

    void closeBoxWritesTheValueInTheBox_data()
    {
        QTest::addColumn<bool>("reserve");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("after");
        // The last column lists the flags of all three beds, so a write to the wrong bed fails as
        // well.
        QTest::addRow("reserved") << true << "2"
                                  << "TRUE" << QStringList({"TRUE", "TRUE", "TRUE"});
        QTest::addRow("released") << false << "3"
                                  << "FALSE" << QStringList({"TRUE", "FALSE", "FALSE"});
    }
    void closeBoxWritesTheValueInTheBox()
    {
        QFETCH(bool, reserve);
        QFETCH(QString, number);
        QFETCH(QString, text);
        QFETCH(QStringList, after);
        ReservationScreen *s = screen(reserve);
        s->showOnBed(QStringLiteral("ALB"), number);
        typeInto(shell::control<shell::ComboField>(s, "Combo1"), text);
        // Straight to the close box, which takes no focus: the value in the
        // box is what the bed gets.
        s->subWindow()->close();
        // Closing neither loses the typed value nor asks about it: the flags below already hold
        // it.
        QVERIFY(responder().texts().isEmpty());
        QVERIFY(!s->isShown());
        QCOMPARE(flags(), after);
    }

    void arrowKeyStepsFromTheFlagShown_data()
    {
        QTest::addColumn<bool>("reserve");
        QTest::addColumn<QStringList>("beds");
        QTest::addColumn<int>("key");
        // TRUE is item 0 and FALSE is item 1. Reserving therefore steps up from FALSE, and
        // releasing steps down from TRUE.
        QTest::addRow("reserve one bed") << true << QStringList{"2"} << int(Qt::Key_Up);
        // The second bed is the real test. The first leaves the list on TRUE, and if showing bed 4
        // changed only the text, Up from item 0 would have nowhere to go.
        QTest::addRow("reserve two beds") << true << QStringList{"2", "4"} << int(Qt::Key_Up);
        QTest::addRow("release two beds") << false << QStringList{"3", "1"} << int(Qt::Key_Down);
    }
    void arrowKeyStepsFromTheFlagShown()
    {
        QFETCH(bool, reserve);
        QFETCH(QStringList, beds);
        QFETCH(int, key);
        // Gives ALB a second vacant bed, stored as the fourth row so that number minus one still
        // finds it.
        addBed(QStringLiteral("ALB"), QStringLiteral("4"), QStringLiteral("FALSE"));
        const QString wanted = QLatin1String(reserve ? "TRUE" : "FALSE");
        // Fetched once for all the beds: End hides the screen, and showOnBed brings the same one
        // back.
        ReservationScreen *s = screen(reserve);
        auto *combo = shell::control<shell::ComboField>(s, "Combo1");
        for (const QString &number : beds) {
            // Bed 1 is AGA's, the others ALB's.
            s->showOnBed(QLatin1String(number == QLatin1String("1") ? "AGA" : "ALB"), number);
            // Makes sure the step starts from the other value, otherwise the check after the key
            // press would prove nothing.
            QCOMPARE(combo->text(), QLatin1String(reserve ? "FALSE" : "TRUE"));
            // The other value stands one step from the one shown.
            QTest::keyClick(combo, Qt::Key(key));
            QCOMPARE(combo->text(), wanted);
            click(shell::control<QPushButton>(s, "Command2"));
            QVERIFY(responder().texts().isEmpty());
            QVERIFY(!s->isShown());
            QCOMPARE(flags().at(number.toInt() - 1), wanted);
        }
    }

    void rightValueIsWrittenEveryTime()
    {
        Reservation *s = host().get<Reservation>();
        s->showOnBed(QStringLiteral("ALB"), QStringLiteral("3"));
        QCOMPARE(shell::control<shell::ComboField>(s, "Combo1")->text(), QStringLiteral("TRUE"));
        // Created after showOnBed, so the count starts with the first departure from the box.
        QSignalSpy writes(&database(), &data::Database::tableChanged);
        tab(shell::control<shell::ComboField>(s, "Combo1"));
        // The box was not edited and the bed was already TRUE, yet leaving it writes once.
        QCOMPARE(writes.count(), 1);
        // The focus has to return to the box before it can be left a second time.
        clickInto(shell::control<shell::ComboField>(s, "Combo1"));
        tab(shell::control<shell::ComboField>(s, "Combo1"));
        QCOMPARE(writes.count(), 2);
        QVERIFY(responder().texts().isEmpty());
        QCOMPARE(flags(), QStringList({"TRUE", "FALSE", "TRUE"}));
    }

    void releaseOfAFlagStoredInSmallLetters()
    {
        // Set directly in the table, because the release screen refuses to write small letters
        // itself.
        execute(QStringLiteral("UPDATE Availability SET Reserved = 'true' WHERE BedNo = '3'"),
                QStringLiteral("Availability"));
        Reservation2 *s = host().get<Reservation2>();
        s->showOnBed(QStringLiteral("ALB"), QStringLiteral("3"));
        QCOMPARE(shell::control<shell::ComboField>(s, "Combo1")->text(), QStringLiteral("true"));
        // The flag shows as stored; the release writes it in capitals.
        typeInto(shell::control<shell::ComboField>(s, "Combo1"), QStringLiteral("FALSE"));
        tab(shell::control<shell::ComboField>(s, "Combo1"));
        QCOMPARE(flags(), QStringList({"TRUE", "FALSE", "FALSE"}));
    }

    void onlyTheFlagIsWritten()
    {
        Reservation *s = host().get<Reservation>();
        s->showOnBed(QStringLiteral("ALB"), QStringLiteral("2"));
        // The rate changes on the register while the bed is on this screen.
        execute(QStringLiteral("UPDATE Availability SET Charge = '450' WHERE BedNo = '2'"),
                QStringLiteral("Availability"));
        // The screen was filled while the charge was 300. Writing back the whole bed would undo
        // the new rate, so only the flag may be stored.
        typeInto(shell::control<shell::ComboField>(s, "Combo1"), QStringLiteral("TRUE"));
        tab(shell::control<shell::ComboField>(s, "Combo1"));
        // Row 1 is bed 2, with the charge in column 4 and the flag in column 5.
        const QStringList bed = rows(QStringLiteral("Availability")).at(1);
        QCOMPARE(bed.at(4), QStringLiteral("450"));
        QCOMPARE(bed.at(5), QStringLiteral("TRUE"));
        // After the write the screen shows the stored rate, not the 300 it was opened with.
        QCOMPARE(shell::control<shell::TextField>(s, "Text2")->text(), QStringLiteral("450"));
    }

    void laterOpeningPointsAtAnotherBed()
    {
        Reservation *s = host().get<Reservation>();
        s->showOnBed(QStringLiteral("ALB"), QStringLiteral("2"));
        typeInto(shell::control<shell::ComboField>(s, "Combo1"), QStringLiteral("TRUE"));
        click(shell::control<QPushButton>(s, "Command2"));
        QVERIFY(!s->isShown());
        // Bed 1 starts out taken, so it is freed first to give the second round something to
        // reserve.
        execute(QStringLiteral("UPDATE Availability SET Reserved = 'FALSE' WHERE BedNo = '1'"),
                QStringLiteral("Availability"));
        // The ended screen is hidden, not destroyed: the host returns the same object, and the
        // pointer s stays usable.
        QCOMPARE(host().get<Reservation>(), s);
        s->showOnBed(QStringLiteral("AGA"), QStringLiteral("1"));
        QVERIFY(s->isShown());
        // Nothing of bed 2 may remain: both the code and the flag must come from bed 1.
        QCOMPARE(shell::control<shell::TextField>(s, "Text3")->text(), QStringLiteral("AGA"));
        QCOMPARE(shell::control<shell::ComboField>(s, "Combo1")->text(), QStringLiteral("FALSE"));
        typeInto(shell::control<shell::ComboField>(s, "Combo1"), QStringLiteral("TRUE"));
        tab(shell::control<shell::ComboField>(s, "Combo1"));
        // Bed 2 comes from the first round, bed 1 from the second, and bed 3 was taken from the
        // start.
        QCOMPARE(flags(), QStringList({"TRUE", "TRUE", "TRUE"}));
    }

    void bedChangedByAnotherProgramIsTold_data()
    {
        QTest::addColumn<bool>("reserve");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("theirs");
        QTest::addColumn<QString>("told");
        // The value set by the other program is the one the operator then types. It is right for
        // the screen, so the message can only be about the change and not about a wrong value.
        QTest::addRow("reserved meanwhile")
            << true << "2"
            << "TRUE"
            << "Another program has reserved this bed in the meantime. Please choose another bed.";
        QTest::addRow("released meanwhile")
            << false << "3"
            << "FALSE"
            << "Another program has changed the reservation of this bed in the meantime; it is "
               "shown as the file holds it now.";
    }

    void bedChangedByAnotherProgramIsTold()
    {
        QFETCH(bool, reserve);
        QFETCH(QString, number);
        QFETCH(QString, theirs);
        QFETCH(QString, told);
        ReservationScreen *s = screen(reserve);
        if (reserve)
            static_cast<Reservation *>(s)->showOnBed(QStringLiteral("ALB"), number);
        else
            static_cast<Reservation2 *>(s)->showOnBed(QStringLiteral("ALB"), number);
        // A second copy of the program sets the flag on the same bed.
        {
            // The inner block ends the second desk's connection before the operator acts, so the
            // change is already in the file by then.
            QString error;
            auto other = openAnotherDesk(&error);
            QVERIFY2(other, qPrintable(error));
            // The values fill the question marks in order: flag first, then bed number.
            test::columnOf(*other,
                           QStringLiteral("UPDATE Availability SET Reserved = ? WHERE BedNo = ?"),
                           {theirs, number});
        }
        auto *combo = shell::control<shell::ComboField>(s, "Combo1");
        typeInto(combo, theirs);
        tab(combo);
        // The flag already equals what the operator wants, but it must not pass silently, or two
        // desks would both believe they had reserved bed 2.
        QCOMPARE(responder().take(), QStringList{told});
        // The box shows what the file holds, which here is the other program's value.
        QCOMPARE(combo->text(), theirs);
        QCOMPARE(flags().at(number.toInt() - 1), theirs);
    }

    void bedValuesNeverBecomeQueryText()
    {
        Reservation *s = host().get<Reservation>();
        // Joined into the query text, these values would make the condition true for other beds.
        // As plain values they match none.
        s->showOnBed(QStringLiteral("ALB' OR '1'='1"), QStringLiteral("2' OR '1'='1"));
        // With no bed found the fields stay empty and do not fall back on the first bed.
        QVERIFY(shell::control<shell::TextField>(s, "Text3")->text().isEmpty());
        QVERIFY(shell::control<shell::ComboField>(s, "Combo1")->text().isEmpty());
        // TRUE is the value this screen accepts, so the single message that follows is about the
        // missing bed.
        typeInto(shell::control<shell::ComboField>(s, "Combo1"), QStringLiteral("TRUE"));
        tab(shell::control<shell::ComboField>(s, "Combo1"));
        // No bed to write: the operator is told, and nothing changes.
        QCOMPARE(responder().take().size(), 1);
        // Bed 2 shows the difference: an update that reached all rows would have turned it to
        // TRUE.
        QCOMPARE(flags(), QStringList({"TRUE", "FALSE", "TRUE"}));
        QCOMPARE(rows(QStringLiteral("Availability")).size(), 3);
    }
};

// Starts a widget application and runs the private slots above as tests. The moc include below has
// to stay, because the class is declared in this .cpp file.
QTEST_MAIN(ReservationTest)
#include "tst_reservation.moc"
