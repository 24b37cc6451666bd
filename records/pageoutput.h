#pragma once

#include "records/reportengine.h"

#include <QString>

#include <memory>

class QPagedPaintDevice;
class QPrinter;
class QSaveFile;
class QWidget;

namespace wardlyn::records {

// The printer and the pages the operator chose in Qt's print dialog.
struct PrintRequest
{
    std::unique_ptr<QPrinter> printer; // none when the dialog was cancelled
    int from = 0;                      // 0-based, inclusive
    int to = -1;

    // Asks for the printer and the pages of a report of `count` pages (all,
    // a range, or the page shown) at high resolution on the report's paper.
    static PrintRequest ask(QWidget *parent, const QString &title, int count, int currentPage);
};

// Pages of a counted report on their way to a PDF file or a printer, a page
// at each step, so a long run can show its progress and be stopped.
class PageOutput
{
public:
    // A PDF file at path, written beside it and put in its place only when
    // complete, so a cancelled or failed run leaves any earlier file as it
    // was. Null, with the reason in *error, when it cannot be written.
    static std::unique_ptr<PageOutput> toPdf(Report &report, const QString &path,
                                             const QString &title, int from, int to,
                                             QString *error);
    static std::unique_ptr<PageOutput> toPrinter(Report &report, std::unique_ptr<QPrinter> printer,
                                                 int from, int to);
    ~PageOutput();
    PageOutput(const PageOutput &) = delete;
    PageOutput &operator=(const PageOutput &) = delete;

    // Writes one more page; false once all are written or writing failed.
    bool step();
    double progress() const;
    // Ends the output, completed when the steps ran to their end (not
    // cancelled). Returns what went wrong in the operator's words, empty
    // when nothing did (a cancelled run is no failure).
    QString finish(bool completed);

private:
    PageOutput(Report &report, std::unique_ptr<QPagedPaintDevice> device,
               std::unique_ptr<QSaveFile> file, int from, int to);

    std::unique_ptr<QSaveFile> m_file; // the PDF file, none for a printer
    std::unique_ptr<QPagedPaintDevice> m_device;
    std::unique_ptr<PageWriter> m_writer;
    bool m_finished = false;
};

} // namespace wardlyn::records
