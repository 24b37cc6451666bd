/*
 * Reads numbers and dates from text and writes them back in one fixed form. Amounts are read
 * leniently, with 0 for what can't be read, added as doubles and written without needless zeros; a
 * separate test tells whether a whole text is a number. Dates are stored as yyyy-MM-dd and shown
 * in the default locale's short form with a four-digit year. Text that isn't recognized as a date
 * passes through both date conversions unchanged, so nothing typed is lost.
 */
#include "data/textnumbers.h"

#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace wardlyn::data {

namespace {

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') ||
           c == QLatin1Char('\r');
}

bool isDigit(QChar c)
{
    // ASCII digits only; QChar::isDigit() would also take the digits of other scripts.
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

} // namespace

double numericValue(const QString &text)
{
    // Blanks anywhere are skipped, as the reading has always done.
    QString s;
    s.reserve(text.size());
    for (QChar c : text) {
        if (!isBlank(c))
            s += c;
    }
    int i = 0;
    const int n = int(s.size());
    QString number;
    if (i < n && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-')))
        number += s[i++];
    // Set by a digit on either side of the point, so "5." and ".5" are numbers while "-" and "."
    // give 0.
    bool digits = false;
    while (i < n && isDigit(s[i])) {
        number += s[i++];
        digits = true;
    }
    if (i < n && s[i] == QLatin1Char('.')) {
        number += s[i++];
        while (i < n && isDigit(s[i])) {
            number += s[i++];
            digits = true;
        }
    }
    if (!digits)
        return 0;
    if (i < n && (s[i] == QLatin1Char('e') || s[i] == QLatin1Char('E'))) {
        int j = i + 1;
        // The exponent is gathered apart and added only once it has a digit: "2e3" gives 2000, but
        // "3e+" gives 3 instead of failing to convert. Whatever follows the number is ignored, so
        // "12 kg" gives 12.
        QString exponent = QStringLiteral("e");
        if (j < n && (s[j] == QLatin1Char('+') || s[j] == QLatin1Char('-')))
            exponent += s[j++];
        bool expDigits = false;
        while (j < n && isDigit(s[j])) {
            exponent += s[j++];
            expDigits = true;
        }
        if (expDigits)
            number += exponent;
    }
    bool ok = false;
    const double v = number.toDouble(&ok);
    // A number too large for a double, such as "1e999", counts as 0, so it can't turn a sum into
    // infinity.
    if (!ok || !std::isfinite(v))
        return 0;
    return v;
}

bool isNumeric(const QString &text)
{
    const QString s = text.trimmed();
    const int n = int(s.size());
    int i = 0;
    if (i < n && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-')))
        ++i;
    bool digits = false;
    // Integer part: digits, with thousands separators between digit groups.
    while (i < n) {
        // A comma counts only between two digits, and the size of the groups isn't checked:
        // "1,234" and "1,2,3" pass, "5," and ",5" don't.
        if (isDigit(s[i])) {
            digits = true;
            ++i;
        } else if (s[i] == QLatin1Char(',') && digits && i + 1 < n && isDigit(s[i + 1])) {
            ++i;
        } else {
            break;
        }
    }
    if (i < n && s[i] == QLatin1Char('.')) {
        ++i;
        while (i < n && isDigit(s[i])) {
            digits = true;
            ++i;
        }
    }
    if (!digits)
        return false;
    if (i < n && (s[i] == QLatin1Char('e') || s[i] == QLatin1Char('E'))) {
        ++i;
        if (i < n && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-')))
            ++i;
        bool expDigits = false;
        while (i < n && isDigit(s[i])) {
            expDigits = true;
            ++i;
        }
        if (!expDigits)
            return false;
    }
    // Text left over makes it no number, so "12 kg" fails here.
    return i == n;
}

QString formatAmount(double value)
{
    if (!std::isfinite(value))
        return QStringLiteral("0");
    // Nine decimals hide the rounding noise of doubles: 0.1 + 0.2 becomes "0.300000000", then
    // "0.3".
    QString s = QString::number(value, 'f', 9);
    if (s.contains(QLatin1Char('.'))) {
        // The point ends this loop, so zeros before it stay: "100.000000000" becomes "100." and
        // then "100".
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
        if (s.endsWith(QLatin1Char('.')))
            s.chop(1);
    }
    // A tiny negative value such as -0.0000000001 rounds to zero but keeps its sign.
    if (s == QLatin1String("-0"))
        s = QStringLiteral("0");
    return s;
}

QString sumAmounts(const QStringList &texts)
{
    double total = 0;
    // Rounding happens once, on the total; an empty list gives "0".
    for (const QString &t : texts)
        total += numericValue(t);
    return formatAmount(total);
}

QString storedDate(const QDate &date)
{
    return date.toString(Qt::ISODate);
}

namespace {

// The short date form with its year in four digits; `loose` also takes a
// day or month of one digit where the form has two ("5.1.2027").
QString dateForm(bool loose)
{
    const QString format = QLocale().dateFormat(QLocale::ShortFormat);
    QString out;
    bool quoted = false;
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format.at(i);
        if (c == QLatin1Char('\'')) {
            // Quoted text in the format is literal and is copied as it is, so a "y" inside it
            // isn't widened.
            quoted = !quoted;
            out += c;
            ++i;
            continue;
        }
        qsizetype n = 1;
        while (i + n < format.size() && format.at(i + n) == c)
            ++n;
        // Works on whole runs of a letter: "dd.MM.yy" becomes "dd.MM.yyyy", or "d.M.yyyy" when
        // loose.
        if (!quoted && c == QLatin1Char('y'))
            out += QString(std::max<qsizetype>(n, 4), c);
        else if (!quoted && loose && n == 2 && (c == QLatin1Char('d') || c == QLatin1Char('M')))
            out += c;
        else
            out += format.mid(i, n);
        i += n;
    }
    return out;
}

} // namespace

QString shortDateFormat()
{
    return dateForm(false);
}

namespace {

// A date in yyyy-MM-dd and nothing else (Qt::ISODate also takes other
// separators and text after the day).
QDate isoDate(const QString &text)
{
    return QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
}

} // namespace

QString shownDate(const QString &stored)
{
    const QDate d = isoDate(stored);
    if (!d.isValid())
        return stored;
    return QLocale().toString(d, shortDateFormat());
}

namespace {

// Whether the text names the date's year in four digits of its own.
bool hasFourDigitYear(const QString &text, const QDate &date)
{
    // The digits must stand alone: "12027" holds no such run.
    static const QRegularExpression run(QStringLiteral("(?<![0-9])[0-9]{4}(?![0-9])"));
    for (auto it = run.globalMatch(text); it.hasNext();) {
        if (it.next().captured().toInt() == date.year())
            return true;
    }
    return false;
}

} // namespace

QString storedDateOf(const QString &shown)
{
    const QString text = shown.trimmed();
    // The stored form is tried first, then the shown form, then the loose one; each is tried only
    // if those before it failed.
    QDate d = isoDate(text);
    if (!d.isValid())
        d = QLocale().toDate(text, shortDateFormat());
    if (!d.isValid())
        d = QLocale().toDate(text, dateForm(true));
    // The year must be written out, so a reading of "27" as the year 27 is refused. The text then
    // goes back untrimmed, just as it came.
    if (!d.isValid() || !hasFourDigitYear(text, d))
        return shown;
    return storedDate(d);
}

QString todayStored()
{
    return storedDate(QDate::currentDate());
}

QString todayShown()
{
    return shownDate(todayStored());
}

} // namespace wardlyn::data
