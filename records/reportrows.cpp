/*
 * Turns a counted report into table rows, handed out in batches. read() takes up where the last
 * call stopped, at m_parent and m_childOffset, so a long group may be split over several calls.
 * Parent rows come through parentRow() from a block read ahead, child rows straight from the
 * source. Counts and keys are those of the pagination, so read() has to cope with rows deleted
 * since.
 */
#include "records/reportrows.h"

#include "data/reportsource.h"
#include "records/reportengine.h"

#include <algorithm>

namespace wardlyn::records {

namespace {
// Parent rows read at a time.
constexpr size_t kParents = 256;
} // namespace

ReportRows::ReportRows(Report &report) : m_report(report), m_grouped(report.layout().grouped()) {}

QStringList ReportRows::header() const
{
    return m_report.parentColumns() + (m_grouped ? m_report.childColumns() : QStringList());
}

// Counted children 3, 0 and 2 give 3 + 1 + 2 = 6, since a childless parent still takes a row.
// Deletions after the count can make read() deliver fewer.
qint64 ReportRows::size() const
{
    const Paginator &p = m_report.paginator();
    if (!m_grouped)
        return p.parentCount();
    qint64 n = 0;
    for (int i = 0; i < p.parentCount(); ++i)
        n += std::max(1, p.children(i));
    return n;
}

QString ReportRows::error() const
{
    return m_report.source().error();
}

// Needs m_parent below keys.size(). The pointer it hands out is good until the next block replaces
// m_parents.
bool ReportRows::parentRow(const QVector<QVariant> **row)
{
    const std::vector<qint64> &keys = m_report.parentKeys();
    if (m_parent >= m_readUpTo) {
        m_parents.clear();
        const size_t last = std::min(keys.size(), m_parent + kParents) - 1;
        const auto rows = m_report.source().parentRows(keys[m_parent], keys[last]);
        if (!m_report.source().isValid())
            return false;
        for (const QVector<QVariant> &r : rows)
            m_parents.insert(r.value(0).toLongLong(), r);
        m_readUpTo = last + 1;
    }
    // Found by counted key, so a row in the block that was not counted is left out.
    auto it = m_parents.constFind(keys[m_parent]);
    *row = it != m_parents.constEnd() ? &it.value() : nullptr;
    return true;
}

bool ReportRows::read(int limit, QList<QStringList> *rows)
{
    const std::vector<qint64> &keys = m_report.parentKeys();
    const Paginator &pages = m_report.paginator();
    const qsizetype childWidth = m_report.childColumns().size();
    const qsizetype start = rows->size();
    while (rows->size() - start < limit && m_parent < keys.size()) {
        const QVector<QVariant> *parent = nullptr;
        if (!parentRow(&parent))
            return false;
        if (!parent) { // deleted since the count
            ++m_parent;
            m_childOffset = 0;
            continue;
        }
        QStringList values;
        // Value 0 is the row key, not a column of the report; hence also the + 1 for the relating
        // column below.
        for (qsizetype c = 1; c < parent->size(); ++c)
            values << parent->at(c).toString();
        const int children = m_grouped ? pages.children(int(m_parent)) : 0;
        if (children == 0) {
            if (m_grouped)
                values += QStringList(childWidth, QString());
            rows->append(values);
            ++m_parent;
            continue;
        }
        // Of 5 children with a limit of 3, one call reads 3 and the next 2.
        const int want = std::min(children - m_childOffset, int(limit - (rows->size() - start)));
        const auto childRows = m_report.source().childRows(
            parent->value(m_report.source().relatePosition() + 1), m_childOffset, want);
        if (!m_report.source().isValid())
            return false;
        for (const QVector<QVariant> &child : childRows) {
            QStringList row = values;
            for (const QVariant &v : child)
                row << v.toString();
            rows->append(row);
        }
        m_childOffset += int(childRows.size());
        // All its children, or fewer than counted (deleted since): the next.
        if (m_childOffset >= children || childRows.size() < want) {
            // None of the counted children are left: the parent stands once, as a childless one
            // does.
            if (m_childOffset == 0) {
                values += QStringList(childWidth, QString());
                rows->append(values);
            }
            ++m_parent;
            m_childOffset = 0;
        }
    }
    return true;
}

} // namespace wardlyn::records
