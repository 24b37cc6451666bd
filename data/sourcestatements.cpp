#include "data/sourcestatements.h"

#include "data/conditions.h"

#include <QHash>

#include <algorithm>

namespace wardlyn::data {

namespace {

using Fixed = SourceStatements::Fixed;

// The statements every source has, each with how its text is made.
struct FixedText
{
    Statement Fixed::*statement;
    QString (*make)(const SqlText &text);
};
const FixedText kFixedTexts[] = {
    // The bound and the first row in one statement, so both come from the
    // same state of the file. Only the first row is stepped onto.
    {&Fixed::refresh, [](const SqlText &t) { return t.refresh(t.allColumns()); }},
    {&Fixed::max, [](const SqlText &t) { return t.maxKey(); }},
    {&Fixed::count, [](const SqlText &t) { return t.count(); }},
    {&Fixed::tail, [](const SqlText &t) { return t.countAfter(); }},
    {&Fixed::first, [](const SqlText &t) { return t.first(); }},
    {&Fixed::last, [](const SqlText &t) { return t.last(); }},
    {&Fixed::previous, [](const SqlText &t) { return t.previous(); }},
    {&Fixed::load, [](const SqlText &t) { return t.load(t.allColumns()); }},
    {&Fixed::keysAfter, [](const SqlText &t) { return t.keysAfter(); }},
    {&Fixed::keysBefore, [](const SqlText &t) { return t.keysBefore(); }},
    {&Fixed::rowsBetween, [](const SqlText &t) { return t.rowsBetween(); }},
    {&Fixed::rowsAfter, [](const SqlText &t) { return t.rowsAfter(); }},
    // Every row of the source with the bound; no LIMIT (see find).
    {&Fixed::head, [](const SqlText &t) { return t.refresh(t.allColumns()); }},
};

// Their text, in the order above. Pure text of the schema, the same for
// every set over one table and condition columns: made once per such pair
// in a run, as screens make new record sets on every open.
const QStringList &fixedTexts(const SqlText &text)
{
    static QHash<QString, QStringList> made;
    const QString key = QString::number(quintptr(&text.dialect())) + QChar(0) +
                        QLatin1String(text.table().name) + QChar(0) +
                        text.conditionColumns().join(QChar(0));
    auto it = made.find(key);
    if (it == made.end()) {
        QStringList texts;
        for (const FixedText &f : kFixedTexts)
            texts << f.make(text);
        it = made.insert(key, texts);
    }
    return it.value();
}

} // namespace

void SourceStatements::build(const Table &table, const QStringList &conditionColumns,
                             const Dialect &dialect)
{
    m_text.emplace(table, conditionColumns, dialect);
    m_all = m_text->allColumns();
    m_fixed = {};
    const QStringList &texts = fixedTexts(*m_text);
    for (qsizetype i = 0; i < texts.size(); ++i)
        (m_fixed.*kFixedTexts[i].statement).sql = texts[i];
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
