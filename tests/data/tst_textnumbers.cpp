// Reading amounts, ages and day counts from text, and writing them back.
#include "data/textnumbers.h"

#include <QLocale>
#include <QTest>

using namespace wardlyn::data;

// The slots for numbers bear the names of the functions they test. The date tests change the
// program's default locale and put it back at their end.
class TextNumbersTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The number is read from the front as far as it goes and the rest is ignored; text with no
    // number in front gives 0. Blanks are skipped even between digits, so "1 2 3" is 123.
    void numericValue_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::addRow("empty") << "" << 0.0;
        QTest::addRow("plain") << "2500" << 2500.0;
        QTest::addRow("fraction") << "1250.5" << 1250.5;
        QTest::addRow("leading blanks") << "   42" << 42.0;
        QTest::addRow("blanks inside") << "1 2 3" << 123.0;
        QTest::addRow("trailing text") << "15 years" << 15.0;
        QTest::addRow("text first") << "abc12" << 0.0;
        QTest::addRow("negative") << "-7.25" << -7.25;
        QTest::addRow("plus sign") << "+3" << 3.0;
        QTest::addRow("point first") << ".5" << 0.5;
        QTest::addRow("lone point") << "." << 0.0;
        QTest::addRow("lone sign") << "-" << 0.0;
        QTest::addRow("exponent") << "1e3" << 1000.0;
        // An exponent counts only when a digit follows the e; otherwise the number ends before it,
        // at 12.
        QTest::addRow("exponent without digits") << "12e" << 12.0;
        QTest::addRow("two points") << "1.2.3" << 1.2;
        // A comma ends the number here, while isNumeric() accepts commas between groups of digits.
        // A text can therefore be numeric there and still read as its first group here.
        QTest::addRow("thousands separator stops") << "1,500" << 1.0;
        QTest::addRow("double dash") << "--" << 0.0;
        // The value is too large for a double; the answer is 0, not infinity.
        QTest::addRow("huge exponent") << "1e999" << 0.0;
    }
    void numericValue()
    {
        QFETCH(QString, text);
        QFETCH(double, value);
        // The full name is needed: inside the class the slot hides the function of the same name.
        // QCOMPARE allows doubles a tiny relative difference, but an expected 0 matches zero
        // alone.
        QCOMPARE(wardlyn::data::numericValue(text), value);
    }

    // Here the whole text must be a number, with blanks allowed only around it. So "42 Baker
    // Street" is refused, though it starts with digits that numericValue() would read.
    void isNumeric_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("numeric");
        QTest::addRow("empty") << "" << false;
        QTest::addRow("blanks only") << "   " << false;
        QTest::addRow("digits") << "12" << true;
        QTest::addRow("blanks around") << "  42 " << true;
        QTest::addRow("signed fraction") << "-3.5" << true;
        QTest::addRow("thousands") << "1,234,567" << true;
        QTest::addRow("exponent") << "2.5E-3" << true;
        QTest::addRow("bare exponent") << "2e" << false;
        QTest::addRow("street") << "42 Baker Street" << false;
        QTest::addRow("name") << "O'Brien" << false;
        QTest::addRow("blank inside") << "1 2" << false;
        // A comma must have digits on both sides.
        QTest::addRow("trailing comma") << "12," << false;
        QTest::addRow("leading comma") << ",12" << false;
        QTest::addRow("point only") << "." << false;
        QTest::addRow("fraction only") << ".75" << true;
    }
    void isNumeric()
    {
        QFETCH(QString, text);
        QFETCH(bool, numeric);
        QCOMPARE(wardlyn::data::isNumeric(text), numeric);
    }

    void formatAmount_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::addRow("whole") << 2500.0 << "2500";
        QTest::addRow("half") << 1250.5 << "1250.5";
        QTest::addRow("zero") << 0.0 << "0";
        // Minus zero equals zero but usually prints with its sign, so "-0" has to be prevented.
        QTest::addRow("negative zero") << -0.0 << "0";
        QTest::addRow("negative") << -3.0 << "-3";
        // The sum is 0.30000000000000004 as a double; the text must be rounded to fewer digits to
        // give "0.3".
        QTest::addRow("binary noise") << 0.1 + 0.2 << "0.3";
        // Eight digits are more than the six a general number format keeps by default, which would
        // give 1.23457e+07.
        QTest::addRow("large") << 12345678.0 << "12345678";
        QTest::addRow("product") << 350.0 * 3 << "1050";
    }
    void formatAmount()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(wardlyn::data::formatAmount(value), text);
    }

    // Under the desk's own locale, set as the program's default.
    void datesAreShownInTheShortFormWithFourDigitYears_data()
    {
        // Each row shows the same day, 5 December 2026. Read with day and month swapped it would
        // be 12 May, also a real date, so a mix-up shows as a wrong result and not as a refusal.
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("format");
        QTest::addRow("en_US") << "en_US"
                               << "12/5/2026"
                               << "M/d/yyyy";
        QTest::addRow("de_DE") << "de_DE"
                               << "05.12.2026"
                               << "dd.MM.yyyy";
        QTest::addRow("en_GB") << "en_GB"
                               << "05/12/2026"
                               << "dd/MM/yyyy";
        QTest::addRow("ja_JP") << "ja_JP"
                               << "2026/12/05"
                               << "yyyy/MM/dd";
    }
    void datesAreShownInTheShortFormWithFourDigitYears()
    {
        QFETCH(QString, locale);
        QFETCH(QString, shown);
        QFETCH(QString, format);
        // A default-constructed QLocale holds the current default. It is kept to be set back on
        // the last line, since the default applies to the whole process.
        const QLocale before;
        QLocale::setDefault(QLocale(locale));
        QCOMPARE(shortDateFormat(), format);
        QCOMPARE(shownDate(QStringLiteral("2026-12-05")), shown);
        QCOMPARE(storedDateOf(shown), QStringLiteral("2026-12-05"));
        QCOMPARE(storedDateOf(QStringLiteral(" ") + shown + QStringLiteral(" ")),
                 QStringLiteral("2026-12-05"));
        // yyyy-MM-dd is taken in any locale.
        QCOMPARE(storedDateOf(QStringLiteral("2026-12-05")), QStringLiteral("2026-12-05"));
        // Today's date cannot be written into a test, so its two forms are checked against each
        // other.
        QCOMPARE(todayShown(), shownDate(todayStored()));
        QLocale::setDefault(before);
    }

    // Text that is not a complete date in the locale's form comes back unchanged from both
    // directions, so what was typed is not lost or turned into another day.
    void textThatIsNoFullDateIsKeptAsTyped_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        QTest::addRow("en_US two-digit year") << "en_US"
                                              << "12/5/26";
        QTest::addRow("de_DE two-digit year") << "de_DE"
                                              << "05.12.26";
        QTest::addRow("en_GB two-digit year") << "en_GB"
                                              << "05/12/26";
        // The form is right but February has no 30th day, so the calendar is checked as well as
        // the pattern.
        QTest::addRow("en_US no such day") << "en_US"
                                           << "2/30/2026";
        // The German form needs points between its parts, so slashes are not taken as a date.
        QTest::addRow("de_DE the US form") << "de_DE"
                                           << "12/5/2026";
        QTest::addRow("word") << "en_US"
                              << "yesterday";
        QTest::addRow("empty") << "en_US"
                               << "";
        QTest::addRow("year too long") << "en_US"
                                       << "12/5/20266";
        QTest::addRow("iso with more") << "en_US"
                                       << "2026-12-05 am";
        QTest::addRow("iso with slashes") << "de_DE"
                                          << "2026/12/05";
        // The ISO form needs two digits for the month.
        QTest::addRow("iso with a short month") << "en_US"
                                                << "2026-1-05";
    }
    void textThatIsNoFullDateIsKeptAsTyped()
    {
        QFETCH(QString, locale);
        QFETCH(QString, text);
        const QLocale before;
        QLocale::setDefault(QLocale(locale));
        QCOMPARE(storedDateOf(text), text);
        QCOMPARE(shownDate(text), text);
        QLocale::setDefault(before);
    }

    void storedDatesAreIso()
    {
        QCOMPARE(storedDate(QDate(2026, 12, 22)), QStringLiteral("2026-12-22"));
        // The year is padded to four digits, so stored dates sort as text in the order of their
        // days.
        QCOMPARE(storedDate(QDate(987, 1, 2)), QStringLiteral("0987-01-02"));
        QCOMPARE(todayStored(), storedDate(QDate::currentDate()));
    }
};

// QLocale belongs to Qt Core, so these tests need no GUI application either.
QTEST_GUILESS_MAIN(TextNumbersTest)
#include "tst_textnumbers.moc"
