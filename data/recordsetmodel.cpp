#include "data/recordsetmodel.h"

#include "data/database.h"
#include "data/recordset.h"

#include <algorithm>

namespace wardlyn::data {

namespace {

QString conditionsText(const Conditions &conditions)
{
    QStringList parts;
    for (const Condition &c : conditions)
        parts << c.column << (c.value.isNull() ? QStringLiteral("\x01") : c.value.toString());
    return parts.join(QChar(0));
}

} // namespace

RecordSetModel::RecordSetModel(RecordSet *recordSet, QObject *parent)
    : QAbstractTableModel(parent), m_set(recordSet)
{
    if (m_set) {
        // The first block is read after every refresh: a refresh onto the
        // last row of a short source reads it with that row.
        m_set->setHeadRows(kBlock);
        connect(m_set, &RecordSet::refreshed, this, &RecordSetModel::follow);
        connect(&m_set->database(), &Database::tableChanged, this, &RecordSetModel::onTableChanged);
        m_rows = m_set->rowCount();
        m_columns = m_set->table().columnCount();
        remember();
    }
}

RecordSetModel::~RecordSetModel()
{
    if (m_set)
        m_set->setHeadRows(0);
}

void RecordSetModel::remember()
{
    m_table = m_set ? QString::fromLatin1(m_set->table().name) : QString();
    m_conditions = m_set ? conditionsText(m_set->conditions()) : QString();
    m_upper = m_set ? m_set->upperKey() : 0;
}

void RecordSetModel::reload()
{
    beginResetModel();
    m_keys.clear();
    m_tailKeys.clear();
    m_keysComplete = false;
    m_blocks.clear();
    m_rows = 0;
    if (m_set) {
        // The first rows are shown at once anyway; when they are all the
        // set has, they tell its count too, so a patient's few rows take one
        // statement instead of a count and a read.
        block(0);
        m_rows = m_keysComplete ? int(m_keys.size()) : m_set->rowCount();
    }
    m_columns = m_set ? m_set->table().columnCount() : 0;
    remember();
    endResetModel();
}

bool RecordSetModel::appended(int rows)
{
    // The same source, a bound that only grew, and exactly the rows beyond
    // the old bound added: the rows shown are the same rows.
    if (!m_set || rows <= m_rows || QLatin1String(m_set->table().name) != m_table ||
        conditionsText(m_set->conditions()) != m_conditions || m_set->upperKey() < m_upper)
        return false;
    const int added = rows - m_rows;
    const QVector<qint64> more = m_set->keysAfter(m_upper, added + 1);
    if (more.size() != added)
        return false;
    beginInsertRows({}, m_rows, rows - 1);
    if (m_keysComplete) {
        m_keys += more;
    } else if (!m_tailKeys.isEmpty()) {
        QVector<qint64> tail(more.crbegin(), more.crend());
        m_tailKeys = tail + m_tailKeys;
    }
    m_rows = rows;
    m_upper = m_set->upperKey();
    // The last block read may end where the new rows begin.
    m_blocks.clear();
    endInsertRows();
    return true;
}

void RecordSetModel::follow()
{
    if (!m_set)
        return;
    // Another source is other rows: no count is needed to know that.
    if (QLatin1String(m_set->table().name) != m_table ||
        conditionsText(m_set->conditions()) != m_conditions) {
        reload();
        return;
    }
    const int rows = m_set->rowCount();
    if (rows == m_rows && m_set->upperKey() == m_upper) {
        // Same rows, perhaps new values: the blocks read are no longer
        // fresh (a refresh or a write came before).
        if (m_rows > 0 && m_columns > 0)
            Q_EMIT dataChanged(index(0, 0), index(m_rows - 1, m_columns - 1));
        return;
    }
    if (!appended(rows))
        reload();
    else if (m_rows > 0 && m_columns > 0)
        Q_EMIT dataChanged(index(0, 0), index(m_rows - 1, m_columns - 1));
}

void RecordSetModel::onTableChanged(const QString &table)
{
    if (!m_set || table != QLatin1String(m_set->table().name))
        return;
    follow();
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

void RecordSetModel::joinKeys() const
{
    // The pages from the top have reached those from the bottom.
    if (m_tailKeys.isEmpty())
        return;
    const qint64 firstOfTail = m_tailKeys.last();
    while (!m_keys.isEmpty() && m_keys.last() >= firstOfTail)
        m_keys.removeLast();
    m_keys.reserve(m_keys.size() + m_tailKeys.size());
    std::copy(m_tailKeys.crbegin(), m_tailKeys.crend(), std::back_inserter(m_keys));
    m_tailKeys.clear();
    m_keysComplete = true;
}

bool RecordSetModel::keyOf(int row, qint64 *key) const
{
    for (;;) {
        if (row < m_keys.size()) {
            *key = m_keys[row];
            return true;
        }
        const int fromEnd = m_rows - 1 - row;
        if (fromEnd >= 0 && fromEnd < m_tailKeys.size()) {
            *key = m_tailKeys[fromEnd];
            return true;
        }
        if (m_keysComplete || fromEnd < 0)
            return false;
        // Page from the nearer end.
        if (row - m_keys.size() <= fromEnd - m_tailKeys.size()) {
            const qint64 after = m_keys.isEmpty() ? 0 : m_keys.last();
            const QVector<qint64> more = m_set->keysAfter(after, kKeyPage);
            m_keys += more;
            if (more.size() < kKeyPage ||
                (!m_tailKeys.isEmpty() && m_keys.last() >= m_tailKeys.last()))
                joinKeys();
            if (more.size() < kKeyPage)
                m_keysComplete = true;
        } else {
            const qint64 before = m_tailKeys.isEmpty() ? m_upper + 1 : m_tailKeys.last();
            const QVector<qint64> more = m_set->keysBefore(before, kKeyPage);
            m_tailKeys += more;
            if (more.size() < kKeyPage || (!m_keys.isEmpty() && m_tailKeys.last() <= m_keys.last()))
                joinKeys();
            if (more.size() < kKeyPage && m_tailKeys.isEmpty())
                m_keysComplete = true;
        }
    }
}

const QVector<QVector<QVariant>> *RecordSetModel::block(int blockNumber) const
{
    // Values written since, here or by another program, are read again.
    const Freshness &fresh = m_set->freshness();
    if (!fresh.holds(m_blocksStamp, m_set->upperKey())) {
        m_blocks.clear();
        m_blocksStamp = fresh.stamp(m_set->upperKey());
    }
    auto it = m_blocks.constFind(blockNumber);
    if (it != m_blocks.constEnd())
        return &it.value();
    if (blockNumber == 0 && m_keys.isEmpty() && m_tailKeys.isEmpty() && !m_keysComplete) {
        // The first rows before any key is known: their keys come with them.
        QVector<QVector<QVariant>> rows = m_set->rowsAfter(0, kBlock);
        for (const QVector<QVariant> &row : std::as_const(rows))
            m_keys << row.value(0).toLongLong();
        if (rows.size() < kBlock)
            m_keysComplete = true;
        if (m_blocks.size() >= kMaxBlocks)
            m_blocks.clear();
        return &m_blocks.insert(0, rows).value();
    }
    const int first = blockNumber * kBlock;
    int last = qMin(first + kBlock, m_rows) - 1;
    qint64 firstKey = 0, lastKey = 0;
    if (!keyOf(first, &firstKey))
        return nullptr;
    while (last > first && !keyOf(last, &lastKey))
        --last;
    if (last == first)
        lastKey = firstKey;
    if (m_blocks.size() >= kMaxBlocks)
        m_blocks.clear();
    return &m_blocks.insert(blockNumber, m_set->rowsBetween(firstKey, lastKey)).value();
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
