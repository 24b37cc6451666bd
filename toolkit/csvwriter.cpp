/*
 * Turns lists of texts into CSV records or tab-separated text. For CSV, field() decides whether a
 * text needs quotes, record() joins the fields and ends the line, and CsvWriter sends each record
 * to its device until a write falls short. Both formats share quoted() for wrapping a text and
 * doubling its quotes.
 */
#include "toolkit/csvwriter.h"

#include <QIODevice>

namespace wardlyn::shell {

namespace {

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

QString quoted(const QString &text)
{
    QString out;
    out.reserve(text.size() + 2);
    out += QLatin1Char('"');
    for (const QChar c : text) {
        if (c == QLatin1Char('"'))
            out += QLatin1Char('"');
        out += c;
    }
    out += QLatin1Char('"');
    return out;
}

} // namespace

QByteArray csv::field(const QString &text)
{
    // front() and back() need a non-empty text, so emptiness is tested first; an empty field is
    // written as nothing between its commas.
    bool quote = !text.isEmpty() && (isBlank(text.front()) || isBlank(text.back()));
    for (qsizetype i = 0; !quote && i < text.size(); ++i) {
        const QChar c = text[i];
        quote = c == QLatin1Char(',') || c == QLatin1Char('"') || c == QLatin1Char('\r') ||
                c == QLatin1Char('\n');
    }
    return (quote ? quoted(text) : text).toUtf8();
}

QByteArray csv::record(const QStringList &fields)
{
    QByteArray out;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            out += ',';
        out += field(fields[i]);
    }
    out += "\r\n";
    return out;
}

void CsvWriter::write(const QStringList &fields)
{
    if (!m_ok)
        return;
    const QByteArray line = csv::record(fields);
    // A short write counts as a failure as well, and after it no further record is sent.
    m_ok = m_device.write(line) == line.size();
}

QString tabSeparated(const QList<QStringList> &rows)
{
    QString out;
    for (qsizetype r = 0; r < rows.size(); ++r) {
        if (r > 0)
            out += QLatin1Char('\n');
        const QStringList &cells = rows[r];
        for (qsizetype c = 0; c < cells.size(); ++c) {
            if (c > 0)
                out += QLatin1Char('\t');
            const QString &cell = cells[c];
            // A quote further in needs nothing: 5" stays 5", while "A" becomes """A""".
            const bool quote =
                cell.contains(QLatin1Char('\t')) || cell.contains(QLatin1Char('\n')) ||
                cell.contains(QLatin1Char('\r')) || cell.startsWith(QLatin1Char('"'));
            out += quote ? quoted(cell) : cell;
        }
    }
    return out;
}

} // namespace wardlyn::shell
