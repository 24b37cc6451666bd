/*
 * Feeds an export with text rows from either an item model or a record set, a chunk per read().
 * Each source remembers where its last chunk ended, the model by row number and the record set by
 * key, so one object serves a single pass from start to end. Both hold guarded pointers and report
 * an error once the model or set is destroyed.
 */
#include "toolkit/rowsource.h"

#include "data/recordset.h"

#include <QAbstractItemModel>

namespace wardlyn::shell {

namespace {
const QString kGone = QStringLiteral("The rows are no longer there to read.");
}

ModelRows::ModelRows(const QAbstractItemModel *model, const QStringList &titles)
    : m_model(model), m_titles(titles)
{
}

QStringList ModelRows::header() const
{
    // Given titles win over the model's headers, and they still answer after the model is gone.
    if (!m_titles.isEmpty() || !m_model)
        return m_titles;
    QStringList names;
    for (int c = 0; c < m_model->columnCount(); ++c)
        names << m_model->headerData(c, Qt::Horizontal).toString();
    return names;
}

qint64 ModelRows::size() const
{
    return m_model ? m_model->rowCount() : 0;
}

bool ModelRows::read(int limit, QList<QStringList> *rows)
{
    if (!m_model)
        return false;
    const int columns = m_model->columnCount();
    // With 250 rows and a limit of 100, successive calls end at 100, 200 and 250; the next appends
    // nothing and still returns true. A limit below 1 counts as 1, so a call moves on while rows
    // remain.
    const int end = std::min(m_model->rowCount(), m_next + std::max(limit, 1));
    for (; m_next < end; ++m_next) {
        QStringList row;
        row.reserve(columns);
        for (int c = 0; c < columns; ++c)
            row << m_model->index(m_next, c).data(Qt::DisplayRole).toString();
        rows->append(std::move(row));
    }
    return true;
}

QString ModelRows::error() const
{
    return m_model ? QString() : kGone;
}

RecordSetRows::RecordSetRows(const data::RecordSet *set) : m_set(set) {}

QStringList RecordSetRows::header() const
{
    QStringList names;
    if (m_set) {
        for (int c = 0; c < m_set->table().columnCount(); ++c)
            names << m_set->table().columnName(c);
    }
    return names;
}

qint64 RecordSetRows::size() const
{
    // Zero before the first refresh, matching read(), which then yields no row.
    return m_set && m_set->upperKey() > 0 ? m_set->rowCount() : 0;
}

bool RecordSetRows::read(int limit, QList<QStringList> *rows)
{
    if (!m_set) {
        m_error = kGone;
        return false;
    }
    // Before its first refresh a set holds no row.
    if (m_set->upperKey() <= 0)
        return true;
    QVector<QVector<QVariant>> chunk;
    if (!m_set->readRowsAfter(m_after, std::max(limit, 1), &chunk)) {
        m_error = m_set->lastError();
        return false;
    }
    for (const QVector<QVariant> &values : std::as_const(chunk)) {
        // The key, then the columns.
        QStringList row;
        row.reserve(values.size() - 1);
        for (qsizetype c = 1; c < values.size(); ++c)
            row << values[c].toString();
        rows->append(std::move(row));
    }
    // The last row's key is where the next chunk starts after: a chunk ending at key 57 makes the
    // next call ask for rows after 57. An empty chunk has no last row, so the position stays.
    if (!chunk.isEmpty())
        m_after = chunk.constLast().value(0).toLongLong();
    return true;
}

} // namespace wardlyn::shell
