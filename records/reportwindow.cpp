#include "records/reportwindow.h"

#include "shell/toolkit/controls.h"
#include "shell/toolkit/longwork.h"
#include "shell/toolkit/messages.h"

#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSaveFile>
#include <QScreen>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace wardlyn::records {

using shell::named;

namespace {

// Pages counted between two looks at the clock.
constexpr int kCountStep = 4096;

QToolButton *toolButton(const QString &text, const QString &name, const QString &tip,
                        QWidget *parent)
{
    auto *b = named(new QToolButton(parent), name);
    b->setText(text);
    b->setToolTip(tip);
    b->setAutoRaise(true);
    return b;
}

} // namespace

ReportWindow::ReportWindow(data::Database &database, const ReportLayout &layout, QWidget *owner)
    : QWidget(owner, Qt::Window), m_db(database), m_layout(layout)
{
    setObjectName(QLatin1String(layout.name));
    setWindowTitle(QLatin1String(layout.caption));
    setAttribute(Qt::WA_DeleteOnClose);
    createControls();
    layOut();
    connectSignals();
}

ReportWindow::~ReportWindow()
{
    m_longWork->stop();
    if (m_work == Work::Writing)
        endWriting(false);
}

ReportWindow *ReportWindow::showReport(data::Database &database, const ReportLayout &layout,
                                       QWidget *owner)
{
    auto *w = owner ? owner->findChild<ReportWindow *>(QLatin1String(layout.name),
                                                       Qt::FindDirectChildrenOnly)
                    : nullptr;
    if (!w) {
        w = new ReportWindow(database, layout, owner);
        // Most of the screen's height, a page's width at a readable size.
        const QRect free = (owner ? owner->screen() : w->screen())->availableGeometry();
        const QSize size(std::min(free.width() - 100, 920), std::min(free.height() - 100, 1000));
        w->resize(size);
        // Each report a little apart, so windows open together do not hide
        // one another.
        const auto all = reportLayouts();
        const int n = int(std::find(all.begin(), all.end(), &layout) - all.begin());
        w->move(free.center() - QPoint(size.width() / 2, size.height() / 2) +
                QPoint(30 * n - 30, 30 * n - 30));
    }
    if (!w->isBusy() || w->m_work == Work::Counting)
        w->reload();
    w->show();
    w->raise();
    w->activateWindow();
    return w;
}

void ReportWindow::createControls()
{
    m_first = toolButton(QStringLiteral("|<"), QStringLiteral("firstPage"),
                         QStringLiteral("First page"), this);
    m_previous = toolButton(QStringLiteral("<"), QStringLiteral("previousPage"),
                            QStringLiteral("Previous page"), this);
    m_pageBox = named(new QSpinBox(this), QStringLiteral("pageBox"));
    m_pageBox->setMinimum(1);
    m_pageBox->setKeyboardTracking(false);
    m_pageBox->setMinimumWidth(80);
    m_next = toolButton(QStringLiteral(">"), QStringLiteral("nextPage"),
                        QStringLiteral("Next page"), this);
    m_last = toolButton(QStringLiteral(">|"), QStringLiteral("lastPage"),
                        QStringLiteral("Last page"), this);
    m_pageLabel = named(new QLabel(this), QStringLiteral("pageLabel"));
    // Wide enough for any count, so a changing count never moves the bar.
    m_pageLabel->setMinimumWidth(m_pageLabel->fontMetrics().horizontalAdvance(
                                     QStringLiteral("page 8888888 of 8888888 (counting stopped)")) +
                                 8);
    m_zoomBox = named(new QComboBox(this), QStringLiteral("zoomBox"));
    m_zoomBox->addItem(QStringLiteral("Fit page"));
    m_zoomBox->addItem(QStringLiteral("Fit width"));
    for (int s : PageView::kSteps)
        m_zoomBox->addItem(QStringLiteral("%1%").arg(s), s);
    m_zoomBox->setCurrentIndex(1);
    m_zoomOut = toolButton(QStringLiteral("-"), QStringLiteral("zoomOut"),
                           QStringLiteral("Zoom out"), this);
    m_zoomIn =
        toolButton(QStringLiteral("+"), QStringLiteral("zoomIn"), QStringLiteral("Zoom in"), this);
    m_printButton = shell::button(QStringLiteral("Print..."), QStringLiteral("printButton"), this);
    m_pdfButton =
        shell::button(QStringLiteral("Save as PDF..."), QStringLiteral("pdfButton"), this);
    m_view = new PageView(this);
    m_longWork = new shell::LongWork(this);
}

void ReportWindow::layOut()
{
    auto *bar = new QHBoxLayout;
    for (QWidget *w : std::initializer_list<QWidget *>{m_first, m_previous, m_pageBox, m_next,
                                                       m_last, m_pageLabel})
        bar->addWidget(w);
    bar->addSpacing(16);
    bar->addWidget(m_zoomOut);
    bar->addWidget(m_zoomBox);
    bar->addWidget(m_zoomIn);
    bar->addStretch();
    bar->addWidget(m_printButton);
    bar->addWidget(m_pdfButton);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addLayout(bar);
    layout->addWidget(m_view, 1);
    layout->addWidget(m_longWork);
}

