// Every screen the menus open, checked for what a new operator sees first:
// the window inside the main window, no text cut short, password boxes
// that show "*".
#include "beds/availability.h"
#include "beds/vacancy.h"
#include "shell/record.h"
#include "toolkit/controls.h"
#include "toolkit/datacontrol.h"
#include "toolkit/flexgrid.h"
#include "toolkit/screen.h"

#include "../support/guitest.h"
#include "../support/layoutcheck.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

using namespace wardlyn;

// Opens the screens through the main window's own menus and gathers layout faults as text lines,
// so that one run reports them together instead of stopping at the first. menuCommands supplies
// the action names, triggerAction opens them, and layoutFaults asks the support checks about the
// windows then open. A test that measures positions sizes the main window first, because the
// limits come from its area. The tests close nothing between commands, so later checks look at the
// earlier windows too.
class LayoutTest : public test::GuiTest
{
    Q_OBJECT

    // The main window as on a screen of that size (the test platform's own
    // screen is smaller).
    void sizeMainWindow(const QSize &size)
    {
        // A maximised window would not keep a geometry given to it, so it goes back to the normal
        // state first. The new size may arrive only with later events, hence the wait, and the
        // events handled after it let the child windows follow.
        record()->showNormal();
        record()->setGeometry(QRect(QPoint(0, 0), size));
        QTRY_COMPARE(record()->size(), size);
        QApplication::processEvents();
    }

    // Every menu command that opens something, in menu order.
    QStringList menuCommands() const
    {
        QStringList out;
        for (QAction *top : record()->menuBar()->actions()) {
            // A top-level entry without a menu is a command itself and becomes a list of one. Only
            // one level is read: an entry with a submenu is left out along with what is under it.
            // mnuExit is left out because it would close the program in the middle of a walk.
            const QList<QAction *> items =
                top->menu() ? top->menu()->actions() : QList<QAction *>{top};
            for (QAction *a : items)
                if (a->isEnabled() && !a->menu() && !a->isSeparator() &&
                    a->objectName() != QStringLiteral("mnuExit"))
                    out << a->objectName();
        }
        return out;
    }

    // The shown child screens and the other windows the program has open.
    QList<QWidget *> openWindows() const
    {
        QList<QWidget *> out;
        // A screen in the main window is taken by its sub window, so that the title bar and frame
        // are checked with it.
        for (shell::Screen *s : host().screens())
            if (s->isShown())
                out << (s->subWindow() ? static_cast<QWidget *>(s->subWindow()) : s);
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && w != record() && !qobject_cast<QMenu *>(w))
                out << w;
        return out;
    }

    // An empty list means no fault. The prefix names the step, as in "mnuContact: ..."; a fault
    // that stays is listed again after later commands, so its first line tells which one brought
    // it.
    QStringList layoutFaults(const QString &after) const
    {
        QStringList out;
        for (const QString &fault : test::screensOutsideArea(host()))
            out << after + QStringLiteral(": ") + fault;
        for (QWidget *w : openWindows())
            for (const QString &fault : test::clippedTexts(w))
                out << after + QStringLiteral(": ") + fault;
        return out;
    }

    // A few beds, so that grids show values as well as headers.
    void addBeds()
    {
        const QStringList genders{QStringLiteral("Gents"), QStringLiteral("Ladies"),
                                  QStringLiteral("Children")};
        // Gives beds 101 to 106 in wards A, B, C, D, A, B, the three genders twice over, and TRUE
        // for every second bed: 102, 104 and 106.
        for (int i = 0; i < 6; ++i)
            insert(QStringLiteral("Availability"),
                   {{QStringLiteral("Wards"), QString(QLatin1Char('A' + i % 4))},
                    {QStringLiteral("Gender"), genders[i % 3]},
                    {QStringLiteral("BedNo"), QString::number(101 + i)},
                    {QStringLiteral("BedCode"), QStringLiteral("ICU")},
                    {QStringLiteral("Charge"), QStringLiteral("12500.75")},
                    {QStringLiteral("Reserved"),
                     i % 2 ? QStringLiteral("TRUE") : QStringLiteral("FALSE")}});
    }

