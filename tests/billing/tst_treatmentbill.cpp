// The treatment bill: a patient's test rows listed and totalled, one
// TreatBill row per patient, and the refusals.
#include "billing/treatmentbill.h"
#include "records/printouts.h"
#include "shell/record.h"

#include "toolkit/datacontrol.h"

#include "../support/realboxes.h"
#include "billingfixture.h"

#include <QPushButton>
#include <QToolButton>

using namespace wardlyn;
using billing::TreatmentBill;

// Every test drives the real screen through its widgets and then reads the stored tables back.
// init() starts the program and seeds test rows before each test or data row, the test opens the
// screen with open(), begins a bill with list(id), and clicks a button. After that it checks the
// prompts, the button states, the TreatBill rows and the printed slip. The helpers go through
// m_screen, so open() has to come before them.
class TreatmentBillTest : public test::BillingTest
{
    Q_OBJECT

    TreatmentBill *m_screen = nullptr;

    TreatmentBill *open()
    {
        // The menu action creates or shows the screen and the host is then asked for it, so
        // m_screen is refreshed on each call. A pointer kept from before the screen was unloaded
        // must not be used; call open() again.
        triggerAction(QStringLiteral("tbill"));
        m_screen = host().existing<TreatmentBill>();
        return m_screen;
    }
    shell::TextField *f(const char *name) { return field(m_screen, name); }
    QPushButton *b(const char *name) { return button(m_screen, name); }
    // Overloads share this name: a plain literal such as "List1" picks this reader, while a
    // QString picks the void one that begins a bill. Writing list("1") without QStringLiteral
    // would therefore look up a list box named 1 and begin nothing.
    QStringList list(const char *name) { return entries(m_screen, name); }
    // New, the ID, and Tab out of it.
    void list(const QString &id)
    {
        click(b("Command1"));
        // Typing relies on New having moved the focus to the ID box. A failed QCOMPARE returns
        // from this helper only, so the calling test goes on with no ID entered and may report
        // further failures; the first one is the one to read.
        QCOMPARE(focused(), f("Text2"));
        QTest::keyClicks(f("Text2"), id);
        tab(f("Text2"));
    }
    // Three states recur in the tests. Idle after opening, saving or answering No is true, false,
    // false, true; a begun bill is false, true, true, false; after Cancel or an ID without rows it
    // is true, false, false, false, with End off as well.
    void checkButtons(bool newOn, bool saveOn, bool cancelOn, bool endOn)
    {
        QCOMPARE(b("Command1")->isEnabled(), newOn);
        QCOMPARE(b("Command2")->isEnabled(), saveOn);
        QCOMPARE(b("Command3")->isEnabled(), cancelOn);
        QCOMPARE(b("Command4")->isEnabled(), endOn);
        checkModes(m_screen);
    }

private Q_SLOTS:
    void init()
    {
        startProgram();
        // Only patient 1 is admitted here. Patient 2 has a test row but no admission from this
        // function, and a later test still bills him.
        admit(QStringLiteral("1"));
        addTest(QStringLiteral("1"), QStringLiteral("1"), "1000", "1000", "0", "Blood Test");
        // Patient 2's row sits between those of patient 1, so a listing that failed to filter by
        // patient would show Daily and change the totals.
        addTest(QStringLiteral("2"), QStringLiteral("1"), "500", "0", "500", "Daily");
        addTest(QStringLiteral("1"), QStringLiteral("2"), "6000", "3000", "3000", "Scaning");
        addTest(QStringLiteral("1"), QStringLiteral("3"), "200", "0", "200", "Urine Test");
    }
    void cleanup()
    {
        // Slips are looked up by type, not through the screen, so one left open could be found by
        // the next test and break its check that nothing was printed.
        shell::Printout::closeAll();
        stopProgram();
    }

    void opensIdle()
    {
        open();
        QCOMPARE(m_screen->caption(), QStringLiteral("TreatmentBill"));
        QCOMPARE(m_screen->widthTwips(), 6330);
        QCOMPARE(m_screen->heightTwips(), 8055);
        QVERIFY(f("Text2")->isLocked());
        checkButtons(true, false, false, true);
    }

