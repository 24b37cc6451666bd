#pragma once

#include <QString>
#include <QStringList>

// The money rules of the billing screens, on amounts held as text: each text
// is read by data::numericValue and every result is written back by
// data::formatAmount. No widgets here.
namespace wardlyn::billing {

// A charge above this needs at least half of it paid when the test is recorded.
inline constexpr double kMinimumPaymentAbove = 5000;

// The most digits a typed amount takes: amounts, their sums and their
// differences stay exact in the arithmetic, and a longer text would not
// read as the number it shows.
inline constexpr int kAmountDigits = 12;

// What the patient pays when a test is recorded, against its charge.
enum class FirstPayment {
    Accepted,
    BelowHalf,      // charge above 5000, less than half of it received
    MoreThanCharge, // more received than charged
    Negative        // the received text reads below 0 (only a paste gets there)
};
FirstPayment checkFirstPayment(const QString &charge, const QString &received);
// The message telling the operator why a received amount is refused; empty
// for an accepted one.
QString refusalOf(FirstPayment outcome);

// The balance of a test row: charge minus received.
QString balanceOf(const QString &charge, const QString &received);

// A later payment against a stored row. The figures come from what the row
// holds, so applying the same amount twice gives the same result, never a
// second reduction.
struct LaterPayment
{
    enum Outcome {
        Nothing,         // no amount typed
        Accepted,        // received and balance hold the new figures
        MoreThanBalance, // the amount exceeds what is owed
        Negative         // the amount reads below 0
    };
    Outcome outcome = Nothing;
    QString received; // stored received plus the amount
    QString balance;  // charge minus the new received amount
};
LaterPayment applyLaterPayment(const QString &charge, const QString &received,
                               const QString &paying);

// After the patient's treatment bill is settled (it paid every balance so
// far, and there is no second one): a new test is recorded only when it
// leaves nothing to pay, and a stored test takes no later payment.
QString settledNewTestMessage();
QString settledPaymentMessage();

// Why a test row may not be written as it stands: its balance is not its
// charge less what was received, or the bill is settled and the row is a
// later payment or a new test left unpaid. Empty when it may.
QString testRowRefusal(const QString &charge, const QString &received, const QString &balance,
                       bool adding, bool billSettled);

// The discharge bill is paid exactly.
enum class Settlement { Exact, TooLittle, TooMuch };
Settlement checkSettlement(const QString &total, const QString &received);

} // namespace wardlyn::billing
