#include "data/recordset.h"

#include "data/database.h"

#include <QSqlError>
#include <QtGlobal>

namespace wardlyn::data {

namespace {

QVariant boundValue(const QVariant &v)
{
    // Every column is text; binding text keeps comparisons in the text
    // collation whatever type the caller handed in.
    if (v.isNull() || !v.isValid())
        return QVariant(QMetaType::fromType<QString>());
    return v.toString();
}

} // namespace

RecordSet::RecordSet(Database &database, const QString &table, QObject *parent)
    : QObject(parent), m_db(database), m_table(nullptr)
{
    setSource(table);
}

RecordSet::~RecordSet() = default;

int RecordSet::checkedPosition(const QString &column) const
{
    const int pos = m_table->position(column);
    Q_ASSERT_X(pos >= 0, "RecordSet", qPrintable(QStringLiteral("no column %1 in %2")
                                                       .arg(column, QLatin1String(m_table->name))));
    return pos;
}

void RecordSet::setSource(const QString &table, const Conditions &conditions)
{
    const Table *t = findTable(table);
    Q_ASSERT_X(t, "RecordSet::setSource", qPrintable(table));
    if (!t)
        return;
    m_table = t;
    for (const Condition &c : conditions)
        checkedPosition(c.column);
    m_conditions = conditions;
    QStringList cols{QStringLiteral("rowid")};
    for (const QString &c : m_table->columnNames())
        cols << quoted(c);
    m_selectList = cols.join(QStringLiteral(", "));
}

QSqlQuery &RecordSet::statement(const QString &sql) const
{
    auto it = m_statements.find(sql);
    if (it == m_statements.end()) {
        if (m_statements.size() > 64)
            m_statements.clear();
        QSqlQuery q(m_db.connection());
        q.setForwardOnly(true);
        q.prepare(sql);
        it = m_statements.insert(sql, q);
    }
    return it.value();
}

QString RecordSet::whereClause(const Conditions &extra, const QString &keyTest) const
{
    QStringList parts;
    for (const Condition &c : m_conditions)
        parts << quoted(c.column) + QStringLiteral(" = ?");
    for (const Condition &c : extra)
        parts << quoted(c.column) + QStringLiteral(" = ?");
    parts << QStringLiteral("rowid <= ?");
    if (!keyTest.isEmpty())
        parts << keyTest;
    return QStringLiteral(" WHERE ") + parts.join(QStringLiteral(" AND "));
}

void RecordSet::bindConditions(QSqlQuery &q, const Conditions &extra, int *index) const
{
    for (const Condition &c : m_conditions)
        q.bindValue((*index)++, boundValue(c.value));
    for (const Condition &c : extra)
        q.bindValue((*index)++, boundValue(c.value));
    q.bindValue((*index)++, m_upper);
}

void RecordSet::setError(const QSqlQuery &q) const
{
    m_error = q.lastError().text();
    if (m_error.trimmed().isEmpty())
        m_error = QStringLiteral("The database refused the operation.");
}

bool RecordSet::refresh()
{
    dropPending();
    m_error.clear();
    m_noMatch = false;
    m_deleted = false;
    QSqlQuery &q = statement(QStringLiteral("SELECT max(rowid) FROM %1").arg(quoted(QLatin1String(m_table->name))));
    bool ok = q.exec();
    if (ok) {
        m_upper = q.next() ? q.value(0).toLongLong() : 0;
    } else {
        setError(q);
        m_upper = 0;
    }
    q.finish();
    if (!ok || !positionOn({}, {}, false)) {
        m_key = 0;
        m_bof = m_eof = true;
    }
    Q_EMIT refreshed();
    Q_EMIT currentChanged();
    return ok;
}

bool RecordSet::positionOn(const QString &keyTest, const QVariant &keyValue, bool descending,
                           const Conditions &extra)
{
    const QString sql = QStringLiteral("SELECT %1 FROM %2%3 ORDER BY rowid%4 LIMIT 1")
                            .arg(m_selectList, quoted(QLatin1String(m_table->name)),
                                 whereClause(extra, keyTest),
                                 descending ? QStringLiteral(" DESC") : QString());
    QSqlQuery &q = statement(sql);
    int i = 0;
    bindConditions(q, extra, &i);
    if (!keyTest.isEmpty())
        q.bindValue(i++, keyValue);
    if (!q.exec()) {
        setError(q);
        return false;
    }
    const bool hit = q.next();
    if (hit) {
        m_key = q.value(0).toLongLong();
        m_row.resize(m_table->columnCount());
        for (int c = 0; c < m_table->columnCount(); ++c)
            m_row[c] = q.value(c + 1);
        m_rowVersion = m_db.dataVersion();
        m_bof = m_eof = m_deleted = false;
    }
    q.finish();
    return hit;
}

bool RecordSet::loadRow(qint64 key) const
{
    QSqlQuery &q = statement(QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?")
                                 .arg(m_selectList, quoted(QLatin1String(m_table->name))));
    q.bindValue(0, key);
    bool hit = false;
    if (q.exec() && q.next()) {
        hit = true;
        m_row.resize(m_table->columnCount());
        for (int c = 0; c < m_table->columnCount(); ++c)
            m_row[c] = q.value(c + 1);
    } else {
        m_row.fill(QVariant());
    }
    q.finish();
    m_rowVersion = m_db.dataVersion();
    return hit;
}

int RecordSet::rowCount() const
{
    const QString table = quoted(QLatin1String(m_table->name));
    if (m_conditions.isEmpty()) {
        // The whole table: when nothing was added since the refresh, the
        // engine's own row count of the table is the answer.
        QSqlQuery &max = statement(QStringLiteral("SELECT max(rowid) FROM %1").arg(table));
        qint64 now = 0;
        if (max.exec() && max.next())
            now = max.value(0).toLongLong();
        max.finish();
        if (now <= m_upper) {
            QSqlQuery &q = statement(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table));
            int n = 0;
            if (q.exec() && q.next())
                n = q.value(0).toInt();
            else
                setError(q);
            q.finish();
            return n;
        }
    }
    QSqlQuery &q = statement(QStringLiteral("SELECT COUNT(*) FROM %1%2").arg(table, whereClause({}, {})));
    int i = 0;
    bindConditions(q, {}, &i);
    int n = 0;
    if (q.exec() && q.next())
        n = q.value(0).toInt();
    else
        setError(q);
    q.finish();
    return n;
}

