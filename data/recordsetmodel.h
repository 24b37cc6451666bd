#pragma once

#include "data/freshness.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QPointer>
#include <QVector>

namespace wardlyn::data {

class RecordSet;

// A read-only table model over a record set: one row per record, one column
// per table column in table order, the column names as horizontal headers.
// Keys are fetched in pages as the view reaches them, from the top or from
// the bottom, whichever is nearer, and values in small blocks, so a table of
// a million rows opens, and shows its last rows, as fast as a short one. The
// model never moves the record set's current row.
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

private Q_SLOTS:
    void onTableChanged(const QString &table);
    void follow();

private:
    static constexpr int kBlock = 64;
    static constexpr int kKeyPage = 1024;
    static constexpr int kMaxBlocks = 64;

    bool keyOf(int row, qint64 *key) const;
    void joinKeys() const;
    const QVector<QVector<QVariant>> *block(int blockNumber) const;
    void remember();
    bool appended(int rows);

    QPointer<RecordSet> m_set;
    int m_rows = 0;
    int m_columns = 0;
    // What the rows were read from: the source and its bound.
    QString m_table;
    QString m_conditions;
    qint64 m_upper = 0;
    // Keys of the first rows, in order, and of the last rows, largest
    // first; once they meet, every key is in m_keys.
    mutable QVector<qint64> m_keys;
    mutable QVector<qint64> m_tailKeys;
    mutable bool m_keysComplete = false;
    // Blocks of values, kept while the record set's freshness holds them.
    mutable QHash<int, QVector<QVector<QVariant>>> m_blocks;
    mutable Freshness::Stamp m_blocksStamp;
};

} // namespace wardlyn::data
