#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QPointer>
#include <QVector>

namespace wardlyn::data {

class RecordSet;

// A read-only table model over a record set: one row per record, one column
// per table column in table order, the column names as horizontal headers.
// Keys are fetched in pages as the view reaches them and values in small
// blocks, so a table of a million rows opens as fast as a short one. The
// model never moves the record set's current row.
class RecordSetModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit RecordSetModel(RecordSet *recordSet, QObject *parent = nullptr);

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

private:
    static constexpr int kBlock = 64;
    static constexpr int kKeyPage = 1024;
    static constexpr int kMaxBlocks = 64;

    bool ensureKeys(int row) const;
    const QVector<QVector<QVariant>> *block(int blockNumber) const;

    QPointer<RecordSet> m_set;
    int m_rows = 0;
    int m_columns = 0;
    mutable QVector<qint64> m_keys;
    mutable bool m_keysComplete = false;
    mutable QHash<int, QVector<QVector<QVariant>>> m_blocks;
};

} // namespace wardlyn::data
