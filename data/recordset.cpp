#include "data/recordset.h"
#include "data/fault.h"
#include "data/sqltext.h"

#include "data/database.h"
#include "data/foldcollation.h"

#include <QtGlobal>

#include <algorithm>
#include <limits>

namespace wardlyn::data {

namespace {

// A condition's value as it is bound: its text, a missing value a null
// text (which binds NULL).
QString boundText(const QVariant &v)
{
    return v.isNull() || !v.isValid() ? QString() : v.toString();
}

QVariant boundValue(const QVariant &v)
{
    // Every column is text; binding text keeps comparisons in the text
    // collation whatever type the caller handed in.
    if (v.isNull() || !v.isValid())
        return QVariant(QMetaType::fromType<QString>());
    return v.toString();
}

// Text as stored and compared for a change: a missing value reads as empty.
QString plainText(const QVariant &v)
{
    // A null string inside a valid variant reads as empty too: bound as it
    // is, it would be NULL, which equals nothing.
    const QString text = v.isValid() && !v.isNull() ? v.toString() : QString();
    return text.isNull() ? QStringLiteral("") : text;
}

QString quotedValue(const QString &text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// Rows a find or a move reads ahead: the first time, then on each further
// read of the same walk.
constexpr int kFirstReadAhead = 32;
constexpr int kMaxReadAhead = 256;

} // namespace

RecordSet::RecordSet(Database &database, const QString &table, QObject *parent)
    : QObject(parent), m_db(database), m_table(nullptr)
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
    m_ahead = {};
    m_head = {};
    m_count = -1;
    // The statements depend on the columns of the conditions, not on their
    // values: a screen that narrows the set to another patient keeps them.
    if (!sameTable || columns != m_conditionColumns) {
        m_conditionColumns = columns;
        buildStatements();
    }
}

void RecordSet::buildStatements()
{
    m_text.emplace(*m_table, m_conditionColumns);
    const SqlText &text = *m_text;
    m_sql = {};
    // The bound and the first row in one statement, so both come from the
    // same state of the file. Only the first row is stepped onto.
    m_sql.refresh.sql = text.refresh(allColumns());
    m_sql.max.sql = text.maxKey();
    m_sql.tail.sql = text.countAfter();
    m_sql.count.sql = text.count();
    m_sql.first.sql = text.first();
    m_sql.last.sql = text.last();
    m_sql.previous.sql = text.previous();
    m_sql.load.sql = text.load(allColumns());
    m_sql.insert.sql = text.insert();
    m_sql.remove.sql = text.remove();
    m_sql.keysAfter.sql = text.keysAfter();
    m_sql.keysBefore.sql = text.keysBefore();
    m_sql.rowsBetween.sql = text.rowsBetween();
    m_findStatements.clear();
    m_loadStatements.clear();
    m_refreshStatements.clear();
}

Statement &RecordSet::prepared(Statement &s) const
{
    return s.on(m_db);
}

Statement &RecordSet::findStatement(const Conditions &criterion, quint32 mask, bool fresh)
{
    const auto sameColumns = [&criterion](const QStringList &columns) {
        if (columns.size() != criterion.size())
            return false;
        for (qsizetype i = 0; i < columns.size(); ++i) {
            if (columns[i] != criterion[i].column)
                return false;
        }
        return true;
    };
    for (FindStatement &f : m_findStatements) {
        if (f.mask == mask && f.fresh == fresh && sameColumns(f.columns))
            return f.statement;
    }
    if (m_findStatements.size() >= kMaxFindStatements)
        m_findStatements.clear();
    QStringList columns;
    for (const Condition &c : criterion)
        columns << c.column;
    FindStatement f;
    f.columns = columns;
    f.mask = mask;
    f.fresh = fresh;
    // The bound as the same reading of the file has it, when fresh: every
    // row read lies within it.
    f.statement.sql = fresh ? m_text->refreshAndFind(columns, mask) : m_text->find(columns, mask);
    m_findStatements.push_back(std::move(f));
    return m_findStatements.back().statement;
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
    m_error = m_db.failed(q.failure());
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
    const quint32 mask = !readRow ? 0 : m_used ? m_used : allColumns();
    return refreshWith(refreshStatement(mask), mask, readRow);
}

bool RecordSet::refreshWith(Statement &statement, quint32 mask, bool readRow)
{
    dropPending();
    m_error.clear();
    m_noMatch = false;
    m_deleted = false;
    m_ahead.valid = false;
    m_head.valid = false;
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
                m_rowVersion = 0;
            m_bof = m_eof = false;
        } else if (q.failed()) {
            ok = false;
            setError(q);
        }
        q.finish();
        if (ok && !hit) {
            // No row of the source: the bound still counts for later moves.
            Statement &max = prepared(m_sql.max);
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
    m_rowVersion = m_db.dataVersion();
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
    const ReadAhead &a = m_ahead;
    bool usable = a.valid && a.version == m_db.dataVersion() && a.upper == m_upper &&
                  after >= a.after && a.criterion.size() == criterion.size();
    for (qsizetype i = 0; usable && i < criterion.size(); ++i) {
        // Compared as bound: as text, a missing value as a null text.
        const QString value = boundText(criterion[i].value);
        const QString read = boundText(a.criterion[i].value);
        usable = criterion[i].column == a.criterion[i].column && value.isNull() == read.isNull() &&
                 value == read;
    }
    int at = -1;
    if (usable) {
        const auto it = std::upper_bound(a.keys.cbegin(), a.keys.cend(), after);
        if (it != a.keys.cend())
            at = int(it - a.keys.cbegin());
        else if (a.complete)
            return false;
    }
    if (at < 0) {
        // A walk that goes on past what was read reads more at a time.
        const int limit = usable ? qMin(a.limit * 4, kMaxReadAhead) : kFirstReadAhead;
        if (!readAhead(criterion, after, limit) || m_ahead.keys.isEmpty())
            return false;
        at = 0;
    }
    takeAhead(at);
    return true;
}

void RecordSet::takeAhead(int at)
{
    m_key = m_ahead.keys[at];
    const int n = m_table->columnCount();
    m_row.resize(n);
    const QVariant *cell = m_ahead.cells.constData() + qsizetype(at) * m_ahead.width;
    for (int c = 0; c < n; ++c) {
        if (m_ahead.mask & (quint32(1) << c))
            m_row[c] = *cell++;
        else if (m_row[c].isValid())
            m_row[c] = QVariant(); // not read with this row
    }
    m_rowMask = m_ahead.mask;
    m_rowVersion = m_ahead.version;
    m_bof = m_eof = m_deleted = false;
}

bool RecordSet::readAhead(const Conditions &criterion, qint64 after, int limit, bool fresh)
{
    // The rows read before make room for these.
    ReadAhead &a = m_ahead;
    a.valid = false;
    a.keys.clear();
    a.cells.clear();
    // The columns of a criterion are checked when it is first read with.
    for (const Condition &c : criterion)
        checkedPosition(c.column);
    const quint32 mask = m_used ? m_used : allColumns();
    Statement &q = prepared(findStatement(criterion, mask, fresh));
    int i = 0;
    bindConditions(q, criterion, &i, fresh);
    q.bindValue(i++, after);
    if (!q.exec()) {
        setError(q);
        return false;
    }
    const int first = fresh ? 1 : 0; // the bound comes first
    a.criterion = criterion;
    a.after = after;
    a.upper = m_upper;
    a.version = m_db.dataVersion();
    a.limit = limit;
    a.mask = mask;
    a.width = qPopulationCount(mask);
    while (a.keys.size() < limit && q.next()) {
        if (fresh && a.keys.isEmpty())
            m_upper = a.upper = q.int64(0);
        a.keys << q.int64(first);
        for (int c = 1; c <= a.width; ++c)
            a.cells << q.value(first + c);
    }
    // A read cut short by an error says nothing about the rows after it.
    if (q.failed())
        setError(q);
    a.complete = a.keys.size() < limit && !q.failed();
    q.finish();
    a.valid = true;
    return true;
}

Statement &RecordSet::refreshStatement(quint32 mask, bool last)
{
    if (mask == allColumns() && !last)
        return m_sql.refresh;
    for (LoadStatement &r : m_refreshStatements) {
        if (r.mask == mask && r.last == last)
            return r.statement;
    }
    if (m_refreshStatements.size() >= kMaxFindStatements)
        m_refreshStatements.clear();
    LoadStatement r;
    r.mask = mask;
    r.last = last;
    // The bound and the row in one statement, so both come from the same
    // state of the file.
    r.statement.sql = m_text->refresh(mask, last);
    m_refreshStatements.push_back(std::move(r));
    return m_refreshStatements.back().statement;
}

bool RecordSet::loadRow(qint64 key, quint32 mask) const
{
    Statement *s = &m_sql.load;
    if (mask != allColumns()) {
        auto it = std::find_if(m_loadStatements.begin(), m_loadStatements.end(),
                               [mask](const LoadStatement &l) { return l.mask == mask; });
        if (it == m_loadStatements.end()) {
            if (m_loadStatements.size() >= kMaxFindStatements)
                m_loadStatements.clear();
            LoadStatement l;
            l.mask = mask;
            l.statement.sql = m_text->load(mask);
            m_loadStatements.push_back(std::move(l));
            it = m_loadStatements.end() - 1;
        }
        s = &it->statement;
    }
    Statement &q = prepared(*s);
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
    m_rowVersion = m_db.dataVersion();
    return hit;
}

int RecordSet::rowCount() const
{
    const quint64 now = m_db.dataVersion();
    if (m_count >= 0 && m_countVersion == now && m_countUpper == m_upper)
        return int(m_count);
    qint64 n = -1;
    if (m_conditions.isEmpty()) {
        // The whole table: its size is kept by the database while only this
        // program's own known writes changed it; rows added since the
        // refresh, beyond the bound, are counted off.
        if (const auto size = m_db.tableSize(QLatin1String(m_table->name))) {
            n = size->rows;
            if (m_upper < size->maxKey) {
                Statement &q = prepared(m_sql.tail);
                q.bindValue(0, m_upper);
                if (q.exec() && q.next())
                    n -= q.int64(0);
                else
                    n = -1, setError(q);
                q.finish();
            }
        } else {
            m_error = Database::plainError(m_db.isDamaged() ? Failure::Damaged : Failure::Other);
        }
    } else {
        Statement &q = prepared(m_sql.count);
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
    m_countVersion = now;
    m_countUpper = m_upper;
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
    moveToEnd(m_sql.first);
}

void RecordSet::moveLast()
{
    moveToEnd(m_sql.last);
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
    if (!positionOn(m_sql.previous, m_key)) {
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
    m_ahead.valid = false;
    // Nothing found, or the read failed: the refresh alone gives the bound
    // and the first row (or tells the failure).
    if (!readAhead(criterion, std::numeric_limits<qint64>::min(), kFirstReadAhead, true) ||
        m_ahead.keys.isEmpty()) {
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
    if (m_rowVersion != m_db.dataVersion()) {
        loadRow(m_key, m_used);
    } else if (!(m_rowMask & bit)) {
        // A column the rows were read without: read this row whole, and let
        // the next read ahead include the column.
        loadRow(m_key, allColumns());
        m_ahead.valid = false;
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
    if (m_rowVersion != m_db.dataVersion() || m_rowMask != allColumns())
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
    m_conflict.clear();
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
    m_numbering = std::move(numbering);
}

bool RecordSet::update()
{
    return updateIf({});
}

bool RecordSet::updateIf(const Conditions &still)
{
    m_error.clear();
    m_conflict.clear();
    m_refusedByRule = false;
    if (m_mode == EditMode::None) {
        m_error = QStringLiteral("There is no new or changed record to save.");
        return false;
    }
    const bool adding = m_mode == EditMode::Adding;
    QString why;
    if (!m_db.beginWrite(&why)) {
        m_error = why;
        return false;
    }
    // A write that does not reach the file leaves the set as it was.
    const qint64 key = m_key, upper = m_upper;
    const QVector<QVariant> pending = m_pending;
    if (m_rule) {
        const QString refusal = m_rule();
        if (!refusal.isEmpty()) {
            m_db.rollbackWrite();
            m_error = refusal;
            m_refusedByRule = true;
            return false;
        }
    }
    if (!(adding ? insertPending() : updatePending(still)) || !m_db.commitWrite(&why)) {
        m_db.rollbackWrite();
        if (m_error.isEmpty())
            m_error = why;
        m_key = key;
        m_upper = upper;
        m_pending = pending;
        return false;
    }
    m_mode = EditMode::None;
    m_row.resize(m_table->columnCount());
    for (int i = 0; i < m_pending.size(); ++i)
        m_row[i] = boundValue(m_pending[i]);
    m_rowMask = allColumns();
    m_pending.clear();
    m_asRead.clear();
    m_bof = m_eof = m_deleted = false;
    m_db.noteWrite(QLatin1String(m_table->name), adding ? 1 : 0, adding ? m_key : 0);
    // An edit wrote only its changed columns: the others are read anew.
    m_rowVersion = adding ? m_db.dataVersion() : 0;
    Q_EMIT currentChanged();
    return true;
}

bool RecordSet::takeNumber(QVariant *number)
{
    return numberBy(*m_numbering, number, true);
}

std::optional<QString> RecordSet::proposeNumber(const Numbering &rule)
{
    QVariant number;
    if (!numberBy(rule, &number, false))
        return std::nullopt;
    return number.toString();
}

Statement &RecordSet::numberStatement(const QString &sql)
{
    for (Statement &s : m_numberStatements) {
        if (s.sql == sql)
            return s;
    }
    // A few rules per set at most; start afresh rather than grow.
    if (m_numberStatements.size() >= 8)
        m_numberStatements.clear();
    m_numberStatements.emplace_back(sql);
    return m_numberStatements.back();
}

bool RecordSet::numberBy(const Numbering &n, QVariant *number, bool keptSize)
{
    QStringList scope;
    for (const Condition &c : n.scope)
        scope << c.column;
    qint64 candidate = n.offset;
    if (n.scope.isEmpty() && keptSize) {
        // Inside the write lock the kept size of the table is the file's.
        const auto size = m_db.tableSize(QLatin1String(m_table->name));
        if (!size) {
            m_error = Database::plainError(m_db.isDamaged() ? Failure::Damaged : Failure::Other);
            return false;
        }
        candidate += size->rows;
    } else {
        Statement &count = prepared(numberStatement(m_text->countScope(scope)));
        for (int i = 0; i < n.scope.size(); ++i)
            count.bindValue(i, boundValue(n.scope[i].value));
        if (!count.exec() || !count.next()) {
            setError(count);
            return false;
        }
        candidate += count.int64(0);
        count.finish();
    }

    Statement &taken = prepared(numberStatement(m_text->numberTaken(scope, n.column)));
    for (;;) {
        int i = 0;
        for (; i < n.scope.size(); ++i)
            taken.bindValue(i, boundValue(n.scope[i].value));
        taken.bindValue(i, QString::number(candidate));
        if (!taken.exec()) {
            setError(taken);
            return false;
        }
        const bool used = taken.next();
        if (taken.failed()) {
            setError(taken);
            taken.finish();
            return false;
        }
        taken.finish();
        if (!used)
            break;
        ++candidate;
    }
    *number = QString::number(candidate);
    return true;
}

bool RecordSet::insertPending()
{
    if (m_numbering) {
        QVariant number;
        if (!takeNumber(&number))
            return false;
        m_pending[checkedPosition(m_numbering->column)] = number;
    }
    Statement &q = prepared(m_sql.insert);
    for (int i = 0; i < m_pending.size(); ++i)
        q.bindValue(i, boundValue(m_pending[i]));
    if (!q.exec()) {
        setError(q);
        q.finish();
        return false;
    }
    const qint64 key = q.lastInsertKey();
    q.finish();
    m_key = key;
    m_upper = qMax(m_upper, key);
    return true;
}

bool RecordSet::updatePending(const Conditions &still)
{
    QVector<int> changed;
    for (int i = 0; i < m_pending.size(); ++i) {
        if (plainText(m_pending[i]) != plainText(m_asRead.value(i)))
            changed << i;
    }
    for (const Condition &c : still)
        checkedPosition(c.column);
    QStringList changedColumns, stillColumns;
    for (int c : std::as_const(changed))
        changedColumns << m_table->columnName(c);
    for (const Condition &c : still)
        stillColumns << c.column;
    // Exactly as read: another program's change in letter case counts.
    // Nothing changed: the statement still checks that the row is there and
    // meets the conditions.
    Statement q(m_text->update(changedColumns, stillColumns));
    q.on(m_db);
    int i = 0;
    for (int c : std::as_const(changed))
        q.bindValue(i++, boundValue(m_pending[c]));
    q.bindValue(i++, m_key);
    for (int c : std::as_const(changed))
        q.bindValue(i++, plainText(m_asRead.value(c)));
    for (const Condition &c : still)
        q.bindValue(i++, boundValue(c.value));
    if (!q.exec()) {
        setError(q);
        return false;
    }
    if (q.rowsAffected() == 1)
        return true;
    tellConflict(changed, still);
    return false;
}

void RecordSet::tellConflict(const QVector<int> &columns, const Conditions &still)
{
    if (!loadRow(m_key, allColumns())) {
        m_error = QStringLiteral("This record was deleted by another program, so your changes "
                                 "were not saved.");
        return;
    }
    QStringList shown;
    auto note = [&](int c) {
        const QString column = m_table->columnName(c);
        for (const Condition &known : std::as_const(m_conflict)) {
            if (known.column == column)
                return;
        }
        m_conflict << Condition{column, plainText(m_row[c])};
        shown << QStringLiteral("%1 %2").arg(column, quotedValue(plainText(m_row[c])));
    };
    for (int c : columns) {
        if (plainText(m_row[c]) != plainText(m_asRead.value(c))) {
            note(c);
            // A second write, made knowing the file's value, stores.
            m_asRead[c] = m_row[c];
        }
    }
    // A condition the row no longer meets stays unmet at a second write.
    bool unmet = false;
    for (const Condition &c : still) {
        const int pos = checkedPosition(c.column);
        if (foldCompare(plainText(m_row[pos]), plainText(c.value)) != 0) {
            note(pos);
            unmet = true;
        }
    }
    m_error = QStringLiteral("This record was changed by another program after it was read "
                             "here, so nothing was saved. The file now holds: %1.")
                  .arg(shown.join(QStringLiteral(", ")));
    if (!unmet)
        m_error += QStringLiteral(" Save again to store your values in their place.");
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
    QString why;
    if (!m_db.beginWrite(&why)) {
        m_error = why;
        return false;
    }
    Statement &q = prepared(m_sql.remove);
    q.bindValue(0, m_key);
    if (!q.exec()) {
        setError(q);
        q.finish();
        m_db.rollbackWrite();
        return false;
    }
    const int changed = q.rowsAffected();
    q.finish();
    if (!m_db.commitWrite(&why)) {
        m_error = why;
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
    return keysFrom(m_sql.keysAfter, after, limit);
}

QVector<qint64> RecordSet::keysBefore(qint64 before, int limit) const
{
    return keysFrom(m_sql.keysBefore, before, limit);
}

QVector<QVector<QVariant>> RecordSet::rowsBetween(qint64 first, qint64 last) const
{
    return rowsOf(m_sql.rowsBetween, first, last);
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

RecordSet::MoreStatements &RecordSet::moreStatements() const
{
    if (m_more.table == m_table && m_more.columns == m_conditionColumns)
        return m_more;
    m_more = {};
    m_more.table = m_table;
    m_more.columns = m_conditionColumns;
    // Every row of the source with the bound; no LIMIT (see findStatement).
    m_more.head.sql = m_text->refresh(allColumns());
    m_more.rowsAfter.sql = m_text->rowsAfter();
    return m_more;
}

bool RecordSet::refreshOnLast()
{
    if (m_headRows > 0) {
        if (const std::optional<bool> done = refreshOnLastWithHead())
            return *done;
    }
    // The last row is read with the columns this set has been asked for, as
    // a refresh reads the first.
    const quint32 mask = m_used ? m_used : allColumns();
    return refreshWith(refreshStatement(mask, true), mask, true);
}

std::optional<bool> RecordSet::refreshOnLastWithHead()
{
    m_head.valid = false;
    Statement &q = prepared(moreStatements().head);
    int i = 0;
    for (const Condition &c : std::as_const(m_conditions))
        q.bindText(i++, boundText(c.value));
    Head head;
    const int n = m_table->columnCount() + 1; // the key and the columns
    if (q.exec()) {
        while (head.rows.size() <= m_headRows && q.next()) {
            if (head.rows.isEmpty())
                head.upper = q.int64(0);
            QVector<QVariant> row(n);
            for (int c = 0; c < n; ++c)
                row[c] = q.value(c + 1);
            head.rows << std::move(row);
        }
    }
    const bool failed = q.failed();
    q.finish();
    // A failure is told by the plain refresh, as is an empty source, whose
    // bound it reads; a longer source is read from its end.
    if (failed || head.rows.isEmpty() || head.rows.size() > m_headRows)
        return std::nullopt;
    dropPending();
    m_error.clear();
    m_noMatch = false;
    m_deleted = false;
    m_ahead.valid = false;
    m_upper = head.upper;
    const QVector<QVariant> &last = head.rows.constLast();
    m_key = last[0].toLongLong();
    m_row = last.mid(1);
    m_rowMask = allColumns();
    m_rowVersion = m_db.dataVersion();
    m_bof = m_eof = false;
    head.valid = true;
    head.version = m_rowVersion;
    m_head = std::move(head);
    Q_EMIT refreshed();
    Q_EMIT currentChanged();
    return true;
}

QVector<QVector<QVariant>> RecordSet::rowsAfter(qint64 after, int limit) const
{
    // The first rows, as the refresh read them.
    if (after == 0 && m_head.valid && m_head.upper == m_upper &&
        m_head.version == m_db.dataVersion())
        return m_head.rows.mid(0, limit);
    return rowsOf(moreStatements().rowsAfter, after, limit);
}

QVector<QVariant> RecordSet::valuesOf(const QString &column, const Conditions &criterion) const
{
    QStringList columns;
    columns.reserve(criterion.size());
    for (const Condition &c : criterion) {
        checkedPosition(c.column);
        columns << c.column;
    }
    const QStringList key = QStringList{column} + columns;
    MoreStatements &more = moreStatements();
    if (more.valuesFor != key) {
        more.valuesFor = key;
        more.values = {};
        more.values.sql = m_text->values(m_table->columnName(checkedPosition(column)), columns);
    }
    Statement &q = prepared(more.values);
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
