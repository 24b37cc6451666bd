#include "toolkit/flexgrid.h"

#include "data/recordset.h"
#include "data/recordsetmodel.h"

#include <QEvent>
#include <QHeaderView>

#include <algorithm>

namespace wardlyn::shell {

namespace {
constexpr int kMeasuredRows = 50;
}

FlexGrid::FlexGrid(QWidget *parent) : QTableView(parent)
{
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::NoSelection);
    setAlternatingRowColors(false);
    setWordWrap(false);
    // Tab goes on to the next control and the arrow keys move within the
    // grid: walking every cell, Tab would keep the operator in a grid of
    // hundreds of rows.
    setTabKeyNavigation(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    verticalHeader()->setMinimumWidth(16);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setDefaultSectionSize(90);
    horizontalHeader()->setHighlightSections(false);
    // Column widths are measured over the rows in view and a few more, never
    // over the whole record set (the horizontal header's precision is the
    // one a column's size hint goes by).
    horizontalHeader()->setResizeContentsPrecision(kMeasuredRows);
}

void FlexGrid::bindTo(data::RecordSet *recordSet)
{
    auto *old = m_model;
    m_model = new data::RecordSetModel(recordSet, this);
    setModel(m_model);
    delete old;
    connect(m_model, &QAbstractItemModel::modelReset, this, &FlexGrid::fitSoon);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &FlexGrid::fitSoon);
    connect(m_model, &QAbstractItemModel::dataChanged, this, &FlexGrid::fitSoon);
    fitSoon();
}

void FlexGrid::fitSoon()
{
    if (m_fitPending)
        return;
    m_fitPending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Unless a paint has fitted them already.
            if (m_fitPending)
                fitColumns();
        },
        Qt::QueuedConnection);
}

void FlexGrid::fitColumns()
{
    m_fitPending = false;
    if (!m_model)
        return;
    QHeaderView *header = horizontalHeader();
    const int count = m_model->columnCount();
    QList<int> widths;
    int total = 0;
    for (int c = 0; c < count; ++c) {
        const int w = std::max(header->sectionSizeHint(c), sizeHintForColumn(c));
        widths << w;
        total += w;
    }
    const int spare = count > 0 ? viewport()->width() - total : 0;
    for (int c = 0; c < count; ++c)
        header->resizeSection(c, widths[c] + (spare > 0 ? spare / count : 0));
}

void FlexGrid::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    fitSoon();
}

bool FlexGrid::viewportEvent(QEvent *event)
{
    // A fit still to come is made before the cells are painted, so no frame
    // shows the columns unfitted.
    if (event->type() == QEvent::Paint && m_fitPending)
        fitColumns();
    return QTableView::viewportEvent(event);
}

int FlexGrid::rows() const
{
    return 1 + (m_model ? m_model->rowCount() : 0);
}

int FlexGrid::cols() const
{
    return 1 + (m_model ? m_model->columnCount() : 0);
}

QString FlexGrid::textMatrix(int row, int column) const
{
    if (!m_model || row < 0 || column < 0 || row >= rows() || column >= cols() || column == 0)
        return {};
    if (row == 0)
        return m_model->headerData(column - 1, Qt::Horizontal).toString();
    return m_model->data(m_model->index(row - 1, column - 1)).toString();
}

} // namespace wardlyn::shell
