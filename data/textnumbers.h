#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

namespace wardlyn::data {

// The leading decimal number of a text, blanks ignored ("12 5kg" reads 125,
// " 3.5" reads 3.5); 0 when the text does not begin with a number.
double numericValue(const QString &text);

// True when the whole text, blanks at either end aside, is a number: an
// optional sign, digits with optional thousands separators, an optional
// decimal point and fraction, an optional exponent. An empty text is not.
bool isNumeric(const QString &text);

// An amount as plain decimal text: no leading blank, no trailing zeros
// (2500, 1250.5, -3).
QString formatAmount(double value);

// The sum of the numeric readings of texts, as plain decimal text ("0" for
// none): the totals of bills.
QString sumAmounts(const QStringList &texts);

// Dates are stored as yyyy-MM-dd and shown in the system's short date form.
QString storedDate(const QDate &date);
QString shownDate(const QString &stored);
QString todayStored();
QString todayShown();

} // namespace wardlyn::data
