#include "toolkit/windowprint.h"

#include "toolkit/messages.h"

#include <QDir>
#include <QFileDialog>
#include <QMenu>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QSaveFile>
#include <QStandardPaths>
#include <QWidget>

#include <algorithm>

namespace wardlyn::shell {

namespace {

const char *const kMenuName = "PrintoutMenu";

void paintPage(QWidget *window, QPainter &painter, const QPagedPaintDevice &device)
{
    const int dpi = device.logicalDpiX();
    const QRect page = device.pageLayout().paintRectPixels(dpi);
    const qreal scale =
        std::min({qreal(dpi) / window->logicalDpiX(), qreal(page.width()) / window->width(),
                  qreal(page.height()) / window->height()});
    painter.save();
    painter.translate((page.width() - window->width() * scale) / 2, 0);
    painter.scale(scale, scale);
    window->render(&painter, QPoint(), QRegion(),
                   QWidget::DrawWindowBackground | QWidget::DrawChildren);
    painter.restore();
}

bool writePdf(QWidget *window, const QString &path, const QString &title, QString *error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = file.errorString();
        return false;
    }
    {
        QPdfWriter writer(&file);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("Wardlyn"));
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
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(title);
    QPrintDialog dialog(&printer, window);
    if (dialog.exec() == QDialog::Accepted)
        printWindow(window, printer);
}

void askAndSavePdf(QWidget *window, const QString &title)
{
    QFileDialog dialog(window, QStringLiteral("Save as PDF"),
                       QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
                       QStringLiteral("PDF files (*.pdf)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    dialog.selectFile(title + QStringLiteral(".pdf"));
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        saveWindowPdf(window, dialog.selectedFiles().constFirst(), title);
}

} // namespace

bool saveWindowPdf(QWidget *window, const QString &path, const QString &title)
{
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
        printed = painter.end() && printer.printerState() != QPrinter::Error;
    }
    if (!printed) {
        const QString where = printer.outputFileName().isEmpty()
                                  ? printer.printerName()
                                  : QDir::toNativeSeparators(printer.outputFileName());
        tell(QStringLiteral("The printout could not be printed%1.")
                 .arg(where.isEmpty() ? QString() : QStringLiteral(" on ") + where));
    }
    return printed;
}

QMenu *printMenu(QWidget *window, const QString &title)
{
    if (auto *menu =
            window->findChild<QMenu *>(QLatin1String(kMenuName), Qt::FindDirectChildrenOnly))
        return menu;
    auto *menu = new QMenu(window);
    menu->setObjectName(QLatin1String(kMenuName));
    QAction *print = menu->addAction(QStringLiteral("Print..."));
    print->setObjectName(QStringLiteral("mnuPrint"));
    QObject::connect(print, &QAction::triggered, window,
                     [window, title] { askAndPrint(window, title); });
    QAction *pdf = menu->addAction(QStringLiteral("Save as PDF..."));
    pdf->setObjectName(QStringLiteral("mnuSavePdf"));
    QObject::connect(pdf, &QAction::triggered, window,
                     [window, title] { askAndSavePdf(window, title); });
    return menu;
}

} // namespace wardlyn::shell
