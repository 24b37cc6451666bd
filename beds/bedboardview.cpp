/*
 * Shows the beds as tiles under group headings, with a geometry of its own in place of
 * QListView's. layOutTiles walks the model once and stores the rectangles in content coordinates;
 * hit testing, cursor movement, scrolling and painting read them, shifted by the scroll bar's
 * value where needed. A tile's position in m_tiles is its model row, so the model must deliver the
 * rows of a group together. Model changes ask for a delayed layout, a resize lays out at once, and
 * updateGeometries must follow the layout because the scroll range comes from the height found
 * there.
 */
#include "beds/bedboardview.h"

#include "beds/bedboardmodel.h"
#include "beds/bedtile.h"
#include "data/looseends.h"

#include <QContextMenuEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace wardlyn::beds {

using data::BedState;

namespace {

constexpr int kMargin = 6;
constexpr int kSpacing = 4;
constexpr int kHeadingHeight = 24;

} // namespace

BedBoardView::BedBoardView(QWidget *parent) : QListView(parent)
{
    setObjectName(QStringLiteral("BedBoardView"));
    setFlow(QListView::LeftToRight);
    setWrapping(true);
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragEnabled(false);
    // Tiles wrap at the viewport's width, and horizontalOffset is fixed at 0 to match.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setMouseTracking(true);
}

QSize BedBoardView::tileSize()
{
    return {104, 46};
}

void BedBoardView::doItemsLayout()
{
    // Comes before the base layout, which calls updateGeometries and so needs the new
    // m_contentHeight.
    layOutTiles();
    // The list view's own layout runs too, unseen: its geometry is replaced
    // by the tiles' in updateGeometries and the visual rectangles.
    QListView::doItemsLayout();
}

void BedBoardView::layOutTiles()
{
    m_tiles.clear();
    m_headings.clear();
    m_laidOut = true;
    QAbstractItemModel *m = model();
    const int rows = m ? m->rowCount(rootIndex()) : 0;
    m_tiles.reserve(size_t(rows));
    const QSize tile = tileSize();
    // At least 104 + 2 * 6 = 116 pixels, so a very narrow viewport still gets one column. At 400
    // pixels tiles start at 6, 114 and 222; a fourth at 330 would end at 434, past the limit of
    // 394, and wraps.
    const int width = std::max(viewport()->width(), tile.width() + 2 * kMargin);
    int x = kMargin, y = kMargin;
    QString group;
    int groupStart = 0;
    // Appends the counts to the latest heading once the group's end is known; end is one past its
    // last row. The call for row 0 finds no heading yet and returns.
    auto closeGroup = [&](int end) {
        if (m_headings.empty())
            return;
        int occupied = 0, reserved = 0, vacant = 0;
        for (int r = groupStart; r < end; ++r) {
            switch (BedState(m->index(r, 0, rootIndex()).data(BedBoardModel::StateRole).toInt())) {
            // A bed marked vacant still counts as occupied here, which raises the percentage too.
            case BedState::Occupied:
            case BedState::MarkedVacant:
                ++occupied;
                break;
            case BedState::ReservedEmpty:
                ++reserved;
                break;
            case BedState::Vacant:
                ++vacant;
                break;
            }
        }
        const int beds = end - groupStart;
        // The percentage is rounded to the nearest whole number in integers: 2 of 3 beds gives
        // (400 + 3) / 6 = 67.
        m_headings.back().text +=
            QStringLiteral(": %1 beds, %2 occupied, %3 reserved without patient, %4 vacant, %5%")
                .arg(beds)
                .arg(occupied)
                .arg(reserved)
                .arg(vacant)
                .arg(beds ? (200 * occupied + beds) / (2 * beds) : 0);
    };
    for (int r = 0; r < rows; ++r) {
        const QString g = m->index(r, 0, rootIndex()).data(BedBoardModel::GroupRole).toString();
        if (r == 0 || g != group) {
            closeGroup(r);
            // y still stands at the top of the previous group's last line of tiles, so that line's
            // height is stepped over before the new heading.
            if (r > 0)
                y += tile.height() + 2 * kSpacing;
            m_headings.push_back({QRect(kMargin, y, width - 2 * kMargin, kHeadingHeight), g});
            y += kHeadingHeight + kSpacing;
            x = kMargin;
            group = g;
            groupStart = r;
        } else if (x + tile.width() > width - kMargin) {
            x = kMargin;
            y += tile.height() + kSpacing;
        }
        // Exactly one tile is added per row, headings being kept apart; indexAt and paintEvent
        // turn the position back into a row.
        m_tiles.push_back(QRect(QPoint(x, y), tile));
        x += tile.width() + kSpacing;
    }
    closeGroup(rows);
    // y is the top of the last line of tiles, so its height and the bottom margin are added.
    m_contentHeight = rows ? y + tile.height() + kMargin : 0;
}

