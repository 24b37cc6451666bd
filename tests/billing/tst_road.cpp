// One patient's road through billing, on the real screens: a first test row,
// a later payment, the treatment bill, the discharge (on the discharge and
// transfer screens) and the discharge bill, with the rows written checked
// after each step.
#include "beds/reservation.h"
#include "billing/dischargebill.h"
#include "billing/testtransaction.h"
#include "billing/treatmentbill.h"
#include "movement/dischargeint.h"
#include "movement/transferint.h"
#include "records/printouts.h"
#include "shell/record.h"

#include "billingfixture.h"

#include <QPushButton>

using namespace wardlyn;

// Walks a single patient through the billing and movement screens as an operator would, with keys
// and clicks, and reads the tables back to see what each step wrote. The steps depend on each
// other: the treatment bill needs the test rows, the discharge needs the reserved bed, and the
// discharge bill needs the charge of the last bed move. Messages are collected by the responder
// and taken after each stage, so a question from one stage cannot hide in the next.
class RoadTest : public test::BillingTest
{
    Q_OBJECT

    template <class T> T *open(const char *action)
    {
        // Goes through the menu action, so the screen is created the way the program creates it,
        // and then looks up the instance the host holds.
        triggerAction(QLatin1String(action));
        return host().existing<T>();
    }

private Q_SLOTS:
    void init() { startProgram(); }
    void cleanup()
    {
        // A failed check leaves the test early, possibly with a slip still open, so slips are
        // closed here while the program is still running.
        shell::Printout::closeAll();
        stopProgram();
    }

