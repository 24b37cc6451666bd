#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

class QIODevice;

namespace wardlyn::shell {

// Rows as a CSV file of RFC 4180: fields separated by commas, records ended
// by CR LF, text in UTF-8 (no byte-order mark). A field is quoted when it
// holds a comma, a quote, a line break, or a blank at either end (some
// readers trim unquoted blanks); quotes inside are doubled. Everything else
// stands as it is, so a file read back gives the texts written.
namespace csv {

QByteArray field(const QString &text);
// One record with its CR LF.
QByteArray record(const QStringList &fields);

} // namespace csv

// Writes records to a device. A write that fails is kept: ok() turns false
// and stays so.
class CsvWriter
{
public:
    explicit CsvWriter(QIODevice &device) : m_device(device) {}
    void write(const QStringList &fields);
    bool ok() const { return m_ok; }

private:
    QIODevice &m_device;
    bool m_ok = true;
};

// Cells as spreadsheets paste them: cells separated by tabs, rows by line
// breaks, no break after the last row. A cell with a tab, a line break or
// a leading quote is quoted as in CSV, which spreadsheets read back whole.
QString tabSeparated(const QList<QStringList> &rows);

} // namespace wardlyn::shell
