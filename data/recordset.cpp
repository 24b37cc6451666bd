#include "data/recordset.h"

#include "data/binding.h"
#include "data/database.h"
#include "data/fault.h"

#include <QtGlobal>

#include <algorithm>
#include <limits>

namespace wardlyn::data {

RecordSet::RecordSet(Database &database, const QString &table, QObject *parent)
    : QObject(parent), m_db(database), m_table(nullptr), m_fresh(database, this), m_writer(database)
{
    setSource(table);
}

RecordSet::~RecordSet() = default;

int RecordSet::checkedPosition(const QString &column) const
{
    // Screens ask for the same few columns over and over.
    const auto known = m_positions.constFind(column);
    if (known != m_positions.constEnd())
        return known.value();
    const int pos = m_table->position(column);
    if (pos >= 0)
        m_positions.insert(column, pos);
    expect(pos >= 0, "RecordSet",
           QStringLiteral("no column %1 in %2").arg(column, QLatin1String(m_table->name)));
    return pos;
}

void RecordSet::setSource(const QString &table, const Conditions &conditions)
{
    const Table *t = findTable(table);
    expect(t, "RecordSet::setSource", QStringLiteral("no table %1").arg(table));
    const bool sameTable = t == m_table;
    m_table = t;
    if (!sameTable) {
        m_used = 0;
        m_positions.clear();
    }
    QStringList columns;
    columns.reserve(conditions.size());
    for (const Condition &c : conditions) {
        checkedPosition(c.column);
        columns << c.column;
    }
    m_conditions = conditions;
    // What was read is of another source now.
    m_fresh.setTable(QLatin1String(m_table->name));
    m_fresh.invalidate();
    // The statements depend on the columns of the conditions, not on their
    // values: a screen that narrows the set to another patient keeps them.
    if (!sameTable || columns != m_conditionColumns) {
        m_conditionColumns = columns;
        m_sql.build(*m_table, m_conditionColumns);
        m_writer.setTable(*m_table, m_sql.text());
    }
}

Statement &RecordSet::prepared(Statement &s) const
{
    return s.on(m_db);
}

void RecordSet::bindConditions(Statement &q, const Conditions &extra, int *index, bool fresh) const
{
    for (const Condition &c : m_conditions)
        q.bindText((*index)++, boundText(c.value));
    for (const Condition &c : extra)
        q.bindText((*index)++, boundText(c.value));
    if (!fresh)
        q.bindValue((*index)++, m_upper);
}

void RecordSet::setError(const Statement &q) const
{
    // The engine's own wording never reaches the operator.
    const int code = q.errorCode();
    m_error = Database::plainError(code);
    m_db.noteFailure(code);
}

bool RecordSet::refresh()
{
    return refreshSource(true);
}

bool RecordSet::refreshLater()
{
    return refreshSource(false);
}

bool RecordSet::refreshSource(bool readRow)
{
    // The first row is read with the columns this set has been asked for,
    // as reads ahead are; a later read of another column reads it whole.
    const quint32 mask = !readRow ? 0 : readMask();
    return refreshWith(m_sql.refresh(mask, false), mask, readRow);
}

void RecordSet::beginRefresh()
{
    dropPending();
    m_error.clear();
    m_noMatch = false;
    m_deleted = false;
    m_fresh.renew();
}

bool RecordSet::refreshWith(Statement &statement, quint32 mask, bool readRow)
{
    beginRefresh();
    Statement &q = prepared(statement);
    int i = 0;
    for (const Condition &c : std::as_const(m_conditions))
        q.bindValue(i++, boundValue(c.value));
    bool ok = q.exec();
    bool hit = false;
    if (ok) {
        hit = q.next();
        if (hit) {
            m_upper = q.int64(0);
            m_key = q.int64(1);
            takeRow(q, 2, mask);
            // Values not read yet are read from the file when asked for.
            if (!readRow)
                m_rowStamp = {};
            m_bof = m_eof = false;
        } else if (q.failed()) {
            ok = false;
            setError(q);
        }
        q.finish();
        if (ok && !hit) {
            // No row of the source: the bound still counts for later moves.
            Statement &max = prepared(m_sql.fixed().max);
            ok = max.exec();
            if (ok)
                m_upper = max.next() ? max.int64(0) : 0;
            else
                setError(max);
            max.finish();
        }
    } else {
        setError(q);
    }
    if (!ok)
        m_upper = 0;
    if (!hit) {
        m_key = 0;
        m_bof = m_eof = true;
    }
    Q_EMIT refreshed();
    Q_EMIT currentChanged();
    return ok;
}

void RecordSet::takeRow(const Statement &q, int firstColumn, quint32 mask) const
{
    const int n = m_table->columnCount();
    m_row.resize(n);
    int at = firstColumn;
    for (int c = 0; c < n; ++c)
        m_row[c] = (mask & (quint32(1) << c)) ? q.value(at++) : QVariant();
    m_rowMask = mask;
    m_rowStamp = m_fresh.stamp(m_upper);
}

bool RecordSet::positionOn(Statement &s, const QVariant &keyValue)
{
    Statement &q = prepared(s);
    int i = 0;
    bindConditions(q, {}, &i);
    if (keyValue.isValid())
        q.bindValue(i++, keyValue);
    if (!q.exec()) {
        setError(q);
        return false;
    }
    const bool hit = q.next();
    if (hit) {
        m_key = q.int64(0);
        takeRow(q, 1, allColumns());
        m_bof = m_eof = m_deleted = false;
    } else if (q.failed()) {
        setError(q);
    }
    q.finish();
    return hit;
}

bool RecordSet::findAfter(const Conditions &criterion, qint64 after)
{
    int at = 0, limit = 0;
    switch (m_ahead.next(m_fresh, m_upper, criterion, after, readMask(), &at, &limit)) {
    case ReadAhead::Answer::Row:
        break;
    case ReadAhead::Answer::NoMatch:
        return false;
    case ReadAhead::Answer::Unknown:
        if (!readAhead(criterion, after, limit) || m_ahead.isEmpty())
            return false;
        at = 0;
        break;
    }
    takeAhead(at);
    return true;
}

void RecordSet::takeAhead(int at)
{
    m_key = m_ahead.key(at);
    m_row.resize(m_table->columnCount());
    m_ahead.copyRow(at, &m_row);
    m_rowMask = m_ahead.mask();
    m_rowStamp = m_ahead.stamp();
    m_bof = m_eof = m_deleted = false;
}

bool RecordSet::readAhead(const Conditions &criterion, qint64 after, int limit, bool fresh)
{
    m_ahead.clear();
    // The columns of a criterion are checked when it is first read with.
    for (const Condition &c : criterion)
        checkedPosition(c.column);
    const quint32 mask = readMask();
    Statement &q = prepared(m_sql.find(criterion, mask, fresh));
    int i = 0;
    bindConditions(q, criterion, &i, fresh);
    q.bindValue(i++, after);
    if (!q.exec()) {
        setError(q);
        return false;
    }
    m_ahead.read(q, m_fresh.stamp(m_upper), criterion, after, limit, mask, fresh);
    if (fresh && !m_ahead.isEmpty())
        m_upper = m_ahead.stamp().upper;
    if (q.failed())
        setError(q);
    q.finish();
    return true;
}

bool RecordSet::loadRow(qint64 key, quint32 mask) const
{
    Statement &q = prepared(m_sql.load(mask));
    q.bindValue(0, key);
    bool hit = false;
    if (q.exec() && q.next()) {
        hit = true;
        takeRow(q, 1, mask);
    } else {
        if (q.failed())
            setError(q);
        m_row.fill(QVariant());
        m_rowMask = allColumns();
    }
    q.finish();
    m_rowStamp = m_fresh.stamp(m_upper);
    return hit;
}

int RecordSet::rowCount() const
{
    if (m_count >= 0 && m_fresh.holds(m_countStamp, m_upper))
        return int(m_count);
    const Freshness::Stamp now = m_fresh.stamp(m_upper);
    qint64 n = -1;
    if (m_conditions.isEmpty()) {
        // The whole table: its size is kept by the database while only this
        // program's own known writes changed it; rows added since the
        // refresh, beyond the bound, are counted off.
        if (const auto size = m_db.tableSize(QLatin1String(m_table->name))) {
            n = size->rows;
            if (m_upper < size->maxKey) {
                Statement &q = prepared(m_sql.fixed().tail);
                q.bindValue(0, m_upper);
                if (q.exec() && q.next())
                    n -= q.int64(0);
                else
                    n = -1, setError(q);
                q.finish();
            }
        } else {
            m_error = Database::plainError(m_db.isDamaged() ? 11 : -1);
        }
    } else {
        Statement &q = prepared(m_sql.fixed().count);
        int i = 0;
        bindConditions(q, {}, &i);
        if (q.exec() && q.next())
            n = q.int64(0);
        else
            setError(q);
        q.finish();
    }
    if (n < 0)
        return 0;
    m_count = n;
    m_countStamp = now;
    return int(n);
}

void RecordSet::moveToEnd(Statement &statement)
{
    dropPending();
    // No first or last row: the set is empty now.
    if (!positionOn(statement)) {
        m_key = 0;
        m_bof = m_eof = true;
    }
    Q_EMIT currentChanged();
}

void RecordSet::moveFirst()
{
    moveToEnd(m_sql.fixed().first);
}

void RecordSet::moveLast()
{
    moveToEnd(m_sql.fixed().last);
}

void RecordSet::moveNext()
{
    dropPending();
    if (m_eof)
        return;
    if (!findAfter({}, m_key)) {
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
    if (!positionOn(m_sql.fixed().previous, m_key)) {
        m_bof = true;
        m_deleted = false;
        m_key = 0;
    }
    Q_EMIT currentChanged();
}

bool RecordSet::findFirst(const Conditions &criterion)
{
    const bool hadPending = m_mode != EditMode::None;
    dropPending();
    m_noMatch = !findAfter(criterion, std::numeric_limits<qint64>::min());
    // A miss leaves the current row as it was: nothing to tell.
    if (!m_noMatch || hadPending)
        Q_EMIT currentChanged();
    return !m_noMatch;
}

bool RecordSet::refreshAndFind(const Conditions &criterion)
{
    dropPending();
    m_error.clear();
    m_deleted = false;
    m_fresh.renew();
    // Nothing found, or the read failed: the refresh alone gives the bound
    // and the first row (or tells the failure).
    if (!readAhead(criterion, std::numeric_limits<qint64>::min(), ReadAhead::kFirstRows, true) ||
        m_ahead.isEmpty()) {
        refreshLater();
        m_noMatch = true;
        return false;
    }
    m_noMatch = false;
    takeAhead(0);
    Q_EMIT refreshed();
    Q_EMIT currentChanged();
    return true;
}

bool RecordSet::findNext(const Conditions &criterion)
{
    const bool hadPending = m_mode != EditMode::None;
    dropPending();
    m_noMatch = m_eof || !findAfter(criterion, m_key);
    if (!m_noMatch || hadPending)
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
    const quint32 bit = quint32(1) << position;
    m_used |= bit;
    if (!m_fresh.holds(m_rowStamp, m_upper)) {
        loadRow(m_key, m_used);
    } else if (!(m_rowMask & bit)) {
        // A column the rows were read without: read this row whole. The
        // next read ahead includes the column.
        loadRow(m_key, allColumns());
    }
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
    if (!m_fresh.holds(m_rowStamp, m_upper) || m_rowMask != allColumns())
        return loadRow(m_key, allColumns());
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
    m_error.clear();
    m_writer.clearOutcome();
    if (m_mode == EditMode::Adding)
        return true;
    if (!currentStillExists()) {
        m_error = QStringLiteral("There is no record to change here: it may have been deleted "
                                 "by another program.");
        return false;
    }
    m_pending = m_row;
    m_asRead = m_row;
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

void RecordSet::setValue(const QString &column, const QVariant &value, const QVariant &asRead)
{
    const int pos = checkedPosition(column);
    if (m_mode == EditMode::None || pos < 0)
        return;
    m_pending[pos] = value;
    if (m_mode == EditMode::Editing)
        m_asRead[pos] = asRead;
}

void RecordSet::setNumbering(std::optional<Numbering> numbering)
{
    if (numbering)
        checkedPosition(numbering->column);
    m_writer.setNumbering(std::move(numbering));
}

bool RecordSet::update()
{
    return updateIf({});
}

bool RecordSet::updateIf(const Conditions &still)
{
    m_error.clear();
    m_writer.clearOutcome();
    if (m_mode == EditMode::None) {
        m_error = QStringLiteral("There is no new or changed record to save.");
        return false;
    }
    const bool adding = m_mode == EditMode::Adding;
    for (const Condition &c : still)
        checkedPosition(c.column);
    // A write that does not reach the file leaves the set as it was; a
    // refused edit keeps the file's values as the ones read (see RowWriter).
    QVector<QVariant> row = m_pending;
    qint64 key = m_key;
    const bool stored =
        adding ? m_writer.insert(&row, &key)
               : m_writer.update(m_key, m_pending, &m_asRead, still,
                                 [this](qint64 k) -> const QVector<QVariant> * {
                                     return loadRow(k, allColumns()) ? &m_row : nullptr;
                                 });
    if (!stored) {
        m_error = m_writer.error();
        return false;
    }
    m_key = key;
    m_upper = qMax(m_upper, key);
    m_mode = EditMode::None;
    m_row.resize(m_table->columnCount());
    for (int i = 0; i < row.size(); ++i)
        m_row[i] = boundValue(row[i]);
    m_rowMask = allColumns();
    m_pending.clear();
    m_asRead.clear();
    m_bof = m_eof = m_deleted = false;
    m_db.noteWrite(QLatin1String(m_table->name), adding ? 1 : 0, adding ? m_key : 0);
    // An edit wrote only its changed columns: the others are read anew.
    m_rowStamp = adding ? m_fresh.stamp(m_upper) : Freshness::Stamp();
    Q_EMIT currentChanged();
    return true;
}

std::optional<QString> RecordSet::proposeNumber(const Numbering &rule)
{
    std::optional<QString> number = m_writer.proposeNumber(rule);
    if (!number)
        m_error = m_writer.error();
    return number;
}

void RecordSet::dropPending()
{
    m_mode = EditMode::None;
    m_pending.clear();
    m_asRead.clear();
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
        m_error = QStringLiteral("There is no record to delete here.");
        return false;
    }
    int changed = 0;
    if (!m_writer.remove(m_key, &changed)) {
        m_error = m_writer.error();
        return false;
    }
    m_deleted = true;
    m_db.noteWrite(QLatin1String(m_table->name), -changed);
    Q_EMIT currentChanged();
    return true;
}

QVector<qint64> RecordSet::keysFrom(Statement &statement, qint64 key, int limit) const
{
    Statement &q = prepared(statement);
    int i = 0;
    bindConditions(q, {}, &i);
    q.bindValue(i++, key);
    q.bindValue(i++, limit);
    QVector<qint64> keys;
    if (q.exec()) {
        keys.reserve(limit);
        while (q.next())
            keys << q.int64(0);
    }
    if (q.failed())
        setError(q);
    q.finish();
    return keys;
}

QVector<qint64> RecordSet::keysAfter(qint64 after, int limit) const
{
    return keysFrom(m_sql.fixed().keysAfter, after, limit);
}

QVector<qint64> RecordSet::keysBefore(qint64 before, int limit) const
{
    return keysFrom(m_sql.fixed().keysBefore, before, limit);
}

QVector<QVector<QVariant>> RecordSet::rowsBetween(qint64 first, qint64 last) const
{
    return rowsOf(m_sql.fixed().rowsBetween, first, last);
}

QVector<QVector<QVariant>> RecordSet::rowsOf(Statement &statement, qint64 a, qint64 b) const
{
    Statement &q = prepared(statement);
    int i = 0;
    bindConditions(q, {}, &i);
    q.bindValue(i++, a);
    q.bindValue(i++, b);
    QVector<QVector<QVariant>> rows;
    if (q.exec()) {
        const int n = m_table->columnCount() + 1;
        while (q.next()) {
            QVector<QVariant> row(n);
            for (int c = 0; c < n; ++c)
                row[c] = q.value(c);
            rows << row;
        }
    }
    if (q.failed())
        setError(q);
    q.finish();
    return rows;
}

bool RecordSet::refreshOnLast()
{
    if (m_headRows > 0) {
        if (const std::optional<bool> done = refreshOnLastWithHead())
            return *done;
    }
    // The last row is read with the columns this set has been asked for, as
    // a refresh reads the first.
    const quint32 mask = readMask();
    return refreshWith(m_sql.refresh(mask, true), mask, true);
}

std::optional<bool> RecordSet::refreshOnLastWithHead()
{
    Statement &q = prepared(m_sql.fixed().head);
    int i = 0;
    for (const Condition &c : std::as_const(m_conditions))
        q.bindText(i++, boundText(c.value));
    QVector<QVector<QVariant>> head;
    qint64 upper = 0;
    const int n = m_table->columnCount() + 1; // the key and the columns
    if (q.exec()) {
        while (head.size() <= m_headRows && q.next()) {
            if (head.isEmpty())
                upper = q.int64(0);
            QVector<QVariant> row(n);
            for (int c = 0; c < n; ++c)
                row[c] = q.value(c + 1);
            head << std::move(row);
        }
    }
    const bool failed = q.failed();
    q.finish();
    // A failure is told by the plain refresh, as is an empty source, whose
    // bound it reads; a longer source is read from its end.
    if (failed || head.isEmpty() || head.size() > m_headRows)
        return std::nullopt;
    beginRefresh();
    m_upper = upper;
    const QVector<QVariant> &last = head.constLast();
    m_key = last[0].toLongLong();
    m_row = last.mid(1);
    m_rowMask = allColumns();
    m_rowStamp = m_fresh.stamp(m_upper);
    m_bof = m_eof = false;
    m_headStamp = m_rowStamp;
    m_head = std::move(head);
    Q_EMIT refreshed();
    Q_EMIT currentChanged();
    return true;
}

QVector<QVector<QVariant>> RecordSet::rowsAfter(qint64 after, int limit) const
{
    // The first rows, as the refresh read them.
    if (after == 0 && m_fresh.holds(m_headStamp, m_upper))
        return m_head.mid(0, limit);
    return rowsOf(m_sql.fixed().rowsAfter, after, limit);
}

QVector<QVariant> RecordSet::valuesOf(const QString &column, const Conditions &criterion) const
{
    QStringList columns;
    columns.reserve(criterion.size());
    for (const Condition &c : criterion) {
        checkedPosition(c.column);
        columns << c.column;
    }
    Statement &q = prepared(m_sql.values(m_table->columnName(checkedPosition(column)), columns));
    int i = 0;
    bindConditions(q, criterion, &i);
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

} // namespace wardlyn::data