    void listsTotalsAndSettles()
    {
        open();
        list(QStringLiteral("1"));
        // Listing alone must raise no prompt. This also means that the single text taken after
        // Save below can only come from Save.
        QVERIFY2(responder().texts().isEmpty(), qPrintable(responder().last()));
        checkButtons(false, true, true, false);
        QCOMPARE(f("Text1")->text(), shownToday());
        QCOMPARE(list("List1"), (QStringList{"Blood Test", "Scaning", "Urine Test"}));
        QCOMPARE(list("List2"), (QStringList{"1000", "6000", "200"}));
        QCOMPARE(list("List3"), (QStringList{"1000", "3000", "0"}));
        QCOMPARE(list("List4"), (QStringList{"0", "3000", "200"}));
        // The totals are the column sums: 1000 + 6000 + 200 = 7200 charged, 1000 + 3000 + 0 = 4000
        // received and 0 + 3000 + 200 = 3200 still due. Text6 shows the same 3200 as Text5.
        QCOMPARE(f("Text3")->text(), QStringLiteral("7200"));
        QCOMPARE(f("Text4")->text(), QStringLiteral("4000"));
        QCOMPARE(f("Text5")->text(), QStringLiteral("3200"));
        QCOMPARE(f("Text6")->text(), QStringLiteral("3200"));
        // The answer is queued before the click, because the question is asked and answered while
        // the click is being handled.
        responder().answerYes();
        click(b("Command2"));
        QCOMPARE(responder().take(), QStringList{"Are you sure, you are paying all the bill?"});
        QCOMPARE(rows(QStringLiteral("TreatBill")),
                 (QList<QStringList>{{today(), "1", "7200", "4000", "3200"}}));
        checkButtons(true, false, false, true);
        auto *slip = shell::Printout::existing<records::Form4oo>();
        QVERIFY(slip);
        // The slip is compared with the screen's own lists, which works because saving leaves them
        // filled.
        QCOMPARE(slip->list(QStringLiteral("List1")), list("List1"));
        QCOMPARE(slip->list(QStringLiteral("List4")), list("List4"));
        QCOMPARE(slip->text(QStringLiteral("Text2")), QStringLiteral("1"));
        QCOMPARE(slip->text(QStringLiteral("Text3")), QStringLiteral("7200"));
        QCOMPARE(slip->text(QStringLiteral("Text6")), QStringLiteral("3200"));
        // Settling writes the bill only; the test rows stay as they were.
        QCOMPARE(rows(QStringLiteral("TestTransaction")).at(2).at(6), QStringLiteral("3000"));
    }

    void secondBillIsRefused()
    {
        // The stored bill has a fixed date instead of today(), so the refusal is tied to the
        // patient and not to a bill made on the same day.
        insert(QStringLiteral("TreatBill"), {{QStringLiteral("date"), QStringLiteral("2026-01-09")},
                                             {QStringLiteral("PatientID"), QStringLiteral("1")},
                                             {QStringLiteral("Charge"), QStringLiteral("7200")},
                                             {QStringLiteral("Received"), QStringLiteral("4000")},
                                             {QStringLiteral("balance"), QStringLiteral("3200")}});
        const auto before = rows(QStringLiteral("TreatBill"));
        open();
        list(QStringLiteral("1"));
        responder().answerYes();
        click(b("Command2"));
        // The question comes first and the refusal only after Yes, so two texts are expected in
        // this order.
        QCOMPARE(responder().take(),
                 (QStringList{"Are you sure, you are paying all the bill?",
                              "This patient has paid all treatment bill & got reciept"}));
        QCOMPARE(rows(QStringLiteral("TreatBill")), before);
        QVERIFY(!shell::Printout::existing<records::Form4oo>());
        // A refused duplicate ends the bill and brings back New, though the lists stay filled.
        // That is what lets the next list() call start without a Cancel.
        checkButtons(true, false, false, true);
        QCOMPARE(list("List2"), (QStringList{"1000", "6000", "200"}));
        // Another patient's bill lists his rows only.
        list(QStringLiteral("2"));
        QCOMPARE(list("List1"), QStringList{"Daily"});
        responder().answerYes();
        click(b("Command2"));
        QCOMPARE(rows(QStringLiteral("TreatBill")).last(),
                 (QStringList{today(), "2", "500", "0", "500"}));
        QCOMPARE(shell::Printout::existing<records::Form4oo>()->list(QStringLiteral("List1")),
                 QStringList{"Daily"});
    }

    void otherFailureIsToldWithItsReason()
    {
        // The refusal covers TreatBill alone, so listing from the test rows still works and the
        // failure first shows at Save.
        refuseWritesTo(QStringLiteral("TreatBill"));
        open();
        list(QStringLiteral("1"));
        responder().answerYes();
        click(b("Command2"));
        const QStringList said = responder().take();
        QCOMPARE(said.size(), 2);
        // Only the fixed opening of the message is compared, since the reason after it comes from
        // the failed write and is not this test's to fix.
        QVERIFY2(said.at(1).startsWith(QLatin1String("The record could not be saved: ")),
                 qPrintable(said.at(1)));
        QVERIFY(rows(QStringLiteral("TreatBill")).isEmpty());
        QVERIFY(!shell::Printout::existing<records::Form4oo>());
        // The bill stays begun as it was.
        checkButtons(false, true, true, false);
        QCOMPARE(f("Text2")->text(), QStringLiteral("1"));
        QCOMPARE(f("Text5")->text(), QStringLiteral("3200"));
    }