private Q_SLOTS:
    void init()
    {
        startProgram();
        addBeds();
    }
    void cleanup() { stopProgram(); }

    void everyScreenFitsTheMainWindow_data()
    {
        QTest::addColumn<QSize>("mainWindow");
        QTest::addRow("1280 x 1024") << QSize(1280, 1024);
        QTest::addRow("800 x 600") << QSize(800, 600);
    }
    void everyScreenFitsTheMainWindow()
    {
        QFETCH(QSize, mainWindow);
        sizeMainWindow(mainWindow);
        const QStringList commands = menuCommands();
        QVERIFY(!commands.isEmpty());
        QStringList faults;
        for (const QString &name : commands) {
            triggerAction(name);
            // Pending layout events are handled before anything is measured.
            QApplication::processEvents();
            faults << layoutFaults(name);
        }
        QVERIFY(!host().screens().isEmpty());
        // A screen that widens stays inside too.
        for (shell::Screen *s : host().screens()) {
            if (!s->isShown() || s->widthTwips() <= 0)
                continue;
            const int width = s->widthTwips();
            // 3000 twips are a little over two inches (1440 to the inch). The old width is put
            // back below, so the next screen is judged with this one at its own size.
            s->setWidthTwips(width + 3000);
            faults << layoutFaults(s->objectName() + QStringLiteral(" widened"));
            s->setWidthTwips(width);
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        QVERIFY(responder().texts().isEmpty());
    }

    void passwordBoxesShowAsterisks()
    {
        for (const QString &name : menuCommands())
            triggerAction(name);
        // Counts the boxes met, since without one the loops would pass having checked nothing.
        int boxes = 0;
        for (shell::Screen *s : host().screens()) {
            for (QLineEdit *box : s->findChildren<QLineEdit *>()) {
                if (box->echoMode() != QLineEdit::Password)
                    continue;
                ++boxes;
                const QString before = box->text();
                // Four characters must show as four asterisks; the style chooses the mask
                // character, so the echo mode alone does not settle it.
                box->setText(QStringLiteral("pat1"));
                QCOMPARE(box->displayText(), QStringLiteral("****"));
                box->setText(before);
            }
        }
        QVERIFY(boxes > 0);
    }

    void bedRegisterPanelFits()
    {
        sizeMainWindow(QSize(1280, 1024));
        triggerAction(QStringLiteral("mnuAvailable"));
        auto *beds = host().existing<beds::Availability>();
        // Modify is offered after the start-up password; it widens the window
        // to the editing panel.
        auto *access = beds->findChild<QPushButton *>(QStringLiteral("ModifyAccess"));
        auto *password = beds->findChild<QLineEdit *>(QStringLiteral("ModifyPassword"));
        QVERIFY(access && password);
        click(access);
        QTest::keyClicks(password, QStringLiteral("patient"));
        QTest::keyClick(password, Qt::Key_Return);
        click(beds->findChild<QPushButton *>(QStringLiteral("Command6")));
        QCOMPARE(beds->widthTwips(), 11715);
        const QStringList faults = layoutFaults(QStringLiteral("Modify"));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    void vacancyStaysInsideAtTheRightEdge()
    {
        sizeMainWindow(QSize(1280, 1024));
        triggerAction(QStringLiteral("mnuAvailable"));
        click(shell::control<QPushButton>(host().existing<beds::Availability>(), "Command12"));
        auto *vacancy = host().existing<beds::Vacancy>();
        QVERIFY(vacancy && vacancy->isShown());
        const int areaWidth = record()->area()->viewport()->width();
        // right() is the last column inside, left + width - 1, so in an area 1000 wide the largest
        // value that passes is 999.
        QVERIFY(vacancy->subWindow()->geometry().right() < areaWidth);
        QVERIFY(shell::control<shell::FlexGrid>(vacancy, "MSFlexGrid1")->rows() > 1);
        // At its normal width the grid shows every column whole, once shown.
        auto *grid = shell::control<shell::FlexGrid>(vacancy, "MSFlexGrid1");
        grid->grab();
        // The grid's column c is column c - 1 of the view beneath it, so the count starts at 1;
        // with cols() at 7 the view's columns 0 to 5 are measured.
        for (int c = 1; c < grid->cols(); ++c)
            QVERIFY2(grid->columnViewportPosition(c - 1) + grid->columnWidth(c - 1) <=
                         grid->viewport()->width(),
                     qPrintable(grid->textMatrix(0, c)));
        QStringList faults = test::clippedTexts(vacancy->subWindow());
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        click(shell::control<QPushButton>(vacancy, "Command2")); // Search widens it
        QCOMPARE(vacancy->widthTwips(), 10785);
        QVERIFY(vacancy->subWindow()->geometry().right() < areaWidth);
        QVERIFY2(test::screensOutsideArea(host()).isEmpty(),
                 qPrintable(test::screensOutsideArea(host()).join(QLatin1Char('\n'))));
        // The title bar's buttons and the navigator are in sight.
        const QPoint navigator =
            shell::control<shell::DataControl>(vacancy, "Data1")
                ->mapTo(record()->area()->viewport(),
                        shell::control<shell::DataControl>(vacancy, "Data1")->rect().bottomRight());
        QVERIFY(navigator.x() < areaWidth);
        faults = test::clippedTexts(vacancy->subWindow());
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        click(shell::control<QPushButton>(vacancy, "Command1")); // Ok narrows it again
        QVERIFY(test::screensOutsideArea(host()).isEmpty());
    }
};

// The class is declared in a .cpp file, so the moc output is included below; without it the
// Q_OBJECT members have no definitions and the program does not link.
QTEST_MAIN(LayoutTest)
#include "tst_layout.moc"
