// A text laid into a box of a few lines, as slips and report pages show long
// names and addresses: wrapped between words, and where it needs more lines
// than the box has, its last line ends with "…" at a whole letter.
#include "toolkit/textfit.h"

#include <QApplication>
#include <QFont>
#include <QFontMetricsF>
#include <QTest>

using namespace wardlyn;

namespace {
const QChar kEllipsis(0x2026);
}

class TextFitTest : public QObject
{
    Q_OBJECT

    QFont font;
    // The width of n letters 'M', a box for a known amount of text.
    double width(int letters) const
    {
        return QFontMetricsF(font).horizontalAdvance(QString(letters, QLatin1Char('M')));
    }

private Q_SLOTS:
    void initTestCase() { font = QApplication::font(); }

    void linesOfABox_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("letters"); // the box's width in 'M's
        QTest::addColumn<int>("lines");
        QTest::addColumn<QStringList>("expected"); // "…" at the end: cut there
        QTest::addRow("empty") << "" << 10 << 3 << QStringList();
        QTest::addRow("fits on one") << "Asha Rao" << 20 << 3 << QStringList{"Asha Rao"};
        QTest::addRow("its own lines")
            << "12 Mill Lane\nTarrowby" << 20 << 3 << QStringList{"12 Mill Lane", "Tarrowby"};
        QTest::addRow("too many lines, the rest on the last")
            << "A\nB\nC\nD" << 20 << 3 << QStringList{"A", "B", "C D"};
    }
    void linesOfABox()
    {
        QFETCH(QString, text);
        QFETCH(int, letters);
        QFETCH(int, lines);
        QFETCH(QStringList, expected);
        QCOMPARE(shell::fitLines(text, font, width(letters), lines), expected);
    }

    // Wrapped between words; every line within the box; the last one ends
    // with "…" only when text is left over, after a whole letter.
    void longTextWrapsThenEnds_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("lines");
        QTest::addColumn<bool>("cut");
        const QString address = QStringLiteral("Flat 9 Rosewood Court Apartments 112 Upper Mill "
                                               "Lane East Ward Old Town District Tarrowby");
        QTest::addRow("room enough") << address << 12 << false;
        QTest::addRow("three lines") << address << 3 << true;
        QTest::addRow("one line") << address << 1 << true;
        QTest::addRow("a word longer than the box")
            << QStringLiteral("Montgomeryfitzwilliamworthingtonsmythe") << 2 << true;
        QTest::addRow("non-Latin") << QString::fromUtf8("Рабиндранат Тагор Шантиникетан Бенгалия "
                                                        "Калькутта Индия")
                                   << 2 << true;
    }
    void longTextWrapsThenEnds()
    {
        QFETCH(QString, text);
        QFETCH(int, lines);
        QFETCH(bool, cut);
        const double box = width(12);
        const QStringList out = shell::fitLines(text, font, box, lines);
        QVERIFY(out.size() <= lines);
        const QFontMetricsF metrics(font);
        for (const QString &line : out)
            QVERIFY2(metrics.horizontalAdvance(line) <= box, qPrintable(line));
        QCOMPARE(out.last().endsWith(kEllipsis), cut);
        // What is shown is the text from its start, blanks aside.
        QString shown = out.join(QLatin1Char(' '));
        if (cut)
            shown.chop(1);
        QVERIFY2(text.simplified().startsWith(shown.simplified()) ||
                     QString(text)
                         .remove(QLatin1Char(' '))
                         .startsWith(QString(shown).remove(QLatin1Char(' '))),
                 qPrintable(shown));
        if (!cut)
            QCOMPARE(QString(shown).remove(QLatin1Char(' ')),
                     QString(text).remove(QLatin1Char(' ')));
        // Between words where there are any: no line but the last ends
        // inside a word of the text.
        if (text.contains(QLatin1Char(' '))) {
            for (qsizetype i = 0; i + 1 < out.size(); ++i)
                QVERIFY2(text.contains(out[i] + QLatin1Char(' ')), qPrintable(out[i]));
        }
    }

    void oneLine()
    {
        QCOMPARE(shell::fitLine(QStringLiteral("Asha"), font, width(10)), QStringLiteral("Asha"));
        const QString cut = shell::fitLine(QString(40, QLatin1Char('x')), font, width(10));
        QVERIFY(cut.endsWith(kEllipsis));
        QVERIFY(QFontMetricsF(font).horizontalAdvance(cut) <= width(10));
        // Line breaks stand as blanks on one line.
        QCOMPARE(shell::fitLine(QStringLiteral("a\nb"), font, width(10)), QStringLiteral("a b"));
    }
};

QTEST_MAIN(TextFitTest)
#include "tst_textfit.moc"
