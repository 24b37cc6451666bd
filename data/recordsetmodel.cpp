#include "data/recordsetmodel.h"

#include "data/columnlimits.h"
#include "data/database.h"
#include "data/recordset.h"
#include "data/textnumbers.h"

#include <algorithm>
#include <cstdlib>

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
        // Before its first refresh a set has no bound, so no rows: none are
        // counted (a whole table's would be, past the bound).
        m_rows = m_set->upperKey() > 0 ? m_set->rowCount() : 0;
        m_columns = m_set->table().columnCount();
        remember();
        m_keys.reset(m_set, m_upper);
        m_keys.setRows(m_rows);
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
    m_blocks.clear();
    m_rows = 0;
    remember();
    m_keys.reset(m_set, m_upper);
    if (m_set) {
        // The first rows are shown at once anyway; when they are all the
        // set has, they tell its count too, so a patient's few rows take one
        // statement instead of a count and a read.
        block(0);
        m_rows = m_keys.size() < kBlock ? m_keys.size() : m_set->rowCount();
        m_keys.setRows(m_rows);
    }
    m_columns = m_set ? m_set->table().columnCount() : 0;
    endResetModel();
}

bool RecordSetModel::appended(int rows)
{
    // The same source, a bound that only grew, and exactly the rows beyond
    // the old bound added: the rows shown are the same rows. With none shown
    // yet (a grid bound before its set's first refresh), or more added than
    // a page of keys, a reset reads less: the rows in view, not every key
    // added.
    if (!m_set || m_rows == 0 || rows <= m_rows || rows - m_rows > KeyRun::kPage ||
        QLatin1String(m_set->table().name) != m_table ||
        conditionsText(m_set->conditions()) != m_conditions || m_set->upperKey() < m_upper)
        return false;
    const int added = rows - m_rows;
    const QVector<qint64> more = m_set->keysAfter(m_upper, added + 1);
    if (more.size() != added)
        return false;
    beginInsertRows({}, m_rows, rows - 1);
    m_keys.append(more, m_set->upperKey());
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

const RecordSetModel::Block *RecordSetModel::keep(int blockNumber, const Block &rows) const
{
    if (m_blocks.size() >= kMaxBlocks) {
        auto farthest = m_blocks.begin();
        for (auto it = m_blocks.begin(); it != m_blocks.end(); ++it) {
            if (std::abs(it.key() - blockNumber) > std::abs(farthest.key() - blockNumber))
                farthest = it;
        }
        m_blocks.erase(farthest);
    }
    return &m_blocks.insert(blockNumber, rows).value();
}

const RecordSetModel::Block *RecordSetModel::block(int blockNumber) const
{
    // Values written since, here or by another program, are read again, and
    // so are rows the keys have placed anew.
    const Freshness &fresh = m_set->freshness();
    if (!fresh.holds(m_blocksStamp, m_set->upperKey()) || m_blocksPlacement != m_keys.placement()) {
        m_blocks.clear();
        m_blocksStamp = fresh.stamp(m_set->upperKey());
        m_blocksPlacement = m_keys.placement();
    }
    auto it = m_blocks.constFind(blockNumber);
    if (it != m_blocks.constEnd())
        return &it.value();
    if (blockNumber == 0 && m_keys.size() == 0) {
        // The first rows before any key is known: their keys come with them.
        Block rows = m_set->rowsAfter(0, kBlock);
        QVector<qint64> keys;
        keys.reserve(rows.size());
        for (const QVector<QVariant> &row : std::as_const(rows))
            keys << row.value(0).toLongLong();
        m_keys.startWith(keys);
        m_blocksPlacement = m_keys.placement();
        return keep(0, rows);
    }
    const int first = blockNumber * kBlock;
    qint64 firstKey = 0, lastKey = 0;
    // Placing the last row may move the first: then both are read again.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const quint64 placement = m_keys.placement();
        int last = qMin(first + kBlock, m_rows) - 1;
        if (!m_keys.keyOf(first, &firstKey))
            return nullptr;
        while (last > first && !m_keys.keyOf(last, &lastKey))
            --last;
        if (last == first)
            lastKey = firstKey;
        if (placement == m_keys.placement())
            break;
    }
    if (m_blocksPlacement != m_keys.placement()) {
        m_blocks.clear();
        m_blocksPlacement = m_keys.placement();
    }
    return keep(blockNumber, m_set->rowsBetween(firstKey, lastKey));
}

void RecordSetModel::prepare(int first, int last) const
{
    if (!m_set || m_rows == 0)
        return;
    first = std::clamp(first, 0, m_rows - 1);
    last = std::clamp(last, first, m_rows - 1);
    for (int attempt = 0; attempt < 2; ++attempt) {
        const quint64 placement = m_keys.placement();
        for (int b = first / kBlock; b <= last / kBlock; ++b)
            block(b);
        if (placement == m_keys.placement())
            return;
    }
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
    const QString text = rows->at(r).value(index.column() + 1).toString();
    // A date reads as the operator reads dates everywhere. A value longer
    // than its column holds (another program wrote it) is shown cut, as a
    // bound field shows it, so no cell lays out more.
    const Table &table = m_set->table();
    const auto column = size_t(index.column());
    const bool date =
        column < table.columns.size() && table.columns[column].kind == ColumnKind::Date;
    return cutForShowing(date ? shownDate(text) : text,
                         characterLimit(table, table.columnName(index.column())));
}

} // namespace wardlyn::data
