#pragma once

#include "data/conditions.h"
#include "data/schema.h"
#include "data/sqltext.h"
#include "data/statement.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QVector>

#include <functional>
#include <optional>
#include <vector>

namespace wardlyn::data {

class Database;
// The writes of a record set to its table: a new row (numbered inside the
// write when the set numbers its rows), the changed columns of a row while
// the file still holds the values they were based on, a removal. Each runs
// in a write of its own that holds the file's write lock from its start, so
// the write rule and the numbering read what stays true until it commits.
// A write that fails leaves nothing written and error() says why in words
// for the operator.
class RowWriter
{
public:
    using WriteRule = std::function<QString()>;
    // The row as the file holds it now (all columns), or none when it is gone.
    using Reread = std::function<const QVector<QVariant> *(qint64 key)>;

    explicit RowWriter(Database &database);
    ~RowWriter();

    // The table written and the text of its statements.
    void setTable(const Table &table, const SqlText &text);

    void setNumbering(std::optional<Numbering> numbering);
    const std::optional<Numbering> &numbering() const;
    std::optional<QString> proposeNumber(const Numbering &rule);
    void setWriteRule(WriteRule rule) { m_rule = std::move(rule); }
    bool refusedByRule() const { return m_refusedByRule; }
    const Conditions &conflict() const { return m_conflict; }
    const QString &error() const { return m_error; }
    // Forgets how the last add or edit went (its conflict, its refusal).
    void clearOutcome();

    // Stores a new row; a numbered one takes its number into `values`.
    bool insert(QVector<QVariant> *values, qint64 *key);
    // Writes the columns of row `key` whose value differs from `asRead`,
    // only while the file holds the value read in each and the row meets
    // `still`. When it does not, conflict() gives the file's values of those
    // columns, read with `reread`, and `asRead` takes the file's values of
    // the changed ones, so a second write made knowing them stores.
    bool update(qint64 key, const QVector<QVariant> &values, QVector<QVariant> *asRead,
                const Conditions &still, const Reread &reread);
    // Removes row `key`; *removed is how many rows went (0: it was gone).
    bool remove(qint64 key, int *removed);

private:
    // Refuses a value of one of `columns` that its column cannot hold (see
    // columnlimits.h): true, with the error, and nothing is written.
    bool refusesValues(const QVector<QVariant> &values, const QVector<int> &columns);
    // Runs `store` in a write of its own: begun, the rule asked (withRule),
    // `store`, committed; on any failure rolled back. `scope` names what the
    // write numbers, empty when nothing.
    bool write(const QString &scope, bool withRule, const std::function<bool()> &store);
    bool begin(const QString &scope, QString *error);
    // A whole table is counted through the database's kept size, a scope
    // in one statement.
    bool numberBy(const Numbering &rule, QVariant *number);
    // The count and the taken-number statements of a rule, kept per text.
    Statement &numberStatement(const QString &sql);
    bool storeChange(qint64 key, const QVector<QVariant> &values, const QVector<int> &changed,
                     const QVector<QVariant> &asRead, const Conditions &still);
    void tellConflict(const QVector<int> &columns, QVector<QVariant> *asRead,
                      const Conditions &still, const QVector<QVariant> *row);
    // Runs a statement that returns no rows; false, with the error, when it
    // fails.
    bool run(Statement &q);
    void setError(const Statement &q);

    Database &m_db;
    const Table *m_table = nullptr;
    const SqlText *m_text = nullptr;
    Statement m_insert, m_remove;
    std::vector<Statement> m_numberStatements;
    std::optional<Numbering> m_numbering;
    WriteRule m_rule;
    bool m_refusedByRule = false;
    Conditions m_conflict;
    QString m_error;
};

} // namespace wardlyn::data
