#include "data/readahead.h"

#include "data/binding.h"
#include "data/conditions.h"
#include "data/statement.h"

#include <algorithm>

namespace wardlyn::data {

namespace {

// The most rows read ahead at a time.
constexpr int kMaxReadAhead = 256;

} // namespace

ReadAhead::Answer ReadAhead::next(const Freshness &fresh, qint64 upper, const Conditions &criterion,
                                  qint64 after, quint32 wanted, int *at, int *limit) const
{
    // Rows read without a column asked for since are read again with it.
    bool usable = fresh.holds(m_stamp, upper) && after >= m_after && (m_mask & wanted) == wanted &&
                  m_criterion.size() == criterion.size();
    for (qsizetype i = 0; usable && i < criterion.size(); ++i) {
        // Compared as bound: as text, a missing value as a null text.
        const QString value = boundText(criterion[i].value);
        const QString read = boundText(m_criterion[i].value);
        usable = criterion[i].column == m_criterion[i].column && value.isNull() == read.isNull() &&
                 value == read;
    }
    if (usable) {
        const auto it = std::upper_bound(m_keys.cbegin(), m_keys.cend(), after);
        if (it != m_keys.cend()) {
            *at = int(it - m_keys.cbegin());
            return Answer::Row;
        }
        if (m_complete)
            return Answer::NoMatch;
    }
    *limit = usable ? qMin(m_limit * 4, kMaxReadAhead) : kFirstRows;
    return Answer::Unknown;
}

void ReadAhead::clear()
{
    // The rows read before make room for the next ones.
    m_stamp = {};
    m_keys.clear();
    m_cells.clear();
}

void ReadAhead::read(Statement &q, const Freshness::Stamp &stamp, const Conditions &criterion,
                     qint64 after, int limit, quint32 mask, bool withBound)
{
    const int first = withBound ? 1 : 0; // the bound comes first
    m_stamp = stamp;
    m_criterion = criterion;
    m_after = after;
    m_limit = limit;
    m_mask = mask;
    m_width = qPopulationCount(mask);
    while (m_keys.size() < limit && q.next()) {
        if (withBound && m_keys.isEmpty())
            m_stamp.upper = q.int64(0);
        m_keys << q.int64(first);
        for (int c = 1; c <= m_width; ++c)
            m_cells << q.value(first + c);
    }
    m_complete = m_keys.size() < limit && !q.failed();
}

void ReadAhead::copyRow(int at, QVector<QVariant> *row) const
{
    const QVariant *cell = m_cells.constData() + qsizetype(at) * m_width;
    for (qsizetype c = 0; c < row->size(); ++c) {
        if (m_mask & (quint32(1) << c))
            (*row)[c] = *cell++;
        else if ((*row)[c].isValid())
            (*row)[c] = QVariant(); // not read with this row
    }
}

} // namespace wardlyn::data
