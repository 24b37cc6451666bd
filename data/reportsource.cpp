#include "data/reportsource.h"

#include "data/database.h"
#include "data/schema.h"

#include <algorithm>

namespace wardlyn::data {

namespace {

// A relate value as the fold collation compares it: ASCII letters lowered
// in place (IDs are digits), anything else case-folded in full.
QByteArray foldedKey(QByteArrayView text)
{
    QByteArray key = text.toByteArray();
    for (char &c : key) {
        if (c & 0x80)
            return QString::fromUtf8(key).toCaseFolded().toUtf8();
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    }
    return key;
}

// The value of a text that is a number in plain decimal digits with no
// leading zero (so no other text compares equal to it), or -1.
qint64 plainNumber(QByteArrayView text)
{
    const qsizetype size = text.size();
    if (size < 1 || size > 12 || (text[0] == '0' && size > 1))
        return -1;
    qint64 v = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return -1;
        v = v * 10 + (c - '0');
    }
    return v;
}

} // namespace

void ReportSource::storeCount(QByteArrayView text, int children)
{
    const qint64 n = plainNumber(text);
    // A table as large as a few times the parents; larger numbers by text.
    const qint64 limit = 4 * m_parentTotal + kTableSlack;
    if (n >= 0 && n < limit) {
        if (size_t(n) >= m_countsByNumber.size())
            m_countsByNumber.resize(std::max(size_t(n) + 1, m_countsByNumber.size() * 2));
        m_countsByNumber[size_t(n)] = children;
        return;
    }
    m_countsByText.insert(foldedKey(text), children);
}

int ReportSource::countOf(QByteArrayView text) const
{
    const qint64 n = plainNumber(text);
    if (n >= 0 && n < 4 * m_parentTotal + kTableSlack)
        return size_t(n) < m_countsByNumber.size() ? m_countsByNumber[size_t(n)] : 0;
    return m_countsByText.value(foldedKey(text), 0);
}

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
    m_text.emplace(*m_parent, m_child, m_relate, m_db.engine().dialect());
    m_parentWalk.sql = m_text->parentWalk();
    m_parentQuery.sql = m_text->parentRows(m_parentColumns);
    if (m_child) {
        // The counts the file keeps as rows are written, where it keeps
        // them; a grouped count of the whole child table otherwise.
        m_keptChildren = keepsChildCounts(*m_child, m_relate);
        const QString relateIndex = QLatin1Char('"') + m_relate + QLatin1Char('"');
        for (const Index &index : m_parent->indexes)
            m_relateIndexed |= relateIndex == QLatin1String(index.columns);
        m_parentByRelate.sql = m_text->parentWalkByRelate();
        m_childCounts.sql = m_keptChildren ? keptChildCountQuery() : m_text->childCounts();
        m_childQuery.sql = m_text->childRows(m_childColumns);
    }
}

ReportSource::~ReportSource()
{
    endWalk();
    walkingOnce(false);
}

void ReportSource::walkingOnce(bool walking)
{
    if (walking == m_walkingOnce)
        return;
    m_walkingOnce = walking;
    m_db.engine().walkingOnce(walking);
}

bool ReportSource::fail(const Statement &q)
{
    // The engine's own wording never reaches the operator.
    m_error = m_db.failed(q.failed() ? q.failure() : Failure::Other);
    m_stage = Stage::Finished;
    endWalk();
    walkingOnce(false);
    return false;
}

bool ReportSource::startWalk(Statement &walk, std::optional<qint64> bound)
{
    endWalk();
    walk.on(m_db);
    if (bound)
        walk.bindValue(0, *bound);
    if (!walk.exec() && walk.failed())
        return fail(walk);
    m_walk = &walk;
    return true;
}

void ReportSource::endWalk()
{
    if (m_walk)
        m_walk->finish();
    m_walk = nullptr;
}

