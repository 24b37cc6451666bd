#include "data/rowwriter.h"

#include "data/binding.h"
#include "data/columnlimits.h"
#include "data/database.h"
#include "data/foldcollation.h"

#include <numeric>

namespace wardlyn::data {

namespace {

QString quotedValue(const QString &text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

} // namespace

RowWriter::RowWriter(Database &database) : m_db(database) {}

RowWriter::~RowWriter() = default;

void RowWriter::setTable(const Table &table, const SqlText &text)
{
    // The insert's and the removal's text are made when first needed: most
    // record sets only read.
    m_table = &table;
    m_text = &text;
    m_insert = Statement();
    m_remove = Statement();
}

void RowWriter::setNumbering(std::optional<Numbering> numbering)
{
    m_numbering = std::move(numbering);
}

const std::optional<Numbering> &RowWriter::numbering() const
{
    return m_numbering;
}

void RowWriter::setError(const Statement &q)
{
    // The engine's own wording never reaches the operator.
    m_error = m_db.failed(q.failure());
}

bool RowWriter::run(Statement &q)
{
    const bool ok = q.exec();
    if (!ok)
        setError(q);
    q.finish();
    return ok;
}

bool RowWriter::begin(const QString &scope, QString *error)
{
    // The one place a write begins: the engine holds what numbering within
    // the scope needs from the start (SQLite's write lock is the whole
    // file's).
    return m_db.beginWrite(error, scope);
}

void RowWriter::clearOutcome()
{
    m_error.clear();
    m_conflict.clear();
    m_refusedByRule = false;
}

bool RowWriter::write(const QString &scope, bool withRule, const std::function<bool()> &store)
{
    QString why;
    if (!begin(scope, &why)) {
        m_error = why;
        return false;
    }
    if (withRule && m_rule) {
        const QString refusal = m_rule();
        if (!refusal.isEmpty()) {
            m_db.rollbackWrite();
            m_error = refusal;
            m_refusedByRule = true;
            return false;
        }
    }
    if (!store() || !m_db.commitWrite(&why)) {
        m_db.rollbackWrite();
        if (m_error.isEmpty())
            m_error = why;
        return false;
    }
    return true;
}

bool RowWriter::refusesValues(const QVector<QVariant> &values, const QVector<int> &columns)
{
    for (int c : columns) {
        const QString refusal = limitRefusal(*m_table, c, plainText(values.value(c)));
        if (!refusal.isEmpty()) {
            m_error = refusal;
            return true;
        }
    }
    return false;
}

bool RowWriter::insert(QVector<QVariant> *values, qint64 *key)
{
    clearOutcome();
    QVector<int> all(values->size());
    std::iota(all.begin(), all.end(), 0);
    if (refusesValues(*values, all))
        return false;
    const QString scope = m_numbering
                              ? QLatin1String(m_table->name) + QLatin1Char('.') +
                                    m_table->columnName(m_table->position(m_numbering->column))
                              : QString();
    return write(scope, true, [&] {
        // Numbered inside the write lock, so no other program takes the
        // same number before the row is stored.
        if (m_numbering) {
            QVariant number;
            if (!numberBy(*m_numbering, &number))
                return false;
            (*values)[m_table->position(m_numbering->column)] = number;
        }
        if (m_insert.sql.isEmpty())
            m_insert.sql = m_text->insert();
        Statement &q = m_insert.on(m_db);
        for (int i = 0; i < values->size(); ++i)
            q.bindValue(i, boundValue(values->at(i)));
        // The new row's key: the row the insert returns, where the engine's
        // dialect asks for one, or else the engine's own last key.
        if (!q.exec()) {
            setError(q);
            q.finish();
            return false;
        }
        *key = q.next() ? q.int64(0) : q.lastInsertKey();
        q.finish();
        return true;
    });
}

bool RowWriter::update(qint64 key, const QVector<QVariant> &values, QVector<QVariant> *asRead,
                       const Conditions &still, const Reread &reread)
{
    clearOutcome();
    QVector<int> changed;
    for (int i = 0; i < values.size(); ++i) {
        if (plainText(values[i]) != plainText(asRead->value(i)))
            changed << i;
    }
    if (refusesValues(values, changed))
        return false;
    return write(QString(), true, [&] {
        if (storeChange(key, values, changed, *asRead, still))
            return true;
        if (m_error.isEmpty())
            tellConflict(changed, asRead, still, reread(key));
        return false;
    });
}

bool RowWriter::storeChange(qint64 key, const QVector<QVariant> &values,
                            const QVector<int> &changed, const QVector<QVariant> &asRead,
                            const Conditions &still)
{
    QStringList changedColumns, stillColumns;
    for (int c : changed)
        changedColumns << m_table->columnName(c);
    for (const Condition &c : still)
        stillColumns << c.column;
    // Exactly as read: another program's change in letter case counts.
    // Nothing changed: the statement still checks that the row is there and
    // meets the conditions.
    Statement q(m_text->update(changedColumns, stillColumns));
    q.on(m_db);
    int i = 0;
    for (int c : changed)
        q.bindValue(i++, boundValue(values[c]));
    q.bindValue(i++, key);
    for (int c : changed)
        q.bindValue(i++, plainText(asRead.value(c)));
    for (const Condition &c : still)
        q.bindValue(i++, boundValue(c.value));
    if (!q.exec()) {
        setError(q);
        return false;
    }
    return q.rowsAffected() == 1;
}

void RowWriter::tellConflict(const QVector<int> &columns, QVector<QVariant> *asRead,
                             const Conditions &still, const QVector<QVariant> *row)
{
    if (!row) {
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
        m_conflict << Condition{column, plainText(row->at(c))};
        shown << QStringLiteral("%1 %2").arg(column, quotedValue(plainText(row->at(c))));
    };
    for (int c : columns) {
        if (plainText(row->at(c)) != plainText(asRead->value(c))) {
            note(c);
            // A second write, made knowing the file's value, stores.
            (*asRead)[c] = row->at(c);
        }
    }
    // A condition the row no longer meets stays unmet at a second write.
    bool unmet = false;
    for (const Condition &c : still) {
        const int pos = m_table->position(c.column);
        if (foldCompare(plainText(row->at(pos)), plainText(c.value)) != 0) {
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

bool RowWriter::remove(qint64 key, int *removed)
{
    m_error.clear();
    return write(QString(), false, [&] {
        if (m_remove.sql.isEmpty())
            m_remove.sql = m_text->remove();
        Statement &q = m_remove.on(m_db);
        q.bindValue(0, key);
        if (!run(q))
            return false;
        *removed = int(q.rowsAffected());
        return true;
    });
}

std::optional<QString> RowWriter::proposeNumber(const Numbering &rule)
{
    QVariant number;
    if (!numberBy(rule, &number))
        return std::nullopt;
    return number.toString();
}

Statement &RowWriter::numberStatement(const QString &sql)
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

bool RowWriter::numberBy(const Numbering &n, QVariant *number)
{
    QStringList scope;
    for (const Condition &c : n.scope)
        scope << c.column;
    qint64 candidate = n.offset;
    if (n.scope.isEmpty()) {
        // The whole table: its kept size is the file's as it stands (inside
        // the write lock, as it stays until the row is stored), and a count
        // after another program's write is one read of the count the file
        // keeps.
        const auto size = m_db.tableSize(QLatin1String(m_table->name));
        if (!size) {
            m_error = Database::plainError(m_db.isDamaged() ? Failure::Damaged : Failure::Other);
            return false;
        }
        candidate += size->rows;
    } else {
        Statement &count = numberStatement(m_text->countScope(scope)).on(m_db);
        for (int i = 0; i < n.scope.size(); ++i)
            count.bindValue(i, boundValue(n.scope[i].value));
        if (!count.exec() || !count.next()) {
            setError(count);
            return false;
        }
        candidate += count.int64(0);
        count.finish();
    }

    Statement &taken = numberStatement(m_text->numberTaken(scope, n.column)).on(m_db);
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

} // namespace wardlyn::data
