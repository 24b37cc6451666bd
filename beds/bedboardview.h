#pragma once

#include <QListView>
#include <QRect>
#include <QString>

#include <vector>

namespace wardlyn::beds {

// The bed board's item view: a tile per bed, row after row, each group of
// beds (a ward's section) under a heading line of its own that counts what
// it shows. Arrows move between tiles as they stand, Home and End to the
// first and last; a tile's colour and mark tell its state (see
// BedBoardModel), its tooltip and accessible text say it in words.
class BedBoardView : public QListView
{
    Q_OBJECT
public:
    explicit BedBoardView(QWidget *parent = nullptr);

    QRect visualRect(const QModelIndex &index) const override;
    QModelIndex indexAt(const QPoint &point) const override;
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;
    void doItemsLayout() override;
    // The heading lines shown, in order (for a look without a screen).
    QStringList headings() const;

    static QSize tileSize();

Q_SIGNALS:
    // The context menu of a bed (an invalid index: of no bed), by the mouse
    // or the keyboard's menu key (then of the current bed).
    void menuRequested(const QModelIndex &index, const QPoint &globalPos);

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    int horizontalOffset() const override;
    int verticalOffset() const override;
    bool isIndexHidden(const QModelIndex &index) const override;
    void setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags flags) override;
    QRegion visualRegionForSelection(const QItemSelection &selection) const override;
    void updateGeometries() override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                     const QList<int> &roles = QList<int>()) override;
    void rowsInserted(const QModelIndex &parent, int start, int end) override;
    void rowsAboutToBeRemoved(const QModelIndex &parent, int start, int end) override;
    void reset() override;

private:
    void layOutTiles();

    struct Heading
    {
        QRect rect;
        QString text;
    };
    std::vector<QRect> m_tiles; // in content coordinates, by row
    std::vector<Heading> m_headings;
    int m_contentHeight = 0;
    bool m_laidOut = false;
};

} // namespace wardlyn::beds
