#include "data/reportsource.h"

#include "data/database.h"
#include "data/schema.h"

#include <QSqlDriver>
#include <QSqlError>

#include <sqlite3.h>

#include <algorithm>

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

// The SQLite handle under a Qt connection.
sqlite3 *sqliteHandle(const QSqlDatabase &db)
{
    const QVariant h = db.driver() ? db.driver()->handle() : QVariant();
    return h.isValid() ? *static_cast<sqlite3 *const *>(h.data()) : nullptr;
}

// A relate value as the fold collation compares it: ASCII letters lowered
// in place (IDs are digits), anything else case-folded in full.
QByteArray foldedKey(const unsigned char *text, int size)
{
    QByteArray key(reinterpret_cast<const char *>(text), size);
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
qint64 plainNumber(const unsigned char *text, int size)
{
    if (!text || size < 1 || size > 12 || (text[0] == '0' && size > 1))
        return -1;
    qint64 v = 0;
    for (int i = 0; i < size; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return -1;
        v = v * 10 + (text[i] - '0');
    }
    return v;
}

} // namespace

void ReportSource::storeCount(const unsigned char *text, int size, int children)
{
    const qint64 n = plainNumber(text, size);
    // A table as large as a few times the parents; larger numbers by text.
    const qint64 limit = 4 * m_parentTotal + 1024;
    if (n >= 0 && n < limit) {
        if (size_t(n) >= m_countsByNumber.size())
            m_countsByNumber.resize(std::max(size_t(n) + 1, m_countsByNumber.size() * 2));
        m_countsByNumber[size_t(n)] = children;
        return;
    }
    m_countsByText.insert(foldedKey(text, size), children);
}

int ReportSource::countOf(const unsigned char *text, int size) const
{
    const qint64 n = plainNumber(text, size);
    if (n >= 0 && n < 4 * m_parentTotal + 1024)
        return size_t(n) < m_countsByNumber.size() ? m_countsByNumber[size_t(n)] : 0;
    return m_countsByText.value(foldedKey(text, size), 0);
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
}

ReportSource::~ReportSource()
{
    endWalk();
}

void ReportSource::failWith(int code)
{
    m_error = Database::plainError(code);
    m_db.noteFailure(code);
}

bool ReportSource::fail(const QSqlQuery &q)
{
    // The engine's own wording never reaches the operator.
    bool known = false;
    const int code = q.lastError().nativeErrorCode().toInt(&known);
    failWith(known ? code : -1);
    m_stage = Stage::Finished;
    endWalk();
    return false;
}

bool ReportSource::failWalk()
{
    failWith(m_handle ? sqlite3_extended_errcode(m_handle) : SQLITE_MISUSE);
    m_stage = Stage::Finished;
    endWalk();
    return false;
}

bool ReportSource::startWalk(const QString &sql, std::optional<qint64> bound)
{
    endWalk();
    m_handle = sqliteHandle(m_db.connection());
    if (!m_handle ||
        sqlite3_prepare_v2(m_handle, sql.toUtf8().constData(), -1, &m_walk, nullptr) != SQLITE_OK ||
        (bound && sqlite3_bind_int64(m_walk, 1, *bound) != SQLITE_OK))
        return failWalk();
    return true;
}

void ReportSource::endWalk()
{
    if (m_walk)
        sqlite3_finalize(m_walk);
    m_walk = nullptr;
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
    m_countsByNumber.clear();
    m_countsByText.clear();
    m_done = 0;
    m_childUpper = m_childTotal = 0;
    // The rows of a table end at its largest key; as rows are not deleted,
    // it also tells how many there are, for the progress shown.
    if (!largestKey(*m_parent, &m_parentUpper))
        return false;
    m_parentTotal = m_parentUpper;
    if (m_child && !largestKey(*m_child, &m_childUpper))
        return false;
    m_childTotal = m_childUpper;

    if (m_child) {
        // The whole index of the relate column, group by group, in one pass.
        // A statement reads one state of the file from its first step to
        // its last, and rows are added with ever larger keys, so the largest
        // key taken when it ends bounds every row it counted; the page
        // reads keep to that bound (see stepCount).
        m_stage = Stage::Children;
        return startWalk(QStringLiteral("SELECT %1, COUNT(*) FROM %2 GROUP BY %1")
                             .arg(quoted(m_relate), tableName(*m_child)));
    }
    m_stage = Stage::Parents;
    return startWalk(QStringLiteral("SELECT rowid FROM %1 WHERE rowid <= ? ORDER BY rowid")
                         .arg(tableName(*m_parent)),
                     m_parentUpper);
}