QStringList BedBoardView::headings() const
{
    QStringList texts;
    for (const Heading &h : m_headings)
        texts << h.text;
    return texts;
}

// Gives an empty rectangle for an index that is not directly under the root, and after a reset
// until the tiles are laid out anew, since the old ones belong to the former rows.
QRect BedBoardView::visualRect(const QModelIndex &index) const
{
    if (!index.isValid() || index.parent() != rootIndex() || !m_laidOut)
        return {};
    const size_t row = size_t(index.row());
    // Rows inserted since the last layout have no tile yet.
    if (row >= m_tiles.size())
        return {};
    return m_tiles[row].translated(-horizontalOffset(), -verticalOffset());
}

// Takes viewport coordinates and searches in content coordinates. A point on a heading or in a gap
// gives an invalid index.
QModelIndex BedBoardView::indexAt(const QPoint &point) const
{
    const QPoint p = point + QPoint(horizontalOffset(), verticalOffset());
    // The tiles lie in rows from the top: the first whose bottom is below
    // the point starts the search.
    auto it = std::lower_bound(m_tiles.begin(), m_tiles.end(), p.y(),
                               [](const QRect &r, int y) { return r.bottom() < y; });
    // Walks along the line of tiles found and stops at the first tile that starts below the point.
    for (; it != m_tiles.end() && it->top() <= p.y(); ++it)
        if (it->contains(p))
            return model()->index(int(it - m_tiles.begin()), modelColumn(), rootIndex());
    return {};
}

// The rectangle is relative to the viewport, so its distance from the edge is added to the bar's
// present value. With the bar at 100, a tile starting 30 pixels above the top edge moves it to 100
// - 30 - 4 = 66.
void BedBoardView::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    const QRect r = visualRect(index);
    if (!r.isValid())
        return;
    QScrollBar *bar = verticalScrollBar();
    const int height = viewport()->height();
    if (hint == PositionAtTop || (hint == EnsureVisible && r.top() < 0))
        bar->setValue(bar->value() + r.top() - kSpacing);
    else if (hint == PositionAtBottom || (hint == EnsureVisible && r.bottom() > height))
        bar->setValue(bar->value() + r.bottom() - height + kSpacing);
    else if (hint == PositionAtCenter)
        bar->setValue(bar->value() + r.center().y() - height / 2);
}

QModelIndex BedBoardView::moveCursor(CursorAction action, Qt::KeyboardModifiers)
{
    QAbstractItemModel *m = model();
    const int rows = m ? m->rowCount(rootIndex()) : 0;
    if (rows == 0)
        return {};
    const QModelIndex current = currentIndex();
    const int row = current.isValid() ? current.row() : -1;
    // Clamps the row, so moving left from the first tile or right from the last stays there.
    auto at = [&](int r) {
        return m->index(std::clamp(r, 0, rows - 1), modelColumn(), rootIndex());
    };
    // Without a current tile, or with one not laid out yet, a movement key goes to the first bed.
    if (row < 0 || size_t(row) >= m_tiles.size())
        return at(0);
    // Up and down: the tile nearest straight above or below.
    auto vertical = [&](int direction, int distance) {
        const QRect from = m_tiles[size_t(row)];
        const int targetY = from.center().y() + direction * distance;
        int best = row;
        int bestScore = INT_MAX;
        for (size_t r = 0; r < m_tiles.size(); ++r) {
            const QRect &t = m_tiles[r];
            const int dy = (t.center().y() - from.center().y()) * direction;
            // Leaves out the same line and the opposite direction; if nothing remains, best is
            // still the current row and the cursor stays.
            if (dy <= 0)
                continue;
            // Missing the wanted height weighs four times as much as being off to the side. Within
            // a group the next line is 50 pixels down and scores just its sideways distance; the
            // first line of the next group is 82 down, so it starts at 32 * 4 = 128. On a tie the
            // earlier row wins.
            const int score = std::abs(t.center().y() - targetY) * 4 +
                              std::abs(t.center().x() - from.center().x());
            if (score < bestScore) {
                bestScore = score;
                best = int(r);
            }
        }
        return at(best);
    };
    const int line = tileSize().height() + kSpacing;
    switch (action) {
    case MoveLeft:
    case MovePrevious:
        return at(row - 1);
    case MoveRight:
    case MoveNext:
        return at(row + 1);
    case MoveUp:
        return vertical(-1, line);
    case MoveDown:
        return vertical(1, line);
    case MovePageUp:
        // A page is the viewport less one line, so a line of context remains, but never less than
        // one line.
        return vertical(-1, std::max(line, viewport()->height() - line));
    case MovePageDown:
        return vertical(1, std::max(line, viewport()->height() - line));
    case MoveHome:
        return at(0);
    case MoveEnd:
        return at(rows - 1);
    }
    return current;
}

