#include "data/keyrun.h"

#include "data/recordset.h"

#include <algorithm>

namespace wardlyn::data {

namespace {

// Keys read largest first, in stored order.
QVector<qint64> reversed(const QVector<qint64> &keys)
{
    return QVector<qint64>(keys.crbegin(), keys.crend());
}

} // namespace

void KeyRun::reset(const RecordSet *set, qint64 upper)
{
    m_set = set;
    m_rows = 0;
    m_upper = upper;
    m_keys = {};
    m_first = 0;
    m_firstKey = m_lastKey = 0;
    ++m_placement;
}

void KeyRun::setRows(int rows)
{
    m_rows = rows;
}

void KeyRun::startWith(const QVector<qint64> &firstKeys)
{
    m_keys = firstKeys;
    m_first = 0;
    ++m_placement;
}

void KeyRun::append(const QVector<qint64> &keys, qint64 upper)
{
    if (m_first + size() == m_rows) {
        m_keys += keys;
        trim(m_rows + int(keys.size()) - 1);
    }
    m_rows += int(keys.size());
    m_upper = upper;
    m_lastKey = 0;
}

bool KeyRun::keyOf(int row, qint64 *key)
{
    if (!m_set || row < 0 || row >= m_rows)
        return false;
    // Each step either holds the row or places the stretch anew; a read
    // that fails leaves it unheld.
    for (int step = 0; step < 3 && !holds(row); ++step) {
        const int end = m_first + size();
        if (!m_keys.isEmpty() && row >= end && row - end < kNear)
            extendDown(row);
        else if (!m_keys.isEmpty() && row < m_first && m_first - row <= kNear)
            extendUp(row);
        else if (row < kNear)
            fromTop(row);
        else if (m_rows - 1 - row < kNear)
            fromEnd(row);
        else
            around(row);
    }
    if (!holds(row))
        return false;
    *key = m_keys[row - m_first];
    return true;
}

void KeyRun::fromTop(int row)
{
    m_keys = m_set->keysAfter(0, row + kPage);
    m_first = 0;
    ++m_placement;
    trim(row);
}

void KeyRun::fromEnd(int row)
{
    m_keys = reversed(m_set->keysBefore(m_upper + 1, m_rows - row + kPage));
    m_first = std::max(0, m_rows - size());
    ++m_placement;
    trim(row);
}

bool KeyRun::readEnds()
{
    if (m_firstKey > 0 && m_lastKey > 0)
        return true;
    const QVector<qint64> first = m_set->keysAfter(0, 1);
    const QVector<qint64> last = m_set->keysBefore(m_upper + 1, 1);
    if (first.isEmpty() || last.isEmpty())
        return false;
    m_firstKey = first.first();
    m_lastKey = last.first();
    return true;
}

void KeyRun::around(int row)
{
    if (!readEnds())
        return;
    // Where the row's key would be if the keys were dense.
    const double share = m_rows > 1 ? double(row) / double(m_rows - 1) : 0.0;
    const qint64 estimate = m_firstKey + qint64(double(m_lastKey - m_firstKey) * share);
    const QVector<qint64> below = m_set->keysBefore(estimate, kPage);
    m_keys = reversed(below) + m_set->keysAfter(estimate - 1, kPage);
    ++m_placement;
    m_first = std::clamp(row - int(below.size()), 0, std::max(0, m_rows - size()));
}

void KeyRun::extendDown(int row)
{
    const int target = std::min(row + kPage, m_rows - 1);
    const int need = target - (m_first + size() - 1);
    // One key more tells whether the set goes on past the target.
    const QVector<qint64> more = m_set->keysAfter(m_keys.last(), need + 1);
    m_keys += more;
    if (more.size() <= need) {
        // The stretch ends at the set's last key, so on its last row.
        placeAt(m_rows - size());
    } else if (m_first + size() > m_rows) {
        // Placed too high: more keys than rows are left below it.
        fromEnd(row);
        return;
    }
    trim(row);
}

void KeyRun::extendUp(int row)
{
    const int target = std::max(row - kPage, 0);
    const int need = m_first - target;
    const QVector<qint64> more = m_set->keysBefore(m_keys.first(), need + 1);
    m_keys = reversed(more) + m_keys;
    m_first -= int(more.size());
    if (more.size() <= need) {
        // The stretch starts at the set's first key, so on its first row.
        placeAt(0);
    } else if (m_first < 0) {
        // Placed too low: more keys than rows are left above it.
        fromTop(row);
        return;
    }
    trim(row);
}

void KeyRun::placeAt(int first)
{
    first = std::clamp(first, 0, std::max(0, m_rows - size()));
    if (first == m_first)
        return;
    m_first = first;
    ++m_placement;
}

void KeyRun::trim(int row)
{
    if (size() <= kMaxKeys)
        return;
    const int drop = std::clamp(row - m_first - kMaxKeys / 2, 0, size() - kMaxKeys);
    m_keys = m_keys.mid(drop, kMaxKeys);
    m_first += drop;
}

} // namespace wardlyn::data
