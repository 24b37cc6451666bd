#include "data/recordsetmodel.h"

#include "data/database.h"
#include "data/recordset.h"

namespace wardlyn::data {

RecordSetModel::RecordSetModel(RecordSet *recordSet, QObject *parent)
    : QAbstractTableModel(parent), m_set(recordSet)
{
    if (m_set) {
        connect(m_set, &RecordSet::refreshed, this, &RecordSetModel::reload);
        connect(&m_set->database(), &Database::tableChanged, this, &RecordSetModel::onTableChanged);
        m_rows = m_set->rowCount();
        m_columns = m_set->table().columnCount();
    }
}

void RecordSetModel::reload()
{
    beginResetModel();
    m_keys.clear();
    m_keysComplete = false;
    m_blocks.clear();
    m_rows = m_set ? m_set->rowCount() : 0;
    m_columns = m_set ? m_set->table().columnCount() : 0;
    endResetModel();
}

void RecordSetModel::onTableChanged(const QString &table)
{
    if (!m_set || table != QLatin1String(m_set->table().name))
        return;
    if (m_set->rowCount() != m_rows) {
        reload();
        return;
    }
    // Same rows, new values: forget the cached blocks and let the view ask again.
    m_blocks.clear();
    if (m_rows > 0 && m_columns > 0)
        Q_EMIT dataChanged(index(0, 0), index(m_rows - 1, m_columns - 1));
}

int RecordSetModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int RecordSetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_columns;
}

Qt::ItemFlags RecordSetModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

QVariant RecordSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || !m_set)
        return {};
    if (orientation == Qt::Horizontal)
        return m_set->table().columnName(section);
    return QString();
}

bool RecordSetModel::ensureKeys(int row) const
{
    while (row >= m_keys.size() && !m_keysComplete) {
        const qint64 after = m_keys.isEmpty() ? 0 : m_keys.last();
        const QVector<qint64> more = m_set->keysAfter(after, kKeyPage);
        m_keys += more;
        if (more.size() < kKeyPage)
            m_keysComplete = true;
    }
    return row < m_keys.size();
}

const QVector<QVector<QVariant>> *RecordSetModel::block(int blockNumber) const
{
    auto it = m_blocks.constFind(blockNumber);
    if (it != m_blocks.constEnd())
        return &it.value();
    const int first = blockNumber * kBlock;
    const int last = qMin(first + kBlock, m_rows) - 1;
    if (!ensureKeys(first))
        return nullptr;
    ensureKeys(last);
    const qint64 lastKey = m_keys.value(qMin(last, int(m_keys.size()) - 1));
    if (m_blocks.size() >= kMaxBlocks)
        m_blocks.clear();
    return &m_blocks.insert(blockNumber, m_set->rowsBetween(m_keys[first], lastKey)).value();
}

QVariant RecordSetModel::data(const QModelIndex &index, int role) const
{
    if (!m_set || !index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return {};
    if (index.row() >= m_rows || index.column() >= m_columns)
        return {};
    const auto *rows = block(index.row() / kBlock);
    if (!rows)
        return {};
    const int r = index.row() % kBlock;
    if (r >= rows->size())
        return {};
    return rows->at(r).value(index.column() + 1).toString();
}

} // namespace wardlyn::data
