/*
 * Shows a record set as a grid of which the table view sees only a window: a RecordSetModel holds
 * the set's rows and a GridWindow presents the slice that starts at first(). The current cell and
 * the selection are therefore kept by record row and translated into view rows again after each
 * move of the window. Scroll bar, keys and scrollTo move the window; its moved signal then leads
 * to onWindowMoved, which brings the bar, current cell and selection into step. The flags
 * m_settingBar and m_placing mark the grid's own changes, so that they are not taken for the
 * operator's. Column fitting is put off and done once for several requests.
 */
#include "toolkit/flexgrid.h"

#include "data/recordset.h"
#include "data/recordsetmodel.h"
#include "toolkit/gridwindow.h"
#include "toolkit/messages.h"
#include "toolkit/tableexport.h"

#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>

#include <algorithm>
#include <climits>
#include <optional>
#include <utility>

namespace wardlyn::shell {

namespace {

constexpr int kMeasuredRows = 50;
// The most rows a copy puts on the clipboard; more are exported.
constexpr int kCopyRows = 100000;

} // namespace

FlexGrid::FlexGrid(QWidget *parent) : QTableView(parent)
{
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // This stops the view's own selecting; showSelection still marks cells through the selection
    // model directly.
    setSelectionMode(QAbstractItemView::NoSelection);
    setAlternatingRowColors(false);
    setWordWrap(false);
    // Tab goes on to the next control and the arrow keys move within the
    // grid: walking every cell, Tab would keep the operator in a grid of
    // hundreds of rows.
    setTabKeyNavigation(false);
    // Rows keep one fixed height, since updateGeometries divides the viewport's height by it to
    // get the number of rows that fit.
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
    // The callbacks read m_set when they are called, so after a later bindTo they serve the new
    // set.
    offerExport(
        this, {[this]() -> std::unique_ptr<RowSource> {
                   return std::make_unique<RecordSetRows>(m_set.data());
               },
               [this] { return selectedCells(); },
               [this] { return m_set ? QString::fromLatin1(m_set->table().name) : objectName(); }});
}

data::RecordSet *FlexGrid::recordSet() const
{
    return m_set;
}

void FlexGrid::bindTo(data::RecordSet *recordSet)
{
    // The old model and window live until setModel has moved the view to the new window. The
    // window is deleted first because it was built on the model.
    auto *old = m_model;
    auto *oldWindow = m_window;
    m_set = recordSet;
    m_model = new data::RecordSetModel(recordSet, this);
    m_window = new GridWindow(m_model, this);
    m_currentRow = -1;
    m_selection.clear();
    setModel(m_window);
    delete oldWindow;
    delete old;
    connect(m_window, &GridWindow::moved, this, &FlexGrid::onWindowMoved);
    // Other rows: no cell of theirs was current.
    connect(m_window, &QAbstractItemModel::modelReset, this, [this] {
        m_currentRow = -1;
        m_selection.clear();
    });
    // Fitted when the set's rows or values change, not as the window moves.
    connect(m_model, &QAbstractItemModel::modelReset, this, &FlexGrid::fitSoon);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &FlexGrid::fitSoon);
    connect(m_model, &QAbstractItemModel::dataChanged, this, &FlexGrid::fitSoon);
    fitSoon();
}

