#pragma once

#include <QTableView>

namespace wardlyn::data {
class RecordSet;
class RecordSetModel;
} // namespace wardlyn::data

namespace wardlyn::shell {

// A read-only grid bound to a record set. Seen as cells, row 0 holds the
// column names and column 0 is a blank fixed column, so cell (r, c) holds
// column c - 1 of the r-th row of the set. Rows are fetched as they are
// shown; the grid never moves the record set's current row.
class FlexGrid : public QTableView
{
    Q_OBJECT
public:
    explicit FlexGrid(QWidget *parent = nullptr);

    void bindTo(data::RecordSet *recordSet);
    data::RecordSetModel *recordModel() const { return m_model; }

    // Number of rows and columns, the fixed ones included.
    int rows() const;
    int cols() const;
    QString textMatrix(int row, int column) const;

    // Makes every column wide enough for its header and the values shown
    // now, and shares out what is left of the grid's width.
    void fitColumns();

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    // Fits the columns once the events under way are done: a refresh, the
    // rows it adds, the values it changes and the grid's own resizing then
    // measure the cells once, not once each.
    void fitSoon();

    data::RecordSetModel *m_model = nullptr;
    bool m_fitPending = false;
};

} // namespace wardlyn::shell