    void patientWithoutTests()
    {
        // Patient 3 is admitted but has no test rows, and still gets the not-found message: the
        // screen goes by test rows, not by admission.
        admit(QStringLiteral("3"));
        open();
        list(QStringLiteral("3"));
        QCOMPARE(responder().take(),
                 QStringList{"Patient with this ID is not found. Please check your entry."});
        QCOMPARE(f("Text2")->text(), QString());
        QVERIFY(f("Text2")->isLocked());
        QVERIFY(list("List1").isEmpty());
        checkButtons(true, false, false, false);
        QVERIFY(rows(QStringLiteral("TreatBill")).isEmpty());
    }

    void saveWithoutIdIsRefused()
    {
        open();
        click(b("Command1"));
        click(b("Command2"));
        // A single text proves that the ID is checked before the payment question; no answer is
        // queued, so none may be asked for. The bill stays begun, ready for an ID.
        QCOMPARE(responder().take(), QStringList{"Please type the patient ID of the bill."});
        QVERIFY(rows(QStringLiteral("TreatBill")).isEmpty());
        checkButtons(false, true, true, false);
    }

    void noAndCancelWriteNothing_data()
    {
        // Qt Test pairs this function with the test by the _data suffix, and QFETCH finds the
        // column by its name and type, so both must be changed together.
        QTest::addColumn<bool>("cancel");
        QTest::addRow("answer No") << false;
        QTest::addRow("Cancel") << true;
    }
    void noAndCancelWriteNothing()
    {
        QFETCH(bool, cancel);
        open();
        list(QStringLiteral("1"));
        if (cancel) {
            click(b("Command3"));
            // Cancel leaves End disabled, while answering No in the other branch leaves it
            // enabled. This difference is why the two cases check different button states.
            checkButtons(true, false, false, false);
        } else {
            responder().answerNo();
            click(b("Command2"));
            checkButtons(true, false, false, true);
        }
        QVERIFY(f("Text2")->isLocked());
        QVERIFY(rows(QStringLiteral("TreatBill")).isEmpty());
        QVERIFY(!shell::Printout::existing<records::Form4oo>());
    }

    void allPaidStillGetsABill()
    {
        admit(QStringLiteral("4"));
        // Charge 300 less 300 received leaves 0 due. A zero balance is no ground for refusal: the
        // row is written with balance 0.
        addTest(QStringLiteral("4"), QStringLiteral("1"), "300", "300", "0");
        open();
        list(QStringLiteral("4"));
        QCOMPARE(f("Text5")->text(), QStringLiteral("0"));
        QCOMPARE(f("Text6")->text(), QStringLiteral("0"));
        responder().answerYes();
        click(b("Command2"));
        QCOMPARE(rows(QStringLiteral("TreatBill")).last(),
                 (QStringList{today(), "4", "300", "300", "0"}));
    }

    void longListsScrollTogether()
    {
        // Numbers 4 to 40 add 37 rows to the three from init(), which gives the 40 entries checked
        // below.
        for (int n = 4; n <= 40; ++n)
            addTest(QStringLiteral("1"), QString::number(n), "150", "0", "150", "Urine Test");
        open();
        list(QStringLiteral("1"));
        QCOMPARE(list("List4").size(), 40);
        checkInStep(m_screen, {"List1", "List2", "List3", "List4"});
    }

    // Another patient's settled bill, the first row the navigator shows.
    void settleOther()
    {
        // Callers insert this row before open(), so the screen's data control finds it when it
        // loads and there is a stored bill to move to.
        insert(QStringLiteral("TreatBill"), {{QStringLiteral("date"), QStringLiteral("2026-01-09")},
                                             {QStringLiteral("PatientID"), QStringLiteral("2")},
                                             {QStringLiteral("Charge"), QStringLiteral("500")},
                                             {QStringLiteral("Received"), QStringLiteral("0")},
                                             {QStringLiteral("balance"), QStringLiteral("500")}});
    }
    shell::DataControl *bills() { return find<shell::DataControl>(m_screen, "Data2"); }