void RecordSet::moveFirst()
{
    dropPending();
    if (!positionOn({}, {}, false)) {
        m_key = 0;
        m_bof = m_eof = true;
    }
    Q_EMIT currentChanged();
}

void RecordSet::moveLast()
{
    dropPending();
    if (!positionOn({}, {}, true)) {
        m_key = 0;
        m_bof = m_eof = true;
    }
    Q_EMIT currentChanged();
}

void RecordSet::moveNext()
{
    dropPending();
    if (m_eof)
        return;
    if (!positionOn(QStringLiteral("rowid > ?"), m_key, false)) {
        m_eof = true;
        m_deleted = false;
        m_key = m_upper + 1;
    }
    Q_EMIT currentChanged();
}

void RecordSet::movePrevious()
{
    dropPending();
    if (m_bof)
        return;
    if (!positionOn(QStringLiteral("rowid < ?"), m_key, true)) {
        m_bof = true;
        m_deleted = false;
        m_key = 0;
    }
    Q_EMIT currentChanged();
}

bool RecordSet::findFirst(const Conditions &criterion)
{
    dropPending();
    for (const Condition &c : criterion)
        checkedPosition(c.column);
    m_noMatch = !positionOn({}, {}, false, criterion);
    Q_EMIT currentChanged();
    return !m_noMatch;
}

bool RecordSet::findNext(const Conditions &criterion)
{
    dropPending();
    for (const Condition &c : criterion)
        checkedPosition(c.column);
    m_noMatch = m_eof || !positionOn(QStringLiteral("rowid > ?"), m_key, false, criterion);
    Q_EMIT currentChanged();
    return !m_noMatch;
}

QVariant RecordSet::value(int position) const
{
    if (position < 0 || position >= m_table->columnCount())
        return {};
    if (m_mode != EditMode::None)
        return m_pending.value(position);
    if (!hasCurrent())
        return {};
    if (m_rowVersion != m_db.dataVersion())
        loadRow(m_key);
    return m_row.value(position);
}

QVariant RecordSet::value(const QString &column) const
{
    return value(checkedPosition(column));
}

bool RecordSet::currentStillExists() const
{
    if (!hasCurrent())
        return false;
    if (m_rowVersion != m_db.dataVersion())
        return loadRow(m_key);
    return true;
}

void RecordSet::addNew()
{
    dropPending();
    m_mode = EditMode::Adding;
    m_pending = QVector<QVariant>(m_table->columnCount());
    Q_EMIT currentChanged();
}

bool RecordSet::edit()
{
    if (m_mode == EditMode::Adding)
        return true;
    if (!currentStillExists()) {
        m_error = QStringLiteral("There is no current record.");
        return false;
    }
    m_pending = m_row;
    m_mode = EditMode::Editing;
    return true;
}

void RecordSet::setValue(const QString &column, const QVariant &value)
{
    const int pos = checkedPosition(column);
    if (m_mode == EditMode::None || pos < 0)
        return;
    m_pending[pos] = value;
}