void ReportWindow::connectSignals()
{
    connect(m_first, &QToolButton::clicked, this, [this] { goToPage(0); });
    connect(m_previous, &QToolButton::clicked, this, [this] { goToPage(m_page - 1); });
    connect(m_next, &QToolButton::clicked, this, [this] { goToPage(m_page + 1); });
    connect(m_last, &QToolButton::clicked, this, [this] {
        if (m_work == Work::Counting)
            m_goToLast = true; // once the last page is known
        else
            goToPage(m_report->pageCount() - 1);
    });
    connect(m_pageBox, &QSpinBox::valueChanged, this, [this](int v) {
        if (v - 1 != m_page)
            goToPage(v - 1);
    });
    connect(m_zoomBox, &QComboBox::activated, this, &ReportWindow::onZoomChosen);
    connect(m_zoomOut, &QToolButton::clicked, this,
            [this] { setZoom(Zoom::Percent, m_view->nextStep(-1)); });
    connect(m_zoomIn, &QToolButton::clicked, this,
            [this] { setZoom(Zoom::Percent, m_view->nextStep(1)); });
    connect(m_printButton, &QPushButton::clicked, this, &ReportWindow::onPrintClicked);
    connect(m_pdfButton, &QPushButton::clicked, this, &ReportWindow::onPdfClicked);
    connect(m_longWork, &shell::LongWork::advanced, this, [this] {
        if (m_work == Work::Counting)
            onCounted(false);
    });
    connect(m_longWork, &shell::LongWork::finished, this, [this] {
        if (m_work == Work::Counting)
            onCounted(true);
        else
            endWriting(!m_writer->failed());
    });
    connect(m_longWork, &shell::LongWork::cancelled, this, &ReportWindow::cancelWork);
}

bool ReportWindow::isBusy() const
{
    return m_work != Work::None;
}

void ReportWindow::reload()
{
    m_longWork->stop();
    m_report = std::make_unique<Report>(m_db, m_layout);
    m_page = 0;
    m_goToLast = false;
    m_countStopped = false;
    m_view->showPage(PageContent{});
    if (!m_report->begin()) {
        m_work = Work::None;
        updateControls();
        shell::tell(QStringLiteral("The report cannot be shown. %1").arg(m_report->error()));
        return;
    }
    m_work = Work::Counting;
    if (m_report->pageCount() > 0)
        showPage(); // the first pages are known before the whole file is counted
    m_longWork->start(
        QStringLiteral("Counting pages"),
        [this] { return m_report->step(kCountStep) == Report::State::Counting; },
        [this] { return m_report->progress(); });
    updateControls();
}

void ReportWindow::onCounted(bool completed)
{
    if (m_view->content().page < 0 && m_report->pageCount() > 0)
        showPage();
    if (completed) {
        m_work = Work::None;
        if (m_report->state() == Report::State::Failed)
            shell::tell(QStringLiteral("The report cannot be shown. %1").arg(m_report->error()));
        else if (m_goToLast)
            goToPage(m_report->pageCount() - 1);
    }
    updateControls();
    if (completed)
        Q_EMIT workFinished();
}

void ReportWindow::cancelWork()
{
    if (m_work == Work::Counting) {
        m_longWork->stop();
        m_work = Work::None;
        m_countStopped = true;
        m_goToLast = false;
        updateControls();
        Q_EMIT workFinished();
    } else if (m_work == Work::Writing) {
        endWriting(false);
    }
}

void ReportWindow::goToPage(int page)
{
    const int count = m_report ? m_report->pageCount() : 0;
    if (count == 0)
        return;
    m_page = std::clamp(page, 0, count - 1);
    showPage();
}

void ReportWindow::showPage()
{
    m_view->showPage(m_report->page(m_page));
    updateControls();
}

void ReportWindow::updateControls()
{
    const int count = m_report ? m_report->pageCount() : 0;
    const bool counting = m_work == Work::Counting;
    const bool writing = m_work == Work::Writing;
    m_first->setEnabled(m_page > 0);
    m_previous->setEnabled(m_page > 0);
    m_next->setEnabled(m_page + 1 < count);
    m_last->setEnabled(counting || m_page + 1 < count);
    {
        const QSignalBlocker quiet(m_pageBox);
        m_pageBox->setMaximum(std::max(1, count));
        m_pageBox->setValue(m_page + 1);
        m_pageBox->setEnabled(count > 0);
    }
    QString text = QStringLiteral("page %1 of %2").arg(count > 0 ? m_page + 1 : 0).arg(count);
    if (counting)
        text += QStringLiteral(" so far");
    else if (m_countStopped)
        text += QStringLiteral(" (counting stopped)");
    m_pageLabel->setText(text);
    const bool ready =
        !counting && !writing && !m_countStopped && m_report->state() == Report::State::Complete;
    m_printButton->setEnabled(ready);
    m_pdfButton->setEnabled(ready);
}

double ReportWindow::scale() const
{
    return m_view->scale();
}

