// The discharge bill: the patient checks, the bed moves and their total,
// the exact payment and the bill number.
#include "billing/dischargebill.h"
#include "movement/dischargeint.h"
#include "records/printouts.h"
#include "shell/record.h"
#include "toolkit/datacontrol.h"

#include "billingfixture.h"

#include <QPushButton>

using namespace wardlyn;
using billing::DischargeBill;

// Drives the discharge bill screen as an operator would, by menu, clicks and keys, and checks the
// fields, the messages, the printed slip and the FinalBill rows that result. init() seeds three
// patients who differ in discharge and settlement, and the expected figures rest on those rows. A
// test usually adds rows of its own, calls open(), which sets m_screen for the other helpers, then
// begin() to start a bill for a patient and pay() to try to store it. checkButtons() tells whether
// a bill is still begun afterwards. The seeded moves of patient 1 add up to 2250, the amount most
// payments are measured against.
class DischargeBillTest : public test::BillingTest
{
    Q_OBJECT

    DischargeBill *m_screen = nullptr;

    // Opens the screen through its menu action and keeps the pointer the host gives back. f(), b()
    // and list() look inside m_screen, so a test must call this before any of them.
    DischargeBill *open()
    {
        triggerAction(QStringLiteral("mnuDisBill"));
        m_screen = host().existing<DischargeBill>();
        return m_screen;
    }
    shell::TextField *f(const char *name) { return field(m_screen, name); }
    QPushButton *b(const char *name) { return button(m_screen, name); }
    QStringList list(const char *name) { return entries(m_screen, name); }
    // Puts a finished bill straight into FinalBill, past the screen and its checks, to stand for
    // one stored earlier or by another desk. The amounts are fillers: the tests depend on the
    // number and the patient.
    void bill(const QString &id, const QString &number)
    {
        insert(QStringLiteral("FinalBill"), {{QStringLiteral("BillNo"), number},
                                             {QStringLiteral("Date"), QStringLiteral("2026-01-09")},
                                             {QStringLiteral("PatientID"), id},
                                             {QStringLiteral("TotalCharge"), QStringLiteral("10")},
                                             {QStringLiteral("Balance"), QStringLiteral("10")}});
    }
    // Add, the ID, and Tab out of it.
    void begin(const QString &id)
    {
        // Command1 starts a new bill and moves the focus to the ID field. The Tab at the end
        // matters as much as the typing, because the patient is checked when the field is left. A
        // failing QCOMPARE here returns from this helper alone, not from the test that called it.
        click(b("Command1"));
        QCOMPARE(focused(), f("Text3"));
        QTest::keyClicks(f("Text3"), id);
        tab(f("Text3"));
    }
    // A begun bill can be stored (Command3) or cancelled (Command2) but not started again
    // (Command1); without one it is the other way round. Command4, which closes the screen, stays
    // enabled in both states.
    void checkButtons(bool begun)
    {
        QCOMPARE(b("Command1")->isEnabled(), !begun);
        QCOMPARE(b("Command3")->isEnabled(), begun);
        QCOMPARE(b("Command2")->isEnabled(), begun);
        QVERIFY(b("Command4")->isEnabled());
        checkModes(m_screen);
    }
    // Types the amount and presses the store button without judging the outcome, so that tests of
    // refused payments can use it too.
    void pay(const QString &amount)
    {
        enter(f("Text11"), amount);
        click(b("Command3"));
    }

private Q_SLOTS:
    // Runs before every test function and every data row, so no row sees what another has stored.
    void init()
    {
        startProgram();
        // 1: discharged and settled, three bed moves; 2: settled, still in
        // bed; 3: discharged, not settled.
        admit(QStringLiteral("1"), QStringLiteral("Discharge"));
        admit(QStringLiteral("2"));
        admit(QStringLiteral("3"), QStringLiteral("Discharge"));
        settle(QStringLiteral("1"));
        settle(QStringLiteral("2"));
        // The moves are written in the order the lists must show them, with one of patient 2 in
        // between to prove that the lists are filtered by patient. For patient 1 the charges give
        // 0 + 1500 + 750 = 2250.
        addMove(QStringLiteral("1"), QStringLiteral("--"), QStringLiteral("AGA"), "0");
        addMove(QStringLiteral("2"), QStringLiteral("--"), QStringLiteral("BLA"), "0");
        addMove(QStringLiteral("1"), QStringLiteral("AGA"), QStringLiteral("ICU"), "1500");
        addMove(QStringLiteral("1"), QStringLiteral("ICU"), QStringLiteral("--"), "750");
    }
    // Slips are closed as well as the program, so that a later test which expects no Form5oo does
    // not find one printed by an earlier test.
    void cleanup()
    {
        shell::Printout::closeAll();
        stopProgram();
    }

