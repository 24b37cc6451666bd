/*
 * Keeps a selection as two corners, the anchor and the current cell, and works out an ordered
 * rectangle only when asked. The limits of the set are applied to copies, so the stored corners
 * outlast a set that shrinks and grows again.
 */
#include "toolkit/gridselection.h"

#include <QInputEvent>
#include <QMouseEvent>

#include <algorithm>

namespace wardlyn::shell {

bool GridSelection::extends(const QEvent *event)
{
    if (!event)
        return false;
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
        return static_cast<const QInputEvent *>(event)->modifiers() & Qt::ShiftModifier;
    case QEvent::MouseMove:
        // A move event carries the held buttons in buttons(); its button() is always none.
        return static_cast<const QMouseEvent *>(event)->buttons() & Qt::LeftButton;
    default:
        return false;
    }
}

void GridSelection::moveTo(int row, int column, bool extending)
{
    // Without an anchor even an extending move starts a new selection.
    if (!extending || m_anchorRow < 0) {
        m_anchorRow = row;
        m_anchorColumn = column;
    }
    m_row = row;
    m_column = column;
    m_all = false;
}

void GridSelection::clear()
{
    m_anchorRow = m_row = -1;
    m_all = false;
}

GridSelection::Rect GridSelection::rect(int rows, int columns) const
{
    if (rows <= 0 || columns <= 0)
        return {};
    if (m_all)
        return {0, 0, rows - 1, columns - 1};
    if (m_row < 0 || m_anchorRow < 0)
        return {};
    // Rows gone since (a shorter set after a refresh) end at the last.
    const int row = std::min(m_row, rows - 1), anchor = std::min(m_anchorRow, rows - 1);
    const int column = std::min(m_column, columns - 1);
    const int anchorColumn = std::min(m_anchorColumn, columns - 1);
    // Anchor (5, 3) and current cell (2, 1) in a set of 4 rows and 6 columns give rows 2 to 3,
    // columns 1 to 3.
    return {std::min(row, anchor), std::min(column, anchorColumn), std::max(row, anchor),
            std::max(column, anchorColumn)};
}

} // namespace wardlyn::shell
