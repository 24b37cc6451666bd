/*
 * Runs the read statements of one source and hands back counts, keys, rows or column values. A
 * typical read attaches a kept statement to the database, binds the condition values, any extra
 * criterion and the bound, adds its own parameters, then executes, steps and finishes. Parameters
 * are bound by position, so this order must match the SQL text. Failures go into an error text
 * shared with the owner, which a successful read does not clear.
 */
#include "data/sourcereader.h"

#include "data/binding.h"
#include "data/database.h"

namespace wardlyn::data {

// All three arguments are kept as references and must outlive the reader; changed condition values
// take effect at the next read. The statements must be built through statements() before the first
// read, as their text does not exist until then.
SourceReader::SourceReader(const Database &database, const Conditions &conditions, QString &error)
    : m_db(database), m_conditions(conditions), m_error(error)
{
}

Statement &SourceReader::prepared(Statement &s) const
{
    return s.on(m_db);
}

// On return *index is the next free position, counted from 0. With two conditions, one extra and a
// bound, they take 0 and 1, 2, and 3, leaving 4 for the caller. A fresh statement reads the bound
// itself and so has no parameter for it.
void SourceReader::bind(Statement &q, const Conditions &extra, qint64 upper, int *index,
                        bool fresh) const
{
    for (const Condition &c : m_conditions)
        q.bindText((*index)++, boundText(c.value));
    for (const Condition &c : extra)
        q.bindText((*index)++, boundText(c.value));
    if (!fresh)
        q.bindValue((*index)++, upper);
}

void SourceReader::setError(const Statement &q) const
{
    // The engine's own wording never reaches the operator.
    m_error = m_db.failed(q.failure());
}

qint64 SourceReader::count(qint64 upper) const
{
    if (m_conditions.isEmpty()) {
        // The whole table: its size is kept by the database while only this
        // program's own known writes changed it; rows added since the
        // refresh, beyond the bound, are counted off.
        const auto size = m_db.tableSize(QLatin1String(table().name));
        // No statement ran here that could be asked for its failure, so the kind is taken from the
        // database's state.
        if (!size) {
            m_error = Database::plainError(m_db.isDamaged() ? Failure::Damaged : Failure::Other);
            return -1;
        }
        // With 100 rows, a largest key of 120 and a bound of 115, the tail statement counts the
        // rows beyond 115; if there are 3, the result is 97. When the bound reaches the largest
        // key, no statement runs.
        qint64 n = size->rows;
        if (upper < size->maxKey) {
            Statement &q = prepared(m_sql.fixed().tail);
            q.bindValue(0, upper);
            if (q.exec() && q.next())
                n -= q.int64(0);
            else
                n = -1, setError(q);
            q.finish();
        }
        return n;
    }
    qint64 n = -1;
    Statement &q = prepared(m_sql.fixed().count);
    int i = 0;
    bind(q, {}, upper, &i);
    if (q.exec() && q.next())
        n = q.int64(0);
    else
        setError(q);
    q.finish();
    return n;
}

QVector<qint64> SourceReader::keysFrom(Statement &statement, qint64 upper, qint64 key,
                                       int limit) const
{
    Statement &q = prepared(statement);
    int i = 0;
    bind(q, {}, upper, &i);
    q.bindValue(i++, key);
    q.bindValue(i++, limit);
    QVector<qint64> keys;
    if (q.exec()) {
        keys.reserve(limit);
        while (q.next())
            keys << q.int64(0);
    }
    // Tested after the loop because stepping can also stop on a failure. The keys read until then
    // are still returned, so the error text is what marks the list as incomplete.
    if (q.failed())
        setError(q);
    q.finish();
    return keys;
}

QVector<qint64> SourceReader::keysAfter(qint64 upper, qint64 after, int limit) const
{
    return keysFrom(m_sql.fixed().keysAfter, upper, after, limit);
}

QVector<qint64> SourceReader::keysBefore(qint64 upper, qint64 before, int limit) const
{
    return keysFrom(m_sql.fixed().keysBefore, upper, before, limit);
}

QVector<QVector<QVariant>> SourceReader::rowsBetween(qint64 upper, qint64 first, qint64 last) const
{
    return rowsOf(m_sql.fixed().rowsBetween, upper, first, last);
}

QVector<QVector<QVariant>> SourceReader::rowsAfter(qint64 upper, qint64 after, int limit,
                                                   bool *failed) const
{
    // The limit travels as the second of the two values rowsOf binds after the bound.
    return rowsOf(m_sql.fixed().rowsAfter, upper, after, limit, failed);
}

QVector<QVector<QVariant>> SourceReader::rowsOf(Statement &statement, qint64 upper, qint64 a,
                                                qint64 b, bool *failed) const
{
    Statement &q = prepared(statement);
    int i = 0;
    bind(q, {}, upper, &i);
    q.bindValue(i++, a);
    q.bindValue(i++, b);
    QVector<QVector<QVariant>> rows;
    if (q.exec()) {
        // The key comes first, so the column at schema position 4 is found at row[5].
        const int n = table().columnCount() + 1;
        while (q.next()) {
            QVector<QVariant> row(n);
            for (int c = 0; c < n; ++c)
                row[c] = q.value(c);
            rows << row;
        }
    }
    if (q.failed())
        setError(q);
    if (failed)
        *failed = q.failed();
    q.finish();
    return rows;
}

QVector<QVariant> SourceReader::values(qint64 upper, const QString &column,
                                       const Conditions &criterion) const
{
    QStringList columns;
    columns.reserve(criterion.size());
    for (const Condition &c : criterion)
        columns << c.column;
    // The criterion's columns go into the text in the same order as bind supplies their values.
    // One such statement is kept, so asking for another column or criterion replaces it.
    Statement &q = prepared(m_sql.values(column, columns));
    int i = 0;
    bind(q, criterion, upper, &i);
    QVector<QVariant> values;
    if (q.exec()) {
        while (q.next())
            values << q.value(0);
    }
    if (q.failed())
        setError(q);
    q.finish();
    return values;
}

bool SourceReader::head(int rows, QVector<QVector<QVariant>> *head, qint64 *upper) const
{
    Statement &q = prepared(m_sql.fixed().head);
    int i = 0;
    // The bound is not bound here: this statement reads it itself, as its first result column.
    for (const Condition &c : m_conditions)
        q.bindText(i++, boundText(c.value));
    const int n = table().columnCount() + 1; // the key and the columns
    if (q.exec()) {
        // Steps at most one row past the limit: with rows at 50, a 51st row ends the loop and
        // shows that the source is too long. The caller must pass an empty list, or *upper is
        // never set.
        while (head->size() <= rows && q.next()) {
            if (head->isEmpty())
                *upper = q.int64(0);
            QVector<QVariant> row(n);
            // Result column 0 is the bound, repeated on each row, so the key and columns start at
            // 1.
            for (int c = 0; c < n; ++c)
                row[c] = q.value(c + 1);
            *head << std::move(row);
        }
    }
    const bool failed = q.failed();
    q.finish();
    // False covers a failure, an empty source and one that is too long alike, and the error text
    // stays as it was. The list may then hold some rows, which are not the whole source.
    return !failed && !head->isEmpty() && head->size() <= rows;
}

} // namespace wardlyn::data