    void navigatorCannotLeaveTheNewBill_data()
    {
        QTest::addColumn<bool>("realBoxes");
        QTest::addRow("scripted responder") << false;
        QTest::addRow("real message boxes") << true;
    }
    void navigatorCannotLeaveTheNewBill()
    {
        QFETCH(bool, realBoxes);
        settleOther();
        const auto before = rows(QStringLiteral("TreatBill"));
        std::unique_ptr<test::RealBoxes> boxes;
        // Made before the screen opens and kept to the end of the test, so the boxes object is in
        // place when Save asks its question. In this case no scripted answer is queued and the
        // texts are read from it instead.
        if (realBoxes)
            boxes = std::make_unique<test::RealBoxes>();
        open();
        list(QStringLiteral("1"));
        // A real mouse click respects the button's enabled state, unlike a direct call to
        // moveFirst(). If the button were live, the screen would move to patient 2's bill and
        // Text2 below would read 2.
        QTest::mouseClick(bills()->firstButton(), Qt::LeftButton);
        for (QToolButton *nav : {bills()->firstButton(), bills()->previousButton(),
                                 bills()->nextButton(), bills()->lastButton()})
            QVERIFY(!nav->isEnabled());
        // The new row is still waiting to be written, so the click neither saved nor dropped it.
        QVERIFY(bills()->pending());
        QCOMPARE(f("Text2")->text(), QStringLiteral("1"));
        QCOMPARE(f("Text3")->text(), QStringLiteral("7200"));
        if (!realBoxes)
            responder().answerYes();
        click(b("Command2"));
        const QStringList said = realBoxes ? boxes->take() : responder().take();
        QCOMPARE(said, QStringList{"Are you sure, you are paying all the bill?"});
        // The other patient's bill is as it was; patient 1 has his own.
        QCOMPARE(rows(QStringLiteral("TreatBill")),
                 (before + QList<QStringList>{{today(), "1", "7200", "4000", "3200"}}));
        QCOMPARE(shell::Printout::existing<records::Form4oo>()->text(QStringLiteral("Text2")),
                 QStringLiteral("1"));
        checkButtons(true, false, false, true);
        // Navigation comes back once the bill is stored, which shows the lock lasts only as long
        // as the new row is pending.
        QVERIFY(bills()->firstButton()->isEnabled());
    }

    // However the bill row was left, Save writes no other row.
    void saveAfterTheBillWasLeftIsRefused()
    {
        settleOther();
        const auto before = rows(QStringLiteral("TreatBill"));
        open();
        list(QStringLiteral("1"));
        // Calling the control directly gets past the disabled buttons and really leaves the new
        // row, as the next check on Text2 confirms.
        bills()->moveFirst();
        QCOMPARE(f("Text2")->text(), QStringLiteral("2"));
        click(b("Command2"));
        // Save stops before the payment question, so this refusal is the only text and no answer
        // has to be queued.
        QCOMPARE(responder().take(),
                 QStringList{"There is no new bill to save: press New to begin one."});
        QCOMPARE(rows(QStringLiteral("TreatBill")), before);
        QVERIFY(!shell::Printout::existing<records::Form4oo>());
    }

    // The rule holds at the write itself, not only on the screen's road.
    void billIsWrittenOnlyAsNewRowOfItsPatient()
    {
        settleOther();
        const auto before = rows(QStringLiteral("TreatBill"));
        open();
        QCOMPARE(f("Text2")->text(), QStringLiteral("2"));
        // First case: the stored bill of patient 2 is opened for editing and its charge changed
        // from 500 to 7200. The write must fail although no Save button was involved.
        QVERIFY(bills()->edit());
        f("Text3")->setText(QStringLiteral("7200"));
        QCOMPARE(bills()->write(), shell::DataControl::WriteResult::Failed);
        QCOMPARE(bills()->error(), QStringLiteral("A treatment bill is never written over a "
                                                  "stored one."));
        // The failed edit has to be dropped before a new bill can be begun for the second case.
        bills()->cancel();
        list(QStringLiteral("1"));
        // Second case: the row is new, but its ID is changed from 1 to 3 after the totals were
        // made for patient 1. Being a new row is not enough; the ID must still match the patient
        // listed.
        f("Text2")->setText(QStringLiteral("3"));
        QCOMPARE(bills()->write(), shell::DataControl::WriteResult::Failed);
        QCOMPARE(bills()->error(),
                 QStringLiteral("This bill was made for patient 1 and is not written for "
                                "patient 3."));
        QCOMPARE(rows(QStringLiteral("TreatBill")), before);
    }

    void endUnloads()
    {
        open();
        list(QStringLiteral("1"));
        click(b("Command3"));
        // End stays off until a bill is begun and ended again.
        list(QStringLiteral("1"));
        // Answering No ends the bill without a write and turns End on, which the Cancel above did
        // not do, so the click on Command4 can take effect.
        responder().answerNo();
        click(b("Command2"));
        click(b("Command4"));
        // The screen is gone from the host here, so m_screen must not be used until the next
        // open(). The empty list afterwards shows that a fresh screen keeps nothing of the earlier
        // bill.
        QVERIFY(!host().existing<TreatmentBill>());
        open();
        QVERIFY(list("List1").isEmpty());
    }
};

QTEST_MAIN(TreatmentBillTest)
#include "tst_treatmentbill.moc"
