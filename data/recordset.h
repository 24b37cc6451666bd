#pragma once

#include "data/conditions.h"
#include "data/freshness.h"
#include "data/readahead.h"
#include "data/rowwriter.h"
#include "data/schema.h"
#include "data/sourcereader.h"
#include "data/statement.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>
#include <optional>
#include <vector>

namespace wardlyn::data {

class Database;

// A window onto the rows of one table that satisfy equality conditions, in
// stored order. Nothing is copied: every move, find and count is one indexed
// statement bounded by the largest row key that existed at the last refresh,
// and values come from the store, so writes made through any record set show
// at once, while rows added elsewhere join at the next refresh.
class RecordSet : public QObject
{
    Q_OBJECT
public:
    enum class EditMode { None, Adding, Editing };

    RecordSet(Database &database, const QString &table, QObject *parent = nullptr);
    ~RecordSet() override;

    // The source: a table, or all its rows that meet the conditions. Takes
    // effect at the next refresh.
    void setSource(const QString &table, const Conditions &conditions = {});
    const Table &table() const { return *m_table; }
    Database &database() const { return m_db; }
    const Conditions &conditions() const { return m_conditions; }

    // Runs the source anew and makes its first row current. Pending changes
    // are dropped.
    bool refresh();
    // The same, for a caller that moves on at once (a find): the first row
    // is made current by its key, and its values are read from the file
    // only when asked for.
    bool refreshLater();

    // Rows of the set, visited or not; a pending new row is not counted.
    int rowCount() const;

    bool isBof() const { return m_bof; }
    bool isEof() const { return m_eof; }
    // True when a row is current (not before-first, after-last or deleted).
    bool hasCurrent() const { return m_key > 0 && !m_bof && !m_eof && !m_deleted; }

    void moveFirst();
    void moveLast();
    void moveNext();
    void movePrevious();

    // Find first searches from the first row, find next from the row after
    // the current one. A hit becomes current; a miss sets noMatch and leaves
    // the current row where it was.
    bool findFirst(const Conditions &criterion);
    bool findNext(const Conditions &criterion);
    bool noMatch() const { return m_noMatch; }
    // Runs the source anew, as refreshLater() does, and finds the first row
    // that meets the criterion, as findFirst() then would. The bound and the
    // rows found come from one statement, so from one reading of the file;
    // on a miss the source's first row is current.
    bool refreshAndFind(const Conditions &criterion);

    // Value of the current (or pending) row by column name or position. Empty
    // when there is no current row.
    QVariant value(const QString &column) const;
    QVariant value(int position) const;
    QString text(const QString &column) const { return value(column).toString(); }
    QString text(int position) const { return value(position).toString(); }

    // Add: a blank pending row becomes current. Edit: the current row, as
    // the file holds it now, becomes pending. Write stores the pending row,
    // which stays current; when the store refuses, the row stays pending and
    // lastError() says why in words for the operator.
    //
    // An edit writes only the columns whose value differs from the value
    // read, and only while the file still holds the value read in each of
    // them: when another program changed one meanwhile, nothing is written,
    // conflict() gives the file's values of those columns and the values
    // read become the file's, so a second write made knowing them stores.
    // A caller whose change was based on an earlier reading of the row (a
    // field shown some time ago) passes the value it read with the change.
    void addNew();
    bool edit();
    void setValue(const QString &column, const QVariant &value);
    void setValue(const QString &column, const QVariant &value, const QVariant &asRead);
    bool update();
    // Writes the pending edit only if the row also still meets `still` (text
    // compared without regard to letter case), in the same statement; when
    // it does not, nothing is written and conflict() holds the file's values
    // of those columns.
    bool updateIf(const Conditions &still);
    void cancelUpdate();
    bool remove();

    // Numbers the rows added from now on (none: stop numbering).
    void setNumbering(std::optional<Numbering> numbering);
    const std::optional<Numbering> &numbering() const { return m_writer.numbering(); }
    // The number `rule` gives as the file stands now, by the same counting
    // as a numbered write; a proposal only, since another program may take
    // it first (the write takes its own). Empty when the file cannot be read.
    std::optional<QString> proposeNumber(const Numbering &rule);

    // A rule the file must meet for a write of this set (an add or an edit)
    // to go ahead. It runs inside the write's own transaction, right before
    // the row is stored, so what it reads stays true until the write
    // commits, whatever another screen or program does. An empty text lets
    // the write go on; any other text refuses it: nothing is written, the
    // row stays pending, lastError() is that text and refusedByRule() is
    // true. None: every write goes ahead.
    using WriteRule = RowWriter::WriteRule;
    void setWriteRule(WriteRule rule) { m_writer.setWriteRule(std::move(rule)); }
    bool refusedByRule() const { return m_writer.refusedByRule(); }

    EditMode editMode() const { return m_mode; }
    QString lastError() const { return m_error; }
    // After a write refused because the row changed in the file: the file's
    // values of the columns concerned. Empty after any other outcome.
    const Conditions &conflict() const { return m_writer.conflict(); }

