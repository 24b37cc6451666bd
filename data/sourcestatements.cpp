#include "data/sourcestatements.h"

#include "data/conditions.h"

#include <algorithm>

namespace wardlyn::data {

void SourceStatements::build(const Table &table, const QStringList &conditionColumns)
{
    m_text.emplace(table, conditionColumns);
    const SqlText &text = *m_text;
    m_all = text.allColumns();
    m_fixed = {};
    // The bound and the first row in one statement, so both come from the
    // same state of the file. Only the first row is stepped onto.
    m_fixed.refresh.sql = text.refresh(m_all);
    m_fixed.max.sql = text.maxKey();
    m_fixed.tail.sql = text.countAfter();
    m_fixed.count.sql = text.count();
    m_fixed.first.sql = text.first();
    m_fixed.last.sql = text.last();
    m_fixed.previous.sql = text.previous();
    m_fixed.load.sql = text.load(m_all);
    m_fixed.keysAfter.sql = text.keysAfter();
    m_fixed.keysBefore.sql = text.keysBefore();
    m_fixed.rowsBetween.sql = text.rowsBetween();
    m_fixed.rowsAfter.sql = text.rowsAfter();
    // Every row of the source with the bound; no LIMIT (see find).
    m_fixed.head.sql = text.refresh(m_all);
    m_finds.clear();
    m_refreshes.clear();
    m_loads.clear();
    m_valuesFor.clear();
    m_values = {};
}

template <class Match, class Make>
Statement &SourceStatements::kept(std::vector<Kept> &list, Match match, Make make)
{
    const auto it = std::find_if(list.begin(), list.end(), match);
    if (it != list.end())
        return it->statement;
    // A few sets of columns per source at most; start afresh rather than grow.
    if (list.size() >= kMaxKept)
        list.clear();
    list.push_back(make());
    return list.back().statement;
}

Statement &SourceStatements::find(const Conditions &criterion, quint32 mask, bool fresh)
{
    const auto match = [&](const Kept &k) {
        if (k.mask != mask || k.fresh != fresh || k.columns.size() != criterion.size())
            return false;
        for (qsizetype i = 0; i < k.columns.size(); ++i) {
            if (k.columns[i] != criterion[i].column)
                return false;
        }
        return true;
    };
    return kept(m_finds, match, [&] {
        Kept made;
        for (const Condition &c : criterion)
            made.columns << c.column;
        made.mask = mask;
        made.fresh = fresh;
        // The bound as the same reading of the file has it, when fresh:
        // every row read lies within it.
        made.statement.sql =
            fresh ? m_text->refreshAndFind(made.columns, mask) : m_text->find(made.columns, mask);
        return made;
    });
}

Statement &SourceStatements::refresh(quint32 mask, bool last)
{
    if (mask == m_all && !last)
        return m_fixed.refresh;
    const auto match = [&](const Kept &k) { return k.mask == mask && k.last == last; };
    return kept(m_refreshes, match, [&] {
        Kept made;
        made.mask = mask;
        made.last = last;
        // The bound and the row in one statement, so both come from the
        // same state of the file.
        made.statement.sql = m_text->refresh(mask, last);
        return made;
    });
}

Statement &SourceStatements::load(quint32 mask)
{
    if (mask == m_all)
        return m_fixed.load;
    return kept(
        m_loads, [&](const Kept &k) { return k.mask == mask; },
        [&] {
            Kept made;
            made.mask = mask;
            made.statement.sql = m_text->load(mask);
            return made;
        });
}

Statement &SourceStatements::values(const QString &column, const QStringList &criterion)
{
    const QStringList key = QStringList{column} + criterion;
    if (m_valuesFor != key) {
        m_valuesFor = key;
        m_values = {};
        m_values.sql = m_text->values(column, criterion);
    }
    return m_values;
}

} // namespace wardlyn::data
