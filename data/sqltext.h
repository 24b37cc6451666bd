#pragma once

#include "data/schema.h"

#include <QString>
#include <QStringList>

namespace wardlyn::data {

// What differs between database engines in the text of the record sets'
// statements.
struct Dialect
{
    // The row key, which is also the stored order of a table's rows.
    QString key;
    // A test that a column (quoted) holds exactly the value of a parameter:
    // letter case counts, and NULL compares as an empty text.
    QString (*exactEquals)(const QString &column);
    // An expression the engine must not look up by an index (a bound on the
    // key where another column's index serves the read).
    QString (*unindexed)(const QString &expression);
    // What an insert ends with to return the new row's key as a row (empty:
    // the engine tells the last key it gave).
    QString returningKey;

    static const Dialect &sqlite();
};

// The SQL text of the statements of a record set over one table and the
// columns of its source's conditions, made from the schema's names. Pure:
// the same table, columns and arguments always give the same text, and no
// value is ever part of it. Every value is a parameter, bound in the order
// the text names them: the source's conditions first, then a criterion's or
// a scope's columns, then the keys.
//
// Most statements read rows within a bound, the largest key the set
// includes ("key <= ?", after the conditions), in stored order. A column mask
// chooses the columns read: bit c for column c of the table; the key always
// comes first.
class SqlText
{
public:
    SqlText(const Table &table, QStringList conditionColumns,
            const Dialect &dialect = Dialect::sqlite());

    const Table &table() const { return *m_table; }
    const QStringList &conditionColumns() const { return m_conditions; }

    // The key, then the columns in `mask`.
    QString selectList(quint32 mask) const;
    quint32 allColumns() const;

    // The largest key of the whole table, then the source's rows in stored
    // order, unbounded (a refresh reads the bound and the rows together);
    // `last`: only the last row.
    QString refresh(quint32 mask, bool last = false) const;
    // The same with a criterion's columns besides the conditions, from a
    // key on (key > ?): the bound and the rows found in one reading.
    QString refreshAndFind(const QStringList &criterion, quint32 mask) const;
    // The largest key of the whole table.
    QString maxKey() const;
    // The rows of the whole table.
    QString countAll() const;
    // The rows of the whole table after a key.
    QString countAfter() const;
    // The rows of the source within the bound.
    QString count() const;
    QString first() const;
    QString last() const;
    // The row before a key, within the bound.
    QString previous() const;
    // The rows after a key that meet a criterion too, within the bound.
    QString find(const QStringList &criterion, quint32 mask) const;
    // One row by its key.
    QString load(quint32 mask) const;
    // Keys after (before) a key, up to a limit, within the bound.
    QString keysAfter() const;
    QString keysBefore() const;
    // The rows with keys in [?, ?], within the bound.
    QString rowsBetween() const;
    // The rows after a key, up to a limit, within the bound.
    QString rowsAfter() const;
    // The values of one column in the rows that meet a criterion too.
    QString values(const QString &column, const QStringList &criterion) const;

    QString insert() const;
    QString remove() const;
    // Sets the changed columns of one row (by key) only while each still
    // holds exactly the value read, and while the row meets `still` (the
    // fold comparison). With nothing changed the row is still tested.
    QString update(const QStringList &changed, const QStringList &still) const;

    // Numbering: the rows that meet a scope, and whether one of them holds
    // a number in a column already.
    QString countScope(const QStringList &scope) const;
    QString numberTaken(const QStringList &scope, const QString &column) const;

private:
    // The tests of the conditions, then `extra`, joined by AND.
    QStringList tests(const QStringList &extra = {}) const;
    // " WHERE " and the tests, or nothing when there are none.
    static QString where(const QStringList &tests);
    // The conditions and `extra`, the bound and `keyTest`.
    QString bounded(const QStringList &extra, const QString &keyTest) const;
    // The same for a read down from a key (`keyTest` bounds it from above):
    // the bound only filters, so the read starts at that key.
    QString boundedBelow(const QString &keyTest) const;
    QString from() const;

    const Table *m_table;
    QStringList m_conditions;
    const Dialect *m_dialect;
};

// The SQL text of a banded report's source: a parent table and, optionally,
// a child table related to it by equal text of one column. Pure, as SqlText.
class ReportText
{
public:
    ReportText(const Table &parent, const Table *child, QString relate,
               const Dialect &dialect = Dialect::sqlite());

    // Each relate value of the child table and its number of rows.
    QString childCounts() const;
    // The parent rows' keys (and relate values, with a child table) within
    // a bound, in stored order.
    QString parentWalk() const;
    // The same keys and relate values within the bound, in the order of the
    // relate column, so that its index (which holds both) serves the walk
    // and the wide rows are not read.
    QString parentWalkByRelate() const;
    // The same, up to a limit.
    QString firstParents() const;
    // The counts of the children (within their bound) of those first
    // parents.
    QString firstChildCounts() const;
    // The key and the columns of the parent rows with keys in [?, ?].
    QString parentRows(const QStringList &columns) const;
    // The columns of a parent's children (relate = ?) within their bound, up
    // to a limit after an offset.
    QString childRows(const QStringList &columns) const;

private:
    QString parentKeys() const;

    const Table *m_parent;
    const Table *m_child;
    QString m_relate;
    const Dialect *m_dialect;
};

} // namespace wardlyn::data
