#pragma once

#include "data/sqltext.h"
#include "data/statement.h"

#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <optional>
#include <vector>

namespace wardlyn::data {

class Database;
struct Table;

// The rows a banded report prints: every row of a parent table in stored
// order and, optionally, every row of a child table related to its parent by
// equal text of one column, in stored order. Nothing is sorted.
//
// The source is read in two ways. The counting pass tells, for each parent
// row, its key and its number of children, from one grouped count of the
// child table and one walk of the parent table's keys; it runs in steps so
// a caller can keep a window responsive and stop it. Afterwards the rows of
// one page are read by key and by position among a parent's children. Both
// are bounded by the largest keys of the rows counted, so rows added later by
// anyone join only a new source, and the pages stay as they were counted.
class ReportSource
{
public:
    // Columns are the names of the schema; an unknown table or column leaves
    // the source invalid (error() says which).
    ReportSource(Database &database, const QString &parentTable, const QStringList &parentColumns,
                 const QString &childTable = {}, const QStringList &childColumns = {},
                 const QString &relateColumn = QStringLiteral("PatientID"));
    ~ReportSource();
    ReportSource(const ReportSource &) = delete;
    ReportSource &operator=(const ReportSource &) = delete;

    bool isValid() const { return m_error.isEmpty(); }
    bool hasChildren() const { return m_child != nullptr; }
    QString error() const { return m_error; }

    // --- counting pass
    enum class Step { More, Done, Failed };
    // Takes the bounds and the totals. False on a read error.
    bool beginCount();
    // Rows the pass will read (children counted, then parents), for progress.
    qint64 countWork() const { return m_parentTotal + m_childTotal; }
    // No more parents than this reach the pass's sink (their largest key).
    qint64 parentsAtMost() const { return m_parentTotal; }
    qint64 countDone() const { return m_done; }
    // Reads up to `rows` rows of the pass. Each parent row reached is handed
    // to `parent(key, children)` in stored order.
    template <class F> Step stepCount(int rows, F &&parent)
    {
        return stepCount(
            rows, [](void *f, qint64 key, int children) { (*static_cast<F *>(f))(key, children); },
            &parent);
    }

    // The first `limit` parent rows in stored order with their numbers of
    // children, from a grouped count of their children alone: what the first
    // pages need while the counting pass is still on its way. Call after
    // beginCount(); the counts are those the pass gives.
    struct ParentCount
    {
        qint64 key;
        int children;
    };
    QVector<ParentCount> firstParents(int limit);

    // --- page reading
    // The parent rows with keys in [first, last] (as counted) that still
    // exist, each as its key followed by the parent columns.
    QVector<QVector<QVariant>> parentRows(qint64 first, qint64 last);
    // Up to `limit` children of the parent whose relate value is `relate`,
    // skipping the first `offset` of them, each as its child columns.
    QVector<QVector<QVariant>> childRows(const QVariant &relate, int offset, int limit);
    // Where the relate column stands among the parent columns.
    int relatePosition() const { return m_relateIndex; }

private:
    using Sink = void (*)(void *, qint64, int);
    Step stepCount(int rows, Sink sink, void *context);
    // Says why in the operator's words and ends the pass.
    bool fail(const Statement &q);
    // Runs a statement and reads its rows of `width` columns.
    QVector<QVector<QVariant>> readRows(Statement &q, int width);
    bool startWalk(Statement &walk, std::optional<qint64> bound = {});
    bool largestKey(const Table &table, qint64 *key);
    void endWalk();

    Database &m_db;
    const Table *m_parent = nullptr;
    const Table *m_child = nullptr;
    QStringList m_parentColumns;
    QStringList m_childColumns;
    QString m_relate;
    int m_relateIndex = -1;
    QString m_error;

    qint64 m_parentUpper = 0;
    qint64 m_childUpper = 0;
    qint64 m_parentTotal = 0;
    qint64 m_childTotal = 0;
    qint64 m_done = 0;
    // Children: the counts per relate value; Parents: the parent keys, in
    // stored order or by relate value; InOrder: the latter given in stored
    // order.
    enum class Stage { Idle, Children, Parents, InOrder, Finished } m_stage = Stage::Idle;
    Step emitInOrder(int rows, Sink sink, void *context);
    bool m_relateIndexed = false;
    bool m_byRelate = false;
    // The children of each parent by key while the parents are walked by
    // relate value (kNoParent: no row has that key), and any keys below zero.
    static constexpr int kNoParent = -1;
    std::vector<int> m_childrenByKey;
    struct KeyCount
    {
        qint64 key;
        int children;
        bool operator<(const KeyCount &other) const { return key < other.key; }
    };
    std::vector<KeyCount> m_earlyKeys;
    size_t m_nextKey = 0;
    // Room beyond the parents' number in the tables by number or key.
    static constexpr qint64 kTableSlack = 1024;
    // Tells the engine while the pass walks (see Engine::walkingOnce).
    void walkingOnce(bool walking);
    bool m_walkingOnce = false;
    // Children per relate value while counting. IDs in plain decimal digits
    // (all of them, as the desk numbers patients) index a table; any other
    // value is looked up by its folded text.
    void storeCount(QByteArrayView text, int children);
    int countOf(QByteArrayView text) const;
    std::vector<int> m_countsByNumber;
    QHash<QByteArray, int> m_countsByText;

    // The statements, made from the schema when the source is valid.
    std::optional<ReportText> m_text;
    // The running statement of the pass. It steps through up to a million
    // rows, reading each relate value where the engine holds it.
    Statement *m_walk = nullptr;
    Statement m_childCounts;
    bool m_keptChildren = false;
    Statement m_parentWalk;
    Statement m_parentByRelate;
    Statement m_parentQuery;
    Statement m_childQuery;
};

} // namespace wardlyn::data
