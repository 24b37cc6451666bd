// Where the operator is when a printout closes: back in the screen he saved
// from, on the field he was on, and the fields see their focus moves again,
// with a window manager and without one.
#include "records/printouts.h"
#include "shell/record.h"
#include "toolkit/fields.h"
#include "toolkit/messages.h"
#include "toolkit/screen.h"

#include "../support/activation.h"
#include "../support/guitest.h"
#include "../support/realboxes.h"

#include <QApplication>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace wardlyn;
using shell::Printout;

namespace {

// Two checked fields in a screen of the main window.
class ProbeScreen : public shell::Screen
{
    Q_OBJECT
public:
    explicit ProbeScreen(shell::ScreenHost &host) : Screen(host)
    {
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(Text1);
        layout->addWidget(Text2);
    }
    shell::TextField *Text1 = new shell::TextField(this);
    shell::TextField *Text2 = new shell::TextField(this);

protected:
    void load() override { setSizeTwips(6000, 3000); }
};

} // namespace

class SlipFocusTest : public test::GuiTest
{
    Q_OBJECT

public:
    enum class Way {
        // Saved from the screen: the slip comes up over the main window.
        Plain,
        // A message was answered right before: the slip comes up while the
        // activation is still on its way back to the main window.
        RightAfterABox,
        // Whatever reacts to the close tells the operator something.
        ABoxAsItCloses,
        // Another slip was still open and active.
        OverAnotherSlip,
    };
    Q_ENUM(Way)

private:
    ProbeScreen *probe = nullptr;

    Printout *open(int kind)
    {
        switch (kind) {
        case 1:
            return Printout::open<records::Form1oo>();
        case 2:
            return Printout::open<records::Form2oo>();
        case 3:
            return Printout::open<records::Form3oo>();
        case 4:
            return Printout::open<records::Form4oo>();
        default:
            return Printout::open<records::Form5oo>();
        }
    }
    // A key the operator presses in the slip, on its first field.
    static void press(Printout *slip, Qt::Key key)
    {
        QTRY_VERIFY(slip->isActiveWindow());
        QWidget *at = slip->focusWidget() ? slip->focusWidget() : slip;
        QSignalSpy closed(slip, &Printout::closed);
        QTest::keyClick(at, key);
        QCOMPARE(closed.size(), 1);
    }

private Q_SLOTS:
    void init()
    {
        startProgram();
        probe = host().show<ProbeScreen>();
        probe->Text1->setFocus(Qt::MouseFocusReason);
        QCOMPARE(QApplication::focusWidget(), probe->Text1);
    }
    void cleanup()
    {
        probe = nullptr;
        Printout::closeAll();
        stopProgram();
    }

    void theOperatorIsBackInHisScreen_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<Qt::Key>("key");
        QTest::addColumn<Way>("way");
        QTest::addRow("admission printout, Enter") << 1 << Qt::Key_Return << Way::Plain;
        QTest::addRow("discharge printout, a letter") << 2 << Qt::Key_N << Way::Plain;
        QTest::addRow("test bill printout, Escape") << 3 << Qt::Key_Escape << Way::Plain;
        QTest::addRow("treatment bill printout, Space") << 4 << Qt::Key_Space << Way::Plain;
        QTest::addRow("discharge bill printout, right after a box")
            << 5 << Qt::Key_Return << Way::RightAfterABox;
        QTest::addRow("a box as it closes") << 1 << Qt::Key_Return << Way::ABoxAsItCloses;
        QTest::addRow("over another slip") << 4 << Qt::Key_Return << Way::OverAnotherSlip;
    }
    void theOperatorIsBackInHisScreen()
    {
        QFETCH(int, kind);
        QFETCH(Qt::Key, key);
        QFETCH(Way, way);
        test::RealBoxes answers;
        QStringList told;
        if (way == Way::RightAfterABox) {
            shell::tell(QStringLiteral("Please Fill all the fields"));
            told << QStringLiteral("Please Fill all the fields");
        }
        QPointer<Printout> first;
        if (way == Way::OverAnotherSlip) {
            first = open(1);
            QTRY_VERIFY(first->isActiveWindow());
        }
        Printout *slip = open(kind);
        if (way == Way::ABoxAsItCloses) {
            connect(slip, &Printout::closed, this,
                    [] { shell::tell(QStringLiteral("Printer Error")); });
            told << QStringLiteral("Printer Error");
        }
        press(slip, key);
        if (QTest::currentTestFailed())
            return;
        if (first) {
            // Back on the slip that was open, which the next key closes.
            QTRY_VERIFY(first->isActiveWindow());
            press(first, Qt::Key_Return);
            if (QTest::currentTestFailed())
                return;
        }
        test::expectBackOn(record(), probe->Text1, probe->Text2);
        QCOMPARE(answers.take(), told);
    }
};

QTEST_MAIN(SlipFocusTest)
#include "tst_slipfocus.moc"
