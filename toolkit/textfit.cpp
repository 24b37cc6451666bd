/*
 * Breaks text into lines with Qt's text layout and shortens what does not fit. fitLines lays out
 * one paragraph at a time and notes where each line starts in the text, so that on overflow the
 * rest can be taken from the last line's start and elided. A box of one line goes to fitLine,
 * which turns line breaks into blanks and elides directly.
 */
#include "toolkit/textfit.h"

#include <QFont>
#include <QFontMetricsF>
#include <QTextLayout>
#include <QTextOption>

namespace wardlyn::shell {

namespace {

QFontMetricsF metricsOf(const QFont &font, QPaintDevice *device)
{
    return device ? QFontMetricsF(font, device) : QFontMetricsF(font);
}

// One line of text: line breaks stand as blanks.
QString flat(const QString &text)
{
    QString out = text;
    // The pair is replaced first, so that it gives one blank; taken singly, its two characters
    // would give two.
    out.replace(QLatin1String("\r\n"), QLatin1String(" "));
    out.replace(QLatin1Char('\n'), QLatin1Char(' '));
    out.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return out;
}

} // namespace

QString fitLine(const QString &text, const QFont &font, double width, QPaintDevice *device)
{
    QString line = flat(text);
    const QFontMetricsF metrics = metricsOf(font, device);
    if (metrics.horizontalAdvance(line) <= width)
        return line;
    return metrics.elidedText(line, Qt::ElideRight, width);
}

QStringList fitLines(const QString &text, const QFont &font, double width, int maxLines,
                     QPaintDevice *device)
{
    if (text.isEmpty() || maxLines < 1)
        return {};
    if (maxLines == 1)
        return {fitLine(text, font, width, device)};
    // Each paragraph laid out on its own; where each line starts in the text.
    QStringList lines;
    QList<qsizetype> starts;
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    qsizetype offset = 0;
    QString joined = text;
    // Every break becomes one character, which the "+ 1" per paragraph below counts on: in
    // "ab\r\ncd" the second paragraph starts at 3.
    joined.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    joined.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QStringList paragraphs = joined.split(QLatin1Char('\n'));
    for (const QString &paragraph : paragraphs) {
        if (paragraph.isEmpty()) {
            lines << QString();
            starts << offset;
        } else {
            QTextLayout layout(paragraph, font, device);
            layout.setTextOption(option);
            layout.beginLayout();
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                // The width decides how much text the line takes, so it is set before the line's
                // length is read.
                line.setLineWidth(width);
                lines << paragraph.mid(line.textStart(), line.textLength());
                starts << offset + line.textStart();
            }
            layout.endLayout();
        }
        offset += paragraph.size() + 1;
        // One line too many is enough to know that the text overflows; at exactly maxLines a
        // further paragraph may still follow.
        if (lines.size() > maxLines)
            break;
    }
    for (QString &line : lines) {
        // Only line ends are trimmed, so the offsets in starts stay right.
        while (line.endsWith(QLatin1Char(' ')))
            line.chop(1);
    }
    if (lines.size() <= maxLines)
        return lines;
    // The last line holds the rest of the text, as much as fits, with "…".
    lines.resize(maxLines);
    const QString rest = flat(joined.mid(starts[maxLines - 1]));
    const QFontMetricsF metrics = metricsOf(font, device);
    // Lines of their own that fit on one together stand there whole.
    lines.back() = metrics.elidedText(rest, Qt::ElideRight, width);
    return lines;
}

} // namespace wardlyn::shell
