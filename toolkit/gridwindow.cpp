/*
 * Shows a slice of a source model: view row r is source row m_first + r. Scrolling changes only
 * m_first and announces all shown values as changed, while rows are inserted or removed only when
 * the number shown changes. Changes of the source's rows or layout go through follow(), and value
 * changes are shifted into window rows. After a reset, a scroll or a follow(), moved() is emitted
 * last, when the new state is complete.
 */
#include "toolkit/gridwindow.h"

#include <algorithm>

namespace wardlyn::shell {

GridWindow::GridWindow(QAbstractItemModel *source, QObject *parent)
    : QAbstractTableModel(parent), m_source(source)
{
    if (!m_source)
        return;
    // The reset opens before the source changes and closes in the modelReset handler, after the
    // counts are read again.
    connect(m_source, &QAbstractItemModel::modelAboutToBeReset, this, &GridWindow::beginResetModel);
    connect(m_source, &QAbstractItemModel::modelReset, this, [this] {
        m_columns = m_source->columnCount();
        m_rows = std::min(m_capacity, sourceRows());
        m_first = 0;
        endResetModel();
        Q_EMIT moved();
    });
    connect(m_source, &QAbstractItemModel::rowsInserted, this, &GridWindow::follow);
    connect(m_source, &QAbstractItemModel::rowsRemoved, this, &GridWindow::follow);
    connect(m_source, &QAbstractItemModel::layoutChanged, this, &GridWindow::follow);
    connect(m_source, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &topLeft, const QModelIndex &bottomRight) {
                // Clips the change to the window: with m_first 100 and 20 rows, source rows 95 to
                // 105 become 0 to 5, while 130 to 140 give top 30 above bottom 19 and nothing is
                // sent.
                const int top = std::max(topLeft.row() - m_first, 0);
                const int bottom = std::min(bottomRight.row() - m_first, m_rows - 1);
                if (top <= bottom && m_columns > 0)
                    Q_EMIT dataChanged(index(top, topLeft.column()),
                                       index(bottom, bottomRight.column()));
            });
    connect(m_source, &QAbstractItemModel::headerDataChanged, this,
            [this](Qt::Orientation orientation, int first, int last) {
                if (orientation == Qt::Horizontal)
                    Q_EMIT headerDataChanged(orientation, first, last);
            });
    m_columns = m_source->columnCount();
    m_rows = std::min(m_capacity, sourceRows());
}

int GridWindow::sourceRows() const
{
    return m_source ? m_source->rowCount() : 0;
}

int GridWindow::lastFirst() const
{
    // 100 source rows with 20 shown give 80; a source that fits whole gives 0.
    return std::max(0, sourceRows() - m_rows);
}

void GridWindow::setCapacity(int rows)
{
    rows = std::max(rows, 1);
    if (rows == m_capacity)
        return;
    m_capacity = rows;
    follow();
}

void GridWindow::setFirst(int row)
{
    row = std::clamp(row, 0, lastFirst());
    // No signal when nothing moves, so a listener that sets the same row again from moved() ends
    // here.
    if (row == m_first)
        return;
    m_first = row;
    announceValues();
    Q_EMIT moved();
}

void GridWindow::bringIntoView(int row, QAbstractItemView::ScrollHint hint)
{
    int first = m_first;
    switch (hint) {
    case QAbstractItemView::EnsureVisible:
        // Moves as little as possible: with rows 10 to 29 shown, row 35 makes 16 the first and row
        // 5 makes 5 the first.
        if (row < first)
            first = row;
        else if (row >= first + m_rows)
            first = row - m_rows + 1;
        break;
    case QAbstractItemView::PositionAtTop:
        first = row;
        break;
    case QAbstractItemView::PositionAtBottom:
        first = row - m_rows + 1;
        break;
    case QAbstractItemView::PositionAtCenter:
        first = row - m_rows / 2;
        break;
    }
    // The hints may give a first row out of range, such as 3 - 10 = -7 when centring row 3 in 20
    // rows; setFirst() clamps it.
    setFirst(first);
}

void GridWindow::follow()
{
    const int rows = std::min(m_capacity, sourceRows());
    // Only the count matters here, wherever in the source the rows changed, because
    // announceValues() has the view read all shown values again.
    if (rows > m_rows) {
        beginInsertRows({}, m_rows, rows - 1);
        m_rows = rows;
        endInsertRows();
    } else if (rows < m_rows) {
        beginRemoveRows({}, rows, m_rows - 1);
        m_rows = rows;
        endRemoveRows();
    }
    // Needs the new m_rows, which lastFirst() subtracts: at first row 80 with 20 shown, a source
    // cut to 50 rows gives 30.
    m_first = std::clamp(m_first, 0, lastFirst());
    announceValues();
    Q_EMIT moved();
}

void GridWindow::announceValues()
{
    if (m_rows > 0 && m_columns > 0)
        Q_EMIT dataChanged(index(0, 0), index(m_rows - 1, m_columns - 1));
}

int GridWindow::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int GridWindow::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_columns;
}

QVariant GridWindow::data(const QModelIndex &index, int role) const
{
    if (!m_source || !index.isValid() || index.row() >= m_rows)
        return {};
    return m_source->data(m_source->index(m_first + index.row(), index.column()), role);
}

QVariant GridWindow::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (!m_source)
        return {};
    if (orientation == Qt::Horizontal)
        return m_source->headerData(section, orientation, role);
    // Row headers shift with the window, so they stay those of the source rows shown.
    return m_source->headerData(m_first + section, orientation, role);
}

Qt::ItemFlags GridWindow::flags(const QModelIndex &index) const
{
    if (!m_source || !index.isValid())
        return Qt::NoItemFlags;
    return m_source->flags(m_source->index(m_first + index.row(), index.column()));
}

} // namespace wardlyn::shell
