/*
 * Shows one laid-out report page at a zoom, with a bar that picks the zoom and a bar that asks for
 * pages. The view works its scale out afresh from the zoom and the viewport, and the paper widget
 * is resized to match. Zoom changes go through setZoom(), whose signal brings the zoom bar up to
 * date. The page bar only sends requests; the page it shows changes when its owner calls
 * showPosition().
 */
#include "records/pageview.h"

#include "toolkit/controls.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolButton>

#include <algorithm>

namespace wardlyn::records {

namespace {
// Grey around the paper, in pixels.
constexpr int kGap = 12;

QToolButton *toolButton(const QString &text, const QString &name, const QString &tip,
                        QWidget *parent)
{
    auto *b = shell::named(new QToolButton(parent), name);
    b->setText(text);
    b->setToolTip(tip);
    b->setAutoRaise(true);
    return b;
}

QHBoxLayout *barLayout(QWidget *bar)
{
    auto *layout = new QHBoxLayout(bar);
    layout->setContentsMargins(0, 0, 0, 0);
    return layout;
}
} // namespace

// The paper of the page shown, drawn at a scale.
class PageView::Paper : public QWidget
{
public:
    explicit Paper(QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("pageView"));
        // Qt no longer clears the widget before painting, so paintEvent() must cover its whole
        // rectangle; the dark fill there does that.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    void setPage(PageContent content, double scale)
    {
        m_content = std::move(content);
        rescale(scale);
    }
    void rescale(double scale)
    {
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

PageView::PageView(QWidget *parent) : QScrollArea(parent)
{
    setObjectName(QStringLiteral("pageArea"));
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    setBackgroundRole(QPalette::Dark);
    m_paper = new Paper(this);
    setWidget(m_paper);
    // The paper sets its own size from the scale; a resizable widget would be stretched to the
    // viewport instead.
    setWidgetResizable(false);
}

void PageView::showPage(PageContent content)
{
    m_paper->setPage(std::move(content), scale());
    verticalScrollBar()->setValue(0);
}

const PageContent &PageView::content() const
{
    return m_paper->content();
}

// The percentage is stored in the fitted modes too, where it is 100 unless given, so percent()
// tells the size shown only under Zoom::Percent.
void PageView::setZoom(Zoom zoom, int percent)
{
    m_zoom = zoom;
    m_percent = percent;
    m_paper->rescale(scale());
    Q_EMIT zoomChanged();
}

int PageView::nextStep(int direction) const
{
    // The scale is turned back into a percentage so that a fitted page can step as well: one shown
    // at 93 goes up to 100 or down to 75. The half percent of slack keeps rounding from picking
    // the present size again.
    const double now = scale() * 1440.0 / logicalDpiX() * 100.0;
    int chosen = direction > 0 ? kSteps.back() : kSteps.front();
    // The steps rise, so going up stops at the first larger one, while going down runs on and
    // keeps the last smaller one.
    for (int s : kSteps) {
        if (direction > 0 && s > now + 0.5) {
            chosen = s;
            break;
        }
        if (direction < 0 && s < now - 0.5)
            chosen = s;
    }
    return chosen;
}

double PageView::scale() const
{
    const QSize room = viewport()->size() - QSize(2 * kGap, 2 * kGap);
    // The floor of 40 pixels keeps the scale above zero when the area is tiny.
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
    // A twip is 1/1440 inch: 150 percent at 96 dots per inch gives 1.5 * 96 / 1440 = 0.1 pixel per
    // twip.
    return m_percent / 100.0 * logicalDpiX() / 1440.0;
}

QString PageView::zoomName() const
{
    switch (m_zoom) {
    case Zoom::FitPage:
        return QStringLiteral("page");
    case Zoom::FitWidth:
        return QStringLiteral("width");
    case Zoom::Percent:
        break;
    }
    return QString::number(m_percent);
}

void PageView::setZoomName(const QString &name)
{
    bool number = false;
    // Any whole percentage from the first step to the last is taken, not just the steps: 110 is
    // set, 500 is ignored.
    const int percent = name.toInt(&number);
    if (name == QLatin1String("page"))
        setZoom(Zoom::FitPage);
    else if (name == QLatin1String("width"))
        setZoom(Zoom::FitWidth);
    else if (number && percent >= kSteps.front() && percent <= kSteps.back())
        setZoom(Zoom::Percent, percent);
}

// Rescales before the base class handles the event, so that it meets the paper at its new size. A
// scroll bar that comes or goes resizes the viewport too and lands here.
bool PageView::viewportEvent(QEvent *event)
{
    // A fitted page follows the room the area has.
    if (event->type() == QEvent::Resize && m_zoom != Zoom::Percent &&
        !qFuzzyCompare(scale(), m_paper->scale()))
        m_paper->rescale(scale());
    return QScrollArea::viewportEvent(event);
}

ZoomBar::ZoomBar(PageView *view, QWidget *parent) : QWidget(parent), m_view(view)
{
    auto *out = toolButton(QStringLiteral("-"), QStringLiteral("zoomOut"),
                           QStringLiteral("Zoom out"), this);
    m_box = shell::named(new QComboBox(this), QStringLiteral("zoomBox"));
    // The two fitted modes must stay at positions 0 and 1, which showZoom() and onChosen() rely
    // on. The percentages carry their number as item data.
    m_box->addItem(QStringLiteral("Fit page"));
    m_box->addItem(QStringLiteral("Fit width"));
    for (int s : PageView::kSteps)
        m_box->addItem(QStringLiteral("%1%").arg(s), s);
    auto *in =
        toolButton(QStringLiteral("+"), QStringLiteral("zoomIn"), QStringLiteral("Zoom in"), this);
    QHBoxLayout *layout = barLayout(this);
    for (QWidget *w : std::initializer_list<QWidget *>{out, m_box, in})
        layout->addWidget(w);

    connect(out, &QToolButton::clicked, this,
            [this] { m_view->setZoom(PageView::Zoom::Percent, m_view->nextStep(-1)); });
    connect(in, &QToolButton::clicked, this,
            [this] { m_view->setZoom(PageView::Zoom::Percent, m_view->nextStep(1)); });
    // This signal comes only from the user's choice, so the setCurrentIndex() in showZoom() does
    // not lead back into onChosen().
    connect(m_box, &QComboBox::activated, this, &ZoomBar::onChosen);
    connect(m_view, &PageView::zoomChanged, this, &ZoomBar::showZoom);
    showZoom();
}

void ZoomBar::showZoom()
{
    int index = m_view->zoom() == PageView::Zoom::FitPage ? 0 : 1;
    if (m_view->zoom() == PageView::Zoom::Percent) {
        const int percent = m_view->percent();
        index = m_box->findData(percent);
        // A percentage that is not a step, such as 110 from setZoomName(), gets its own entry at
        // the end and is found there next time.
        if (index < 0) {
            m_box->addItem(QStringLiteral("%1%").arg(percent), percent);
            index = m_box->count() - 1;
        }
    }
    m_box->setCurrentIndex(index);
}

void ZoomBar::onChosen(int index)
{
    if (index == 0)
        m_view->setZoom(PageView::Zoom::FitPage);
    else if (index == 1)
        m_view->setZoom(PageView::Zoom::FitWidth);
    else
        m_view->setZoom(PageView::Zoom::Percent, m_box->itemData(index).toInt());
}

PageNavigator::PageNavigator(QWidget *parent) : QWidget(parent)
{
    m_first = toolButton(QStringLiteral("|<"), QStringLiteral("firstPage"),
                         QStringLiteral("First page"), this);
    m_previous = toolButton(QStringLiteral("<"), QStringLiteral("previousPage"),
                            QStringLiteral("Previous page"), this);
    m_box = shell::named(new QSpinBox(this), QStringLiteral("pageBox"));
    m_box->setMinimum(1);
    // Typing 12 then asks for page 12 once, when the entry is finished, and not for page 1 on the
    // way.
    m_box->setKeyboardTracking(false);
    m_box->setMinimumWidth(80);
    m_next = toolButton(QStringLiteral(">"), QStringLiteral("nextPage"),
                        QStringLiteral("Next page"), this);
    m_last = toolButton(QStringLiteral(">|"), QStringLiteral("lastPage"),
                        QStringLiteral("Last page"), this);
    m_label = shell::named(new QLabel(this), QStringLiteral("pageLabel"));
    // Wide enough for any count, so a changing count never moves the bar.
    m_label->setMinimumWidth(m_label->fontMetrics().horizontalAdvance(
                                 QStringLiteral("page 8888888 of 8888888 (counting stopped)")) +
                             8);
    QHBoxLayout *layout = barLayout(this);
    for (QWidget *w :
         std::initializer_list<QWidget *>{m_first, m_previous, m_box, m_next, m_last, m_label})
        layout->addWidget(w);

    connect(m_first, &QToolButton::clicked, this, [this] { Q_EMIT pageChosen(0); });
    connect(m_previous, &QToolButton::clicked, this, [this] { Q_EMIT pageChosen(m_page - 1); });
    connect(m_next, &QToolButton::clicked, this, [this] { Q_EMIT pageChosen(m_page + 1); });
    // Last carries no page number, since the count may still be growing when it is pressed.
    connect(m_last, &QToolButton::clicked, this, &PageNavigator::lastChosen);
    connect(m_box, &QSpinBox::valueChanged, this, [this](int v) {
        if (v - 1 != m_page)
            Q_EMIT pageChosen(v - 1);
    });
}

void PageNavigator::showPosition(int page, int count, bool moreToCome, const QString &note)
{
    m_page = page;
    m_first->setEnabled(page > 0);
    m_previous->setEnabled(page > 0);
    m_next->setEnabled(page + 1 < count);
    m_last->setEnabled(moreToCome || page + 1 < count);
    {
        // Lowering the maximum can clamp the old value, and unblocked that could send pageChosen()
        // for a page nobody asked for. The maximum goes first, as a value above the old one would
        // be cut back.
        const QSignalBlocker quiet(m_box);
        m_box->setMaximum(std::max(1, count));
        m_box->setValue(page + 1);
        m_box->setEnabled(count > 0);
    }
    QString text = QStringLiteral("page %1 of %2").arg(count > 0 ? page + 1 : 0).arg(count);
    if (!note.isEmpty())
        text += QLatin1Char(' ') + note;
    m_label->setText(text);
}

} // namespace wardlyn::records
