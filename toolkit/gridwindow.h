#pragma once

#include <QAbstractItemView>
#include <QAbstractTableModel>
#include <QPointer>

namespace wardlyn::shell {

// The rows of a table model that a view shows at once: rows [first, first +
// rowCount()) of the source, never more than the capacity. A view over it
// keeps one header section per row it shows, not per row of the source, so a
// grid over ten million rows costs what one over a screenful does; moving
// the window changes the values shown, not the rows the view has.
class GridWindow : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit GridWindow(QAbstractItemModel *source, QObject *parent = nullptr);

    QAbstractItemModel *source() const { return m_source; }
    // The most rows shown at once (at least one).
    void setCapacity(int rows);
    int capacity() const { return m_capacity; }
    // The source row shown first, kept within [0, lastFirst()].
    void setFirst(int row);
    int first() const { return m_first; }
    int lastFirst() const;
    // Moves the window to show a source row where the hint says.
    void bringIntoView(int row, QAbstractItemView::ScrollHint hint);
    int sourceRows() const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

Q_SIGNALS:
    // The window moved, or the source's rows changed under it.
    void moved();

private:
    // Follows the source's row count: rows added or taken at the end of the
    // window, the first row kept in range, the values shown announced.
    void follow();
    void announceValues();

    QPointer<QAbstractItemModel> m_source;
    int m_capacity = 1;
    int m_first = 0;
    int m_rows = 0;
    int m_columns = 0;
};

} // namespace wardlyn::shell
