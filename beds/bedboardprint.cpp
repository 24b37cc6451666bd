/*
 * Turns the bed board into one HTML string and renders that string through QTextDocument, onto a
 * printer or into a PDF file. bedBoardDocument takes the ward counts and loose ends from the board
 * model but the bed list from the rows it is handed, so a filter narrows the list and leaves the
 * counts as they are. The finished string then goes to printBedBoard or saveBedBoardPdf, which
 * share one helper and answer a failure with a message and false.
 */
#include "beds/bedboardprint.h"

#include "beds/bedboardmodel.h"
#include "toolkit/messages.h"

#include <QAbstractItemModel>
#include <QDateTime>
#include <QFileInfo>
#include <QLocale>
#include <QPrinter>
#include <QTextDocument>

namespace wardlyn::beds {

namespace {

// Escapes the text itself, so callers pass plain words; markup passed in would be printed
// literally. Both arguments are filled in one pass, so a "%1" inside the text stays as it is.
QString cell(const QString &text, bool heading = false)
{
    const char *tag = heading ? "th" : "td";
    return QStringLiteral("<%1>%2</%1>").arg(QLatin1String(tag), text.toHtmlEscaped());
}

// The cells must keep the order of the heading row that bedBoardDocument writes above them.
QString countRow(const QString &name, const BedBoardModel::Count &c)
{
    return QStringLiteral("<tr>") + cell(name) + cell(QString::number(c.beds)) +
           cell(QString::number(c.occupied)) + cell(QString::number(c.reservedEmpty)) +
           cell(QString::number(c.vacant)) + cell(c.percent()) + QStringLiteral("</tr>");
}

bool print(const QString &document, QPrinter &printer)
{
    QTextDocument doc;
    doc.setHtml(document);
    doc.print(&printer);
    // QTextDocument::print returns nothing, so the printer's state afterwards is the one sign of
    // failure.
    return printer.printerState() != QPrinter::Error;
}

} // namespace

QString bedBoardDocument(const BedBoardModel &board, const QAbstractItemModel &rows,
                         const QString &filter)
{
    QString html = QStringLiteral("<html><body><h2 align=\"center\">Bed Board</h2>");
    html += QStringLiteral("<p align=\"center\">%1%2</p>")
                .arg(QLocale::system()
                         .toString(QDateTime::currentDateTime(), QLocale::ShortFormat)
                         .toHtmlEscaped(),
                     filter.isEmpty() ? QString()
                                      : QStringLiteral(" &mdash; ") + filter.toHtmlEscaped());
    html += QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\"><tr>") +
            cell(QStringLiteral("Ward"), true) + cell(QStringLiteral("Beds"), true) +
            cell(QStringLiteral("Occupied"), true) +
            cell(QStringLiteral("Reserved without patient"), true) +
            cell(QStringLiteral("Vacant"), true) + cell(QStringLiteral("Occupancy"), true) +
            QStringLiteral("</tr>");
    for (const QString &ward : board.wards())
        html += countRow(ward, board.count(ward));
    // The total is counted by the model over all beds, not summed from the ward rows.
    html += countRow(QStringLiteral("Total"), board.count()) + QStringLiteral("</table>");
    QString group;
    for (int r = 0; r < rows.rowCount(); ++r) {
        const QModelIndex i = rows.index(r, 0);
        const QString g = i.data(BedBoardModel::GroupRole).toString();
        // The test for the first row opens a table even when the first group's heading is empty
        // and so equals the initial value of group. Rows of one group must stand together: a group
        // that came back later would get a second heading.
        if (r == 0 || g != group) {
            if (r > 0)
                html += QStringLiteral("</table>");
            html += QStringLiteral("<h3>%1</h3><table border=\"1\" cellspacing=\"0\" "
                                   "cellpadding=\"2\" width=\"100%\">")
                        .arg(g.toHtmlEscaped());
            group = g;
        }
        const bool look = i.data(BedBoardModel::NeedsLookRole).toBool();
        html += QStringLiteral("<tr>") + cell(i.data(Qt::DisplayRole).toString()) +
                cell(i.data(Qt::AccessibleTextRole).toString()) +
                cell(look ? QStringLiteral("needs a look") : QString()) + QStringLiteral("</tr>");
    }
    // Inside the loop a table is closed when the next group begins, so the last one is closed
    // here; without rows none was opened.
    if (rows.rowCount() > 0)
        html += QStringLiteral("</table>");
    const QStringList ends = board.looseEnds();
    if (!ends.isEmpty()) {
        html += QStringLiteral("<h3>Needs a look</h3><ul>");
        for (const QString &end : ends)
            html += QStringLiteral("<li>%1</li>").arg(end.toHtmlEscaped());
        html += QStringLiteral("</ul>");
    }
    return html + QStringLiteral("</body></html>");
}

bool printBedBoard(const QString &document, QPrinter &printer)
{
    if (print(document, printer))
        return true;
    shell::tell(QStringLiteral("The bed board could not be printed: the printer refused it."));
    return false;
}

bool saveBedBoardPdf(const QString &document, const QString &path)
{
    QPrinter printer(QPrinter::HighResolution);
    // Set outright, so a path without a .pdf ending still gives a PDF.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setDocName(QStringLiteral("Bed Board"));
    // A missing file has size 0, so a file that never came to be counts as a failure even if the
    // printer reports no error.
    if (print(document, printer) && QFileInfo(path).size() > 0)
        return true;
    shell::tell(QStringLiteral("The bed board could not be saved as %1: the file cannot be "
                               "written there.")
                    .arg(path));
    return false;
}

} // namespace wardlyn::beds
