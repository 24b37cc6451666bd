// The main window with real screens: showing a screen again, and Exit.
#include "beds/availability.h"
#include "contacts/contact.h"
#include "shell/record.h"
#include "shell/session.h"
#include "toolkit/controls.h"
#include "toolkit/fields.h"
#include "toolkit/screen.h"

#include "../support/guitest.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>

using namespace wardlyn;

// Starts the whole program for each test and works it through menu actions, clicks and typed keys,
// then reads the result from the host, the main window's area and the tables. The second and third
// tests both leave a contact half entered: one leaves it for another screen and must find it
// unchanged, the other exits and must find no row.
class MainWindowTest : public test::GuiTest
{
    Q_OBJECT
private Q_SLOTS:
    void init() { startProgram(); }
    void cleanup() { stopProgram(); }

    void everyMenuCommandIsRouted()
    {
        // The actions are only looked up and tested for being enabled; none is triggered, which is
        // why mnuExit can be in the list.
        for (const char *on :
             {"mnuAvailable", "mnuFaculies", "mnuFacilities", "mnuContact", "mnuAdInt", "mnuDisInt",
              "mnuTransInt", "mnuOther", "tbill", "mnuDisBill", "mnuRecord", "Report1", "Report2",
              "ptransaction", "mnuHelp", "mnuExit"})
            QVERIFY2(record()->action(QLatin1String(on))->isEnabled(), on);
    }

    void choosingAShownScreenBringsItBackAsItWas()
    {
        triggerAction(QStringLiteral("mnuContact"));
        auto *contact = host().existing<contacts::Contact>();
        QVERIFY(contact);
        click(shell::control<QPushButton>(contact, "Command1")); // ADD
        QTest::keyClicks(shell::control<shell::TextField>(contact, "Text1"),
                         QStringLiteral("Lotus Blood Bank"));

        triggerAction(QStringLiteral("mnuAvailable"));
        auto *beds = host().existing<beds::Availability>();
        QVERIFY(beds);
        QCOMPARE(record()->area()->activeSubWindow(), beds->subWindow());

        triggerAction(QStringLiteral("mnuContact"));
        // The same pointer means that the host gave back the open screen and made no second one.
        QCOMPARE(host().existing<contacts::Contact>(), contact);
        QCOMPARE(record()->area()->activeSubWindow(), contact->subWindow());
        QCOMPARE(shell::control<shell::TextField>(contact, "Text1")->text(),
                 QStringLiteral("Lotus Blood Bank"));
        QVERIFY(
            shell::control<QPushButton>(contact, "Command2")->isEnabled()); // still adding: SAVE on
        QVERIFY(!shell::control<QPushButton>(contact, "Command1")->isEnabled());
        QCOMPARE(record()->area()->subWindowList().size(), 2);
    }

    void exitDropsWhatWasNotWritten()
    {
        triggerAction(QStringLiteral("mnuContact"));
        auto *contact = host().existing<contacts::Contact>();
        QVERIFY(contact);
        click(shell::control<QPushButton>(contact, "Command1"));
        QTest::keyClicks(shell::control<shell::TextField>(contact, "Text1"),
                         QStringLiteral("Half Entered"));
        // A QPointer turns null when its object is deleted, so it can still be asked after Exit; a
        // plain pointer would dangle. The deletion may come with a later event, hence the wait
        // below.
        QPointer<shell::Record> main = record();
        triggerAction(QStringLiteral("mnuExit"));
        // Closing every screen asked nothing and wrote nothing.
        QVERIFY(responder().texts().isEmpty());
        QTRY_VERIFY(!main);
        QVERIFY(rows(QStringLiteral("Contact")).isEmpty());
    }
};

QTEST_MAIN(MainWindowTest)
#include "tst_mainwindow.moc"
