/*
 * Shows a report in its own window, pages through it, and prints it or saves it as PDF. m_work
 * says which long job runs, counting or writing, and m_longWork drives it in steps. reload()
 * starts the count, whose signals lead to onCounted(); savePdf() and print() go through
 * startWriting() and end in endWriting(). Pages can be turned during either job, but the print and
 * PDF buttons wait for a complete count. updateControls() derives the buttons and the navigator
 * from m_work and the report, so it has to follow a change of either.
 */
#include "records/reportwindow.h"

#include "records/pageoutput.h"
#include "toolkit/controls.h"
#include "toolkit/longwork.h"
#include "toolkit/messages.h"
#include "toolkit/services.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QStandardPaths>
#include <QVBoxLayout>

#include <algorithm>

namespace wardlyn::records {

namespace {
// Pages counted between two looks at the clock.
constexpr int kCountStep = 4096;

// The folder Save as PDF... proposes: the one the last PDF went to, at first
// the operator's documents (never the folder the program was started in).
QString &pdfFolder()
{
    // The lambda runs on the first call only. Callers get a reference, so an assignment to
    // pdfFolder() changes the folder for every report window until the program ends.
    static QString folder = [] {
        const QString documents =
            QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        return !documents.isEmpty() && QDir(documents).exists() ? documents : QDir::homePath();
    }();
    return folder;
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
    // Child widgets, m_longWork among them, outlive the members of this class, so the job is
    // stopped before the report and output it uses are gone. The children still exist here, which
    // endWriting() needs to update the controls.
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
        // The place is found by address, so the layout has to be one of the shared objects; places
        // 0, 1 and 2 shift the window by -30, 0 and 30 pixels both ways.
        const int n = int(std::find(all.begin(), all.end(), &layout) - all.begin());
        w->move(free.center() - QPoint(size.width() / 2, size.height() / 2) +
                QPoint(30 * n - 30, 30 * n - 30));
    }
    // An open window counts again from the file as it is now. One that is writing keeps its
    // report, since the output was made from it.
    if (!w->isBusy() || w->m_work == Work::Counting)
        w->reload();
    w->show();
    w->raise();
    w->activateWindow();
    return w;
}

void ReportWindow::createControls()
{
    m_navigator = new PageNavigator(this);
    m_view = new PageView(this);
    m_zoomBar = new ZoomBar(m_view, this);
    m_printButton = shell::button(QStringLiteral("Print..."), QStringLiteral("printButton"), this);
    m_pdfButton =
        shell::button(QStringLiteral("Save as PDF..."), QStringLiteral("pdfButton"), this);
    m_longWork = new shell::LongWork(this);
}

void ReportWindow::layOut()
{
    auto *bar = new QHBoxLayout;
    bar->addWidget(m_navigator);
    bar->addSpacing(16);
    bar->addWidget(m_zoomBar);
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
    connect(m_navigator, &PageNavigator::pageChosen, this, &ReportWindow::goToPage);
    connect(m_navigator, &PageNavigator::lastChosen, this, &ReportWindow::goToLast);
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
            endWriting(true);
    });
    connect(m_longWork, &shell::LongWork::cancelled, this, &ReportWindow::cancelWork);
    // The page box, where the focus is when the window opens, and the zoom
    // box would take the page keys as steps of their own (ten pages back or
    // ahead, another zoom): there they turn the pages, as in the rest of the
    // window.
    m_navigator->findChild<QSpinBox *>(QStringLiteral("pageBox"))->installEventFilter(this);
    m_zoomBar->findChild<QComboBox *>(QStringLiteral("zoomBox"))->installEventFilter(this);
}