void FlexGrid::fitSoon()
{
    // Requests made while a fit is pending add nothing, so a burst of change signals costs one
    // measuring. With the grid as its context, the queued call is dropped if the grid is destroyed
    // first.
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

// Gives each column the wider of its header and content hints, then shares the spare width
// equally. Three columns of 100 in a viewport of 320 leave 20, so each gets 20 / 3 = 6 more and 2
// pixels stay free. Columns wider in total than the viewport keep their measured widths.
void FlexGrid::fitColumns()
{
    // Cleared first, so that a request raised by the resizing below counts as a new one.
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

// Turns a view index into a record row: view row 5 of a window starting at 200 is record 205. An
// invalid index, or one of another model, gives -1.
int FlexGrid::recordRow(const QModelIndex &viewIndex) const
{
    if (!m_window || !viewIndex.isValid() || viewIndex.model() != m_window)
        return -1;
    return m_window->first() + viewIndex.row();
}

int FlexGrid::firstShownRow() const
{
    return m_window ? m_window->first() : 0;
}

void FlexGrid::showRow(int row, ScrollHint hint)
{
    if (m_window)
        m_window->bringIntoView(row, hint);
}

void FlexGrid::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    // placeCurrent only follows the window, so its change of index must not scroll the grid in
    // turn.
    if (m_placing)
        return;
    const bool shown = index.isValid() && index.model() == m_window;
    // Taken before showRow, which may move the window and leave the index pointing at another
    // record. View row 5 of a window at 100 is record 105; should the window move to 103, the
    // index is built again below with row 2.
    const int row = shown ? recordRow(index) : -1;
    if (shown)
        showRow(row, hint);
    // The view scrolls across; up and down it shows its window whole, and
    // any move of its own there would be undone.
    QScrollBar *bar = verticalScrollBar();
    const int value = bar->value();
    const bool setting = m_settingBar;
    m_settingBar = true;
    QTableView::scrollTo(shown ? m_window->index(row - m_window->first(), index.column()) : index,
                         EnsureVisible);
    bar->setValue(value);
    m_settingBar = setting;
}

void FlexGrid::updateGeometries()
{
    // Changing the window's capacity or the bars can lay the view out again from within this call.
    // Such a nested call only asks for another pass, and the loop stops after three even if one is
    // still wanted.
    if (m_inGeometries) {
        m_geometriesAgain = true;
        return;
    }
    m_inGeometries = true;
    QScrollBar *bar = verticalScrollBar();
    for (int pass = 0; pass < 3; ++pass) {
        m_geometriesAgain = false;
        if (m_window) {
            const int rowHeight = std::max(1, verticalHeader()->defaultSectionSize());
            // Counts whole rows only: a viewport of 330 with rows of 20 has room for 16.
            m_window->setCapacity(viewport()->height() / rowHeight);
        }
        // The view sets the bar to its window; the scroll area must see only
        // the set's range, so it is told nothing until that is set again.
        const int min = bar->minimum(), max = bar->maximum();
        const bool blocked = bar->blockSignals(true);
        QTableView::updateGeometries();
        bar->setRange(min, max);
        bar->blockSignals(blocked);
        syncBar();
        if (!m_geometriesAgain)
            break;
    }
    m_inGeometries = false;
}

// The bar counts record rows, its value being the first row shown. The range is set before the
// value, which a scroll bar holds to its range. The former flag is put back, not cleared, because
// scrollTo may have set it already.
void FlexGrid::syncBar()
{
    if (!m_window)
        return;
    QScrollBar *bar = verticalScrollBar();
    const bool setting = m_settingBar;
    m_settingBar = true;
    bar->setRange(0, m_window->lastFirst());
    bar->setPageStep(std::max(1, m_window->rowCount()));
    bar->setSingleStep(1);
    bar->setValue(m_window->first());
    m_settingBar = setting;
}

void FlexGrid::scrollContentsBy(int dx, int dy)
{
    Q_UNUSED(dy);
    // A bar moved by the operator moves the window. Rows are never shifted by dy, as the view
    // already shows the window from its first row.
    if (!m_settingBar && m_window && verticalScrollBar()->value() != m_window->first())
        m_window->setFirst(verticalScrollBar()->value());
    QTableView::scrollContentsBy(dx, 0);
}

void FlexGrid::onWindowMoved()
{
    const int first = m_window->first();
    // The range includes both ends: a window of 30 rows at 200 prepares 200 to 229.
    m_model->prepare(first, first + m_window->rowCount() - 1);
    syncBar();
    placeCurrent();
    showSelection();
    viewport()->update();
}

// Puts the view's current index back on the record that is current. With record 205 current, a
// window at 200 shows it in view row 5; a window at 210 has no place for it and the index becomes
// invalid, but m_currentRow stays 205 for when it scrolls back.
void FlexGrid::placeCurrent()
{
    if (!selectionModel())
        return;
    const int shownRow = m_currentRow - m_window->first();
    const QModelIndex index = m_currentRow >= 0 && shownRow >= 0 && shownRow < m_window->rowCount()
                                  ? m_window->index(shownRow, m_currentColumn)
                                  : QModelIndex();
    if (index == currentIndex())
        return;
    // Without this flag currentChanged would hand the change to m_selection as a move by the
    // operator.
    m_placing = true;
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    m_placing = false;
}

void FlexGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    if (m_placing || !current.isValid())
        return;
    m_currentRow = recordRow(current);
    m_currentColumn = current.column();
    // Qt calls selectionCommand for the key or mouse press before it changes the current index, so
    // m_extending describes this move. It is reset as it is read, lest a later move made without
    // an event extend the selection too.
    m_selection.moveTo(m_currentRow, m_currentColumn, std::exchange(m_extending, false));
    showSelection();
}

QItemSelectionModel::SelectionFlags FlexGrid::selectionCommand(const QModelIndex &index,
                                                               const QEvent *event) const
{
    Q_UNUSED(index);
    // The view never selects by itself: its rows are a window that moves
    // over the set, so the selection is kept by record row.
    m_extending = GridSelection::extends(event);
    return QItemSelectionModel::NoUpdate;
}

