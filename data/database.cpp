/*
 * Wraps one engine, an SQLite file or a PostgreSQL server, and adds a single write at a time,
 * failures put into words, and table sizes kept between calls. A write runs from beginWrite to
 * commitWrite or rollbackWrite, with m_inWrite marking the span. Engine failures pass through
 * failed, which notes damage once; from then on beginWrite refuses. noteWrite moves the kept sizes
 * along with the data version, and tableSize trusts a size only while its version is the current
 * one.
 */
#include "data/database.h"

#include "data/damagemark.h"
#include "data/fault.h"
#include "data/pgengine.h"
#include "data/sqliteengine.h"
#include "data/sqlitefile.h"
#include "data/sqlitequickcheck.h"
#include "data/sqltext.h"

#include <QDir>

namespace wardlyn::data {

Database::Database(std::unique_ptr<Engine> engine, QString path)
    : m_engine(std::move(engine)), m_path(std::move(path)), m_keptCount(keptRowCountQuery())
{
}

Database::~Database()
{
    m_idleCheck.reset();
    if (m_inWrite)
        rollbackWrite();
    // The kept statements go before the connection they were prepared on.
    m_countStatements.clear();
    // Members outlive the destructor's body, so without this assignment the statement would be
    // destroyed only after close().
    m_keptCount = Statement();
    m_engine->close();
}

std::unique_ptr<Database> Database::open(const QString &path, QString *error)
{
    QString why, notice, readOnly;
    // A file that can only be read is no failure: readOnly then carries the reason, the database
    // is returned all the same, and beginWrite refuses later. error is set only when nothing is
    // returned.
    std::unique_ptr<SqliteEngine> engine = sqlitefile::open(path, &why, &notice, &readOnly);
    if (!engine) {
        *error = QStringLiteral("The database file %1 cannot be opened. %2")
                     .arg(QDir::toNativeSeparators(path), why);
        return nullptr;
    }
    std::unique_ptr<Database> db(
        new Database(std::move(engine), QFileInfo(path).absoluteFilePath()));
    db->m_openNotice = notice;
    if (!readOnly.isEmpty())
        db->m_readOnly = QStringLiteral("The database file %1 is open for reading only. %2")
                             .arg(QDir::toNativeSeparators(db->m_path), readOnly);
    // Damage remembered from an earlier session is damage now.
    db->m_damaged = damagemark::read(db->m_path).has_value();
    return db;
}

void Database::startIdleCheck()
{
    // The check reads the file itself: there is none behind another engine.
    if (m_damaged || m_idleCheck || &m_engine->dialect() != &Dialect::sqlite())
        return;
    m_idleCheck = std::make_unique<QuickCheck>(m_path);
    connect(m_idleCheck.get(), &QuickCheck::finished, this, [this](const QStringList &problems) {
        // The mark gets the first problem's text, the operator's message only a count, such as "3
        // problems". The damage is noted before checkFinished, so its receivers find writes
        // already refused.
        if (!problems.isEmpty())
            noteDamage(QStringLiteral("the check at the start found: %1").arg(problems.first()),
                       QStringLiteral("The database file %1 is damaged: the check at the start "
                                      "found %2. Nothing more will be written to it. Please "
                                      "close the program, keep a copy of the file and restore "
                                      "it from the last backup (wardlyn --check tells what is "
                                      "wrong).")
                           .arg(QDir::toNativeSeparators(m_path),
                                problems.size() == 1
                                    ? QStringLiteral("a problem")
                                    : QStringLiteral("%1 problems").arg(problems.size())));
        Q_EMIT checkFinished(problems);
    });
    m_idleCheck->start();
}

void Database::noteDamage(const QString &what, const QString &message) const
{
    if (m_damaged)
        return;
    // Set before the mark and the signal, so a receiver whose own read fails on the damage does
    // not come back here and report it twice. The method is const because reads such as tableSize
    // discover damage too.
    m_damaged = true;
    // Remembered beside the file, so the next start opens it for reading
    // only until a check finds it sound.
    damagemark::write(m_path, what);
    Q_EMIT const_cast<Database *>(this)->fileDamaged(message);
}

std::unique_ptr<Database> Database::openServer(const QString &conninfo, QString *error)
{
    std::unique_ptr<PgEngine> engine = PgEngine::connect(conninfo, error);
    if (!engine)
        return nullptr;
    std::unique_ptr<Database> db(
        new Database(std::move(engine), QStringLiteral("server ") + PgEngine::describe(conninfo)));
    db->m_onServer = true;
    return db;
}

bool Database::checkServer(QStringList *problems, QString *error) const
{
    auto *server = dynamic_cast<PgEngine *>(m_engine.get());
    if (!server) {
        *error = QStringLiteral("The database is a file: it is checked as a file.");
        return false;
    }
    return server->check(problems, error);
}

std::unique_ptr<Database> Database::openForReading(const QString &path, QString *error)
{
    QString why;
    std::unique_ptr<SqliteEngine> engine = sqlitefile::openForReading(path, &why);
    if (!engine) {
        *error = QStringLiteral("The database file %1 cannot be read. %2")
                     .arg(QDir::toNativeSeparators(path), why);
        return nullptr;
    }
    return std::unique_ptr<Database>(
        new Database(std::move(engine), QFileInfo(path).absoluteFilePath()));
}

bool Database::checkFile(const QString &path, QStringList *problems, QString *error)
{
    return sqlitefile::check(path, problems, error);
}

bool Database::inspectFile(const QString &path, sqlitefile::FileCheck *result, QString *error)
{
    return sqlitefile::inspectFile(path, result, error);
}

bool Database::backupFile(const QString &path, const QString &target, QString *error)
{
    return sqlitefile::backup(path, target, error);
}

// Callers that return no text, such as tableSize, still call this for its effect on m_damaged.
// Only the first failure that means damage goes on to noteDamage; later ones are just worded.
QString Database::failed(Failure failure) const
{
    if (meansDamage(failure) && !m_damaged) {
        noteDamage(
            failure == Failure::DiskError ? QStringLiteral("a part of it could not be read from "
                                                           "its disk")
                                          : QStringLiteral("a part of it could not be read"),
            QStringLiteral("The database file %1 is damaged: a part of it cannot be read. "
                           "Nothing more will be written to it. Please close the program, keep "
                           "a copy of the file and restore it from the last backup (wardlyn "
                           "--check tells what is wrong).")
                .arg(QDir::toNativeSeparators(m_path)));
    }
    return plainError(failure);
}

bool Database::beginWrite(QString *error, const QString &numberingScope)
{
    expect(!m_inWrite, "Database::beginWrite", QStringLiteral("a write is already under way"));
    // A file opened for reading only takes no write at all.
    if (!m_readOnly.isEmpty()) {
        *error = plainError(Failure::OpenedReadOnly);
        return false;
    }
    // What is written to a damaged file may be lost with it, or spread the
    // damage.
    if (m_damaged) {
        *error = plainError(Failure::Damaged);
        return false;
    }
    if (const Failure f = m_engine->begin(numberingScope); f != Failure::None) {
        *error = failed(f);
        return false;
    }
    m_inWrite = true;
    return true;
}

// Without an open write there is nothing to commit, and that counts as success. A failed commit is
// rolled back here, which clears m_inWrite; otherwise the next beginWrite would stop at its check.
bool Database::commitWrite(QString *error)
{
    if (!m_inWrite)
        return true;
    if (const Failure f = m_engine->commit(); f != Failure::None) {
        *error = failed(f);
        rollbackWrite();
        return false;
    }
    m_inWrite = false;
    return true;
}

void Database::rollbackWrite()
{
    if (!m_inWrite)
        return;
    m_engine->rollback();
    m_inWrite = false;
}

// Answers from the kept size while the data version stands, otherwise from the count stored in the
// database, and only without such a row by counting the table. Empty when a read fails, so a
// caller can tell that from a table of 0 rows.
std::optional<Database::TableSize> Database::tableSize(const QString &table) const
{
    const quint64 now = dataVersion();
    auto it = m_sizes.find(table);
    if (it != m_sizes.end() && it->version == now)
        return it->size;
    const Table *schema = findTable(table);
    expect(schema != nullptr, "Database::tableSize", QStringLiteral("no table %1").arg(table));
    KeptSize size;
    // The count the file keeps for the table; a file whose kept row is
    // missing is counted (a count alone walks the pages of the smallest
    // index without reading its rows).
    m_keptCount.on(*this).bindText(0, table);
    const bool kept = m_keptCount.exec() && m_keptCount.next();
    if (kept) {
        size.size.rows = m_keptCount.int64(0);
        size.size.maxKey = m_keptCount.int64(1);
    }
    m_keptCount.finish();
    // kept is false both for a missing row and for a failed read; the failure has to be told apart
    // here, or the table would be counted after a broken read.
    if (m_keptCount.failed()) {
        failed(m_keptCount.failure());
        return std::nullopt;
    }
    if (!kept) {
        auto counted = m_countStatements.find(table);
        if (counted == m_countStatements.end()) {
            const SqlText text(*schema, {}, m_engine->dialect());
            counted =
                m_countStatements
                    .emplace(table, std::pair(Statement(text.countAll()), Statement(text.maxKey())))
                    .first;
        }
        for (auto [statement, value] : {std::pair(&counted->second.first, &size.size.rows),
                                        std::pair(&counted->second.second, &size.size.maxKey)}) {
            if (!statement->on(*this).exec() || !statement->next()) {
                failed(statement->failure());
                statement->finish();
                return std::nullopt;
            }
            *value = statement->int64(0);
            statement->finish();
        }
    }
    // Stamped with the version read before counting: if the version moved meanwhile, the entry is
    // already out of date and the next call reads the size again.
    size.version = now;
    m_sizes.insert(table, size);
    return size.size;
}

// With version 7, an entry of 120 rows and largest key 120, and one row added under key 121, the
// entry becomes 121 rows, key 121, version 8. Other tables' entries of version 7 just move to 8.
// An entry of version 5 had missed a change and is dropped, as is the written table's own when
// rowsAdded is empty.
void Database::noteWrite(const QString &table, std::optional<int> rowsAdded, qint64 key)
{
    const quint64 before = dataVersion();
    // What the connection wrote itself is known: the other tables' counts
    // stay, and this table's moves by the rows added.
    for (auto it = m_sizes.begin(); it != m_sizes.end();) {
        if (it->version != before) {
            it = m_sizes.erase(it);
            continue;
        }
        if (it.key() == table) {
            if (!rowsAdded) {
                it = m_sizes.erase(it);
                continue;
            }
            it->size.rows += *rowsAdded;
            it->size.maxKey = qMax(it->size.maxKey, key);
        }
        // This is the version that the increment after the loop brings about; with one but not the
        // other, no kept size would match in the next tableSize.
        it->version = before + 1;
        ++it;
    }
    ++m_version;
    // Emitted last, so a slot that asks for tableSize at once finds the sizes and the version
    // already moved.
    Q_EMIT tableChanged(table);
}

} // namespace wardlyn::data
