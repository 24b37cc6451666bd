#include "data/reportsource.h"

#include "data/database.h"
#include "data/schema.h"

#include <QSqlError>

namespace wardlyn::data {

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

ReportSource::ReportSource(Database &database, const QString &parentTable,
                           const QStringList &parentColumns, const QString &childTable,
                           const QStringList &childColumns, const QString &relateColumn)
    : m_db(database), m_parentColumns(parentColumns), m_childColumns(childColumns),
      m_relate(relateColumn)
{
    auto check = [this](const QString &table, const QStringList &columns) -> const Table * {
        const Table *t = findTable(table);
        if (!t) {
            m_error =
                QStringLiteral("The report reads a table %1 the file does not have.").arg(table);
            return nullptr;
        }
        for (const QString &c : columns) {
            if (t->position(c) < 0) {
                m_error = QStringLiteral("The report reads a column %1 the table %2 does not have.")
                              .arg(c, table);
                return nullptr;
            }
        }
        return t;
    };
    m_parent = check(parentTable, parentColumns);
    if (!m_parent)
        return;
    if (!childTable.isEmpty()) {
        m_child = check(childTable, childColumns + QStringList{relateColumn});
        if (!m_child)
            return;
        if (m_parent->position(relateColumn) < 0) {
            m_error =
                QStringLiteral("The report relates by a column %1 the table %2 does not have.")
                    .arg(relateColumn, parentTable);
            return;
        }
        m_relateIndex = int(m_parentColumns.indexOf(relateColumn));
        if (m_relateIndex < 0) {
            m_parentColumns << relateColumn;
            m_relateIndex = int(m_parentColumns.size()) - 1;
        }
    }
}

ReportSource::~ReportSource() = default;

bool ReportSource::fail(const QSqlQuery &q)
{
    m_error = QStringLiteral("The database file cannot be read: %1").arg(q.lastError().text());
    m_stage = Stage::Finished;
    m_walk.reset();
    return false;
}

QSqlQuery &ReportSource::prepare(std::optional<QSqlQuery> &q, const QString &sql)
{
    if (!q) {
        q.emplace(m_db.connection());
        q->setForwardOnly(true);
        q->prepare(sql);
    }
    return *q;
}

bool ReportSource::beginCount()
{
    if (!isValid())
        return false;
    m_counts.clear();
    m_done = 0;
    m_childUpper = m_childTotal = 0;
    auto bounds = [this](const Table &t, qint64 *upper, qint64 *total) {
        QSqlQuery q(m_db.connection());
        q.setForwardOnly(true);
        if (!q.exec(QStringLiteral("SELECT MAX(rowid), COUNT(*) FROM %1").arg(tableName(t))) ||
            !q.next())
            return fail(q);
        *upper = q.value(0).toLongLong();
        *total = q.value(1).toLongLong();
        return true;
    };
    if (!bounds(*m_parent, &m_parentUpper, &m_parentTotal))
        return false;
    if (m_child && !bounds(*m_child, &m_childUpper, &m_childTotal))
        return false;

    m_walk.reset();
    m_walk.emplace(m_db.connection());
    m_walk->setForwardOnly(true);
    if (m_child) {
        // "+rowid" keeps the bound from steering the plan away from the
        // relate column's index, which hands the groups over in one pass.
        m_walk->prepare(QStringLiteral("SELECT %1, COUNT(*) FROM %2 WHERE +rowid <= ? GROUP BY %1")
                            .arg(quoted(m_relate), tableName(*m_child)));
        m_walk->addBindValue(m_childUpper);
        m_stage = Stage::Children;
    } else {
        m_walk->prepare(QStringLiteral("SELECT rowid FROM %1 WHERE rowid <= ? ORDER BY rowid")
                            .arg(tableName(*m_parent)));
        m_walk->addBindValue(m_parentUpper);
        m_stage = Stage::Parents;
    }
    if (!m_walk->exec())
        return fail(*m_walk);
    return true;
}

ReportSource::Step ReportSource::stepCount(int rows, Sink sink, void *context)
{
    if (m_stage == Stage::Idle || !isValid())
        return Step::Failed;
    for (int n = 0; n < rows; ++n) {
        if (m_stage == Stage::Finished)
            return Step::Done;
        if (!m_walk->next()) {
            if (m_walk->lastError().isValid())
                return fail(*m_walk), Step::Failed;
            if (m_stage == Stage::Children) {
                m_walk.emplace(m_db.connection());
                m_walk->setForwardOnly(true);
                m_walk->prepare(
                    QStringLiteral("SELECT rowid, %1 FROM %2 WHERE rowid <= ? ORDER BY rowid")
                        .arg(quoted(m_relate), tableName(*m_parent)));
                m_walk->addBindValue(m_parentUpper);
                if (!m_walk->exec())
                    return fail(*m_walk), Step::Failed;
                m_stage = Stage::Parents;
                continue;
            }
            m_walk.reset();
            m_counts.clear();
            m_counts.squeeze();
            m_stage = Stage::Finished;
            return Step::Done;
        }
        if (m_stage == Stage::Children) {
            const int children = m_walk->value(1).toInt();
            m_counts.insert(m_walk->value(0).toString().toCaseFolded(), children);
            m_done += children;
        } else {
            const qint64 key = m_walk->value(0).toLongLong();
            const int children =
                m_child ? m_counts.value(m_walk->value(1).toString().toCaseFolded(), 0) : 0;
            sink(context, key, children);
            ++m_done;
        }
    }
    return m_stage == Stage::Finished ? Step::Done : Step::More;
}

QVector<QVector<QVariant>> ReportSource::parentRows(qint64 first, qint64 last)
{
    QVector<QVector<QVariant>> rows;
    if (!isValid())
        return rows;
    QSqlQuery &q = prepare(
        m_parentQuery,
        QStringLiteral("SELECT rowid, %1 FROM %2 WHERE rowid BETWEEN ? AND ? ORDER BY rowid")
            .arg(columnList(m_parentColumns), tableName(*m_parent)));
    q.bindValue(0, first);
    q.bindValue(1, last);
    if (!q.exec()) {
        fail(q);
        return rows;
    }
    const int width = int(m_parentColumns.size()) + 1;
    while (q.next()) {
        QVector<QVariant> row(width);
        for (int i = 0; i < width; ++i)
            row[i] = q.value(i);
        rows << row;
    }
    q.finish();
    return rows;
}

QVector<QVector<QVariant>> ReportSource::childRows(const QVariant &relate, int offset, int limit)
{
    QVector<QVector<QVariant>> rows;
    if (!isValid() || !m_child || limit <= 0)
        return rows;
    QSqlQuery &q =
        prepare(m_childQuery,
                QStringLiteral(
                    "SELECT %1 FROM %2 WHERE %3 = ? AND rowid <= ? ORDER BY rowid LIMIT ? OFFSET ?")
                    .arg(columnList(m_childColumns), tableName(*m_child), quoted(m_relate)));
    q.bindValue(0, relate.toString());
    q.bindValue(1, m_childUpper);
    q.bindValue(2, limit);
    q.bindValue(3, offset);
    if (!q.exec()) {
        fail(q);
        return rows;
    }
    const int width = int(m_childColumns.size());
    while (q.next()) {
        QVector<QVariant> row(width);
        for (int i = 0; i < width; ++i)
            row[i] = q.value(i);
        rows << row;
    }
    q.finish();
    return rows;
}

} // namespace wardlyn::data