bool ReportSource::beginCount()
{
    if (!isValid())
        return false;
    m_countsByNumber.clear();
    m_countsByText.clear();
    m_done = 0;
    m_childUpper = m_childTotal = 0;
    m_childrenByKey = {};
    m_earlyKeys = {};
    // The rows of a table end at its largest key. How many there are (the
    // count the file keeps) tells the progress shown and the tables' sizes;
    // the largest key stands in where the count cannot be read.
    if (!largestKey(*m_parent, &m_parentUpper))
        return false;
    const auto parents = m_db.tableSize(QString::fromLatin1(m_parent->name));
    m_parentTotal = std::min(m_parentUpper, parents ? parents->rows : m_parentUpper);
    if (m_child && !largestKey(*m_child, &m_childUpper))
        return false;
    m_childTotal = m_childUpper;
    // The parents are walked by the narrow index of the relate column and
    // put back in stored order by a table by key, where keys are about as
    // many as the rows (a table of keys far apart would be mostly empty).
    m_byRelate = m_child && m_relateIndexed && m_parentUpper <= 4 * m_parentTotal + kTableSlack;
    // Patients are numbered from 1 as they come, so their numbers fit a
    // table as long as the parents are many: it is made that long at once
    // rather than doubled on the way (a slack of up to its whole size).
    if (m_child)
        m_countsByNumber.assign(size_t(m_parentTotal) + 1, 0);
    // The pass reads the child counts and the parent table once each.
    walkingOnce(true);

    if (m_child) {
        // The children per relate value in one pass (the kept counts, or the
        // whole index of the relate column group by group). A statement
        // reads one state of the file from its first step to its last, and
        // rows are added with ever larger keys, so the largest key taken
        // when it ends bounds every row it counted; the page reads keep to
        // that bound (see stepCount).
        m_stage = Stage::Children;
        if (m_keptChildren)
            m_childCounts.on(m_db).bindText(0, QLatin1String(m_child->name));
        return startWalk(m_childCounts);
    }
    m_stage = Stage::Parents;
    return startWalk(m_parentWalk, m_parentUpper);
}

bool ReportSource::largestKey(const Table &table, qint64 *key)
{
    Statement q(SqlText(table, {}, m_db.engine().dialect()).maxKey());
    if (!q.on(m_db).exec() || !q.next())
        return fail(q);
    *key = q.int64(0);
    return true;
}

ReportSource::Step ReportSource::stepCount(int rows, Sink sink, void *context)
{
    if (m_stage == Stage::Idle || !isValid())
        return Step::Failed;
    if (m_stage == Stage::InOrder)
        return emitInOrder(rows, sink, context);
    for (int n = 0; n < rows; ++n) {
        if (m_stage == Stage::Finished)
            return Step::Done;
        const bool row = m_walk && m_walk->next();
        if (!row && m_walk && m_walk->failed())
            return fail(*m_walk), Step::Failed;
        if (!row && m_stage == Stage::Children) {
            m_stage = Stage::Parents;
            endWalk();
            if (!largestKey(*m_child, &m_childUpper))
                return Step::Failed;
            if (m_byRelate)
                m_childrenByKey.assign(size_t(std::max<qint64>(m_parentUpper, 0)) + 1, kNoParent);
            if (!startWalk(m_byRelate ? m_parentByRelate : m_parentWalk, m_parentUpper))
                return Step::Failed;
            continue;
        }
        if (!row && m_stage == Stage::Parents && m_byRelate) {
            endWalk();
            m_countsByNumber = {};
            m_countsByText = {};
            std::sort(m_earlyKeys.begin(), m_earlyKeys.end());
            m_stage = Stage::InOrder;
            m_nextKey = 0;
            return emitInOrder(rows - n, sink, context);
        }
        if (!row) {
            endWalk();
            m_countsByNumber = {};
            m_countsByText = {};
            m_stage = Stage::Finished;
            walkingOnce(false);
            return Step::Done;
        }
        if (m_stage == Stage::Children) {
            const int children = int(m_walk->int64(1));
            storeCount(m_walk->utf8(0), children);
            m_done += children;
        } else if (m_byRelate) {
            const qint64 key = m_walk->int64(0);
            const int children = countOf(m_walk->utf8(1));
            if (key >= 0)
                m_childrenByKey[size_t(key)] = children;
            else
                m_earlyKeys.push_back({key, children});
            ++m_done;
        } else {
            const qint64 key = m_walk->int64(0);
            const int children = m_child ? countOf(m_walk->utf8(1)) : 0;
            sink(context, key, children);
            ++m_done;
        }
    }
    return m_stage == Stage::Finished ? Step::Done : Step::More;
}

