/*
 * Takes the operator's choice of printer and pages, and drives a PageWriter that puts report pages
 * on a printer or into a PDF. Both factories end in the same constructor and differ in the device
 * and in whether there is a save file. The caller repeats step() until it returns false, or stops
 * early, and then calls finish() once. The writer uses the device and the PDF device uses the
 * file, so finish() releases them in that order.
 */
#include "records/pageoutput.h"

#include "toolkit/windowprint.h"

#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QSaveFile>

namespace wardlyn::records {

PrintRequest PrintRequest::ask(QWidget *parent, const QString &title, int count, int currentPage)
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    PageWriter::preparePaper(*printer);
    printer->setFullPage(true);
    printer->setDocName(title);
    QPrintDialog dialog(printer.get(), parent);
    // Qt's own options (Print to File among them, for a desk without a
    // printer) and the pages.
    dialog.setOption(QAbstractPrintDialog::PrintPageRange);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage);
    dialog.setMinMax(1, count);
    dialog.setFromTo(1, count);
    // The empty request has no printer and to = -1. PageOutput reads a negative end as the last
    // page, so the caller must test the printer, not the range.
    if (dialog.exec() != QDialog::Accepted)
        return {};
    PrintRequest request{nullptr, 0, count - 1};
    if (printer->printRange() == QPrinter::PageRange) {
        // The dialog counts pages from 1 and the request from 0: pages 2 to 5 become 1 to 4.
        // currentPage below is already counted from 0 and is not shifted.
        request.from = printer->fromPage() - 1;
        request.to = printer->toPage() - 1;
    } else if (printer->printRange() == QPrinter::CurrentPage) {
        request.from = request.to = currentPage;
    }
    request.printer = std::move(printer);
    return request;
}

// Members are initialised in the order of their declaration, so m_device is set before the writer
// takes a reference to it. A negative end means the last page: -1 for a report of 12 pages gives
// 11.
PageOutput::PageOutput(Report &report, std::unique_ptr<QPagedPaintDevice> device,
                       std::unique_ptr<QSaveFile> file, int from, int to)
    : m_file(std::move(file)), m_device(std::move(device)),
      m_writer(std::make_unique<PageWriter>(report, *m_device, from,
                                            to < 0 ? report.pageCount() - 1 : to))
{
}

// An output dropped without finish() is ended as a cancelled run.
PageOutput::~PageOutput()
{
    if (!m_finished)
        finish(false);
}

std::unique_ptr<PageOutput> PageOutput::toPdf(Report &report, const QString &path,
                                              const QString &title, int from, int to,
                                              QString *error)
{
    auto file = std::make_unique<QSaveFile>(path);
    if (!file->open(QIODevice::WriteOnly)) {
        *error =
            QStringLiteral("The PDF file %1 cannot be written: %2").arg(path, file->errorString());
        return nullptr;
    }
    auto pdf = std::make_unique<QPdfWriter>(file.get());
    pdf->setTitle(title);
    pdf->setCreator(QStringLiteral("Wardlyn"));
    PageWriter::preparePaper(*pdf);
    return std::unique_ptr<PageOutput>(
        new PageOutput(report, std::move(pdf), std::move(file), from, to));
}

std::unique_ptr<PageOutput> PageOutput::toPrinter(Report &report, std::unique_ptr<QPrinter> printer,
                                                  int from, int to)
{
    // The null file tells finish() that there is nothing to commit.
    return std::unique_ptr<PageOutput>(
        new PageOutput(report, std::move(printer), nullptr, from, to));
}

bool PageOutput::step()
{
    return m_writer->step(1);
}

double PageOutput::progress() const
{
    // With no pages to write the run counts as done, which avoids dividing by zero; 3 pages of 12
    // give 0.25.
    return m_writer->total() > 0 ? double(m_writer->written()) / m_writer->total() : 1.0;
}

// May run only once, since it releases the writer it starts by asking. m_finished keeps the
// destructor from calling it again.
QString PageOutput::finish(bool completed)
{
    m_finished = true;
    // A page that could not be drawn ends the run as a failure, told like
    // one, never as a finished output.
    const bool failed = m_writer->failed();
    if (!completed || failed) {
        if (auto *printer = dynamic_cast<QPrinter *>(m_device.get()))
            printer->abort();
    }
    // The writer's finish() stands first so that it also runs for a cancelled or failed output;
    // after a false operand it would be skipped.
    const bool written = m_writer->finish() && completed && !failed;
    m_writer.reset();
    QString printFailure;
    if (auto *printer = dynamic_cast<QPrinter *>(m_device.get()); printer && completed && !written)
        printFailure = QStringLiteral("The report could not be printed: %1")
                           .arg(shell::printFailure(*printer));
    // The PDF device writes into m_file, so it goes before the file is committed or released. The
    // printer's failure text has been read by now.
    m_device.reset();
    if (!m_file)
        return printFailure;
    const QString name = m_file->fileName();
    if (!written)
        m_file->cancelWriting();
    QString failure;
    // A completed run that was not written is a failure, and a written one is committed here and
    // fails only if that does. A cancelled run meets neither condition and returns an empty text.
    if ((completed && !written) || (written && !m_file->commit()))
        failure = QStringLiteral("The PDF file %1 cannot be written: %2")
                      .arg(name, m_file->errorString());
    m_file.reset();
    return failure;
}

} // namespace wardlyn::records
