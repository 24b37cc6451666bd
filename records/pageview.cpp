#include "records/pageview.h"

#include <QEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace wardlyn::records {

namespace {
// Grey around the paper, in pixels.
constexpr int kGap = 12;
} // namespace

// The paper of the page shown, drawn at a scale.
class PageView::Paper : public QWidget
{
public:
    explicit Paper(QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("pageView"));
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    void show(PageContent content, double scale)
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
    setWidgetResizable(false);
}

void PageView::showPage(PageContent content)
{
    m_paper->show(std::move(content), scale());
    verticalScrollBar()->setValue(0);
}

const PageContent &PageView::content() const
{
    return m_paper->content();
}

void PageView::setZoom(Zoom zoom, int percent)
{
    m_zoom = zoom;
    m_percent = percent;
    m_paper->rescale(scale());
}

int PageView::nextStep(int direction) const
{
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
    return chosen;
}

double PageView::scale() const
{
    const QSize room = viewport()->size() - QSize(2 * kGap, 2 * kGap);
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

bool PageView::viewportEvent(QEvent *event)
{
    // A fitted page follows the room the area has.
    if (event->type() == QEvent::Resize && m_zoom != Zoom::Percent &&
        !qFuzzyCompare(scale(), m_paper->scale()))
        m_paper->rescale(scale());
    return QScrollArea::viewportEvent(event);
}

} // namespace wardlyn::records
