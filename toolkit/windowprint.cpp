/*
 * Draws a window onto one page and sends it to a printer or a PDF file. Both ways meet in
 * paintPage, which works from the resolution and page layout of the device it is given. The menu's
 * actions ask for a printer or a path first, then call printWindow or saveWindowPdf, which report
 * their own failures, so the actions drop the result.
 */
#include "toolkit/windowprint.h"

#include "toolkit/messages.h"
#include "toolkit/savepath.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPicture>
#include <QPrintDialog>
#include <QPrinter>
#include <QSaveFile>
#include <QWidget>

#include <algorithm>

namespace wardlyn::shell {

namespace {

const char *const kMenuName = "PrintoutMenu";

void paintPage(QWidget *window, QPainter &painter, const QPagedPaintDevice &device)
{
    const int dpi = device.logicalDpiX();
    const QRect page = device.pageLayout().paintRectPixels(dpi);
    // The smallest factor wins, so the window keeps its proportions and fits both ways. A window
    // of 960 by 600 at 96 DPI, on a page 9000 by 13000 pixels at 1200 DPI, could grow 12.5 times
    // for its screen size, but the width allows 9.375; it covers 9000 by 5625.
    const qreal scale =
        std::min({qreal(dpi) / window->logicalDpiX(), qreal(page.width()) / window->width(),
                  qreal(page.height()) / window->height()});
    // Rendered straight onto a printer, a widget is drawn into one picture
    // of the page; recorded first, its own drawing commands reach every
    // device as they are. A picture plays at the device's resolution over
    // its own, which the scale leaves out.
    QPicture picture;
    QPainter recorder(&picture);
    window->render(&recorder, QPoint(), QRegion(),
                   QWidget::DrawWindowBackground | QWidget::DrawChildren);
    // The recording has to be finished before the picture can be played.
    recorder.end();
    painter.save();
    painter.translate((page.width() - window->width() * scale) / 2, 0);
    // With a picture at 96 DPI and a device at 1200, playing enlarges 12.5 times by itself; the
    // factor 96/1200 cancels that, and scale alone remains.
    painter.scale(scale * picture.logicalDpiX() / device.logicalDpiX(),
                  scale * picture.logicalDpiY() / device.logicalDpiY());
    painter.drawPicture(0, 0, picture);
    painter.restore();
}

bool writePdf(QWidget *window, const QString &path, const QString &title, QString *error)
{
    // The data goes to a temporary file that takes the place of path only at commit(), so a
    // failure before that leaves an existing file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = file.errorString();
        return false;
    }
    {
        // Writer and painter live in a block of their own, so that both are finished with the file
        // before it is committed.
        QPdfWriter writer(&file);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("Wardlyn"));
        // Page size and margins are set before the painter begins, since paintPage reads its
        // drawing area from them.
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
        QPainter painter;
        if (!painter.begin(&writer)) {
            *error = QStringLiteral("the PDF could not be started");
            file.cancelWriting();
            return false;
        }
        paintPage(window, painter, writer);
        painter.end();
    }
    if (!file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

void askAndPrint(QWidget *window, const QString &title)
{
    // The dialog writes the operator's choices into this same printer object, which printWindow
    // then draws on.
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(title);
    QPrintDialog dialog(&printer, window);
    if (dialog.exec() == QDialog::Accepted)
        printWindow(window, printer);
}

void askAndSavePdf(QWidget *window, const QString &title, const QString &patientId)
{
    const QString path =
        askSavePath(window, QStringLiteral("Save as PDF"),
                    fileNameOf({title, patientId, QDate::currentDate().toString(Qt::ISODate)},
                               QStringLiteral("pdf")),
                    QStringLiteral("PDF files (*.pdf)"), QStringLiteral("pdf"));
    // An empty path ends the action without a message.
    if (!path.isEmpty())
        saveWindowPdf(window, path, title);
}

} // namespace

bool saveWindowPdf(QWidget *window, const QString &path, const QString &title)
{
    // writePdf fills this in on each way it can fail, and the message below quotes it.
    QString error;
    if (writePdf(window, path, title, &error))
        return true;
    tell(QStringLiteral("The printout could not be saved as %1: %2.")
             .arg(QDir::toNativeSeparators(path), error));
    return false;
}

bool printWindow(QWidget *window, QPrinter &printer)
{
    QPainter painter;
    bool printed = painter.begin(&printer);
    if (printed) {
        paintPage(window, painter, printer);
        // The painter is ended before the state is read, because an error may show only when the
        // job is closed.
        printed = painter.end() && printer.printerState() != QPrinter::Error;
    }
    if (!printed) {
        // A print to a file is named by its path, another by its printer; with neither name the
        // message leaves out " on ...".
        const QString where = printer.outputFileName().isEmpty()
                                  ? printer.printerName()
                                  : QDir::toNativeSeparators(printer.outputFileName());
        tell(QStringLiteral("The printout could not be printed%1: %2")
                 .arg(where.isEmpty() ? QString() : QStringLiteral(" on ") + where,
                      printFailure(printer)));
    }
    return printed;
}

// Works out the reason after the event, from the printer's settings and the file system as it
// stands now. The order matters: a missing folder would also count as not writable, so it is
// tested first, and the full disk is named only when no other cause is found.
QString printFailure(const QPrinter &printer)
{
    const QString file = printer.outputFileName();
    if (!file.isEmpty()) {
        const QFileInfo info(file);
        const QFileInfo folder(info.absolutePath());
        if (!folder.exists())
            return QStringLiteral("the folder %1 does not exist.")
                .arg(QDir::toNativeSeparators(folder.filePath()));
        if (info.isDir())
            return QStringLiteral("a folder of that name stands there.");
        if (!folder.isWritable() || (info.exists() && !info.isWritable()))
            return QStringLiteral("the file cannot be written there (no permission).");
        return QStringLiteral("the file could not be written (is the disk full?).");
    }
    if (printer.printerName().isEmpty())
        return QStringLiteral("no printer is installed; choose Print to File in the print dialog "
                              "to make a PDF file instead.");
    return QStringLiteral("the printer did not take the job; check that it is installed and "
                          "switched on, or choose Print to File in the print dialog.");
}

QMenu *printMenu(QWidget *window, const QString &title, const std::function<QString()> &patientId)
{
    // A later call gets the menu made first, which keeps the title and patientId given then.
    if (auto *menu =
            window->findChild<QMenu *>(QLatin1String(kMenuName), Qt::FindDirectChildrenOnly))
        return menu;
    auto *menu = new QMenu(window);
    menu->setObjectName(QLatin1String(kMenuName));
    QAction *print = menu->addAction(QStringLiteral("Print..."));
    print->setObjectName(QStringLiteral("mnuPrint"));
    // The window is the connection's context, so the captured pointer is not used once the window
    // is gone.
    QObject::connect(print, &QAction::triggered, window,
                     [window, title] { askAndPrint(window, title); });
    QAction *pdf = menu->addAction(QStringLiteral("Save as PDF..."));
    pdf->setObjectName(QStringLiteral("mnuSavePdf"));
    QObject::connect(pdf, &QAction::triggered, window, [window, title, patientId] {
        // The ID is asked for at each save, not when the menu is made, so the proposed name
        // follows what the window shows by then; without a function it is empty.
        askAndSavePdf(window, title, patientId ? patientId() : QString());
    });
    return menu;
}

} // namespace wardlyn::shell