    // Key of the current row (SQLite rowid), 0 when none.
    qint64 currentKey() const { return hasCurrent() ? m_key : 0; }
    // The largest key the set includes.
    qint64 upperKey() const { return m_upper; }

    // For views that page through the set without moving the current row:
    // the keys after `after` (up to limit), and the rows with keys in
    // [first, last], each as its key followed by the column values.
    QVector<qint64> keysAfter(qint64 after, int limit) const;
    // The keys before `before` (up to limit), largest first.
    QVector<qint64> keysBefore(qint64 before, int limit) const;
    QVector<QVector<QVariant>> rowsBetween(qint64 first, qint64 last) const;

    // When what the set keeps of the file (and what a view keeps of the
    // set) is still the file's.
    const Freshness &freshness() const { return m_fresh; }

Q_SIGNALS:
    void currentChanged();
    void refreshed();

private:
    // Drops the pending row and what the set keeps, as the source is read
    // anew.
    void beginRefresh();
    bool refreshSource(bool readRow);
    // Runs a refresh statement (the bound, then a row's key and the columns
    // in `mask`) and makes its row current.
    bool refreshWith(Statement &statement, quint32 mask, bool readRow);
    bool positionOn(Statement &s, const QVariant &keyValue = {});
    void moveToEnd(Statement &statement);
    bool findAfter(const Conditions &criterion, qint64 after);
    // Reads the matching rows after a key ahead. Fresh: without the bound,
    // which the same statement reads anew (see refreshAndFind).
    bool readAhead(const Conditions &criterion, qint64 after, int limit, bool fresh = false);
    // Makes row `at` of the read ahead current.
    void takeAhead(int at);
    // The columns reads ahead fetch: those asked for, or all until any is.
    quint32 readMask() const { return m_used ? m_used : allColumns(); }
    quint32 allColumns() const { return (quint32(1) << m_table->columnCount()) - 1; }
    void takeRow(const Statement &q, int firstColumn, quint32 mask) const;
    bool loadRow(qint64 key, quint32 mask) const;
    void dropPending();
    int checkedPosition(const QString &column) const;
    bool currentStillExists() const;

    Database &m_db;
    const Table *m_table;
    Conditions m_conditions;
    QStringList m_conditionColumns; // the columns the statements were built for
    mutable QString m_error;
    SourceReader m_reader;
    Freshness m_fresh;
    RowWriter m_writer;

    qint64 m_upper = 0;
    qint64 m_key = 0;
    bool m_bof = true;
    bool m_eof = true;
    bool m_deleted = false;
    bool m_noMatch = false;

    EditMode m_mode = EditMode::None;
    QVector<QVariant> m_pending;
    QVector<QVariant> m_asRead; // of an edit: the values its changes are based on

    // Values of the current row as last read. Reads ahead and reloads after
    // a write fetch only the columns this set has been asked for (m_used),
    // once it has been asked for any; the row holds the columns in m_rowMask
    // and reads the whole row when another one is wanted.
    mutable QVector<QVariant> m_row;
    mutable Freshness::Stamp m_rowStamp;
    mutable quint32 m_rowMask = 0;
    mutable quint32 m_used = 0;

    // The row count as last counted.
    mutable qint64 m_count = -1;
    mutable Freshness::Stamp m_countStamp;

    mutable QHash<QString, int> m_positions; // column name -> position
    mutable ReadAhead m_ahead;

public:
    // Runs the source anew, as refresh() does, and makes its last row
    // current: the bound and that row come from one statement. Pending
    // changes are dropped.
    bool refreshOnLast();
    // A view that reads the first rows of the set after every refresh (a
    // grid) tells how many (0: none). A refresh onto the last row of a
    // source that holds no more rows than that then reads them all, with
    // the bound, in its one statement, and rowsAfter(0, n) gives them
    // without asking the file again while nothing changed.
    void setHeadRows(int rows) { m_headRows = rows; }
    // For views: the rows with keys after `after` (up to limit), in order,
    // each as its key followed by the column values.
    QVector<QVector<QVariant>> rowsAfter(qint64 after, int limit) const;
    // The same, always read from the file, for a caller that walks the whole
    // set (an export): false when the read failed, with lastError() saying
    // why, so a damaged file is never taken for the end of the set.
    bool readRowsAfter(qint64 after, int limit, QVector<QVector<QVariant>> *rows) const;
    // The values of a column in every row of the set that meets the
    // criterion (text compared without regard to letter case), in stored
    // order, read in one statement; the current row stays as it is.
    QVector<QVariant> valuesOf(const QString &column, const Conditions &criterion) const;

private:
    // Reads every row of the source with the bound and makes the last one
    // current; nullopt (nothing changed) when the source holds more rows
    // than a view reads first.
    std::optional<bool> refreshOnLastWithHead();
    // The source's rows as the last refresh onto its last row read them
    // all, each as its key followed by the column values.
    int m_headRows = 0;
    Freshness::Stamp m_headStamp;
    QVector<QVector<QVariant>> m_head;
};

} // namespace wardlyn::data
