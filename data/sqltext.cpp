/*
 * Composes the SQL for reading, counting, changing and numbering rows of one table, and for a
 * report over parent and child rows. Each public method returns a finished statement with a
 * question mark for every value, so the caller has to bind values in the order the marks stand in
 * the text. Small helpers build the tests, the WHERE part and the bound on the key, and the
 * methods place them in a template. The dialect supplies the key's name and the forms that depend
 * on the engine. Nothing here runs a statement or changes an object after its construction.
 */
#include "data/sqltext.h"

namespace wardlyn::data {

namespace {

QString sqliteExactEquals(const QString &column)
{
    // The explicit COLLATE decides the whole comparison, so a column declared with a case-blind
    // collation is still compared byte by byte. With ifnull on both sides, a stored NULL equals a
    // bound NULL or empty text, where a plain "=" would match neither.
    return QStringLiteral("ifnull(%1, '') = ifnull(?, '') COLLATE BINARY").arg(column);
}

// A unary plus keeps SQLite's planner from choosing an index for a term.
QString sqliteUnindexed(const QString &expression)
{
    return QLatin1Char('+') + expression;
}

QString equalsParameter(const QString &column)
{
    // Compares by the column's own collation, and a bound NULL matches no row. update() also uses
    // this text as an assignment in its SET list, where the same words store the parameter.
    return quoted(column) + QStringLiteral(" = ?");
}

} // namespace

const Dialect &Dialect::sqlite()
{
    static const Dialect d{QStringLiteral("rowid"), sqliteExactEquals, sqliteUnindexed, {}};
    return d;
}

// Table and dialect are kept as pointers, so both must outlive this object.
SqlText::SqlText(const Table &table, QStringList conditionColumns, const Dialect &dialect)
    : m_table(&table), m_conditions(std::move(conditionColumns)), m_dialect(&dialect)
{
}

quint32 SqlText::allColumns() const
{
    // One bit for each column: three columns give (1 << 3) - 1 = 7, binary 111. The table must
    // have fewer than 32 columns, as a quint32 can't be shifted by 32.
    return (quint32(1) << m_table->columnCount()) - 1;
}

QString SqlText::selectList(quint32 mask) const
{
    QString list = m_dialect->key;
    for (int c = 0; c < m_table->columnCount(); ++c) {
        // Chosen columns close up in the result: mask 5 gives the key at 0, column 0 at 1 and
        // column 2 at 2. A reader has to count the set bits to find a column's place.
        if (mask & (quint32(1) << c))
            list += QStringLiteral(", ") + quoted(QLatin1String(m_table->columns[c].name));
    }
    return list;
}

QString SqlText::from() const
{
    return quoted(QLatin1String(m_table->name));
}

QStringList SqlText::tests(const QStringList &extra) const
{
    QStringList parts;
    // The conditions go before the extra columns, and the values are bound in that same order.
    for (const QString &c : m_conditions + extra)
        parts << equalsParameter(c);
    return parts;
}

QString SqlText::where(const QStringList &tests)
{
    return tests.isEmpty() ? QString()
                           : QStringLiteral(" WHERE ") + tests.join(QStringLiteral(" AND "));
}

QString SqlText::bounded(const QStringList &extra, const QString &keyTest) const
{
    QStringList parts = tests(extra);
    // Always adds a test, so the WHERE is there even without conditions. With one condition, one
    // extra column and a key test, the values are: condition, extra, bound, then the key test's
    // own.
    parts << m_dialect->key + QStringLiteral(" <= ?");
    if (!keyTest.isEmpty())
        parts << keyTest;
    return where(parts);
}

QString SqlText::boundedBelow(const QString &keyTest) const
{
    // Two upper bounds on the key: SQLite may start from either, and from
    // the bound it would step over every row between them.
    QStringList parts = tests();
    // Only the bound gets the dialect's unindexed form; the key test stays plain so that the
    // engine can seek by it. The bound's value is still bound before the key's.
    parts << m_dialect->unindexed(m_dialect->key) + QStringLiteral(" <= ?") << keyTest;
    return where(parts);
}

// No LIMIT where a read stops stepping after the rows it wants: with one,
// SQLite keeps the rows of a sorted read answered by an index in a temporary
// B-tree made for each run, which costs more than the rows themselves on a
// patient's few; without one it sorts them in memory.

QString SqlText::refresh(quint32 mask, bool last) const
{
    const QString &key = m_dialect->key;
    // Result column 0 is the table's largest key, column 1 the row's own key, and the masked
    // columns follow. When no row meets the conditions no row comes back at all, so the largest
    // key isn't told either and has to be asked for with maxKey().
    return QStringLiteral("SELECT (SELECT max(%1) FROM %2), %3 FROM %2%4 ORDER BY %1%5")
        .arg(key, from(), selectList(mask), where(tests()),
             last ? QStringLiteral(" DESC LIMIT 1") : QString());
}

QString SqlText::refreshAndFind(const QStringList &criterion, quint32 mask) const
{
    const QString &key = m_dialect->key;
    QStringList parts = tests(criterion);
    // The key's value is bound last, after those of the conditions and the criterion. There is no
    // upper bound, so rows added since the last reading are found too.
    parts << key + QStringLiteral(" > ?");
    return QStringLiteral("SELECT (SELECT max(%1) FROM %2), %3 FROM %2%4 ORDER BY %1")
        .arg(key, from(), selectList(mask), where(parts));
}

QString SqlText::maxKey() const
{
    // On an empty table this still gives one row, holding NULL.
    return QStringLiteral("SELECT max(%1) FROM %2").arg(m_dialect->key, from());
}

QString SqlText::countAll() const
{
    return QStringLiteral("SELECT COUNT(*) FROM %1").arg(from());
}

QString SqlText::countAfter() const
{
    return QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 > ?").arg(from(), m_dialect->key);
}

QString SqlText::count() const
{
    return QStringLiteral("SELECT COUNT(*) FROM %1%2").arg(from(), bounded({}, {}));
}

QString SqlText::first() const
{
    return QStringLiteral("SELECT %1 FROM %2%3 ORDER BY %4 LIMIT 1")
        .arg(selectList(allColumns()), from(), bounded({}, {}), m_dialect->key);
}

QString SqlText::last() const
{
    return QStringLiteral("SELECT %1 FROM %2%3 ORDER BY %4 DESC LIMIT 1")
        .arg(selectList(allColumns()), from(), bounded({}, {}), m_dialect->key);
}

QString SqlText::previous() const
{
    const QString &key = m_dialect->key;
    // Descending order with LIMIT 1 gives the nearest lower key: of 3, 5 and 9, a read before 9
    // gives 5. Bind the conditions, the bound, then the key.
    return QStringLiteral("SELECT %1 FROM %2%3 ORDER BY %4 DESC LIMIT 1")
        .arg(selectList(allColumns()), from(), boundedBelow(key + QStringLiteral(" < ?")), key);
}

QString SqlText::find(const QStringList &criterion, quint32 mask) const
{
    const QString &key = m_dialect->key;
    return QStringLiteral("SELECT %1 FROM %2%3 ORDER BY %4")
        .arg(selectList(mask), from(), bounded(criterion, key + QStringLiteral(" > ?")), key);
}

QString SqlText::load(quint32 mask) const
{
    // Neither the conditions nor the bound apply, so a row that no longer belongs to the source is
    // still read.
    return QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
        .arg(selectList(mask), from(), m_dialect->key);
}

QString SqlText::keysAfter() const
{
    const QString &key = m_dialect->key;
    return QStringLiteral("SELECT %1 FROM %2%3 ORDER BY %1 LIMIT ?")
        .arg(key, from(), bounded({}, key + QStringLiteral(" > ?")));
}

QString SqlText::keysBefore() const
{
    const QString &key = m_dialect->key;
    // Keys come nearest first: with keys 1 to 9, a limit of 3 before 6 gives 5, 4, 3. A caller
    // that wants stored order must reverse them.
    return QStringLiteral("SELECT %1 FROM %2%3 ORDER BY %1 DESC LIMIT ?")
        .arg(key, from(), boundedBelow(key + QStringLiteral(" < ?")));
}

QString SqlText::rowsBetween() const
{
    const QString &key = m_dialect->key;
    return QStringLiteral("SELECT %1 FROM %2%3 ORDER BY %4")
        .arg(selectList(allColumns()), from(),
             bounded({}, key + QStringLiteral(" BETWEEN ? AND ?")), key);
}

QString SqlText::rowsAfter() const
{
    const QString &key = m_dialect->key;
    return QStringLiteral("SELECT %1 FROM %2%3 ORDER BY %4 LIMIT ?")
        .arg(selectList(allColumns()), from(), bounded({}, key + QStringLiteral(" > ?")), key);
}

QString SqlText::values(const QString &column, const QStringList &criterion) const
{
    return QStringLiteral("SELECT %1 FROM %2%3 ORDER BY %4")
        .arg(quoted(column), from(), bounded(criterion, {}), m_dialect->key);
}

QString SqlText::insert() const
{
    QStringList names, marks;
    // Names and marks grow together, so values are bound in the order of columnNames(), one for
    // each column.
    for (const QString &c : m_table->columnNames()) {
        names << quoted(c);
        marks << QStringLiteral("?");
    }
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)%4")
        .arg(from(), names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")),
             m_dialect->returningKey);
}

