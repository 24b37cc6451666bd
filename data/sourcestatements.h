#pragma once

#include "data/conditions.h"
#include "data/schema.h"
#include "data/sqltext.h"
#include "data/statement.h"

#include <QStringList>
#include <QtGlobal>

#include <optional>
#include <vector>

namespace wardlyn::data {

// The statements of a record set's source, made from the schema's text for
// its table and the columns of its conditions (not their values: a screen
// that narrows the set to another patient keeps them). Each is prepared on
// its first run and kept while the source keeps those columns; those that
// read only some columns are kept per set of columns read, a few at most.
class SourceStatements
{
public:
    // The statements every source has.
    struct Fixed
    {
        Statement refresh, max, count, tail, first, last, previous, load, keysAfter, keysBefore,
            rowsBetween, rowsAfter, head;
    };

    // Builds the statements for a table and condition columns anew.
    void build(const Table &table, const QStringList &conditionColumns, const Dialect &dialect);
    const SqlText &text() const { return *m_text; }
    Fixed &fixed() { return m_fixed; }

    // A find: the criterion's columns besides the conditions, the columns in
    // mask read. Fresh: with the bound read anew in the same statement.
    Statement &find(const Conditions &criterion, quint32 mask, bool fresh);
    // A refresh reading the columns in mask, of the first row or the last.
    Statement &refresh(quint32 mask, bool last);
    // One row by its key, the columns in mask read.
    Statement &load(quint32 mask);
    // The values of a column in the rows that meet the criterion columns.
    Statement &values(const QString &column, const QStringList &criterion);

private:
    // A statement kept for a criterion's columns and the columns it reads.
    struct Kept
    {
        QStringList columns;
        quint32 mask = 0;
        bool fresh = false; // of a find: with the bound
        bool last = false;  // of a refresh: onto the last row
        Statement statement;
    };
    static constexpr size_t kMaxKept = 16;
    // The kept statement that matches, made when there is none.
    template <class Match, class Make>
    static Statement &kept(std::vector<Kept> &list, Match match, Make make);

    std::optional<SqlText> m_text;
    quint32 m_all = 0;
    Fixed m_fixed;
    std::vector<Kept> m_finds, m_refreshes, m_loads;
    QStringList m_valuesFor; // the column and criterion columns of values
    Statement m_values;
};

} // namespace wardlyn::data