    void billNumberCountsTheStoredBills_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addRow("first bill") << 0;
        QTest::addRow("five stored") << 5;
    }
    void billNumberCountsTheStoredBills()
    {
        QFETCH(int, stored);
        // The stored bills belong to patients 100 and up, so patient 1 does not count as already
        // billed. Their numbers run from 0, so with five stored the numbers 0 to 4 are taken and
        // the new bill must get 5.
        for (int i = 0; i < stored; ++i)
            bill(QString::number(100 + i), QString::number(i));
        open();
        QCOMPARE(m_screen->caption(), QStringLiteral("Discharge Bill"));
        QCOMPARE(m_screen->widthTwips(), 5280);
        checkButtons(false);
        click(b("Command1"));
        QCOMPARE(f("Text1")->text(), QString::number(stored));
        QCOMPARE(f("Text2")->text(), shownToday());
        // The number and the date are filled in as soon as the bill is begun, before any patient
        // is typed.
        checkButtons(true);
        QTest::keyClicks(f("Text3"), QStringLiteral("1"));
        tab(f("Text3"));
        pay(QStringLiteral("2250"));
        QCOMPARE(rows(QStringLiteral("FinalBill")).last(),
                 (QStringList{QString::number(stored), today(), "1", "2250", "2250"}));
    }

    // Held at the write: a bill row is new, for the patient checked, once.
    void billIsWrittenOnlyAsNewRowOfItsPatient_data()
    {
        // The step picks the path through the test; the refusal is the exact reason expected from
        // the write.
        QTest::addColumn<QString>("step");
        QTest::addColumn<QString>("refusal");
        QTest::addRow("another desk billed him meanwhile")
            << "other desk"
            << "This patient already has a discharge bill (Bill No 0).";
        QTest::addRow("the ID changed without a check")
            << "changed ID"
            << "This bill was made for patient 1 and is not written for patient 2.";
        QTest::addRow("a stored bill edited")
            << "edit"
            << "A discharge bill is never written over a stored one.";
    }
    void billIsWrittenOnlyAsNewRowOfItsPatient()
    {
        QFETCH(QString, step);
        QFETCH(QString, refusal);
        // Only the edit case needs a stored row beforehand. It is written before the snapshot, so
        // the last comparison proves that its content did not change.
        if (step == QLatin1String("edit"))
            bill(QStringLiteral("9"), QStringLiteral("0"));
        const auto before = rows(QStringLiteral("FinalBill"));
        open();
        auto *bills = find<shell::DataControl>(m_screen, "Data1");
        if (step == QLatin1String("edit")) {
            // The data control is driven directly here, because the rule must hold at the write
            // itself and not only behind the store button.
            QVERIFY(bills->edit());
            f("Text4")->setText(QStringLiteral("99"));
            QCOMPARE(bills->write(), shell::DataControl::WriteResult::Failed);
            QCOMPARE(bills->error(), refusal);
        } else {
            begin(QStringLiteral("1"));
            QCOMPARE(f("Text4")->text(), QStringLiteral("2250"));
            if (step == QLatin1String("other desk")) {
                // The row arrives after the ID was checked and before the payment, so only a
                // second look at the time of writing can find it.
                bill(QStringLiteral("1"), QStringLiteral("0"));
                pay(QStringLiteral("2250"));
                QCOMPARE(responder().take(),
                         QStringList{QStringLiteral("The record could not be saved: ") + refusal});
                QVERIFY(!shell::Printout::existing<records::Form5oo>());
                checkButtons(true);
            } else {
                // setText() changes the ID without the field being left, so the check made for
                // patient 1 is not repeated for patient 2. The amount is the exact one, which
                // leaves the changed ID as the reason for the refusal.
                f("Text3")->setText(QStringLiteral("2"));
                f("Text11")->setText(QStringLiteral("2250"));
                QCOMPARE(bills->write(), shell::DataControl::WriteResult::Failed);
                QCOMPARE(bills->error(), refusal);
            }
        }
        const auto after = rows(QStringLiteral("FinalBill"));
        // In the other desk case the one extra row is that desk's own bill; in the other two the
        // count must not move.
        QCOMPARE(after.size(), before.size() + (step == QLatin1String("other desk") ? 1 : 0));
        QCOMPARE(after.mid(0, before.size()), before);
    }

    // The number shown when a bill is begun is provisional. If it is taken by the time of the
    // write, the bill gets the next one, and the row, the field and the slip must all agree on it.
    void billNumberIsNeverGivenTwice()
    {
        open();
        click(b("Command1"));
        QCOMPARE(f("Text1")->text(), QStringLiteral("0"));
        // Another desk stores bill 0 meanwhile.
        bill(QStringLiteral("100"), QStringLiteral("0"));
        QTest::keyClicks(f("Text3"), QStringLiteral("1"));
        tab(f("Text3"));
        pay(QStringLiteral("2250"));
        QCOMPARE(rows(QStringLiteral("FinalBill")).last(),
                 (QStringList{"1", today(), "1", "2250", "2250"}));
        QCOMPARE(f("Text1")->text(), QStringLiteral("1"));
        QCOMPARE(shell::Printout::existing<records::Form5oo>()->text(QStringLiteral("Text1")),
                 QStringLiteral("1"));
    }

    void listsTheBedMovesAndTheTotal()
    {
        open();
        begin(QStringLiteral("1"));
        QVERIFY2(responder().texts().isEmpty(), qPrintable(responder().last()));
        QCOMPARE(list("List1"), (QStringList{"1", "1", "1"}));
        // List2 shows the bed moved to, so the final move out of ICU appears as \"--\".
        QCOMPARE(list("List2"), (QStringList{"AGA", "ICU", "--"}));
        QCOMPARE(list("List3"), (QStringList{"0", "1500", "750"}));
        QCOMPARE(f("Text4")->text(), QStringLiteral("2250"));
        // The total comes from the ledger: it cannot be typed over.
        QVERIFY(f("Text4")->isLocked());
        // A move written meanwhile is seen when the ID is left again.
        addMove(QStringLiteral("1"), QStringLiteral("--"), QStringLiteral("--"), "abc");
        clickInto(f("Text3"));
        tab(f("Text3"));
        QCOMPARE(list("List3"), (QStringList{"0", "1500", "750", "abc"}));
        // The new charge \"abc\" is listed as it stands but counts as 0, so the total stays 2250.
        QCOMPARE(f("Text4")->text(), QStringLiteral("2250"));
    }

    // The amounts lie one below, at and one above the 2250 due. An empty field counts as nothing
    // paid and gets the same message as a payment that is too small.
    void exactPayment_data()
    {
        QTest::addColumn<QString>("received");
        QTest::addColumn<QString>("message");
        QTest::addRow("one short") << "2249"
                                   << "Please pay all bill";
        QTest::addRow("nothing") << ""
                                 << "Please pay all bill";
        QTest::addRow("one over") << "2251"
                                  << "Please pay exact bill";
        QTest::addRow("exact") << "2250"
                               << "";
    }
    void exactPayment()
    {
        QFETCH(QString, received);
        QFETCH(QString, message);
        open();
        begin(QStringLiteral("1"));
        pay(received);
        if (!message.isEmpty()) {
            QCOMPARE(responder().take(), QStringList{message});
            // A refused amount is cleared and the focus returns to its field, while the bill stays
            // begun so that the operator can type again.
            QCOMPARE(f("Text11")->text(), QString());
            QCOMPARE(focused(), f("Text11"));
            checkButtons(true);
            QVERIFY(rows(QStringLiteral("FinalBill")).isEmpty());
            QVERIFY(!shell::Printout::existing<records::Form5oo>());
            return;
        }
        QVERIFY2(responder().texts().isEmpty(), qPrintable(responder().last()));
        checkButtons(false);
        QCOMPARE(rows(QStringLiteral("FinalBill")),
                 (QList<QStringList>{{"0", today(), "1", "2250", "2250"}}));
        auto *slip = shell::Printout::existing<records::Form5oo>();
        QVERIFY(slip);
        QCOMPARE(slip->text(QStringLiteral("Text1")), QStringLiteral("0"));
        QCOMPARE(slip->text(QStringLiteral("Text3")), QStringLiteral("1"));
        QCOMPARE(slip->text(QStringLiteral("Text11")), QStringLiteral("2250"));
        // The slip carries the same bed charges as the screen, not just their total.
        QCOMPARE(slip->list(QStringLiteral("List3")), (QStringList{"0", "1500", "750"}));
    }

    void patientRefused_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("dischargeShown");
        QTest::addRow("treatment bill not settled")
            << "3"
            << "Please pay all the treatment bill first" << false;
        // Patient 99 has neither an admission nor a treatment bill. The message shows that the
        // treatment bill is looked at first.
        QTest::addRow("nobody") << "99"
                                << "Please pay all the treatment bill first" << false;
        QTest::addRow("empty") << ""
                               << "Please pay all the treatment bill first" << false;
        QTest::addRow("not discharged") << "2"
                                        << "Please release the bed" << true;
        QTest::addRow("already billed")
            << "1"
            << "This patient already has a discharge bill (Bill No 0)." << false;
    }
    void patientRefused()
    {
        QFETCH(QString, id);
        QFETCH(QString, message);
        QFETCH(bool, dischargeShown);
        // The bill for patient 1 is stored in every row of the data, though only the last row is
        // about it.
        bill(QStringLiteral("1"), QStringLiteral("0"));
        const auto before = rows(QStringLiteral("FinalBill"));
        open();
        begin(id);
        QCOMPARE(responder().take(), QStringList{message});
        QCOMPARE(f("Text4")->text(), QString());
        // A refusal ends the begun bill, so the operator has to press Command1 again before trying
        // another ID.
        checkButtons(false);
        auto *discharge = host().existing<movement::DischargeInt>();
        // The discharge screen may never have been created; a null pointer then counts as not
        // shown. It comes up only for the patient whose bed is still to be released.
        QCOMPARE(discharge && discharge->isShown(), dischargeShown);
        QCOMPARE(rows(QStringLiteral("FinalBill")), before);
    }

    void leavingTheIdWithoutABillDoesNothing()
    {
        open();
        clickInto(f("Text3"));
        // Patient 2 would be refused with a message if a bill were begun, so the silence shows
        // that the check belongs to a begun bill.
        QTest::keyClicks(f("Text3"), QStringLiteral("2"));
        tab(f("Text3"));
        QVERIFY(responder().texts().isEmpty());
        QVERIFY(list("List1").isEmpty());
    }

    void cancelKeepsTheListsAndTheAmount()
    {
        open();
        begin(QStringLiteral("1"));
        enter(f("Text11"), QStringLiteral("2000"));
        click(b("Command2"));
        checkButtons(false);
        // Cancelling empties the total, but the typed amount and the lists stay as they were.
        QCOMPARE(f("Text4")->text(), QString());
        QCOMPARE(f("Text11")->text(), QStringLiteral("2000"));
        QCOMPARE(list("List3"), (QStringList{"0", "1500", "750"}));
        QVERIFY(rows(QStringLiteral("FinalBill")).isEmpty());
    }

    void keyFilters()
    {
        open();
        click(b("Command1"));
        // The ID field takes digits only: of 1a-.2 the 1 and the 2 remain.
        QTest::keyClicks(f("Text3"), QStringLiteral("1a-.2"));
        QCOMPARE(f("Text3")->text(), QStringLiteral("12"));
        f("Text11")->setFocus();
        // The digits after a point are not joined to the amount.
        QTest::keyClicks(f("Text11"), QStringLiteral("22-5.0x"));
        QCOMPARE(f("Text11")->text(), QStringLiteral("225"));
        // An amount longer than twelve digits would not read as the number
        // it shows.
        f("Text11")->clear();
        QTest::keyClicks(f("Text11"), QString(20, QLatin1Char('9')));
        QCOMPARE(f("Text11")->text(), QString(12, QLatin1Char('9')));
    }

    void refusedWriteKeepsTheBill()
    {
        // The refusal is set up before the bill is begun, so everything up to the write runs as
        // usual and only the new row fails.
        refuseWritesTo(QStringLiteral("FinalBill"));
        open();
        begin(QStringLiteral("1"));
        pay(QStringLiteral("2250"));
        const QStringList said = responder().take();
        QCOMPARE(said.size(), 1);
        QVERIFY2(said.first().startsWith(QLatin1String("The record could not be saved: ")),
                 qPrintable(said.first()));
        checkButtons(true);
        QCOMPARE(f("Text11")->text(), QStringLiteral("2250"));
        QVERIFY(!shell::Printout::existing<records::Form5oo>());
    }

    void longListsScrollTogether()
    {
        // Forty extra moves and the three from init() make 43 lines, enough for the lists to have
        // something to scroll.
        for (int n = 0; n < 40; ++n)
            addMove(QStringLiteral("1"), QStringLiteral("AGA"), QStringLiteral("ICU"), "10");
        open();
        begin(QStringLiteral("1"));
        QCOMPARE(list("List3").size(), 43);
        checkInStep(m_screen, {"List1", "List2", "List3"});
    }

    // Closing with a begun bill drops it: the screen is gone from the host and no row is left
    // behind.
    void endUnloads()
    {
        open();
        begin(QStringLiteral("1"));
        click(b("Command4"));
        QVERIFY(!host().existing<DischargeBill>());
        QVERIFY(rows(QStringLiteral("FinalBill")).isEmpty());
    }
};

QTEST_MAIN(DischargeBillTest)
#include "tst_dischargebill.moc"