QString SqlText::remove() const
{
    return QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(from(), m_dialect->key);
}

QString SqlText::update(const QStringList &changed, const QStringList &still) const
{
    const QString &key = m_dialect->key;
    // Here the order of values differs from the reads: new values, the key, the old values of the
    // changed columns, then those of `still`. For changed a, b and still c that is new a, new b,
    // key, old a, old b, c. A row that someone else changed fails a test and no row is affected.
    QStringList sets, parts{key + QStringLiteral(" = ?")};
    for (const QString &c : changed) {
        sets << equalsParameter(c);
        parts << m_dialect->exactEquals(quoted(c));
    }
    for (const QString &c : still)
        parts << equalsParameter(c);
    // An UPDATE needs at least one assignment. Setting the key to itself changes nothing, yet the
    // affected row count still tells whether the row met the tests.
    if (sets.isEmpty())
        sets << key + QStringLiteral(" = ") + key;
    return QStringLiteral("UPDATE %1 SET %2 WHERE %3")
        .arg(from(), sets.join(QStringLiteral(", ")), parts.join(QStringLiteral(" AND ")));
}

QString SqlText::countScope(const QStringList &scope) const
{
    // Uses the scope alone, without the source's conditions or the bound; an empty scope counts
    // the whole table.
    QStringList parts;
    for (const QString &c : scope)
        parts << equalsParameter(c);
    return QStringLiteral("SELECT COUNT(*) FROM %1%2").arg(from(), where(parts));
}

