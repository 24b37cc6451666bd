// Where the operator is when the reservation or release screen he was sent
// to is ended: back on the screen that opened it, on the control his work
// there goes on with, ready for the keyboard.
#include "movement/admissionint.h"
#include "movement/dischargeint.h"
#include "movement/transferint.h"

#include "records/printouts.h"
#include "shell/record.h"

#include "movementtest.h"

#include <QMdiArea>
#include <QMdiSubWindow>

#include <memory>

using namespace wardlyn;
using movement::AdmissionInt;
using movement::DischargeInt;
using movement::TransferInt;

class BedScreenReturnTest : public test::MovementTest
{
    Q_OBJECT

public:
    enum class Flow {
        AdmissionBedTaken,
        AdmissionCancelled,
        TransferFromBedReleased,
        TransferToBedTaken,
        TransferToBedTakenAfterARealBox,
        DischargeBedReleased,
        DischargeCancelled,
    };
    Q_ENUM(Flow)

private:
    shell::Screen *s = nullptr;

    template <class T> T *c(const char *name) const { return find<T>(s, name); }
    shell::TextField *text(const char *name) const { return c<shell::TextField>(name); }
    QPushButton *button(const char *name) const { return c<QPushButton>(name); }
    template <class S> void open(const char *action)
    {
        triggerAction(QLatin1String(action));
        s = host().existing<S>();
        QVERIFY(s && s->isShown());
    }

    // Add, the particulars and a bed chosen with the keyboard, reserved.
    void admitUpToTheBed()
    {
        open<AdmissionInt>("mnuAdInt");
        click(button("Command1"));
        QTRY_COMPARE(focused(), text("Text5"));
        QTest::keyClicks(text("Text5"), QStringLiteral("Ravi Kumar"));
        tab(text("Text5"));
        QTest::keyClicks(text("Text8"), QStringLiteral("40"));
        tab(text("Text8"));
        QTest::keyClicks(c<shell::MemoField>("Text4"), QStringLiteral("5 Lake Street"));
        tab(c<shell::MemoField>("Text4"));
        QTest::keyClicks(text("Text7"), QStringLiteral("5550202"));
        tab(text("Text7"));
        QTest::keyClicks(c<shell::ComboField>("Combo5")->lineEdit(), QStringLiteral("AGB"));
        tab(c<shell::ComboField>("Combo5"));
        auto *list = c<shell::ListField>("List1");
        QCOMPARE(focused(), static_cast<QWidget *>(list));
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Space);
        tab(list);
        responder().take(); // "Are you sure ...": Yes
        reserveBed(QStringLiteral("AGB"), QStringLiteral("2"));
    }
    // Find, Add, the doctor and the from-bed left with Tab, released.
    void transferUpToTheFromBed()
    {
        open<TransferInt>("mnuTransInt");
        QTest::keyClicks(text("Text3"), QStringLiteral("1"));
        tab(text("Text3"));
        click(button("Command1"));
        QTest::keyClicks(text("Text4"), QStringLiteral("Dr Rao"));
        tab(text("Text4"));
        tab(text("Text6"));
        releaseBed(QStringLiteral("AGA"), QStringLiteral("1"));
    }
    // Discharge Entry, the lookup and the bed number left with Tab, released.
    void dischargeUpToTheBed()
    {
        open<DischargeInt>("mnuDisInt");
        click(button("Command4"));
        QTRY_COMPARE(focused(), text("Text2"));
        QTest::keyClicks(text("Text2"), QStringLiteral("1"));
        tab(text("Text2"));
        QVERIFY(responder().texts().isEmpty());
        clickInto(text("Text11"));
        tab(text("Text11"));
        releaseBed(QStringLiteral("AGA"), QStringLiteral("1"));
    }

