/*
 * Shows a record set as a read-only table and lets callers read it by grid coordinates, where row
 * 0 holds the column captions and column 0 is a blank strip. bindTo() swaps the model underneath;
 * the size and text getters add or take off that extra row and column, so an unbound grid reports
 * 1 by 1.
 */
#include "shell/toolkit/flexgrid.h"

#include "data/recordset.h"
#include "data/recordsetmodel.h"

#include <QHeaderView>

namespace wardlyn::shell {

FlexGrid::FlexGrid(QWidget *parent) : QTableView(parent)
{
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::NoSelection);
    setAlternatingRowColors(false);
    setWordWrap(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    verticalHeader()->setMinimumWidth(16);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setDefaultSectionSize(90);
    horizontalHeader()->setHighlightSections(false);
}

void FlexGrid::bindTo(data::RecordSet *recordSet)
{
    auto *old = m_model;
    m_model = new data::RecordSetModel(recordSet, this);
    setModel(m_model);
    // Deleted last, once the view has let go of it; old is null on the first binding.
    delete old;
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
    // Grid cell (3, 2) is model row 2, column 1.
    return m_model->data(m_model->index(row - 1, column - 1)).toString();
}

} // namespace wardlyn::shell
