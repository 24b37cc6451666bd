#pragma once

#include "records/reportengine.h"

#include <QScrollArea>

#include <array>

namespace wardlyn::records {

// A report page on its paper, in a scrolling area, at a zoom: fitted to the
// room the area has (the whole page or its width) or at a percentage of
// its printed size. A fitted page follows the area's size. The area is
// named "pageArea", the paper in it "pageView".
class PageView : public QScrollArea
{
    Q_OBJECT
public:
    enum class Zoom { FitPage, FitWidth, Percent };
    // The percentages zooming in and out steps through.
    static constexpr std::array<int, 9> kSteps{25, 50, 75, 100, 125, 150, 200, 300, 400};

    explicit PageView(QWidget *parent);

    // Shows a laid-out page (an empty content shows blank paper), scrolled
    // to its top.
    void showPage(PageContent content);
    const PageContent &content() const;

    void setZoom(Zoom zoom, int percent = 100);
    Zoom zoom() const { return m_zoom; }
    int percent() const { return m_percent; }
    // The step after the size now shown, up (direction > 0) or down.
    int nextStep(int direction) const;
    // Device pixels per twip of the page as shown.
    double scale() const;

protected:
    bool viewportEvent(QEvent *event) override;

private:
    class Paper;
    Paper *m_paper;
    Zoom m_zoom = Zoom::FitWidth;
    int m_percent = 100;
};

} // namespace wardlyn::records
