#include "data/sourcestatements.h"

#include "data/conditions.h"

#include <QHash>

#include <algorithm>

namespace wardlyn::data {

namespace {

// The text of the statements every source has. Pure text of the schema, the
// same for every set over one table and condition columns: made once per
// such pair in a run, as screens make new record sets on every open.
struct FixedTexts
{
    QString refresh, max, count, tail, first, last, previous, load, keysAfter, keysBefore,
        rowsBetween, rowsAfter;
};

const FixedTexts &fixedTexts(const SqlText &text)
{
    static QHash<QString, FixedTexts> made;
    const QString key =
        QLatin1String(text.table().name) + QChar(0) + text.conditionColumns().join(QChar(0));
    auto it = made.constFind(key);
    if (it != made.constEnd())
        return it.value();
    const quint32 all = text.allColumns();
    return made
        .insert(key, {text.refresh(all), text.maxKey(), text.count(), text.countAfter(),
                      text.first(), text.last(), text.previous(), text.load(all), text.keysAfter(),
                      text.keysBefore(), text.rowsBetween(), text.rowsAfter()})
        .value();
}

} // namespace

void SourceStatements::build(const Table &table, const QStringList &conditionColumns)
{
    m_text.emplace(table, conditionColumns);
    const FixedTexts &texts = fixedTexts(*m_text);
    m_all = m_text->allColumns();
    m_fixed = {};
    // The bound and the first row in one statement, so both come from the
    // same state of the file. Only the first row is stepped onto.
    m_fixed.refresh.sql = texts.refresh;
    m_fixed.max.sql = texts.max;
    m_fixed.tail.sql = texts.tail;
    m_fixed.count.sql = texts.count;
    m_fixed.first.sql = texts.first;
    m_fixed.last.sql = texts.last;
    m_fixed.previous.sql = texts.previous;
    m_fixed.load.sql = texts.load;
    m_fixed.keysAfter.sql = texts.keysAfter;
    m_fixed.keysBefore.sql = texts.keysBefore;
    m_fixed.rowsBetween.sql = texts.rowsBetween;
    m_fixed.rowsAfter.sql = texts.rowsAfter;
    // Every row of the source with the bound; no LIMIT (see find).
    m_fixed.head.sql = texts.refresh;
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