private Q_SLOTS:
    void init()
    {
        startProgram();
        addBed("AGA", "1", "TRUE");
        addBed("AGB", "2", "FALSE");
        addAdmission("1", "AGA", "1");
        addMove("1", "--", "--", "AGA", "1");
        addTreatBill("1");
    }
    void cleanup()
    {
        s = nullptr;
        shell::Printout::closeAll();
        stopProgram();
    }

    void focusReturnsToTheOpener_data()
    {
        QTest::addColumn<Flow>("flow");
        QTest::addColumn<QString>("control");
        // The bed is confirmed and the list closed: the admission is saved next.
        QTest::addRow("admission, bed taken") << Flow::AdmissionBedTaken << "Command2";
        // The admission is dropped: the next one starts with Add.
        QTest::addRow("admission cancelled") << Flow::AdmissionCancelled << "Command1";
        // The bed left is released: the bed the patient goes to comes next.
        QTest::addRow("transfer, from-bed released") << Flow::TransferFromBedReleased << "Combo1";
        // The bed he goes to is taken: the days in the old one come next.
        QTest::addRow("transfer, to-bed taken") << Flow::TransferToBedTaken << "Text8";
        // A real message box takes the activation while the list is left,
        // so the focus never arrives in the field Tab was moving it to.
        QTest::addRow("transfer, to-bed taken, question in a window")
            << Flow::TransferToBedTakenAfterARealBox << "Text8";
        // The bed is released: his state at discharge is typed next.
        QTest::addRow("discharge, bed released") << Flow::DischargeBedReleased << "Text7";
        // The discharge is dropped: the next one starts with Discharge Entry.
        QTest::addRow("discharge cancelled") << Flow::DischargeCancelled << "Command4";
    }
    void focusReturnsToTheOpener()
    {
        QFETCH(Flow, flow);
        QFETCH(QString, control);
        switch (flow) {
        case Flow::AdmissionBedTaken:
            admitUpToTheBed();
            break;
        case Flow::AdmissionCancelled:
            admitUpToTheBed();
            click(button("Command5"));
            responder().take();
            releaseBed(QStringLiteral("AGB"), QStringLiteral("2"));
            break;
        case Flow::TransferFromBedReleased:
            transferUpToTheFromBed();
            break;
        case Flow::TransferToBedTaken:
        case Flow::TransferToBedTakenAfterARealBox: {
            transferUpToTheFromBed();
            QTest::keyClicks(c<shell::ComboField>("Combo1")->lineEdit(), QStringLiteral("AGB"));
            auto *list = c<shell::ListField>("List1");
            clickItem(list, QStringLiteral("2"));
            if (flow == Flow::TransferToBedTaken) {
                tab(list);
                responder().take(); // "Are you sure ...": Yes
            } else {
                // The question comes in a window of its own, which takes the
                // activation; the main window gets it back only once the
                // bed's screen is up, as a window manager gives it.
                // It stays the responder to the end of the test.
                auto asked = std::make_shared<QStringList>();
                shell::setResponder([asked](const QString &text, QMessageBox::StandardButtons) {
                    *asked << text;
                    QWidget box;
                    box.show();
                    box.activateWindow();
                    return QTest::qWaitForWindowActive(&box) ? QMessageBox::Yes : QMessageBox::No;
                });
                tab(list);
                QTRY_VERIFY(host().existing<beds::Reservation>() &&
                            host().existing<beds::Reservation>()->isShown());
                QCOMPARE(*asked, QStringList{"Are you sure you want to be on this bed only?"});
                record()->activateWindow();
                QVERIFY(QTest::qWaitForWindowActive(record()));
            }
            reserveBed(QStringLiteral("AGB"), QStringLiteral("2"));
            QCOMPARE(flagOf(QStringLiteral("2")), QStringLiteral("TRUE"));
            break;
        }
        case Flow::DischargeBedReleased:
            dischargeUpToTheBed();
            break;
        case Flow::DischargeCancelled:
            dischargeUpToTheBed();
            click(button("Command3"));
            responder().take();
            reserveBed(QStringLiteral("AGA"), QStringLiteral("1"));
            break;
        }
        QCOMPARE(record()->area()->currentSubWindow(), s->subWindow());
        QVERIFY(focused());
        QCOMPARE(focused()->objectName(), control);
        QVERIFY(s->isAncestorOf(focused()));
        QVERIFY(responder().texts().isEmpty());
    }
};

QTEST_MAIN(BedScreenReturnTest)
#include "tst_bedscreenreturn.moc"