ReportSource::Step ReportSource::emitInOrder(int rows, Sink sink, void *context)
{
    // Keys below zero (only another tool gives them) come first, as they are
    // stored; then the table by key.
    for (; rows > 0 && !m_earlyKeys.empty(); --rows) {
        sink(context, m_earlyKeys.front().key, m_earlyKeys.front().children);
        m_earlyKeys.erase(m_earlyKeys.begin());
    }
    // Reading the table costs next to nothing beside a row of the file: it
    // goes in steps as many times longer.
    const size_t end = m_childrenByKey.size();
    size_t budget = size_t(std::max(rows, 0)) * 16;
    for (; m_nextKey < end && budget > 0; ++m_nextKey, --budget) {
        const int children = m_childrenByKey[m_nextKey];
        if (children != kNoParent)
            sink(context, qint64(m_nextKey), children);
    }
    if (m_nextKey < end || !m_earlyKeys.empty())
        return Step::More;
    m_childrenByKey = {};
    m_stage = Stage::Finished;
    walkingOnce(false);
    return Step::Done;
}

QVector<ReportSource::ParentCount> ReportSource::firstParents(int limit)
{
    QVector<ParentCount> parents;
    if (!isValid() || m_stage == Stage::Idle)
        return parents;
    Statement q(m_text->firstParents());
    q.on(m_db);
    q.bindValue(0, m_parentUpper);
    q.bindValue(1, qint64(limit));
    if (!q.exec() && q.failed())
        return fail(q), parents;
    QList<QByteArray> relates;
    while (q.next()) {
        parents.push_back({q.int64(0), 0});
        if (m_child)
            relates << q.utf8(1).toByteArray();
    }
    if (q.failed())
        return fail(q), QVector<ParentCount>();
    if (!m_child || parents.isEmpty())
        return parents;
    Statement c(m_text->firstChildCounts());
    c.on(m_db);
    c.bindValue(0, m_childUpper);
    c.bindValue(1, m_parentUpper);
    c.bindValue(2, qint64(limit));
    if (!c.exec() && c.failed())
        return fail(c), QVector<ParentCount>();
    QHash<QByteArray, int> counts;
    while (c.next())
        counts.insert(foldedKey(c.utf8(0)), int(c.int64(1)));
    if (c.failed())
        return fail(c), QVector<ParentCount>();
    for (int i = 0; i < parents.size(); ++i)
        parents[i].children = counts.value(foldedKey(relates[i]), 0);
    return parents;
}

QVector<QVector<QVariant>> ReportSource::readRows(Statement &q, int width)
{
    QVector<QVector<QVariant>> rows;
    if (!q.exec() && q.failed()) {
        fail(q);
        return rows;
    }
    while (q.next()) {
        QVector<QVariant> row(width);
        for (int i = 0; i < width; ++i)
            row[i] = q.value(i);
        rows << row;
    }
    if (q.failed()) {
        fail(q);
        return {};
    }
    q.finish();
    return rows;
}

QVector<QVector<QVariant>> ReportSource::parentRows(qint64 first, qint64 last)
{
    if (!isValid())
        return {};
    m_parentQuery.on(m_db);
    m_parentQuery.bindValue(0, first);
    m_parentQuery.bindValue(1, last);
    return readRows(m_parentQuery, int(m_parentColumns.size()) + 1);
}

QVector<QVector<QVariant>> ReportSource::childRows(const QVariant &relate, int offset, int limit)
{
    if (!isValid() || !m_child || limit <= 0)
        return {};
    m_childQuery.on(m_db);
    m_childQuery.bindText(0, relate.toString());
    m_childQuery.bindValue(1, m_childUpper);
    m_childQuery.bindValue(2, qint64(limit));
    m_childQuery.bindValue(3, qint64(offset));
    return readRows(m_childQuery, int(m_childColumns.size()));
}

} // namespace wardlyn::data