bool RecordSet::update()
{
    m_error.clear();
    const QString table = quoted(QLatin1String(m_table->name));
    const QStringList names = m_table->columnNames();
    if (m_mode == EditMode::Adding) {
        QStringList cols, marks;
        for (const QString &n : names) {
            cols << quoted(n);
            marks << QStringLiteral("?");
        }
        QSqlQuery &q = statement(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                     .arg(table, cols.join(QStringLiteral(", ")),
                                          marks.join(QStringLiteral(", "))));
        for (int i = 0; i < m_pending.size(); ++i)
            q.bindValue(i, boundValue(m_pending[i]));
        if (!q.exec()) {
            setError(q);
            q.finish();
            return false;
        }
        const qint64 key = q.lastInsertId().toLongLong();
        q.finish();
        m_key = key;
        m_upper = qMax(m_upper, key);
    } else if (m_mode == EditMode::Editing) {
        QStringList sets;
        for (const QString &n : names)
            sets << quoted(n) + QStringLiteral(" = ?");
        QSqlQuery &q = statement(QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?")
                                     .arg(table, sets.join(QStringLiteral(", "))));
        int i = 0;
        for (; i < m_pending.size(); ++i)
            q.bindValue(i, boundValue(m_pending[i]));
        q.bindValue(i, m_key);
        if (!q.exec()) {
            setError(q);
            q.finish();
            return false;
        }
        const int changed = q.numRowsAffected();
        q.finish();
        if (changed != 1) {
            m_error = QStringLiteral("The record no longer exists.");
            return false;
        }
    } else {
        m_error = QStringLiteral("There is no added or edited record to save.");
        return false;
    }
    m_mode = EditMode::None;
    m_row.resize(m_table->columnCount());
    for (int i = 0; i < m_pending.size(); ++i)
        m_row[i] = boundValue(m_pending[i]);
    m_pending.clear();
    m_bof = m_eof = m_deleted = false;
    m_db.noteWrite(QLatin1String(m_table->name));
    m_rowVersion = m_db.dataVersion();
    Q_EMIT currentChanged();
    return true;
}

void RecordSet::dropPending()
{
    m_mode = EditMode::None;
    m_pending.clear();
}

void RecordSet::cancelUpdate()
{
    const bool had = m_mode != EditMode::None;
    dropPending();
    if (had)
        Q_EMIT currentChanged();
}

bool RecordSet::remove()
{
    m_error.clear();
    dropPending();
    if (!hasCurrent()) {
        m_error = QStringLiteral("There is no current record.");
        return false;
    }
    QSqlQuery &q = statement(
        QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(quoted(QLatin1String(m_table->name))));
    q.bindValue(0, m_key);
    if (!q.exec()) {
        setError(q);
        q.finish();
        return false;
    }
    q.finish();
    m_deleted = true;
    m_db.noteWrite(QLatin1String(m_table->name));
    Q_EMIT currentChanged();
    return true;
}

QVector<qint64> RecordSet::keysAfter(qint64 after, int limit) const
{
    QSqlQuery &q = statement(QStringLiteral("SELECT rowid FROM %1%2 ORDER BY rowid LIMIT ?")
                                 .arg(quoted(QLatin1String(m_table->name)),
                                      whereClause({}, QStringLiteral("rowid > ?"))));
    int i = 0;
    bindConditions(q, {}, &i);
    q.bindValue(i++, after);
    q.bindValue(i++, limit);
    QVector<qint64> keys;
    if (q.exec()) {
        keys.reserve(limit);
        while (q.next())
            keys << q.value(0).toLongLong();
    } else {
        setError(q);
    }
    q.finish();
    return keys;
}

QVector<QVector<QVariant>> RecordSet::rowsBetween(qint64 first, qint64 last) const
{
    QSqlQuery &q = statement(QStringLiteral("SELECT %1 FROM %2%3 ORDER BY rowid")
                                 .arg(m_selectList, quoted(QLatin1String(m_table->name)),
                                      whereClause({}, QStringLiteral("rowid BETWEEN ? AND ?"))));
    int i = 0;
    bindConditions(q, {}, &i);
    q.bindValue(i++, first);
    q.bindValue(i++, last);
    QVector<QVector<QVariant>> rows;
    if (q.exec()) {
        const int n = m_table->columnCount() + 1;
        while (q.next()) {
            QVector<QVariant> row(n);
            for (int c = 0; c < n; ++c)
                row[c] = q.value(c);
            rows << row;
        }
    } else {
        setError(q);
    }
    q.finish();
    return rows;
}

} // namespace wardlyn::data