void FlexGrid::keyPressEvent(QKeyEvent *event)
{
    // The view takes Ctrl+A only where it selects by itself.
    if (event->matches(QKeySequence::SelectAll)) {
        selectAll();
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

// Marks by record row, so rows outside the window are included.
void FlexGrid::selectAll()
{
    if (!m_model || m_model->rowCount() == 0)
        return;
    m_selection.selectAll();
    showSelection();
}

GridSelection::Rect FlexGrid::selection() const
{
    return m_model ? m_selection.rect(m_model->rowCount(), m_model->columnCount())
                   : GridSelection::Rect{};
}

// Marks the part of the selection that lies in the window. For records 195 to 210 and a window of
// 30 rows at 200, top is 0 and bottom is 10. When none of it is in view, top exceeds bottom and
// the marking is cleared. A single cell is not marked.
void FlexGrid::showSelection()
{
    if (!selectionModel() || !m_window)
        return;
    const GridSelection::Rect s = selection();
    const int first = m_window->first();
    const int top = std::max(s.top, first) - first;
    const int bottom = std::min(s.bottom, first + m_window->rowCount() - 1) - first;
    if (s.isEmpty() || s.isOneCell() || top > bottom) {
        selectionModel()->clearSelection();
        return;
    }
    selectionModel()->select(
        QItemSelection(m_window->index(top, s.left), m_window->index(bottom, s.right)),
        QItemSelectionModel::ClearAndSelect);
}

// Reads from the record model, not the window, so selected rows out of view are copied too. 100000
// rows still pass; one more is refused with a message and an empty result.
QList<QStringList> FlexGrid::selectedCells() const
{
    const GridSelection::Rect s = selection();
    if (s.isEmpty())
        return {};
    if (s.bottom - s.top + 1 > kCopyRows) {
        tell(QStringLiteral("The %1 rows selected are too many to copy; Export CSV... saves them "
                            "all to a file.")
                 .arg(s.bottom - s.top + 1));
        return {};
    }
    QList<QStringList> rows;
    for (int r = s.top; r <= s.bottom; ++r) {
        QStringList cells;
        for (int c = s.left; c <= s.right; ++c)
            cells << m_model->data(m_model->index(r, c)).toString();
        rows << cells;
    }
    return rows;
}

// Gives the record row a key aims at, not yet held to the set: one up from row 0 is -1, and
// Ctrl+End gives INT_MAX. No value means the key does not move up or down and is left to the view.
std::optional<int> FlexGrid::verticalMove(CursorAction action, bool control, int from, int page)
{
    switch (action) {
    case MoveUp:
        return from - 1;
    case MoveDown:
        return from + 1;
    case MovePageUp:
        return from - page;
    case MovePageDown:
        return from + page;
    case MoveHome:
        return control ? std::optional<int>(0) : std::nullopt;
    case MoveEnd:
        return control ? std::optional<int>(INT_MAX) : std::nullopt;
    default:
        return std::nullopt;
    }
}

QModelIndex FlexGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    if (!m_window || !m_model || m_model->rowCount() == 0)
        return QTableView::moveCursor(action, modifiers);
    const int last = m_model->rowCount() - 1;
    // Starts from the current record even when it is scrolled out of view, or from the first row
    // shown when there is none.
    const int from = m_currentRow >= 0 ? std::min(m_currentRow, last) : m_window->first();
    const std::optional<int> row = verticalMove(action, modifiers & Qt::ControlModifier, from,
                                                std::max(1, m_window->rowCount()));
    if (!row)
        return QTableView::moveCursor(action, modifiers);
    // In a set of 1000 rows, a page of 30 down from 990 aims at 1020 and lands on 999. The window
    // must move there before the index is built, as the index counts from its new first row.
    const int to = std::clamp(*row, 0, last);
    showRow(to);
    return m_window->index(to - m_window->first(), m_currentRow >= 0 ? m_currentColumn : 0);
}

// Counts the heading as row 0, so the result is 1 without a model.
int FlexGrid::rows() const
{
    return 1 + (m_model ? m_model->rowCount() : 0);
}

int FlexGrid::cols() const
{
    return 1 + (m_model ? m_model->columnCount() : 0);
}

// Row 0 holds the headings and column 0 is always empty, so cell (1, 1) is the first column of the
// first record. Positions outside the grid give an empty string.
QString FlexGrid::textMatrix(int row, int column) const
{
    if (!m_model || row < 0 || column < 0 || row >= rows() || column >= cols() || column == 0)
        return {};
    if (row == 0)
        return m_model->headerData(column - 1, Qt::Horizontal).toString();
    return m_model->data(m_model->index(row - 1, column - 1)).toString();
}

} // namespace wardlyn::shell
