#include "beds/bedboardview.h"

#include "beds/bedboardmodel.h"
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

QColor groundOf(BedState state)
{
    switch (state) {
    case BedState::Vacant:
        return {198, 239, 198}; // green: free
    case BedState::Occupied:
        return {190, 212, 250}; // blue: a patient in it
    case BedState::ReservedEmpty:
        return {255, 221, 150}; // amber: held, nobody in it
    case BedState::MarkedVacant:
        return {255, 165, 165}; // red: a patient, but free in the register
    }
    return Qt::white;
}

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
    layOutTiles();
    QAbstractItemView::doItemsLayout();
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
    const int width = std::max(viewport()->width(), tile.width() + 2 * kMargin);
    int x = kMargin, y = kMargin;
    QString group;
    int groupStart = 0;
    auto closeGroup = [&](int end) {
        if (m_headings.empty())
            return;
        int occupied = 0, reserved = 0, vacant = 0;
        for (int r = groupStart; r < end; ++r) {
            switch (BedState(m->index(r, 0, rootIndex()).data(BedBoardModel::StateRole).toInt())) {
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
        m_tiles.push_back(QRect(QPoint(x, y), tile));
        x += tile.width() + kSpacing;
    }
    closeGroup(rows);
    m_contentHeight = rows ? y + tile.height() + kMargin : 0;
}

QStringList BedBoardView::headings() const
{
    QStringList texts;
    for (const Heading &h : m_headings)
        texts << h.text;
    return texts;
}

QRect BedBoardView::visualRect(const QModelIndex &index) const
{
    if (!index.isValid() || index.parent() != rootIndex() || !m_laidOut)
        return {};
    const size_t row = size_t(index.row());
    if (row >= m_tiles.size())
        return {};
    return m_tiles[row].translated(-horizontalOffset(), -verticalOffset());
}

QModelIndex BedBoardView::indexAt(const QPoint &point) const
{
    const QPoint p = point + QPoint(horizontalOffset(), verticalOffset());
    // The tiles lie in rows from the top: the first whose bottom is below
    // the point starts the search.
    auto it = std::lower_bound(m_tiles.begin(), m_tiles.end(), p.y(),
                               [](const QRect &r, int y) { return r.bottom() < y; });
    for (; it != m_tiles.end() && it->top() <= p.y(); ++it)
        if (it->contains(p))
            return model()->index(int(it - m_tiles.begin()), modelColumn(), rootIndex());
    return {};
}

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
    auto at = [&](int r) {
        return m->index(std::clamp(r, 0, rows - 1), modelColumn(), rootIndex());
    };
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
            if (dy <= 0)
                continue;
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

void BedBoardView::updateGeometries()
{
    QScrollBar *bar = verticalScrollBar();
    bar->setSingleStep(tileSize().height() + kSpacing);
    bar->setPageStep(viewport()->height());
    bar->setRange(0, std::max(0, m_contentHeight - viewport()->height()));
    QAbstractItemView::updateGeometries();
}

void BedBoardView::resizeEvent(QResizeEvent *event)
{
    QAbstractItemView::resizeEvent(event);
    layOutTiles();
    updateGeometries();
    viewport()->update();
}

void BedBoardView::dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                               const QList<int> &roles)
{
    QAbstractItemView::dataChanged(topLeft, bottomRight, roles);
    // A changed state changes its group's counts, and may change its group:
    // the beds of one look for writes are laid out again once, together.
    scheduleDelayedItemsLayout();
    viewport()->update();
}

void BedBoardView::rowsInserted(const QModelIndex &parent, int start, int end)
{
    QAbstractItemView::rowsInserted(parent, start, end);
    scheduleDelayedItemsLayout();
}

void BedBoardView::rowsAboutToBeRemoved(const QModelIndex &parent, int start, int end)
{
    QAbstractItemView::rowsAboutToBeRemoved(parent, start, end);
    scheduleDelayedItemsLayout();
}

void BedBoardView::reset()
{
    QAbstractItemView::reset();
    m_laidOut = false;
    scheduleDelayedItemsLayout();
}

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
    auto it = std::lower_bound(m_tiles.begin(), m_tiles.end(), exposed.top(),
                               [](const QRect &r, int y) { return r.bottom() < y; });
    for (; it != m_tiles.end() && it->top() <= exposed.bottom(); ++it) {
        const QModelIndex index =
            model()->index(int(it - m_tiles.begin()), modelColumn(), rootIndex());
        paintTile(painter, index, it->translated(0, -dy));
    }
}

void BedBoardView::paintTile(QPainter &painter, const QModelIndex &index, const QRect &rect) const
{
    const auto state = BedState(index.data(BedBoardModel::StateRole).toInt());
    const bool look = index.data(BedBoardModel::NeedsLookRole).toBool();
    const bool selected = selectionModel() && selectionModel()->isSelected(index);
    const bool current = index == currentIndex() && hasFocus();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(groundOf(state));
    QPen edge(selected ? palette().highlight().color() : QColor(120, 120, 120),
              selected || look ? 3 : 1);
    if (look && !selected)
        edge.setColor(QColor(200, 0, 0));
    painter.setPen(edge);
    painter.drawRoundedRect(QRectF(rect).adjusted(1.5, 1.5, -1.5, -1.5), 5, 5);
    if (current) {
        QPen focus(palette().text().color(), 1, Qt::DotLine);
        painter.setPen(focus);
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect).adjusted(4.5, 4.5, -4.5, -4.5), 3, 3);
    }
    // The mark: a dot for a patient, a ring for a held bed nobody is in, a
    // warning sign for a patient in a bed marked free.
    const QRectF mark(rect.right() - 17, rect.top() + 6, 11, 11);
    painter.setPen(QPen(QColor(40, 40, 40), 1.5));
    switch (state) {
    case BedState::Vacant:
        break;
    case BedState::Occupied:
        painter.setBrush(QColor(30, 60, 150));
        painter.drawEllipse(mark);
        break;
    case BedState::ReservedEmpty:
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(mark);
        painter.drawText(mark, Qt::AlignCenter, QStringLiteral("?"));
        break;
    case BedState::MarkedVacant: {
        const QPolygonF triangle{
            {mark.center().x(), mark.top()}, mark.bottomRight(), mark.bottomLeft()};
        painter.setBrush(QColor(230, 40, 40));
        painter.drawPolygon(triangle);
        painter.setPen(Qt::white);
        painter.drawText(mark.adjusted(0, 2, 0, 0), Qt::AlignCenter, QStringLiteral("!"));
        break;
    }
    }
    painter.setPen(QColor(0, 0, 0));
    QFont bold = font();
    bold.setBold(true);
    painter.setFont(bold);
    const QRect text = rect.adjusted(7, 4, -20, -4);
    painter.drawText(text, Qt::AlignLeft | Qt::AlignTop, index.data(Qt::DisplayRole).toString());
    QFont small = font();
    small.setPointSizeF(std::max(6.0, font().pointSizeF() - 1));
    painter.setFont(small);
    QString second = index.data(BedBoardModel::PatientNameRole).toString();
    if (state == BedState::Vacant)
        second = QStringLiteral("vacant");
    else if (state == BedState::ReservedEmpty)
        second = QStringLiteral("no patient");
    const QRect lower = rect.adjusted(7, rect.height() / 2, -6, -3);
    painter.drawText(lower, Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetrics(small).elidedText(second, Qt::ElideRight, lower.width()));
    painter.restore();
}

} // namespace wardlyn::beds
