// The money rules of the billing screens: the first payment of a test, the
// balance, later payments, bill totals and the exact payment of a discharge
// bill, on amounts as the operator types them.
#include "billing/payments.h"
#include "data/textnumbers.h"

#include <QTest>

using namespace wardlyn;
using billing::FirstPayment;
using billing::LaterPayment;
using billing::Settlement;

// Runs the payment functions over tables of amounts and compares outcome, figures and message; no
// screen or database takes part. Amounts go in and come out as text, so the rows mix plain numbers
// with empty, fractional, negative and half-numeric entries to pin down how each is read. Each
// slot with a _data partner runs once for every row that partner adds. The rules meet in one
// equation, balance = charge - received, which the row check demands and a later payment has to
// preserve. The declarations let the outcome types be used as QTest data columns.
Q_DECLARE_METATYPE(FirstPayment)
Q_DECLARE_METATYPE(LaterPayment::Outcome)
Q_DECLARE_METATYPE(Settlement)

class PaymentsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // What a test row's write is refused for, before and after the
    // patient's treatment bill.
    void testRowRefusal_data()
    {
        // The columns are fetched by name in the test below. The adding flag separates a new test
        // row from a payment on a stored one; settled says whether the patient's treatment bill
        // already exists.
        QTest::addColumn<QString>("charge");
        QTest::addColumn<QString>("received");
        QTest::addColumn<QString>("balance");
        QTest::addColumn<bool>("adding");
        QTest::addColumn<bool>("settled");
        QTest::addColumn<QString>("refusal");
        const QString wrong = QStringLiteral("The balance of a test must be its charge less what "
                                             "was received.");
        // 500 - 200 = 300, so the figures agree and an open bill accepts a test that is still
        // partly unpaid.
        QTest::addRow("new, open bill") << "500"
                                        << "200"
                                        << "300" << true << false << "";
        // The balance should be 300 and not 200; this is refused even though nothing else stands
        // against the row.
        QTest::addRow("balance not charge less received") << "500"
                                                          << "200"
                                                          << "200" << true << false << wrong;
        // After the bill is settled a new test may still be added, provided nothing is left owing
        // on it.
        QTest::addRow("new, paid in full, bill settled") << "500"
                                                         << "500"
                                                         << "0" << true << true << "";
        QTest::addRow("new, left unpaid, bill settled")
            << "500"
            << "200"
            << "300" << true << true << billing::settledNewTestMessage();
        // The figures are the same as in the accepted new row above. Only the adding flag differs,
        // and a stored row takes no payment once the bill is settled.
        QTest::addRow("later payment, bill settled")
            << "500"
            << "500"
            << "0" << false << true << billing::settledPaymentMessage();
        QTest::addRow("later payment, open bill") << "500"
                                                  << "500"
                                                  << "0" << false << false << "";
    }
    void testRowRefusal()
    {
        QFETCH(QString, charge);
        QFETCH(QString, received);
        QFETCH(QString, balance);
        QFETCH(bool, adding);
        QFETCH(bool, settled);
        QFETCH(QString, refusal);
        QCOMPARE(billing::testRowRefusal(charge, received, balance, adding, settled), refusal);
    }

    void firstPayment_data()
    {
        QTest::addColumn<QString>("charge");
        QTest::addColumn<QString>("received");
        QTest::addColumn<FirstPayment>("outcome");
        QTest::addColumn<QString>("balance");
        const auto ok = FirstPayment::Accepted;
        // Up to and including 5000 the patient may pay nothing at first; above that at least half
        // is due. The rows on 5000 and 5001 mark the two sides of this limit.
        QTest::addRow("5000, nothing paid") << "5000"
                                            << "" << ok << "5000";
        QTest::addRow("5000, zero paid") << "5000"
                                         << "0" << ok << "5000";
        // Half of 5001 is 2500.5, so 2500 is too little while 2501 and 2500.5 itself are accepted.
        // The half is not rounded to a whole number.
        QTest::addRow("5001, 2500 paid") << "5001"
                                         << "2500" << FirstPayment::BelowHalf << "2501";
        QTest::addRow("5001, 2501 paid") << "5001"
                                         << "2501" << ok << "2500";
        QTest::addRow("5001, 2500.5 paid: half exactly") << "5001"
                                                         << "2500.5" << ok << "2500.5";
        QTest::addRow("6000, half") << "6000"
                                    << "3000" << ok << "3000";
        QTest::addRow("6000, 2999") << "6000"
                                    << "2999" << FirstPayment::BelowHalf << "3001";
        QTest::addRow("6000, whole charge") << "6000"
                                            << "6000" << ok << "0";
        QTest::addRow("6000, more than charge") << "6000"
                                                << "6001" << FirstPayment::MoreThanCharge << "-1";
        // The upper limit holds for small charges too, where no minimum applies.
        QTest::addRow("200, more than charge") << "200"
                                               << "201" << FirstPayment::MoreThanCharge << "-1";
        QTest::addRow("6000, nothing paid") << "6000"
                                            << "" << FirstPayment::BelowHalf << "6000";
        // Leading blanks are skipped and reading stops at the first character that does not belong
        // to the number, so this charge is 12 and the balance 12 - 2 = 10.
        QTest::addRow("odd: leading blank and letters") << " 12abc"
                                                        << "2" << ok << "10";
        QTest::addRow("odd: exponent") << "1e3"
                                       << "" << ok << "1000";
        // Exponents are read as numbers: the charge is 6000 and the payment 1000, below the 3000
        // required.
        QTest::addRow("odd: exponent above 5000") << "6e3"
                                                  << "1e3" << FirstPayment::BelowHalf << "5000";
        // A negative payment has an outcome of its own. Taken at face value it would raise the
        // balance, 300 + 5 = 305.
        QTest::addRow("odd: negative received") << "300"
                                                << "-5" << FirstPayment::Negative << "305";
        // An empty charge counts as 0, so paying nothing is accepted and any positive payment is
        // more than the charge.
        QTest::addRow("odd: empty charge, nothing paid") << ""
                                                         << "" << ok << "0";
        QTest::addRow("odd: empty charge, paid") << ""
                                                 << "5" << FirstPayment::MoreThanCharge << "-5";
        QTest::addRow("odd: received with letters") << "1000"
                                                    << " 12abc" << ok << "988";
    }
    void firstPayment()
    {
        QFETCH(QString, charge);
        QFETCH(QString, received);
        QFETCH(FirstPayment, outcome);
        QFETCH(QString, balance);
        QCOMPARE(billing::checkFirstPayment(charge, received), outcome);
        // The balance is compared for refused payments as well: balanceOf() only subtracts and
        // leaves the judging to checkFirstPayment(), which is why -1 and -5 are expected above.
        QCOMPARE(billing::balanceOf(charge, received), balance);
    }

    // What the operator is told for each refused first payment.
    void refusal_data()
    {
        QTest::addColumn<FirstPayment>("outcome");
        QTest::addColumn<QString>("message");
        QTest::addRow("below half")
            << FirstPayment::BelowHalf << "Please pay at least 50% of charge.";
        QTest::addRow("more than charge")
            << FirstPayment::MoreThanCharge << "Amount more than charge is not acceptable";
        QTest::addRow("negative") << FirstPayment::Negative << "Please type the amount in digits.";
        // An accepted payment has an empty message.
        QTest::addRow("accepted") << FirstPayment::Accepted << "";
    }
    void refusal()
    {
        QFETCH(FirstPayment, outcome);
        QFETCH(QString, message);
        QCOMPARE(billing::refusalOf(outcome), message);
    }

    void laterPayment_data()
    {
        QTest::addColumn<QString>("charge");
        QTest::addColumn<QString>("received");
        QTest::addColumn<QString>("paying");
        QTest::addColumn<LaterPayment::Outcome>("outcome");
        QTest::addColumn<QString>("newReceived");
        QTest::addColumn<QString>("newBalance");
        // The typed amount is added to what was received before: 3000 + 1000 = 4000, which leaves
        // 6000 - 4000 = 2000.
        QTest::addRow("part of the balance") << "6000"
                                             << "3000"
                                             << "1000" << LaterPayment::Accepted << "4000"
                                             << "2000";
        QTest::addRow("the whole balance") << "6000"
                                           << "4000"
                                           << "2000" << LaterPayment::Accepted << "6000"
                                           << "0";
        // The limit is the open balance, 6000 - 3000 = 3000, and not the charge. A refused payment
        // hands back the stored figures unchanged.
        QTest::addRow("one more than the balance")
            << "6000"
            << "3000"
            << "3001" << LaterPayment::MoreThanBalance << "3000"
            << "3000";
        QTest::addRow("exactly the balance") << "6000"
                                             << "3000"
                                             << "3000" << LaterPayment::Accepted << "6000"
                                             << "0";
        // An empty field and a typed 0 leave the same figures but differ in outcome: the empty one
        // is Nothing, the zero is Accepted.
        QTest::addRow("nothing typed") << "6000"
                                       << "3000"
                                       << "" << LaterPayment::Nothing << "3000"
                                       << "3000";
        QTest::addRow("zero") << "6000"
                              << "3000"
                              << "0" << LaterPayment::Accepted << "3000"
                              << "3000";
        // 2500.5 + 0.5 = 2501, and 5001 - 2501 = 2500. Whole results are written without a decimal
        // point.
        QTest::addRow("fraction") << "5001"
                                  << "2500.5"
                                  << "0.5" << LaterPayment::Accepted << "2501"
                                  << "2500";
        QTest::addRow("odd: letters after digits") << "6000"
                                                   << "3000"
                                                   << " 12abc" << LaterPayment::Accepted << "3012"
                                                   << "2988";
        QTest::addRow("odd: exponent") << "6000"
                                       << "3000"
                                       << "1e3" << LaterPayment::Accepted << "4000"
                                       << "2000";
        // Were it applied, -5 would take money back out of the received sum; the row keeps its
        // 3000 and 3000.
        QTest::addRow("odd: negative") << "6000"
                                       << "3000"
                                       << "-5" << LaterPayment::Negative << "3000"
                                       << "3000";
        // A stored row may have no received amount. It counts as 0, so the first 100 leaves 400 -
        // 100 = 300.
        QTest::addRow("received empty in the row") << "400"
                                                   << ""
                                                   << "100" << LaterPayment::Accepted << "100"
                                                   << "300";
    }
    void laterPayment()
    {
        QFETCH(QString, charge);
        QFETCH(QString, received);
        QFETCH(QString, paying);
        QFETCH(LaterPayment::Outcome, outcome);
        QFETCH(QString, newReceived);
        QFETCH(QString, newBalance);
        const LaterPayment p = billing::applyLaterPayment(charge, received, paying);
        // The figures are compared for refused outcomes too, because they must then equal the
        // stored ones.
        QCOMPARE(p.outcome, outcome);
        QCOMPARE(p.received, newReceived);
        QCOMPARE(p.balance, newBalance);
        // The result depends on the stored figures alone: applying it again
        // gives the same figures, never a second reduction.
        const LaterPayment again = billing::applyLaterPayment(charge, received, paying);
        QCOMPARE(again.received, p.received);
        QCOMPARE(again.balance, p.balance);
        // Every accepted payment keeps Balance = Charge - Received.
        if (p.outcome == LaterPayment::Accepted)
            QCOMPARE(p.balance, billing::balanceOf(charge, p.received));
    }

    void totals_data()
    {
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QString>("total");
        // An empty list adds up to the text 0, not to an empty string.
        QTest::addRow("none") << QStringList{} << "0";
        QTest::addRow("three charges") << QStringList{"1000", "6000", "200"} << "7200";
        QTest::addRow("bed charges") << QStringList{"0", "1500", "750"} << "2250";
        QTest::addRow("empty entry counts 0") << QStringList{"", "300"} << "300";
        // Text that does not begin with a number adds nothing and does not spoil the rest of the
        // sum.
        QTest::addRow("entry without a number counts 0") << QStringList{"--", "abc", "5"} << "5";
        QTest::addRow("fractions") << QStringList{"1250.5", "0.25"} << "1250.75";
        // The entries read as 12, 0, 1000 and -5, which gives 1007. Negative entries are
        // subtracted rather than skipped.
        QTest::addRow("odd texts") << QStringList{" 12abc", "", "1e3", "-5"} << "1007";
    }
    void totals()
    {
        QFETCH(QStringList, entries);
        QFETCH(QString, total);
        QCOMPARE(data::sumAmounts(entries), total);
    }

    void settlement_data()
    {
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("received");
        QTest::addColumn<Settlement>("outcome");
        // Unlike a first payment, a settlement allows no part payment: one less and one more than
        // the total are both refused, each with its own outcome.
        QTest::addRow("exact") << "2250"
                               << "2250" << Settlement::Exact;
        QTest::addRow("one less") << "2250"
                                  << "2249" << Settlement::TooLittle;
        QTest::addRow("one more") << "2250"
                                  << "2251" << Settlement::TooMuch;
        // Empty counts as 0, so a total of 0 is settled by typing nothing.
        QTest::addRow("nothing against nothing") << "0"
                                                 << "" << Settlement::Exact;
        QTest::addRow("empty received") << "100"
                                        << "" << Settlement::TooLittle;
        QTest::addRow("fraction exact") << "1250.5"
                                        << "1250.5" << Settlement::Exact;
        QTest::addRow("odd: letters") << "12"
                                      << " 12abc" << Settlement::Exact;
        // The comparison is by value and not by text, so 1e3 settles 1000.
        QTest::addRow("odd: exponent") << "1000"
                                       << "1e3" << Settlement::Exact;
        // There is no separate outcome for a negative amount here; -5 is simply less than 0.
        QTest::addRow("odd: negative") << "0"
                                       << "-5" << Settlement::TooLittle;
    }
    void settlement()
    {
        QFETCH(QString, total);
        QFETCH(QString, received);
        QFETCH(Settlement, outcome);
        QCOMPARE(billing::checkSettlement(total, received), outcome);
    }
};

// The rules work on text alone, so the tests run without a graphical application.
QTEST_GUILESS_MAIN(PaymentsTest)
#include "tst_payments.moc"