QString SqlText::numberTaken(const QStringList &scope, const QString &column) const
{
    QStringList parts;
    // The number's column comes last, so its value is bound after the scope's. It also keeps the
    // list from being empty, so WHERE can stand in the template.
    for (const QString &c : scope + QStringList{column})
        parts << equalsParameter(c);
    return QStringLiteral("SELECT 1 FROM %1 WHERE %2 LIMIT 1")
        .arg(from(), parts.join(QStringLiteral(" AND ")));
}

namespace {

QString columnList(const QStringList &columns)
{
    QStringList quotedColumns;
    for (const QString &c : columns)
        quotedColumns << quoted(c);
    return quotedColumns.join(QStringLiteral(", "));
}

QString tableName(const Table &t)
{
    return quoted(QString::fromLatin1(t.name));
}

} // namespace

// The child may be null, but childCounts(), firstChildCounts() and childRows() dereference it and
// must be called only with one. The tables and the dialect must outlive this object.
ReportText::ReportText(const Table &parent, const Table *child, QString relate,
                       const Dialect &dialect)
    : m_parent(&parent), m_child(child), m_relate(std::move(relate)), m_dialect(&dialect)
{
}

QString ReportText::childCounts() const
{
    // Rows whose relate value is NULL form one group of their own.
    return QStringLiteral("SELECT %1, COUNT(*) FROM %2 GROUP BY %1")
        .arg(quoted(m_relate), tableName(*m_child));
}

QString ReportText::parentKeys() const
{
    const QString &key = m_dialect->key;
    // The relate value is result column 1 only when there is a child table.
    return QStringLiteral("SELECT %1 FROM %2 WHERE %3 <= ? ORDER BY %3")
        .arg(m_child ? key + QStringLiteral(", ") + quoted(m_relate) : key, tableName(*m_parent),
             key);
}

QString ReportText::parentWalk() const
{
    return parentKeys();
}

QString ReportText::parentWalkByRelate() const
{
    // The bound is kept off the key's own order, which would walk the rows.
    return QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 <= ? ORDER BY %2")
        .arg(m_dialect->key, quoted(m_relate), tableName(*m_parent),
             m_dialect->unindexed(m_dialect->key));
}

QString ReportText::firstParents() const
{
    return parentKeys() + QStringLiteral(" LIMIT ?");
}

QString ReportText::firstChildCounts() const
{
    // The children's key is only a bound here: the count goes by the index
    // of the relate column, not by the key.
    const QString &key = m_dialect->key;
    // Bind the children's bound, the parents' bound, then the limit. The inner read picks the same
    // parents as firstParents(). A parent without children gets no row, so a missing count means
    // zero.
    return QStringLiteral("SELECT %1, COUNT(*) FROM %2 WHERE %3 <= ? AND %1 IN "
                          "(SELECT %1 FROM %4 WHERE %5 <= ? ORDER BY %5 LIMIT ?) GROUP BY %1")
        .arg(quoted(m_relate), tableName(*m_child), m_dialect->unindexed(key), tableName(*m_parent),
             key);
}

QString ReportText::parentRows(const QStringList &columns) const
{
    const QString &key = m_dialect->key;
    // The key is result column 0, so columns[i] is at i + 1. The list must not be empty, or the
    // comma would be left dangling.
    return QStringLiteral("SELECT %1, %2 FROM %3 WHERE %1 BETWEEN ? AND ? ORDER BY %1")
        .arg(key, columnList(columns), tableName(*m_parent));
}

QString ReportText::childRows(const QStringList &columns) const
{
    const QString &key = m_dialect->key;
    // Bind relate value, bound, limit, offset: limit 50 with offset 100 gives the 101st to 150th
    // child. The key orders the rows, which keeps the pages from overlapping, but it isn't in the
    // result.
    return QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? AND %4 <= ? ORDER BY %4 LIMIT ? OFFSET ?")
        .arg(columnList(columns), tableName(*m_child), quoted(m_relate), key);
}

} // namespace wardlyn::data
