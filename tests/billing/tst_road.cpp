// One patient's road through billing, on the real screens: a first test row,
// a later payment, the treatment bill, the discharge and the discharge bill,
// with every row the file holds checked at the end.
#include "billing/dischargebill.h"
#include "billing/testtransaction.h"
#include "billing/treatmentbill.h"
#include "records/printout.h"
#include "shell/record.h"

#include "billingfixture.h"

#include <QPushButton>

using namespace wardlyn;

class RoadTest : public test::BillingTest
{
    Q_OBJECT

    template <class T> T *open(const char *action)
    {
        triggerAction(QLatin1String(action));
        return host().existing<T>();
    }

private Q_SLOTS:
    void init() { startProgram(); }
    void cleanup()
    {
        records::Printout::closeAll();
        stopProgram();
    }

    void onePatientFromFirstTestToDischargeBill()
    {
        // Admission and the first bed move, as the movement screens write them.
        admit(QStringLiteral("1"));
        addMove(QStringLiteral("1"), QStringLiteral("--"), QStringLiteral("AGA"), "0");

        // A scan of 6000 with 3000 paid at once.
        auto *tests = open<billing::TestTransaction>("mnuOther");
        click(button(tests, "Command1"));
        QTest::keyClicks(field(tests, "Text2"), QStringLiteral("1"));
        clickInto(field(tests, "Text7"));
        QTest::keyClicks(field(tests, "Text7"), QStringLiteral("Dr Iyer"));
        typeInto(in<shell::ComboField>(tests, "Combo1"), QStringLiteral("Daily"));
        auto *cause = in<shell::MemoField>(tests, "Text3");
        clickInto(cause);
        QTest::keyClicks(cause, QStringLiteral("dressing"));
        tab(cause);
        QCOMPARE(focused(), field(tests, "Text4"));
        QTest::keyClicks(field(tests, "Text4"), QStringLiteral("6000"));
        tab(field(tests, "Text4"));
        QCOMPARE(focused(), field(tests, "Text5"));
        QTest::keyClicks(field(tests, "Text5"), QStringLiteral("3000"));
        tab(field(tests, "Text5"));
        click(button(tests, "Command2"));
        QTest::keyClick(records::Printout::existing<records::Form3oo>(), Qt::Key_Escape);

        // A later payment of 1000.
        click(button(tests, "Command5"));
        QTest::keyClicks(field(tests, "Text11"), QStringLiteral("1"));
        tab(field(tests, "Text11"));
        QTest::keyClicks(field(tests, "Text10"), QStringLiteral("1"));
        click(button(tests, "Command6"));
        QTest::keyClicks(field(tests, "Text13"), QStringLiteral("1000"));
        tab(field(tests, "Text13"));
        click(button(tests, "Command7"));
        QTest::keyClick(records::Printout::existing<records::Form3oo>(), Qt::Key_Escape);
        click(button(tests, "Command3"));

        // The treatment bill settles the 2000 still owed.
        auto *treatment = open<billing::TreatmentBill>("tbill");
        click(button(treatment, "Command1"));
        QTest::keyClicks(field(treatment, "Text2"), QStringLiteral("1"));
        tab(field(treatment, "Text2"));
        responder().answerYes();
        click(button(treatment, "Command2"));
        click(button(treatment, "Command4"));
        QCOMPARE(responder().take(), QStringList{"Are you sure, you are paying all the bill?"});

        // The bill took his tests: no new test and no later payment now.
        tests = open<billing::TestTransaction>("mnuOther");
        click(button(tests, "Command5"));
        QTest::keyClicks(field(tests, "Text11"), QStringLiteral("1"));
        tab(field(tests, "Text11"));
        QTest::keyClicks(field(tests, "Text10"), QStringLiteral("1"));
        click(button(tests, "Command6"));
        click(button(tests, "Command1"));
        QTest::keyClicks(field(tests, "Text2"), QStringLiteral("1"));
        clickInto(field(tests, "Text7"));
        QCOMPARE(responder().take(),
                 (QStringList{"This patient's treatment bill is already settled: the balance of "
                              "this test was paid with it.",
                              "This patient's treatment bill is already settled: no more tests can "
                              "be recorded for him."}));
        click(button(tests, "Command3"));

        // Discharge: the last bed move with the charge of the last bed, and
        // the admission marked discharged, written as the discharge and
        // transfer screens write them.
        addMove(QStringLiteral("1"), QStringLiteral("AGA"), QStringLiteral("--"), "1800");
        execute(QStringLiteral("UPDATE AInt SET EntryType = 'Discharge', DischargeDate = "
                               "'%1' WHERE PatientID = '1'")
                    .arg(today()),
                QStringLiteral("AInt"));

        // The discharge bill, paid exactly.
        auto *final = open<billing::DischargeBill>("mnuDisBill");
        click(button(final, "Command1"));
        QTest::keyClicks(field(final, "Text3"), QStringLiteral("1"));
        tab(field(final, "Text3"));
        QCOMPARE(field(final, "Text4")->text(), QStringLiteral("1800"));
        typeInto(field(final, "Text11"), QStringLiteral("1800"));
        click(button(final, "Command3"));

        // Paid exactly: nothing is asked.
        QCOMPARE(responder().take(), QStringList{});
        QCOMPARE(rows(QStringLiteral("TestTransaction")),
                 (QList<QStringList>{{today(), "1", "Daily", "1", "6000", "4000", "2000", "Dr Iyer",
                                      "dressing", ""}}));
        QCOMPARE(rows(QStringLiteral("TreatBill")),
                 (QList<QStringList>{{today(), "1", "6000", "4000", "2000"}}));
        QCOMPARE(rows(QStringLiteral("FinalBill")),
                 (QList<QStringList>{{"0", today(), "1", "1800", "1800"}}));
        QCOMPARE(rows(QStringLiteral("TransferIntimation")).size(), 2);
        QCOMPARE(rows(QStringLiteral("AInt")).size(), 1);
        QCOMPARE(rows(QStringLiteral("TestDescription")).size(), 6);
        auto *slip = records::Printout::existing<records::Form5oo>();
        QVERIFY(slip);
        QCOMPARE(slip->list(QStringLiteral("List3")), (QStringList{"0", "1800"}));
    }
};

QTEST_MAIN(RoadTest)
#include "tst_road.moc"
