#include "records/reportwindow.h"

#include "shell/toolkit/controls.h"
#include "shell/toolkit/messages.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace wardlyn::records {

using shell::named;

namespace {

// Zoom steps of the window, in percent.
constexpr std::array<int, 9> kSteps{25, 50, 75, 100, 125, 150, 200, 300, 400};
// Grey around the paper, in pixels.
constexpr int kGap = 12;
// Longest stretch of work between two looks at the event loop.
constexpr int kSliceMs = 15;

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

// The paper of the page shown, drawn at the window's zoom.
class PageView : public QWidget
{
public:
    explicit PageView(QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("pageView"));
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    void show(PageContent content, double scale)
    {
        m_content = std::move(content);
        m_scale = scale;
        const QSizeF paper = Report::paperSize() * scale;
        resize(int(paper.width()) + 2 * kGap, int(paper.height()) + 2 * kGap);
        update();
    }
    const PageContent &content() const { return m_content; }
    double scale() const { return m_scale; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().color(QPalette::Dark));
        const QSizeF paper = Report::paperSize() * m_scale;
        const QRectF sheet(kGap, kGap, paper.width(), paper.height());
        p.fillRect(sheet.translated(2, 2), Qt::darkGray);
        p.fillRect(sheet, Qt::white);
        if (m_content.page >= 0)
            Report::paint(p, m_content, m_scale, sheet.topLeft());
    }

private:
    PageContent m_content;
    double m_scale = 0.05;
};

ReportWindow::ReportWindow(data::Database &database, const ReportLayout &layout, QWidget *owner)
    : QWidget(owner, Qt::Window), m_db(database), m_layout(layout)
{
    setObjectName(QLatin1String(layout.name));
    setWindowTitle(QLatin1String(layout.caption));
    setAttribute(Qt::WA_DeleteOnClose);
    m_timer = new QTimer(this);
    m_timer->setInterval(0);
    createControls();
    layOut();
    connectSignals();
}

ReportWindow::~ReportWindow()
{
    m_timer->stop();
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
    for (int s : kSteps)
        m_zoomBox->addItem(QStringLiteral("%1%").arg(s), s);
    m_zoomBox->setCurrentIndex(1);
    m_zoomOut = toolButton(QStringLiteral("-"), QStringLiteral("zoomOut"),
                           QStringLiteral("Zoom out"), this);
    m_zoomIn =
        toolButton(QStringLiteral("+"), QStringLiteral("zoomIn"), QStringLiteral("Zoom in"), this);
    m_printButton = shell::button(QStringLiteral("Print..."), QStringLiteral("printButton"), this);
    m_pdfButton =
        shell::button(QStringLiteral("Save as PDF..."), QStringLiteral("pdfButton"), this);
    m_progress = named(new QProgressBar(this), QStringLiteral("progress"));
    m_progress->setRange(0, 1000);
    m_workLabel = named(new QLabel(this), QStringLiteral("workLabel"));
    m_cancelButton = shell::button(QStringLiteral("Cancel"), QStringLiteral("cancelButton"), this);
    m_scroll = named(new QScrollArea(this), QStringLiteral("pageArea"));
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_view = new PageView(m_scroll);
    m_scroll->setWidget(m_view);
    m_scroll->setWidgetResizable(false);
    m_scroll->viewport()->installEventFilter(this);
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
    auto *work = new QHBoxLayout;
    work->addWidget(m_workLabel);
    work->addWidget(m_progress, 1);
    work->addWidget(m_cancelButton);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addLayout(bar);
    layout->addWidget(m_scroll, 1);
    layout->addLayout(work);
}

void ReportWindow::connectSignals()
{
    connect(m_timer, &QTimer::timeout, this, &ReportWindow::onTick);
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
    connect(m_zoomOut, &QToolButton::clicked, this, [this] { stepZoom(-1); });
    connect(m_zoomIn, &QToolButton::clicked, this, [this] { stepZoom(1); });
    connect(m_printButton, &QPushButton::clicked, this, &ReportWindow::onPrintClicked);
    connect(m_pdfButton, &QPushButton::clicked, this, &ReportWindow::onPdfClicked);
    connect(m_cancelButton, &QPushButton::clicked, this, &ReportWindow::cancelWork);
}

bool ReportWindow::isBusy() const
{
    return m_work != Work::None;
}

void ReportWindow::reload()
{
    m_timer->stop();
    m_report = std::make_unique<Report>(m_db, m_layout);
    m_page = 0;
    m_goToLast = false;
    m_countStopped = false;
    m_view->show(PageContent{}, scale());
    if (!m_report->begin()) {
        m_work = Work::None;
        updateControls();
        shell::tell(QStringLiteral("The report cannot be shown. %1").arg(m_report->error()));
        return;
    }
    m_work = Work::Counting;
    m_workLabel->setText(QStringLiteral("Counting pages"));
    if (m_report->pageCount() > 0)
        showPage(); // the first pages are known before the whole file is counted
    updateControls();
    m_timer->start();
}

