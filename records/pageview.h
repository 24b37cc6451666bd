#pragma once

#include "records/reportengine.h"

#include <QScrollArea>

#include <array>

class QComboBox;
class QLabel;
class QSpinBox;
class QToolButton;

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
    // The zoom as a word to keep in the settings ("page", "width", or a
    // percentage), and back; a word that is none of them, or a percentage
    // outside the steps', leaves the zoom as it is.
    QString zoomName() const;
    void setZoomName(const QString &name);

Q_SIGNALS:
    void zoomChanged();

protected:
    bool viewportEvent(QEvent *event) override;

private:
    class Paper;
    Paper *m_paper;
    Zoom m_zoom = Zoom::FitWidth;
    int m_percent = 100;
};

// Zoom out, the zoom chosen (fit page, fit width, a percentage) and zoom
// in, for a page view: "zoomOut", "zoomBox", "zoomIn".
class ZoomBar : public QWidget
{
    Q_OBJECT
public:
    ZoomBar(PageView *view, QWidget *parent);

private:
    void showZoom();
    void onChosen(int index);

    PageView *m_view;
    QComboBox *m_box;
};

// First, previous, the page number, next, last and "page N of M": "firstPage",
// "previousPage", "pageBox", "nextPage", "lastPage", "pageLabel". Pages are
// 0-based in its signals; a page asked for may lie outside the pages.
class PageNavigator : public QWidget
{
    Q_OBJECT
public:
    explicit PageNavigator(QWidget *parent);
    // The page shown of count; with moreToCome Last stays enabled. The note
    // follows the count in the label.
    void showPosition(int page, int count, bool moreToCome, const QString &note = {});

Q_SIGNALS:
    void pageChosen(int page);
    void lastChosen();

private:
    int m_page = 0;
    QToolButton *m_first;
    QToolButton *m_previous;
    QSpinBox *m_box;
    QToolButton *m_next;
    QToolButton *m_last;
    QLabel *m_label;
};

} // namespace wardlyn::records
