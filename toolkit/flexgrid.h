#pragma once

#include "toolkit/gridselection.h"

#include <QPointer>
#include <QStringList>
#include <QTableView>

#include <optional>

namespace wardlyn::data {
class RecordSet;
class RecordSetModel;
} // namespace wardlyn::data

namespace wardlyn::shell {

class GridWindow;

// A read-only grid bound to a record set. Seen as cells, row 0 holds the
// column names and column 0 is a blank fixed column, so cell (r, c) holds
// column c - 1 of the r-th row of the set. Rows are fetched as they are
// shown; the grid never moves the record set's current row.
//
// The view itself holds only the rows that fit in it (a GridWindow over the
// record model), while its vertical scroll bar spans every row of the set:
// dragging it, the wheel and the keys move the window, so a grid over ten
// million rows keeps what one over a screenful keeps.
class FlexGrid : public QTableView
{
    Q_OBJECT
public:
    explicit FlexGrid(QWidget *parent = nullptr);

    void bindTo(data::RecordSet *recordSet);
    data::RecordSetModel *recordModel() const { return m_model; }
    // The row of the record model a cell of the view shows (-1: none), and
    // the first row shown.
    int recordRow(const QModelIndex &viewIndex) const;
    int firstShownRow() const;
    // Shows a row of the record model where the hint says.
    void showRow(int row, ScrollHint hint = EnsureVisible);

    // Number of rows and columns, the fixed ones included.
    int rows() const;
    int cols() const;
    QString textMatrix(int row, int column) const;

    // Makes every column wide enough for its header and the values shown
    // now, and shares out what is left of the grid's width.
    void fitColumns();

    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;

    // The cells selected, by record row and column: from where the operator
    // clicked or moved without Shift to the current cell, or every cell
    // after Ctrl+A.
    GridSelection::Rect selection() const;
    // Their values, row by row; none when more rows are selected than a
    // copy takes (the operator is told to export them instead).
    QList<QStringList> selectedCells() const;
    // The record set the grid shows, nullptr before bindTo().
    data::RecordSet *recordSet() const;

public Q_SLOTS:
    void selectAll() override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent *event) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex &index,
                                                         const QEvent *event) const override;

private:
    // After the window moved: its rows read, the scroll bar and the current
    // cell put where they belong.
    void onWindowMoved();
    // The scroll bar spans the set; the view's own geometry pass sets it to
    // the window, so it is set again after every pass.
    void syncBar();
    // The current cell follows its record row, hidden while out of view.
    void placeCurrent();
    // The view shows the selection's cells that are in its window; one cell
    // alone is shown as the current cell only.
    void showSelection();
    // The record row a move up or down the set goes to from `from`; none
    // for a move across, which the view makes within the rows it shows.
    static std::optional<int> verticalMove(CursorAction action, bool control, int from, int page);

    // Fits the columns once the events under way are done: a refresh, the
    // rows it adds, the values it changes and the grid's own resizing then
    // measure the cells once, not once each.
    void fitSoon();

    data::RecordSetModel *m_model = nullptr;
    GridWindow *m_window = nullptr;
    bool m_fitPending = false;
    bool m_settingBar = false;
    bool m_inGeometries = false;
    bool m_geometriesAgain = false;
    bool m_placing = false;
    // The current cell by record row (-1: none) and column.
    int m_currentRow = -1;
    int m_currentColumn = 0;
    GridSelection m_selection;
    // Whether the next move of the current cell extends it (Shift, a drag).
    mutable bool m_extending = false;
    QPointer<data::RecordSet> m_set;
};

} // namespace wardlyn::shell