int BedBoardView::horizontalOffset() const
{
    return 0;
}

int BedBoardView::verticalOffset() const
{
    return verticalScrollBar()->value();
}

bool BedBoardView::isIndexHidden(const QModelIndex &) const
{
    return false;
}

// Looks at the rectangle's top left corner alone, which is enough for single selection. On empty
// ground the selection is dropped if the flags ask for clearing.
void BedBoardView::setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags flags)
{
    const QModelIndex index = indexAt(rect.normalized().topLeft());
    if (index.isValid())
        selectionModel()->select(index, flags);
    else if (flags & QItemSelectionModel::Clear)
        selectionModel()->clearSelection();
}

QRegion BedBoardView::visualRegionForSelection(const QItemSelection &selection) const
{
    QRegion region;
    for (const QModelIndex &index : selection.indexes())
        region += visualRect(index);
    return region;
}

// The base sets the bar for its own unseen layout, so these values must come after it. Content of
// 900 pixels in a viewport of 600 gives a range of 0 to 300.
void BedBoardView::updateGeometries()
{
    QListView::updateGeometries();
    QScrollBar *bar = verticalScrollBar();
    bar->setSingleStep(tileSize().height() + kSpacing);
    bar->setPageStep(viewport()->height());
    bar->setRange(0, std::max(0, m_contentHeight - viewport()->height()));
}

void BedBoardView::resizeEvent(QResizeEvent *event)
{
    QListView::resizeEvent(event);
    // The number of tiles in a line depends on the width, so the tiles come first, then the scroll
    // range, then the repaint.
    layOutTiles();
    updateGeometries();
    viewport()->update();
}

void BedBoardView::dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                               const QList<int> &roles)
{
    QListView::dataChanged(topLeft, bottomRight, roles);
    // A changed state changes its group's counts, and may change its group:
    // the beds of one look for writes are laid out again once, together.
    scheduleDelayedItemsLayout();
    viewport()->update();
}

void BedBoardView::rowsInserted(const QModelIndex &parent, int start, int end)
{
    QListView::rowsInserted(parent, start, end);
    scheduleDelayedItemsLayout();
}

// The rows are still in the model at this point; a layout made right here would include them, so
// it is left to the delayed one.
void BedBoardView::rowsAboutToBeRemoved(const QModelIndex &parent, int start, int end)
{
    QListView::rowsAboutToBeRemoved(parent, start, end);
    scheduleDelayedItemsLayout();
}

void BedBoardView::reset()
{
    QListView::reset();
    m_laidOut = false;
    scheduleDelayedItemsLayout();
}

// The menu key uses the current bed and opens at the middle of its tile; with no current bed the
// event's own position stands. A bed under the mouse becomes current before the signal goes out,
// while empty ground sends an invalid index and leaves the current bed alone.
void BedBoardView::contextMenuEvent(QContextMenuEvent *event)
{
    QModelIndex index = indexAt(event->pos());
    QPoint at = event->globalPos();
    if (event->reason() == QContextMenuEvent::Keyboard) {
        index = currentIndex();
        if (index.isValid())
            at = viewport()->mapToGlobal(visualRect(index).center());
    }
    if (index.isValid())
        setCurrentIndex(index);
    Q_EMIT menuRequested(index, at);
    event->accept();
}

void BedBoardView::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    painter.fillRect(event->rect(), palette().base());
    const int dy = verticalOffset();
    // The exposed area in content coordinates, to compare with the stored rectangles; what is
    // drawn is shifted back by dy.
    const QRect exposed = event->rect().translated(0, dy);
    QFont bold = font();
    bold.setBold(true);
    painter.setFont(bold);
    for (const Heading &h : m_headings) {
        if (!h.rect.intersects(exposed))
            continue;
        const QRect r = h.rect.translated(0, -dy);
        painter.fillRect(r, QColor(255, 224, 192));
        painter.setPen(palette().text().color());
        painter.drawText(r.adjusted(6, 0, -6, 0), Qt::AlignLeft | Qt::AlignVCenter, h.text);
    }
    // The same search as in indexAt: starts at the first line reaching into the exposed area and
    // ends with the first tile below it.
    auto it = std::lower_bound(m_tiles.begin(), m_tiles.end(), exposed.top(),
                               [](const QRect &r, int y) { return r.bottom() < y; });
    for (; it != m_tiles.end() && it->top() <= exposed.bottom(); ++it) {
        const QModelIndex index =
            model()->index(int(it - m_tiles.begin()), modelColumn(), rootIndex());
        // The view's plain font is passed along because the painter still carries the bold one
        // from the headings.
        paintBedTile(painter, index, it->translated(0, -dy),
                     {selectionModel() && selectionModel()->isSelected(index),
                      index == currentIndex() && hasFocus(), palette(), font()});
    }
}

} // namespace wardlyn::beds