void ReportWindow::onTick()
{
    QElapsedTimer slice;
    slice.start();
    if (m_work == Work::Counting) {
        Report::State state;
        do
            state = m_report->step(4096);
        while (state == Report::State::Counting && slice.elapsed() < kSliceMs);
        m_progress->setValue(int(m_report->progress() * 1000));
        if (m_view->content().page < 0 && m_report->pageCount() > 0)
            showPage();
        if (state != Report::State::Counting) {
            m_timer->stop();
            m_work = Work::None;
            if (state == Report::State::Failed)
                shell::tell(
                    QStringLiteral("The report cannot be shown. %1").arg(m_report->error()));
            else if (m_goToLast)
                goToPage(m_report->pageCount() - 1);
            updateControls();
            Q_EMIT workFinished();
            return;
        }
        updateControls();
        return;
    }
    if (m_work == Work::Writing) {
        bool more;
        do
            more = m_writer->step(1);
        while (more && slice.elapsed() < kSliceMs);
        m_progress->setValue(
            m_writer->total() > 0 ? int(1000.0 * m_writer->written() / m_writer->total()) : 1000);
        if (!more)
            endWriting(!m_writer->failed());
    }
}

void ReportWindow::cancelWork()
{
    if (m_work == Work::Counting) {
        m_timer->stop();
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
    m_view->show(m_report->page(m_page), scale());
    m_scroll->verticalScrollBar()->setValue(0);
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
    m_progress->setVisible(counting || writing);
    m_workLabel->setVisible(counting || writing);
    m_cancelButton->setVisible(counting || writing);
}

double ReportWindow::scale() const
{
    const QSize room = m_scroll->viewport()->size() - QSize(2 * kGap, 2 * kGap);
    const double byWidth = std::max(40, room.width()) / double(Report::kPaperWidth);
    const double byHeight = std::max(40, room.height()) / double(Report::kPaperHeight);
    switch (m_zoom) {
    case Zoom::FitPage:
        return std::min(byWidth, byHeight);
    case Zoom::FitWidth:
        return byWidth;
    case Zoom::Percent:
        break;
    }
    return m_percent / 100.0 * logicalDpiX() / 1440.0;
}

void ReportWindow::setZoom(Zoom zoom, int percent)
{
    m_zoom = zoom;
    m_percent = percent;
    int index = zoom == Zoom::FitPage ? 0 : 1;
    if (zoom == Zoom::Percent) {
        index = m_zoomBox->findData(percent);
        if (index < 0) {
            m_zoomBox->addItem(QStringLiteral("%1%").arg(percent), percent);
            index = m_zoomBox->count() - 1;
        }
    }
    m_zoomBox->setCurrentIndex(index);
    m_view->show(m_view->content(), scale());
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

void ReportWindow::stepZoom(int direction)
{
    // From the size now shown to the next step up or down.
    const double now = scale() * 1440.0 / logicalDpiX() * 100.0;
    int chosen = direction > 0 ? kSteps.back() : kSteps.front();
    for (int s : kSteps) {
        if (direction > 0 && s > now + 0.5) {
            chosen = s;
            break;
        }
        if (direction < 0 && s < now - 0.5)
            chosen = s;
    }
    setZoom(Zoom::Percent, chosen);
}

bool ReportWindow::eventFilter(QObject *watched, QEvent *event)
{
    // A fitted page follows the room the page area has.
    if (watched == m_scroll->viewport() && event->type() == QEvent::Resize &&
        m_zoom != Zoom::Percent && !qFuzzyCompare(scale(), m_view->scale()))
        m_view->show(m_view->content(), scale());
    return QWidget::eventFilter(watched, event);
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
    if (path.isEmpty())
        return;
    savePdf(QFileInfo(path).suffix().isEmpty() ? path + QStringLiteral(".pdf") : path);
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
    m_workLabel->setText(QStringLiteral("Saving as PDF"));
    startWriting(*m_device, from, to < 0 ? m_report->pageCount() - 1 : to);
}

void ReportWindow::print(std::unique_ptr<QPrinter> printer, int from, int to)
{
    if (isBusy())
        return;
    m_device = std::move(printer);
    m_workLabel->setText(QStringLiteral("Printing"));
    startWriting(*m_device, from, to < 0 ? m_report->pageCount() - 1 : to);
}

void ReportWindow::startWriting(QPagedPaintDevice &device, int from, int to)
{
    m_writer = std::make_unique<PageWriter>(*m_report, device, from, to);
    m_work = Work::Writing;
    m_progress->setValue(0);
    updateControls();
    m_timer->start();
}

void ReportWindow::endWriting(bool completed)
{
    m_timer->stop();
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