bool ReportWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const bool ctrl = key->modifiers() & Qt::ControlModifier;
        // Home and End without Ctrl are left to the box. Returning true keeps the other keys from
        // it.
        if (key->key() == Qt::Key_PageUp || key->key() == Qt::Key_PageDown ||
            (ctrl && (key->key() == Qt::Key_Home || key->key() == Qt::Key_End))) {
            keyPressEvent(key);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool ReportWindow::isBusy() const
{
    return m_work != Work::None;
}

// --- counting

void ReportWindow::reload()
{
    // The running step function reads m_report, so it has to stop before the report is replaced.
    m_longWork->stop();
    m_report = std::make_unique<Report>(m_db, m_layout);
    m_page = 0;
    m_goToLast = false;
    m_countStopped = false;
    // Empty content has page -1, by which onCounted() knows that no page is shown yet.
    m_view->showPage(PageContent{});
    if (!m_report->begin()) {
        m_work = Work::None;
        updateControls();
        shell::tell(QStringLiteral("The report cannot be shown. %1").arg(m_report->error()));
        return;
    }
    // Set before showPage(), whose updateControls() then marks the page count as not final.
    m_work = Work::Counting;
    if (m_report->pageCount() > 0)
        showPage(); // the first pages are known before the whole file is counted
    // The step ends the job on Failed as well as on Complete, so onCounted() has to tell them
    // apart.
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
    // Comes last, so that a listener finds the window idle and its controls up to date.
    if (completed)
        Q_EMIT workFinished();
}

void ReportWindow::cancelWork()
{
    if (m_work == Work::Counting) {
        m_longWork->stop();
        m_work = Work::None;
        // The pages counted so far can still be turned, but printing and PDF stay off until
        // reload() counts again.
        m_countStopped = true;
        m_goToLast = false;
        updateControls();
        Q_EMIT workFinished();
    } else if (m_work == Work::Writing) {
        endWriting(false);
    }
}

// --- paging and zoom

void ReportWindow::goToPage(int page)
{
    const int count = m_report ? m_report->pageCount() : 0;
    if (count == 0)
        return;
    // Callers may step past either end: with 12 pages, 12 becomes 11 and -1 becomes 0. While
    // counting, the end is the last page known so far.
    m_page = std::clamp(page, 0, count - 1);
    showPage();
}

void ReportWindow::goToLast()
{
    // Only remembered: onCounted() makes the jump when the count completes, and stopping the count
    // or reloading drops it.
    if (m_work == Work::Counting)
        m_goToLast = true; // once the last page is known
    else
        goToPage(m_report->pageCount() - 1);
}

void ReportWindow::showPage()
{
    // Needs m_page below pageCount(). The page is laid out anew each time, which reads its rows.
    m_view->showPage(m_report->page(m_page));
    updateControls();
}

void ReportWindow::updateControls()
{
    const int count = m_report ? m_report->pageCount() : 0;
    const bool counting = m_work == Work::Counting;
    const QString note = counting         ? QStringLiteral("so far")
                         : m_countStopped ? QStringLiteral("(counting stopped)")
                                          : QString();
    m_navigator->showPosition(m_page, count, counting, note);
    // m_work is None after a stopped count and after a failure too, so both are ruled out
    // separately.
    const bool ready =
        m_work == Work::None && !m_countStopped && m_report->state() == Report::State::Complete;
    m_printButton->setEnabled(ready);
    m_pdfButton->setEnabled(ready);
}

double ReportWindow::scale() const
{
    return m_view->scale();
}

void ReportWindow::rememberZoom(shell::Services &services)
{
    // showReport() may return a window that was set up before; a second connection would save each
    // zoom change twice.
    if (m_zoomRemembered)
        return;
    m_zoomRemembered = true;
    const QString key = QStringLiteral("report/zoom");
    // Applied before connecting, so restoring the zoom does not write it back. The key is the same
    // for all reports, and services has to outlive the window, as the connection keeps a
    // reference.
    m_view->setZoomName(services.setting(key).toString());
    connect(m_view, &PageView::zoomChanged, this,
            [this, key, &services] { services.setSetting(key, m_view->zoomName()); });
}

void ReportWindow::setZoom(Zoom zoom, int percent)
{
    m_view->setZoom(zoom, percent);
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
            goToLast();
            return;
        }
        break;
    case Qt::Key_Escape:
        // Escape stops long work first; with none running it closes the
        // window (it has no title bar where no window manager draws one).
        if (isBusy())
            cancelWork();
        else
            close();
        return;
    default:
        break;
    }
    if (event->matches(QKeySequence::Close)) {
        // Unlike Escape, this stops the work and closes the window in one go.
        if (isBusy())
            cancelWork();
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ReportWindow::closeEvent(QCloseEvent *event)
{
    // The operator goes on in the main window; where no window manager hands
    // the activation back, the keyboard would reach no window at all.
    const bool active = isActiveWindow();
    QWidget::closeEvent(event);
    if (active && parentWidget() && parentWidget()->isVisible())
        parentWidget()->window()->activateWindow();
}

// --- printing and PDF

void ReportWindow::onPdfClicked()
{
    const QString path = QFileDialog::getSaveFileName(
        this, QStringLiteral("Save as PDF"),
        QDir(pdfFolder()).filePath(QLatin1String(m_layout.caption) + QStringLiteral(".pdf")),
        QStringLiteral("PDF files (*.pdf)"));
    if (path.isEmpty())
        return;
    pdfFolder() = QFileInfo(path).absolutePath();
    // A name such as "Ward" becomes "Ward.pdf", while one with a suffix is kept as typed.
    savePdf(QFileInfo(path).suffix().isEmpty() ? path + QStringLiteral(".pdf") : path);
}

void ReportWindow::onPrintClicked()
{
    if (PrintRequest request =
            PrintRequest::ask(this, QLatin1String(m_layout.caption), m_report->pageCount(), m_page);
        request.printer)
        print(std::move(request.printer), request.from, request.to);
}

void ReportWindow::savePdf(const QString &path, int from, int to)
{
    // There is one m_output and one m_longWork, so a second job is turned away while another runs.
    if (isBusy())
        return;
    QString error;
    auto output =
        PageOutput::toPdf(*m_report, path, QLatin1String(m_layout.caption), from, to, &error);
    if (!output) {
        shell::tell(error);
        return;
    }
    startWriting(QStringLiteral("Saving as PDF"), std::move(output));
}

void ReportWindow::print(std::unique_ptr<QPrinter> printer, int from, int to)
{
    if (isBusy())
        return;
    startWriting(QStringLiteral("Printing"),
                 PageOutput::toPrinter(*m_report, std::move(printer), from, to));
}

void ReportWindow::startWriting(const QString &what, std::unique_ptr<PageOutput> output)
{
    // The step function uses m_output and the finished signal looks at m_work, so both are set
    // before the start.
    m_output = std::move(output);
    m_work = Work::Writing;
    m_longWork->start(
        what, [this] { return m_output->step(); }, [this] { return m_output->progress(); });
    updateControls();
}

// Called when the job finished, was cancelled or the window is destroyed, and only while m_output
// exists. The steps are stopped before the output goes; finish() is told whether the job ran to
// its end and returns the text of a failure, empty if there was none.
void ReportWindow::endWriting(bool completed)
{
    m_longWork->stop();
    const QString failure = m_output->finish(completed);
    m_output.reset();
    m_work = Work::None;
    updateControls();
    // Told after the state is reset, so the window is no longer busy when the message comes up.
    if (!failure.isEmpty())
        shell::tell(failure);
    Q_EMIT workFinished();
}

} // namespace wardlyn::records
