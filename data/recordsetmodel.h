#pragma once

#include "data/freshness.h"
#include "data/keyrun.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QPointer>
#include <QVector>

namespace wardlyn::data {

class RecordSet;

// A read-only table model over a record set: one row per record, one column
// per table column in table order, the column names as horizontal headers.
// The keys of the rows asked for are read around them (see KeyRun: exact
// near the ends, by interpolation far from them) and values in small blocks,
// a bounded number of each kept, so a table of ten million rows opens, and
// shows any of its rows, as fast as a short one. The model never moves the
// record set's current row.
//
// When the set is refreshed on the same source, or a write through it adds
// rows, and the rows it showed are still there, the new rows are inserted
// into the model (the view keeps its place and the keys read so far);
// otherwise the model is reset. Values read from the file are read again
// after any write, also by another program.
class RecordSetModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit RecordSetModel(RecordSet *recordSet, QObject *parent = nullptr);
    ~RecordSetModel() override;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // Reads the record set's rows anew.
    void reload();
    // Reads the keys and values of rows [first, last] ahead, so a view about
    // to show them paints rows of one placement (see KeyRun).
    void prepare(int first, int last) const;

private Q_SLOTS:
    void onTableChanged(const QString &table);
    void follow();

private:
    static constexpr int kBlock = 64;
    static constexpr int kMaxBlocks = 64;

    using Block = QVector<QVector<QVariant>>;
    const Block *block(int blockNumber) const;
    // Keeps a block, dropping the one farthest from it when full.
    const Block *keep(int blockNumber, const Block &rows) const;
    void remember();
    bool appended(int rows);

    QPointer<RecordSet> m_set;
    int m_rows = 0;
    int m_columns = 0;
    // What the rows were read from: the source and its bound.
    QString m_table;
    QString m_conditions;
    qint64 m_upper = 0;
    mutable KeyRun m_keys;
    // Blocks of values by row, kept while the record set's freshness holds
    // them and the rows stay where the keys placed them.
    mutable QHash<int, Block> m_blocks;
    mutable Freshness::Stamp m_blocksStamp;
    mutable quint64 m_blocksPlacement = 0;
};

} // namespace wardlyn::data
