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

// Dates are stored as yyyy-MM-dd and shown in the system's short date form
// (the default QLocale's), always with a year of four digits.
QString storedDate(const QDate &date);
// The short date form with its year widened to four digits ("M/d/yy" reads
// "M/d/yyyy").
QString shortDateFormat();
// A stored date in the short date form; any other text as it is.
QString shownDate(const QString &stored);
// What a text typed or shown as a date is stored as: a date in the short
// date form or in yyyy-MM-dd becomes yyyy-MM-dd. Any other text is kept as
// typed, and so is a date with a two-digit year: no century is guessed.
QString storedDateOf(const QString &shown);
QString todayStored();
QString todayShown();

} // namespace wardlyn::data
