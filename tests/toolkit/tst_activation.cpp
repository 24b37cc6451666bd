// Where the activation goes when a message box closes: back to the window the
// operator was working in, or to the main window, with or without a window
// manager, so that the fields see their focus moves again.
#include "toolkit/fields.h"
#include "toolkit/messages.h"
#include "toolkit/screen.h"

#include "../support/activation.h"
#include "../support/realboxes.h"
#include "../support/tempdatabase.h"

#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using namespace wardlyn;
using namespace wardlyn::shell;

namespace {

// Two checked fields, as the data screens have.
class ProbeScreen : public Screen
{
    Q_OBJECT
public:
    explicit ProbeScreen(ScreenHost &host) : Screen(host)
    {
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(Text1);
        layout->addWidget(Text2);
    }
    TextField *Text1 = new TextField(this);
    TextField *Text2 = new TextField(this);

protected:
    void load() override { setSizeTwips(6000, 3000); }
};

// A window of the program's own beside the main window (a report window).
class OtherWindow : public QWidget
{
public:
    OtherWindow()
    {
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(first);
        layout->addWidget(second);
        resize(300, 120);
        move(700, 600);
    }
    TextField *first = new TextField(this);
    TextField *second = new TextField(this);
};

} // namespace

class ActivationTest : public QObject
{
    Q_OBJECT

public:
    // Where the operator is when the box comes up.
    enum class Start {
        // In a screen of the main window.
        InTheMainWindow,
        // In a window of its own, which stays.
        InAWindowThatStays,
        // In a window of its own that is hidden right before the box (a slip
        // closed by a key whose handler tells something): it may still be
        // reported active when the box opens.
        InAWindowHiddenByThen,
        // Nowhere: a window of the program's own was hidden and nothing has
        // the activation.
        NowhereAfterAWindowClosed,
    };
    Q_ENUM(Start)

private:
    std::unique_ptr<test::TempDatabase> t;
    std::unique_ptr<QMainWindow> main;
    std::unique_ptr<ScreenHost> host;
    std::unique_ptr<OtherWindow> other;
    ProbeScreen *probe = nullptr;

    static bool activate(QWidget *window)
    {
        window->show();
        window->activateWindow();
        return QTest::qWaitForWindowActive(window);
    }

private Q_SLOTS:
    void init()
    {
        t = std::make_unique<test::TempDatabase>();
        main = std::make_unique<QMainWindow>();
        auto *area = new QMdiArea;
        main->setCentralWidget(area);
        main->resize(1000, 800);
        host = std::make_unique<ScreenHost>(t->db(), area);
        QVERIFY(activate(main.get()));
        probe = host->show<ProbeScreen>();
        probe->Text1->setFocus(Qt::MouseFocusReason);
        QCOMPARE(QApplication::focusWidget(), probe->Text1);
        other = std::make_unique<OtherWindow>();
    }
    void cleanup()
    {
        other.reset();
        host.reset();
        main.reset();
        t.reset();
    }

    void theOperatorIsBackWhereHeWorks_data()
    {
        QTest::addColumn<Start>("start");
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<bool>("backInOther");
        const QStringList one{"Please Fill all the fields"};
        const QStringList two{"Please Fill all the fields", "Invalid Patient ID"};
        QTest::addRow("one box") << Start::InTheMainWindow << one << false;
        // The first box gives the activation back; the second opens before
        // it has arrived, with no window active.
        QTest::addRow("two boxes in a row") << Start::InTheMainWindow << two << false;
        QTest::addRow("a question, then a notice")
            << Start::InTheMainWindow << QStringList{"Do you want to continue?", "Saved"} << false;
        QTest::addRow("from a window that stays") << Start::InAWindowThatStays << one << true;
        QTest::addRow("two boxes from a window that stays")
            << Start::InAWindowThatStays << two << true;
        QTest::addRow("from a window hidden by then")
            << Start::InAWindowHiddenByThen << one << false;
        QTest::addRow("two boxes after a window hidden")
            << Start::InAWindowHiddenByThen << two << false;
        QTest::addRow("with no window active") << Start::NowhereAfterAWindowClosed << one << false;
    }
    void theOperatorIsBackWhereHeWorks()
    {
        QFETCH(Start, start);
        QFETCH(QStringList, boxes);
        QFETCH(bool, backInOther);
        switch (start) {
        case Start::InTheMainWindow:
            break;
        case Start::InAWindowThatStays:
        case Start::InAWindowHiddenByThen:
        case Start::NowhereAfterAWindowClosed:
            QVERIFY(activate(other.get()));
            other->first->setFocus(Qt::MouseFocusReason);
            break;
        }
        if (start == Start::InAWindowHiddenByThen)
            other->hide();
        if (start == Start::NowhereAfterAWindowClosed) {
            other->hide();
            QApplication::setActiveWindow(nullptr);
            QTRY_VERIFY(!QApplication::activeWindow());
        }

        test::RealBoxes answers;
        for (const QString &text : boxes) {
            if (text.endsWith(QLatin1Char('?'))) {
                answers.answerNo();
                QVERIFY(!ask(text));
            } else {
                tell(text);
            }
        }
        QCOMPARE(answers.take(), boxes);
        if (backInOther)
            test::expectBackOn(other.get(), other->first, other->second);
        else
            test::expectBackOn(main.get(), probe->Text1, probe->Text2);
    }

    // The operator turns to another window of the program right after the
    // box: the main window does not take it back from him.
    void aWindowActivatedRightAfterKeepsIt()
    {
        test::RealBoxes answers;
        tell(QStringLiteral("Please Fill all the fields"));
        QVERIFY(activate(other.get()));
        other->first->setFocus(Qt::MouseFocusReason);
        test::expectBackOn(other.get(), other->first, other->second);
        QCOMPARE(answers.take(), QStringList{"Please Fill all the fields"});
    }
};

QTEST_MAIN(ActivationTest)
#include "tst_activation.moc"