void ReportWindow::setZoom(Zoom zoom, int percent)
{
    int index = zoom == Zoom::FitPage ? 0 : 1;
    if (zoom == Zoom::Percent) {
        index = m_zoomBox->findData(percent);
        if (index < 0) {
            m_zoomBox->addItem(QStringLiteral("%1%").arg(percent), percent);
            index = m_zoomBox->count() - 1;
        }
    }
    m_zoomBox->setCurrentIndex(index);
    m_view->setZoom(zoom, percent);
}

void ReportWindow::onZoomChosen(int index)
{
    if (index == 0)
        setZoom(Zoom::FitPage);
    else if (index == 1)
        setZoom(Zoom::FitWidth);
    else
        setZoom(Zoom::Percent, m_zoomBox->itemData(index).toInt());
}

void ReportWindow::keyPressEvent(QKeyEvent *event)
{
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    switch (event->key()) {
    case Qt::Key_PageDown:
        goToPage(m_page + 1);
        return;
    case Qt::Key_PageUp:
        goToPage(m_page - 1);
        return;
    case Qt::Key_Home:
        if (ctrl) {
            goToPage(0);
            return;
        }
        break;
    case Qt::Key_End:
        if (ctrl) {
            m_last->click();
            return;
        }
        break;
    default:
        break;
    }
    QWidget::keyPressEvent(event);
}

void ReportWindow::onPdfClicked()
{
    const QString path =
        QFileDialog::getSaveFileName(this, QStringLiteral("Save as PDF"),
                                     QLatin1String(m_layout.caption) + QStringLiteral(".pdf"),
                                     QStringLiteral("PDF files (*.pdf)"));
    if (!path.isEmpty())
        savePdf(path);
}

void ReportWindow::onPrintClicked()
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    PageWriter::preparePaper(*printer);
    printer->setFullPage(true);
    printer->setDocName(QLatin1String(m_layout.caption));
    const int count = m_report->pageCount();
    QPrintDialog dialog(printer.get(), this);
    dialog.setOptions(QAbstractPrintDialog::PrintPageRange |
                      QAbstractPrintDialog::PrintCurrentPage);
    dialog.setMinMax(1, count);
    dialog.setFromTo(1, count);
    if (dialog.exec() != QDialog::Accepted)
        return;
    int from = 0;
    int to = count - 1;
    if (printer->printRange() == QPrinter::PageRange) {
        from = printer->fromPage() - 1;
        to = printer->toPage() - 1;
    } else if (printer->printRange() == QPrinter::CurrentPage) {
        from = to = m_page;
    }
    print(std::move(printer), from, to);
}

void ReportWindow::savePdf(const QString &path, int from, int to)
{
    if (isBusy())
        return;
    // Written beside the file and put in its place only when complete, so
    // a cancelled or failed run leaves any earlier file as it was.
    m_pdfFile = std::make_unique<QSaveFile>(path);
    if (!m_pdfFile->open(QIODevice::WriteOnly)) {
        const QString why = m_pdfFile->errorString();
        m_pdfFile.reset();
        shell::tell(QStringLiteral("The PDF file %1 cannot be written: %2").arg(path, why));
        return;
    }
    auto pdf = std::make_unique<QPdfWriter>(m_pdfFile.get());
    pdf->setTitle(QLatin1String(m_layout.caption));
    pdf->setCreator(QStringLiteral("Wardlyn"));
    PageWriter::preparePaper(*pdf);
    m_device = std::move(pdf);
    startWriting(QStringLiteral("Saving as PDF"), from, to);
}

void ReportWindow::print(std::unique_ptr<QPrinter> printer, int from, int to)
{
    if (isBusy())
        return;
    m_device = std::move(printer);
    startWriting(QStringLiteral("Printing"), from, to);
}

void ReportWindow::startWriting(const QString &what, int from, int to)
{
    m_writer = std::make_unique<PageWriter>(*m_report, *m_device, from,
                                            to < 0 ? m_report->pageCount() - 1 : to);
    m_work = Work::Writing;
    m_longWork->start(
        what, [this] { return m_writer->step(1); },
        [this] {
            return m_writer->total() > 0 ? double(m_writer->written()) / m_writer->total() : 1.0;
        });
    updateControls();
}

void ReportWindow::endWriting(bool completed)
{
    m_longWork->stop();
    if (!completed) {
        if (auto *printer = dynamic_cast<QPrinter *>(m_device.get()))
            printer->abort();
    }
    const bool written = m_writer->finish() && completed;
    m_writer.reset();
    m_device.reset();
    QString failure;
    if (m_pdfFile) {
        const QString name = m_pdfFile->fileName();
        if (!written)
            m_pdfFile->cancelWriting();
        if ((completed && !written) || (written && !m_pdfFile->commit()))
            failure = QStringLiteral("The PDF file %1 cannot be written: %2")
                          .arg(name, m_pdfFile->errorString());
        m_pdfFile.reset();
    } else if (completed && !written) {
        failure = QStringLiteral("The report could not be printed.");
    }
    m_work = Work::None;
    updateControls();
    if (!failure.isEmpty())
        shell::tell(failure);
    Q_EMIT workFinished();
}

} // namespace wardlyn::records