bool ReportSource::largestKey(const Table &table, qint64 *key)
{
    QSqlQuery q(m_db.connection());
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT MAX(rowid) FROM %1").arg(tableName(table))) || !q.next())
        return fail(q);
    *key = q.value(0).toLongLong();
    return true;
}

ReportSource::Step ReportSource::stepCount(int rows, Sink sink, void *context)
{
    if (m_stage == Stage::Idle || !isValid())
        return Step::Failed;
    for (int n = 0; n < rows; ++n) {
        if (m_stage == Stage::Finished)
            return Step::Done;
        const int rc = sqlite3_step(m_walk);
        if (rc == SQLITE_DONE && m_stage == Stage::Children) {
            m_stage = Stage::Parents;
            endWalk();
            if (!largestKey(*m_child, &m_childUpper))
                return Step::Failed;
            if (!startWalk(
                    QStringLiteral("SELECT rowid, %1 FROM %2 WHERE rowid <= ? ORDER BY rowid")
                        .arg(quoted(m_relate), tableName(*m_parent)),
                    m_parentUpper))
                return Step::Failed;
            continue;
        }
        if (rc == SQLITE_DONE) {
            endWalk();
            m_countsByNumber = {};
            m_countsByText = {};
            m_stage = Stage::Finished;
            return Step::Done;
        }
        if (rc != SQLITE_ROW)
            return failWalk(), Step::Failed;
        if (m_stage == Stage::Children) {
            const int children = sqlite3_column_int(m_walk, 1);
            storeCount(sqlite3_column_text(m_walk, 0), sqlite3_column_bytes(m_walk, 0), children);
            m_done += children;
        } else {
            const qint64 key = sqlite3_column_int64(m_walk, 0);
            int children = 0;
            if (m_child)
                children = countOf(sqlite3_column_text(m_walk, 1), sqlite3_column_bytes(m_walk, 1));
            sink(context, key, children);
            ++m_done;
        }
    }
    return m_stage == Stage::Finished ? Step::Done : Step::More;
}

QVector<ReportSource::ParentCount> ReportSource::firstParents(int limit)
{
    QVector<ParentCount> parents;
    if (!isValid() || m_stage == Stage::Idle)
        return parents;
    QSqlQuery q(m_db.connection());
    q.setForwardOnly(true);
    const QString firstKeys =
        QStringLiteral("SELECT %1 FROM %2 WHERE rowid <= ? ORDER BY rowid LIMIT ?")
            .arg(m_child ? QStringLiteral("rowid, ") + quoted(m_relate) : QStringLiteral("rowid"),
                 tableName(*m_parent));
    q.prepare(firstKeys);
    q.addBindValue(m_parentUpper);
    q.addBindValue(limit);
    if (!q.exec())
        return fail(q), parents;
    QList<QByteArray> relates;
    while (q.next()) {
        parents.push_back({q.value(0).toLongLong(), 0});
        if (m_child)
            relates << q.value(1).toString().toUtf8();
    }
    if (!m_child || parents.isEmpty())
        return parents;
    QSqlQuery c(m_db.connection());
    c.setForwardOnly(true);
    c.prepare(QStringLiteral("SELECT %1, COUNT(*) FROM %2 WHERE +rowid <= ? AND %1 IN "
                             "(SELECT %1 FROM %3 WHERE rowid <= ? ORDER BY rowid LIMIT ?) "
                             "GROUP BY %1")
                  .arg(quoted(m_relate), tableName(*m_child), tableName(*m_parent)));
    c.addBindValue(m_childUpper);
    c.addBindValue(m_parentUpper);
    c.addBindValue(limit);
    if (!c.exec())
        return fail(c), QVector<ParentCount>();
    QHash<QByteArray, int> counts;
    while (c.next()) {
        const QByteArray relate = c.value(0).toString().toUtf8();
        counts.insert(foldedKey(reinterpret_cast<const unsigned char *>(relate.constData()),
                                int(relate.size())),
                      c.value(1).toInt());
    }
    for (int i = 0; i < parents.size(); ++i) {
        const QByteArray &r = relates[i];
        parents[i].children = counts.value(
            foldedKey(reinterpret_cast<const unsigned char *>(r.constData()), int(r.size())), 0);
    }
    return parents;
}

QVector<QVector<QVariant>> ReportSource::readRows(QSqlQuery &q, int width)
{
    QVector<QVector<QVariant>> rows;
    if (!q.exec()) {
        fail(q);
        return rows;
    }
    while (q.next()) {
        QVector<QVariant> row(width);
        for (int i = 0; i < width; ++i)
            row[i] = q.value(i);
        rows << row;
    }
    q.finish();
    return rows;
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
    return readRows(q, int(m_parentColumns.size()) + 1);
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
    return readRows(q, int(m_childColumns.size()));
}

} // namespace wardlyn::data
