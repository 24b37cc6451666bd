#pragma once

#include "data/conditions.h"
#include "data/sourcestatements.h"

#include <QString>
#include <QVariant>
#include <QVector>

namespace wardlyn::data {

class Database;

// The reads of a record set's source that leave its current row as it is:
// the count, keys and rows for views, a column's values, every row of a
// short source. Each is one statement bound with the source's conditions
// and, where it says so, the bound (the largest key the set includes). A
// failed read tells why in the set's error text.
class SourceReader
{
public:
    // conditions and error are the record set's own.
    SourceReader(const Database &database, const Conditions &conditions, QString &error);

    SourceStatements &statements() const { return m_sql; }
    // The statement, prepared on first use and kept for the life of the source.
    Statement &prepared(Statement &s) const;
    // Binds the conditions, then extra, then (unless fresh) the bound.
    void bind(Statement &q, const Conditions &extra, qint64 upper, int *index,
              bool fresh = false) const;
    void setError(const Statement &q) const;

    // The rows of the source within the bound; -1 when they cannot be counted.
    qint64 count(qint64 upper) const;
    QVector<qint64> keysAfter(qint64 upper, qint64 after, int limit) const;
    QVector<qint64> keysBefore(qint64 upper, qint64 before, int limit) const;
    QVector<QVector<QVariant>> rowsBetween(qint64 upper, qint64 first, qint64 last) const;
    // *failed (when given) tells a read that failed from one that found no row.
    QVector<QVector<QVariant>> rowsAfter(qint64 upper, qint64 after, int limit,
                                         bool *failed = nullptr) const;
    QVector<QVariant> values(qint64 upper, const QString &column,
                             const Conditions &criterion) const;
    // Every row of the source and the bound, read anew in one statement,
    // when there are from one to `rows` rows; false otherwise, or when the
    // read fails.
    bool head(int rows, QVector<QVector<QVariant>> *head, qint64 *upper) const;

private:
    const Table &table() const { return m_sql.text().table(); }
    QVector<qint64> keysFrom(Statement &statement, qint64 upper, qint64 key, int limit) const;
    // Rows of a statement bound with the conditions, the bound and two
    // values, each as its key followed by the column values.
    QVector<QVector<QVariant>> rowsOf(Statement &statement, qint64 upper, qint64 a, qint64 b,
                                      bool *failed = nullptr) const;

    const Database &m_db;
    const Conditions &m_conditions;
    QString &m_error;
    mutable SourceStatements m_sql;
};

} // namespace wardlyn::data
