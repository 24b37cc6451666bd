/*
 * Decides which payments are acceptable for a test or a discharge bill and works out the figures
 * that follow, touching neither screen nor store. Amounts come in as text, are compared as
 * numbers, and balances go back as text. Checks return an outcome for the caller to act on, while
 * refusals are texts in which empty means allowed.
 */
#include "billing/payments.h"

#include "data/textnumbers.h"

namespace wardlyn::billing {

using data::formatAmount;
using data::numericValue;

FirstPayment checkFirstPayment(const QString &charge, const QString &received)
{
    const double c = numericValue(charge);
    const double r = numericValue(received);
    if (r < 0)
        return FirstPayment::Negative;
    // With a charge of 6000, 2999 is refused and 3000 passes; a charge of exactly 5000 may start
    // with nothing paid.
    if (c > kMinimumPaymentAbove && r < c * 0.5)
        return FirstPayment::BelowHalf;
    if (r > c)
        return FirstPayment::MoreThanCharge;
    return FirstPayment::Accepted;
}

QString balanceOf(const QString &charge, const QString &received)
{
    return formatAmount(numericValue(charge) - numericValue(received));
}

LaterPayment applyLaterPayment(const QString &charge, const QString &received,
                               const QString &paying)
{
    LaterPayment result;
    // Filled in before any check, so each early return still carries the stored figures for the
    // panel to show.
    result.received = formatAmount(numericValue(received));
    result.balance = balanceOf(charge, received);
    if (paying.trimmed().isEmpty())
        return result;
    const double p = numericValue(paying);
    if (p < 0) {
        result.outcome = LaterPayment::Negative;
        return result;
    }
    // With a charge of 800 and 300 received, paying 600 exceeds the 500 owed and is refused;
    // paying 500 gives 800 received and a balance of 0.
    if (p > numericValue(charge) - numericValue(received)) {
        result.outcome = LaterPayment::MoreThanBalance;
        return result;
    }
    const QString paid = formatAmount(numericValue(received) + p);
    result.outcome = LaterPayment::Accepted;
    result.received = paid;
    result.balance = balanceOf(charge, paid);
    return result;
}

Settlement checkSettlement(const QString &total, const QString &received)
{
    const double t = numericValue(total);
    const double r = numericValue(received);
    if (t > r)
        return Settlement::TooLittle;
    if (t < r)
        return Settlement::TooMuch;
    return Settlement::Exact;
}

QString refusalOf(FirstPayment outcome)
{
    switch (outcome) {
    case FirstPayment::BelowHalf:
        return QStringLiteral("Please pay at least 50% of charge.");
    case FirstPayment::MoreThanCharge:
        return QStringLiteral("Amount more than charge is not acceptable");
    case FirstPayment::Negative:
        return QStringLiteral("Please type the amount in digits.");
    case FirstPayment::Accepted:
        break;
    }
    return {};
}

QString settledNewTestMessage()
{
    return QStringLiteral("This patient's treatment bill is already settled: a test for him is "
                          "recorded only when it is paid in full.");
}

QString settledPaymentMessage()
{
    return QStringLiteral("This patient's treatment bill is already settled: the balance of "
                          "this test was paid with it.");
}

QString testRowRefusal(const QString &charge, const QString &received, const QString &balance,
                       bool adding, bool billSettled)
{
    if (data::numericValue(balance) != data::numericValue(balanceOf(charge, received)))
        return QStringLiteral("The balance of a test must be its charge less what was received.");
    if (!billSettled)
        return {};
    if (!adding)
        return settledPaymentMessage();
    // On a settled bill, a new test charged 200 passes with 200 received and is refused with 150.
    return data::numericValue(balance) == 0 ? QString() : settledNewTestMessage();
}

} // namespace wardlyn::billing
