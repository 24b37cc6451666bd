/*
 * Walks the rows of one table in key order, holding a current row and a buffer for a new or
 * changed one. A refresh sets the upper key bound that later moves and searches stay within.
 * Forward steps are served from rows read ahead, backward ones by a statement each. The cached
 * row, count, head and rows ahead carry stamps, and are used only while these hold. Moves,
 * searches, refreshes and deletes drop the pending buffer, so an edit has to be stored with update
 * before them.
 */
#include "data/recordset.h"

#include "data/binding.h"
#include "data/database.h"
#include "data/fault.h"

#include <QtGlobal>

#include <algorithm>
#include <limits>

namespace wardlyn::data {

// m_table starts null so that setSource sees a change of table and builds the statements.
RecordSet::RecordSet(Database &database, const QString &table, QObject *parent)
    : QObject(parent), m_db(database), m_table(nullptr), m_reader(database, m_conditions, m_error),
      m_fresh(database, this), m_writer(database)
{
    setSource(table);
}

RecordSet::~RecordSet() = default;

// Only positions that were found are cached, and setSource empties the cache when the table
// changes, because a position means nothing in another table.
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

// Runs no query for rows itself: a refresh has to follow to set the bound and the current row for
// the new source.
void RecordSet::setSource(const QString &table, const Conditions &conditions)
{
    const Table *t = findTable(table);
    expect(t, "RecordSet::setSource", QStringLiteral("no table %1").arg(table));
    const bool sameTable = t == m_table;
    m_table = t;
    if (!sameTable) {
        // The bits of m_used stand for column positions of the old table.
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
        m_reader.statements().build(*m_table, m_conditionColumns, m_db.engine().dialect());
        m_writer.setTable(*m_table, m_reader.statements().text());
    }
}

bool RecordSet::refresh()
{
    return refreshSource(true);
}

// Reads only the bound and the first key. The row gets an empty stamp, so the first call of value
// loads it with the columns in use.
bool RecordSet::refreshLater()
{
    return refreshSource(false);
}

bool RecordSet::refreshSource(bool readRow)
{
    // The first row is read with the columns this set has been asked for,
    // as reads ahead are; a later read of another column reads it whole.
    const quint32 mask = !readRow ? 0 : readMask();
    return refreshWith(m_reader.statements().refresh(mask, false), mask, readRow);
}

// Runs before any new state is set, since it clears the flags and error that the read then fills
// in.
void RecordSet::beginRefresh()
{
    dropPending();
    m_error.clear();
    m_noMatch = false;
    m_deleted = false;
    m_fresh.renew();
}

// The statement yields the bound, the key, then the columns in mask. An empty source is a success
// with both m_bof and m_eof set; false means that a read failed. Both signals are sent in every
// case, so listeners also learn of an emptied set.
bool RecordSet::refreshWith(Statement &statement, quint32 mask, bool readRow)
{
    beginRefresh();
    Statement &q = m_reader.prepared(statement);
    int i = 0;
    for (const Condition &c : std::as_const(m_conditions))
        q.bindValue(i++, boundValue(c.value));
    bool ok = q.exec();
    bool hit = false;
    if (ok) {
        hit = q.next();
        if (hit) {
            // The bound has to be set before takeRow, which stamps the row with it.
            m_upper = q.int64(0);
            m_key = q.int64(1);
            takeRow(q, 2, mask);
            // Values not read yet are read from the file when asked for.
            if (!readRow)
                m_rowStamp = {};
            m_bof = m_eof = false;
        } else if (q.failed()) {
            ok = false;
            m_reader.setError(q);
        }
        q.finish();
        if (ok && !hit) {
            // No row of the source: the bound still counts for later moves.
            Statement &max = m_reader.prepared(m_reader.statements().fixed().max);
            ok = max.exec();
            if (ok)
                m_upper = max.next() ? max.int64(0) : 0;
            else
                m_reader.setError(max);
            max.finish();
        }
    } else {
        m_reader.setError(q);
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

// Bit c of the mask stands for column c, and the result holds just the chosen columns, side by
// side. With firstColumn 2 and mask 5 (bits 0 and 2), result cell 2 goes to column 0 and cell 3 to
// column 2, while column 1 becomes invalid.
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

// Parameters go in the order bound and conditions, then the key value if there is one. On a miss
// or a failure the current row stays untouched and the caller decides where the set stands; a
// failure also sets m_error.
bool RecordSet::positionOn(Statement &s, const QVariant &keyValue)
{
    Statement &q = m_reader.prepared(s);
    int i = 0;
    m_reader.bind(q, {}, m_upper, &i);
    if (keyValue.isValid())
        q.bindValue(i++, keyValue);
    if (!q.exec()) {
        m_reader.setError(q);
        return false;
    }
    const bool hit = q.next();
    if (hit) {
        m_key = q.int64(0);
        takeRow(q, 1, allColumns());
        m_bof = m_eof = m_deleted = false;
    } else if (q.failed()) {
        m_reader.setError(q);
    }
    q.finish();
    return hit;
}

// An empty criterion means a plain move to the next row. False covers both no match and a failed
// read, which differ only in m_error.
bool RecordSet::findAfter(const Conditions &criterion, qint64 after)
{
    int at = 0, limit = 0;
    switch (m_ahead.next(m_fresh, m_upper, criterion, after, readMask(), &at, &limit)) {
    case ReadAhead::Answer::Row:
        break;
    case ReadAhead::Answer::NoMatch:
        return false;
    // The rows held could not answer. A walk running past them asks for more each time, 32, then
    // 128, then 256 rows; when the stamp or criterion no longer fits, it starts again at 32.
    case ReadAhead::Answer::Unknown:
        if (!readAhead(criterion, after, limit) || m_ahead.isEmpty())
            return false;
        // The rows were read in key order from just past `after`, so the first one is the next
        // match.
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
    // The row keeps the stamp of the read it came from: a change since then must make it stale
    // too.
    m_rowStamp = m_ahead.stamp();
    m_bof = m_eof = m_deleted = false;
}

// With fresh, the statement also reads the bound, as a cell before each key, so a search can renew
// the set in one query.
bool RecordSet::readAhead(const Conditions &criterion, qint64 after, int limit, bool fresh)
{
    // ReadAhead::read appends and counts the rows held against its limit, so old ones have to go
    // first. A failed statement then also leaves nothing stale behind.
    m_ahead.clear();
    // The columns of a criterion are checked when it is first read with.
    for (const Condition &c : criterion)
        checkedPosition(c.column);
    const quint32 mask = readMask();
    Statement &q = m_reader.prepared(m_reader.statements().find(criterion, mask, fresh));
    int i = 0;
    m_reader.bind(q, criterion, m_upper, &i, fresh);
    // The key to start after is the last parameter, behind those that bind has placed.
    q.bindValue(i++, after);
    if (!q.exec()) {
        m_reader.setError(q);
        return false;
    }
    m_ahead.read(q, m_fresh.stamp(m_upper), criterion, after, limit, mask, fresh);
    // The bound arrives only with a row. When nothing matched, m_upper keeps its old value and
    // refreshAndFind falls back on a refresh.
    if (fresh && !m_ahead.isEmpty())
        m_upper = m_ahead.stamp().upper;
    if (q.failed())
        m_reader.setError(q);
    q.finish();
    return true;
}

// Replaces the cached row but not the key or position. When the row is gone or the read fails, all
// values become invalid and the result is false.
bool RecordSet::loadRow(qint64 key, quint32 mask) const
{
    Statement &q = m_reader.prepared(m_reader.statements().load(mask));
    q.bindValue(0, key);
    bool hit = false;
    if (q.exec() && q.next()) {
        hit = true;
        takeRow(q, 1, mask);
    } else {
        if (q.failed())
            m_reader.setError(q);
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
    // Taken before counting, so a change that comes in during the count makes the result stale
    // instead of passing as current.
    const Freshness::Stamp now = m_fresh.stamp(m_upper);
    const qint64 n = m_reader.count(m_upper);
    // A failed count shows as 0 but is not cached, so the next call asks again.
    if (n < 0)
        return 0;
    m_count = n;
    m_countStamp = now;
    return int(n);
}

// A read that fails leaves the set at both ends, just as an empty one does, with m_error telling
// the difference.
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
    moveToEnd(m_reader.statements().fixed().first);
}

void RecordSet::moveLast()
{
    moveToEnd(m_reader.statements().fixed().last);
}

void RecordSet::moveNext()
{
    dropPending();
    if (m_eof)
        return;
    if (!findAfter({}, m_key)) {
        m_eof = true;
        m_deleted = false;
        // One past the bound, so that movePrevious can come back to the last row: with a bound of
        // 40 the key becomes 41, and the search backwards starts below that.
        m_key = m_upper + 1;
    }
    Q_EMIT currentChanged();
}

void RecordSet::movePrevious()
{
    dropPending();
    if (m_bof)
        return;
    if (!positionOn(m_reader.statements().fixed().previous, m_key)) {
        m_bof = true;
        m_deleted = false;
        // Before the first row, so that moveNext finds that row again as the next one after 0.
        m_key = 0;
    }
    Q_EMIT currentChanged();
}

bool RecordSet::findFirst(const Conditions &criterion)
{
    // Remembered because dropping a buffer changes what value returns, which listeners must hear
    // of even when the search misses.
    const bool hadPending = m_mode != EditMode::None;
    dropPending();
    m_noMatch = !findAfter(criterion, std::numeric_limits<qint64>::min());
    // A miss leaves the current row as it was: nothing to tell.
    if (!m_noMatch || hadPending)
        Q_EMIT currentChanged();
    return !m_noMatch;
}

// Renews the set and searches it in one statement. Unlike findFirst, a miss does not keep the old
// current row: the set then stands on the first row of the source, or is empty.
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
        // Set after the refresh, because beginRefresh clears it.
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
    // At the end there is nothing further to search. After a delete m_key still holds the old key,
    // so the search goes on from where that row was.
    m_noMatch = m_eof || !findAfter(criterion, m_key);
    if (!m_noMatch || hadPending)
        Q_EMIT currentChanged();
    return !m_noMatch;
}

// A pending buffer hides the row in the file, and without a current row the value is invalid.
// Otherwise the cached row answers, and is read again first if its stamp no longer holds or the
// column was left out.
QVariant RecordSet::value(int position) const
{
    if (position < 0 || position >= m_table->columnCount())
        return {};
    if (m_mode != EditMode::None)
        return m_pending.value(position);
    if (!hasCurrent())
        return {};
    const quint32 bit = quint32(1) << position;
    // Marked before loading, so that the reload of a stale row includes this column.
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
    // A row read with only some columns is loaded whole, because edit copies every column into its
    // buffers.
    if (!m_fresh.holds(m_rowStamp, m_upper) || m_rowMask != allColumns())
        return loadRow(m_key, allColumns());
    return true;
}

// The key and position stay as they are, so cancelUpdate leads back to the row that was current
// before.
void RecordSet::addNew()
{
    dropPending();
    m_mode = EditMode::Adding;
    m_pending = QVector<QVariant>(m_table->columnCount());
    Q_EMIT currentChanged();
}

// While a new record is being added this keeps its buffer. Called again during an edit, it starts
// over from the file's row and drops the values set so far.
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
    // m_pending takes the changes while this copy stays as read, for the writer to compare with.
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

// Also replaces the value the writer takes as read for this column, for a caller whose value came
// from an earlier read. A new record has no such value, so asRead is then ignored.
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

// The conditions in `still` apply to an edit only; an insert does not look at them. On failure the
// mode and buffer stay, so the caller can correct a value and try again, or cancel.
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
    // The key and row are handed over as copies, so the members change only once the write has
    // succeeded.
    qint64 key = m_key;
    const bool stored =
        adding ? m_writer.insert(&row, &key)
               : m_writer.update(m_key, m_pending, &m_asRead, still,
                                 [this](qint64 k) -> const QVector<QVariant> * {
                                     // Gives the writer the row as the file has it now, or null
                                     // when it cannot be read. This overwrites m_row, even if the
                                     // update is then refused.
                                     return loadRow(k, allColumns()) ? &m_row : nullptr;
                                 });
    if (!stored) {
        m_error = m_writer.error();
        return false;
    }
    m_key = key;
    // A new row has to lie within the bound to be reached by later moves: with a bound of 40 and a
    // new key of 45 it rises to 45, while an edit of key 12 leaves it at 40.
    m_upper = qMax(m_upper, key);
    m_mode = EditMode::None;
    m_row.resize(m_table->columnCount());
    for (int i = 0; i < row.size(); ++i)
        m_row[i] = boundValue(row[i]);
    m_rowMask = allColumns();
    m_pending.clear();
    m_asRead.clear();
    m_bof = m_eof = m_deleted = false;
    // Noted before a new row is stamped, so that the stamp already takes in this set's own write.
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

// Sends no signal: callers that change what is shown do so themselves, once their new state is
// complete.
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
    // The key is kept, so moveNext and movePrevious go on from the place of the deleted row.
    m_deleted = true;
    m_db.noteWrite(QLatin1String(m_table->name), -changed);
    Q_EMIT currentChanged();
    return true;
}

// Like keysBefore and rowsBetween, reads within the set's bound without moving the current row or
// touching the rows read ahead.
QVector<qint64> RecordSet::keysAfter(qint64 after, int limit) const
{
    return m_reader.keysAfter(m_upper, after, limit);
}

QVector<qint64> RecordSet::keysBefore(qint64 before, int limit) const
{
    return m_reader.keysBefore(m_upper, before, limit);
}

QVector<QVector<QVariant>> RecordSet::rowsBetween(qint64 first, qint64 last) const
{
    return m_reader.rowsBetween(m_upper, first, last);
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
    return refreshWith(m_reader.statements().refresh(mask, true), mask, true);
}

// Reads a short source whole, so that its rows and its last row come from one query. With
// m_headRows at 50 and 12 rows in the source, the head holds all 12 and the twelfth becomes
// current. Nothing of the set is changed until the head has been read, so an empty result leaves
// the plain refresh to start from the old state.
std::optional<bool> RecordSet::refreshOnLastWithHead()
{
    QVector<QVector<QVariant>> head;
    qint64 upper = 0;
    // A failure is told by the plain refresh, as is an empty source, whose
    // bound it reads; a longer source is read from its end.
    if (!m_reader.head(m_headRows, &head, &upper))
        return std::nullopt;
    beginRefresh();
    m_upper = upper;
    const QVector<QVariant> &last = head.constLast();
    // Each head row is the key followed by all columns, hence the split at cell 1.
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

// The kept head answers only for a start at 0, since it begins with the first row. It holds the
// whole source, so a limit beyond its size loses nothing.
QVector<QVector<QVariant>> RecordSet::rowsAfter(qint64 after, int limit) const
{
    // The first rows, as the refresh read them.
    if (after == 0 && m_fresh.holds(m_headStamp, m_upper))
        return m_head.mid(0, limit);
    return m_reader.rowsAfter(m_upper, after, limit);
}

// Goes past the kept head and tells a failed read apart from an empty result, which rowsAfter does
// not.
bool RecordSet::readRowsAfter(qint64 after, int limit, QVector<QVector<QVariant>> *rows) const
{
    bool failed = false;
    *rows = m_reader.rowsAfter(m_upper, after, limit, &failed);
    return !failed;
}

QVector<QVariant> RecordSet::valuesOf(const QString &column, const Conditions &criterion) const
{
    for (const Condition &c : criterion)
        checkedPosition(c.column);
    // The reader gets the table's own column name, looked up by position, rather than the caller's
    // text.
    return m_reader.values(m_upper, m_table->columnName(checkedPosition(column)), criterion);
}

} // namespace wardlyn::data