    void onePatientFromFirstTestToDischargeBill()
    {
        // Admission and the first bed move, as the movement screens write them.
        insert(QStringLiteral("AInt"),
               {{QStringLiteral("AdmissionDate"), QStringLiteral("2026-01-02")},
                {QStringLiteral("PatientID"), QStringLiteral("1")},
                {QStringLiteral("Name"), QStringLiteral("Asha Rao")},
                {QStringLiteral("Gender"), QStringLiteral("Fmale")},
                {QStringLiteral("EntryType"), QStringLiteral("Admit")},
                {QStringLiteral("Age"), QStringLiteral("40")},
                {QStringLiteral("Address"), QStringLiteral("3 Temple Lane")},
                {QStringLiteral("PhoneNo"), QStringLiteral("5551234")},
                {QStringLiteral("BedCode"), QStringLiteral("AGA")},
                {QStringLiteral("BedNo"), QStringLiteral("1")}});
        // "--" stands where there is no bed, here the one he came from. This move costs 0, which
        // is the first amount on the discharge slip at the end.
        addMove(QStringLiteral("1"), QStringLiteral("--"), QStringLiteral("AGA"), "0");
        // Reserved starts as TRUE so that the release further down has something to change, and
        // the charge of 300 is the day rate behind the 1800.
        insert(QStringLiteral("Availability"),
               {{QStringLiteral("Wards"), QStringLiteral("A")},
                {QStringLiteral("Gender"), QStringLiteral("Gents")},
                {QStringLiteral("BedNo"), QStringLiteral("1")},
                {QStringLiteral("BedCode"), QStringLiteral("AGA")},
                {QStringLiteral("Charge"), QStringLiteral("300")},
                {QStringLiteral("Reserved"), QStringLiteral("TRUE")}});

        // A scan of 6000 with 3000 paid at once.
        auto *tests = open<billing::TestTransaction>("mnuOther");
        click(button(tests, "Command1"));
        QTest::keyClicks(field(tests, "Text2"), QStringLiteral("1"));
        // Leaving the ID field is what makes the screen look the patient up, so the click into the
        // doctor's field comes before the rest is typed.
        clickInto(field(tests, "Text7"));
        QTest::keyClicks(field(tests, "Text7"), QStringLiteral("Dr Iyer"));
        enter(find<shell::ComboField>(tests, "Combo1"), QStringLiteral("Daily"));
        auto *cause = find<shell::MemoField>(tests, "Text3");
        clickInto(cause);
        QTest::keyClicks(cause, QStringLiteral("dressing"));
        tab(cause);
        // "Daily" has "--" for a price, so Tab stops at the charge to have it typed. For 6000 the
        // least accepted at once is half, which is the 3000 below.
        QCOMPARE(focused(), field(tests, "Text4"));
        QTest::keyClicks(field(tests, "Text4"), QStringLiteral("6000"));
        tab(field(tests, "Text4"));
        QCOMPARE(focused(), field(tests, "Text5"));
        QTest::keyClicks(field(tests, "Text5"), QStringLiteral("3000"));
        tab(field(tests, "Text5"));
        click(button(tests, "Command2"));
        // The screen comes back when its slip is closed, so the key must be sent before the next
        // button is pressed.
        QTest::keyClick(shell::Printout::existing<records::Form3oo>(), Qt::Key_Escape);
        QCOMPARE(rows(QStringLiteral("TestTransaction")),
                 (QList<QStringList>{{today(), "1", "Daily", "1", "6000", "3000", "3000", "Dr Iyer",
                                      "dressing", ""}}));

        // A later payment of 1000.
        click(button(tests, "Command5"));
        // Patient 1, treatment 1: the pair finds the row written above. The 1000 takes it from
        // 3000 received and 3000 owed to 4000 and 2000.
        QTest::keyClicks(field(tests, "Text11"), QStringLiteral("1"));
        tab(field(tests, "Text11"));
        QTest::keyClicks(field(tests, "Text10"), QStringLiteral("1"));
        click(button(tests, "Command6"));
        QTest::keyClicks(field(tests, "Text13"), QStringLiteral("1000"));
        tab(field(tests, "Text13"));
        click(button(tests, "Command7"));
        QTest::keyClick(shell::Printout::existing<records::Form3oo>(), Qt::Key_Escape);
        click(button(tests, "Command3"));

        // The treatment bill settles the 2000 still owed.
        auto *treatment = open<billing::TreatmentBill>("tbill");
        click(button(treatment, "Command1"));
        QTest::keyClicks(field(treatment, "Text2"), QStringLiteral("1"));
        tab(field(treatment, "Text2"));
        // The answer is set before the click because the question is asked while the click is
        // being handled.
        responder().answerYes();
        click(button(treatment, "Command2"));
        closeSlip(shell::Printout::existing<records::Form4oo>());
        click(button(treatment, "Command4"));
        QCOMPARE(responder().take(), QStringList{"Are you sure, you are paying all the bill?"});

        // The bill took his tests: no later payment now, and no new test
        // that leaves a balance.
        tests = open<billing::TestTransaction>("mnuOther");
        click(button(tests, "Command5"));
        QTest::keyClicks(field(tests, "Text11"), QStringLiteral("1"));
        tab(field(tests, "Text11"));
        QTest::keyClicks(field(tests, "Text10"), QStringLiteral("1"));
        click(button(tests, "Command6"));
        click(button(tests, "Command1"));
        QTest::keyClicks(field(tests, "Text2"), QStringLiteral("1"));
        clickInto(field(tests, "Text7"));
        QTest::keyClicks(field(tests, "Text7"), QStringLiteral("Dr Iyer"));
        enter(find<shell::ComboField>(tests, "Combo1"), QStringLiteral("X_Ray"));
        // X_Ray has a fixed price of 500, so the charge is not typed. Receiving 100 would leave
        // 400 open, which is refused now that the bill is settled.
        clickInto(field(tests, "Text5"));
        QTest::keyClicks(field(tests, "Text5"), QStringLiteral("100"));
        tab(field(tests, "Text5"));
        QCOMPARE(responder().take(),
                 (QStringList{"This patient's treatment bill is already settled: the balance of "
                              "this test was paid with it.",
                              "This patient's treatment bill is already settled: a test for him is "
                              "recorded only when it is paid in full."}));
        // Cancel drops the refused entry. Were it still pending and written later, the check at
        // the end would find a second test row.
        click(button(tests, "Command4"));
        click(button(tests, "Command3"));

        // Discharge on the discharge screen: the bed released, the admission
        // marked discharged; the last bed move, six days in AGA at 300, on
        // the transfer screen it hands over to.
        auto *discharge = open<movement::DischargeInt>("mnuDisInt");
        click(button(discharge, "Command4"));
        QTest::keyClicks(field(discharge, "Text2"), QStringLiteral("1"));
        tab(field(discharge, "Text2"));
        QCOMPARE(field(discharge, "Text10")->text(), QStringLiteral("AGA"));
        clickInto(field(discharge, "Text11"));
        // Leaving this field brings up the reservation screen, where the bed is released.
        tab(field(discharge, "Text11"));
        // Waits for the screen to appear. The null test comes first, so isShown() is not called
        // before the screen exists.
        QTRY_VERIFY(host().existing<beds::Reservation2>() &&
                    host().existing<beds::Reservation2>()->isShown());
        auto *release = host().existing<beds::Reservation2>();
        QLineEdit *flag = find<shell::ComboField>(release, "Combo1")->lineEdit();
        // The old value is removed first, since typed keys would otherwise be added to it and the
        // flag would not read FALSE.
        flag->selectAll();
        QTest::keyClick(flag, Qt::Key_Backspace);
        QTest::keyClicks(flag, QStringLiteral("FALSE"));
        click(button(release, "Command2"));
        auto *state = find<shell::MemoField>(discharge, "Text7");
        clickInto(state);
        QTest::keyClicks(state, QStringLiteral("Recovered"));
        click(button(discharge, "Command2"));
        closeSlip(shell::Printout::existing<records::Form2oo>());
        auto *transfer = host().existing<movement::TransferInt>();
        // The transfer screen takes over once the discharge slip is closed. Typing waits until its
        // doctor's field has the focus.
        QTRY_COMPARE(focused(), static_cast<QWidget *>(field(transfer, "Text4")));
        QTest::keyClicks(field(transfer, "Text4"), QStringLiteral("Dr Iyer"));
        tab(field(transfer, "Text4"));
        // Six days at the bed's 300 a day give the 1800 that is checked in the row below.
        enter(field(transfer, "Text8"), QStringLiteral("6"));
        tab(field(transfer, "Text8"));
        click(button(transfer, "Command2"));
        click(button(transfer, "Command6"));
        QCOMPARE(responder().take(), QStringList{});
        // The row added at the start is still the first one, so the discharge move is the last. It
        // leaves bed 1 in AGA for "--".
        QCOMPARE(rows(QStringLiteral("TransferIntimation")).last(),
                 (QStringList{"1", today(), "Dr Iyer", "AGA", "1", "--", "--", "1800"}));
        // The same admission row is changed, not a second one added: Admit becomes Discharge, and
        // the date and the state are filled in.
        QCOMPARE(
            rows(QStringLiteral("AInt")),
            (QList<QStringList>{{"2026-01-02", "1", "Asha Rao", "Fmale", "Discharge", "40",
                                 "3 Temple Lane", "5551234", "AGA", "1", today(), "Recovered"}}));
        QCOMPARE(rows(QStringLiteral("Availability")),
                 (QList<QStringList>{{"A", "Gents", "1", "AGA", "300", "FALSE"}}));

        // The discharge bill, paid exactly.
        auto *final = open<billing::DischargeBill>("mnuDisBill");
        click(button(final, "Command1"));
        QTest::keyClicks(field(final, "Text3"), QStringLiteral("1"));
        tab(field(final, "Text3"));
        // The total is the sum over both bed moves, 0 + 1800.
        QCOMPARE(field(final, "Text4")->text(), QStringLiteral("1800"));
        enter(field(final, "Text11"), QStringLiteral("1800"));
        click(button(final, "Command3"));

        // Paid exactly: nothing is asked.
        QCOMPARE(responder().take(), QStringList{});
        // The row still shows 2000 owed. The treatment bill settles that through its own row in
        // TreatBill and leaves the test row as it was.
        QCOMPARE(rows(QStringLiteral("TestTransaction")),
                 (QList<QStringList>{{today(), "1", "Daily", "1", "6000", "4000", "2000", "Dr Iyer",
                                      "dressing", ""}}));
        QCOMPARE(rows(QStringLiteral("TreatBill")),
                 (QList<QStringList>{{today(), "1", "6000", "4000", "2000"}}));
        QCOMPARE(rows(QStringLiteral("FinalBill")),
                 (QList<QStringList>{{"0", today(), "1", "1800", "1800"}}));
        // Two moves, one admission and the six starting prices: billing has added nothing to these
        // tables.
        QCOMPARE(rows(QStringLiteral("TransferIntimation")).size(), 2);
        QCOMPARE(rows(QStringLiteral("AInt")).size(), 1);
        QCOMPARE(rows(QStringLiteral("TestDescription")).size(), 6);
        auto *slip = shell::Printout::existing<records::Form5oo>();
        QVERIFY(slip);
        // One amount for each bed move, in the order in which the moves were written.
        QCOMPARE(slip->list(QStringLiteral("List3")), (QStringList{"0", "1800"}));
    }
};

QTEST_MAIN(RoadTest)
#include "tst_road.moc"
