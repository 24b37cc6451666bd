/*
 * Opens, creates and, where needed, converts the program's database file, and returns an engine
 * that owns the connection. open() first settles, by checks that only read, whether the file may
 * be used and whether it may be written; a file with a damage mark or another program's objects is
 * opened with SQLite's read-only flag. A missing file is first built whole by createFile() and
 * renamed into place. A writable file then gets its tables, indexes and kept row counts brought up
 * to date in one transaction, after a copy is made if tables must be converted. openForReading()
 * does none of this upkeep.
 */
#include "data/sqlitefile.h"

#include "data/damagemark.h"
#include "data/filemodes.h"
#include "data/filesystem.h"
#include "data/foldcollation.h"
#include "data/leftbehind.h"
#include "data/schema.h"
#include "data/sqliteengine.h"
#include "data/sqliteobjects.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

#include <sqlite3.h>

#include <algorithm>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace wardlyn::data::sqlitefile {

namespace {

// Qt finds connections by name, and adding a name already in use replaces the earlier connection,
// so each engine takes a new number.
int nextConnectionNumber = 0;

// Qt gives SQLite's result code as text. Where that is no number, SQLITE_ERROR stands in, which
// openFailure() words through its default branch.
int resultCode(const QSqlError &e)
{
    bool known = false;
    const int code = e.nativeErrorCode().toInt(&known);
    return known ? code : SQLITE_ERROR;
}

} // namespace

QString openFailure(int code)
{
    // The low byte is the primary code, so an extended code sorts with its family: 522
    // (SQLITE_IOERR_SHORT_READ) & 0xff is 10, SQLITE_IOERR.
    switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("It is in use by another program. Close that program, or wait "
                              "until it has finished, and start again.");
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return QStringLiteral("It is damaged. Restore it from a backup copy, or run "
                              "wardlyn --check to see what is wrong.");
    // failureOf() sorts this under Damaged as well; it has its own words here because the disk,
    // not the content of the file, may be at fault.
    case SQLITE_IOERR:
        return QStringLiteral("It cannot be read from its disk. Have the disk checked, then run "
                              "wardlyn --check to see whether the file is whole.");
    default:
        return plainWords(SqliteEngine::failureOf(code));
    }
}

namespace {

// The query ends with the call, so no statement stays active to hinder a later COMMIT or change of
// journal mode. On success error is left as it was.
bool exec(QSqlDatabase &db, const QString &sql, QString *error)
{
    QSqlQuery q(db);
    if (q.exec(sql))
        return true;
    *error = openFailure(resultCode(q.lastError()));
    return false;
}

// Stops at the first failure and leaves the earlier statements done. Undoing them is up to the
// caller, so it belongs inside a transaction.
bool execAll(QSqlDatabase &db, const QStringList &statements, QString *error)
{
    for (const QString &sql : statements) {
        if (!exec(db, sql, error))
            return false;
    }
    return true;
}

// Builds a new database file with the schema under a temporary name next to
// path and renames it into place, so a program killed meanwhile leaves no
// half-made file behind. Another program that made the file first wins.
bool createFile(const QString &path, QString *error)
{
    const QString temporary = leftbehind::temporaryName(path, QStringLiteral(".new-"));
    // A file of this process's number is an earlier process's (numbers come
    // round again).
    for (const char *journal : {"", "-journal", "-wal", "-shm"})
        QFile::remove(temporary + QLatin1String(journal));
    // Private before SQLite writes to it: an empty file is a new database.
    if (!filemodes::createPrivateFile(temporary)) {
        *error = QStringLiteral("It cannot be created in its folder.");
        return false;
    }
    const QString name =
        QStringLiteral("wardlyn-create-%1").arg(QCoreApplication::applicationPid());
    bool ok = false;
    {
        // The block ends db before removeDatabase() below, which needs that no QSqlDatabase or
        // query still uses the connection.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(temporary);
        if (db.open()) {
            auto *handle = *static_cast<sqlite3 *const *>(db.driver()->handle().data());
            // A collation is registered per connection, not stored in the file: without this,
            // statements that name it fail.
            sqlite3_create_collation(handle, kFoldCollation, SQLITE_UTF8, nullptr, foldCollation);
            // The order is fixed by SQLite: neither the synchronous setting nor the switch to WAL
            // can be changed inside a transaction, so one stands before BEGIN and the other after
            // COMMIT. The first failure ends the chain with its words in error.
            ok = exec(db, QStringLiteral("PRAGMA synchronous=FULL"), error) &&
                 exec(db, QStringLiteral("BEGIN"), error) &&
                 execAll(db, createStatements(), error) &&
                 exec(db, QStringLiteral("COMMIT"), error) &&
                 exec(db, QStringLiteral("PRAGMA journal_mode=WAL"), error);
            // Closing the only connection writes the log back into the main file, so the rename
            // below moves a complete database.
            db.close();
        } else {
            *error = openFailure(SQLITE_CANTOPEN);
        }
    }
    QSqlDatabase::removeDatabase(name);
    // QFile::rename() does not overwrite. If it fails while path exists, another program was
    // quicker and its file is used, which counts as success; only when there is still no file at
    // path has the creation failed.
    if (ok && !QFile::rename(temporary, path) && !QFileInfo::exists(path)) {
        *error = QStringLiteral("It cannot be created in its folder.");
        ok = false;
    }
    // After a successful rename nothing is left under this name; after a failure, or when the
    // other program's file won, this clears away the unused one.
    QFile::remove(temporary);
    QFile::remove(temporary + QStringLiteral("-wal"));
    QFile::remove(temporary + QStringLiteral("-shm"));
    if (ok)
        syncFolder(QFileInfo(path).absolutePath());
    return ok;
}

// Makes sure every table's row count (and every child table's counts per
// relate value) is kept: a table whose triggers or kept row are missing (a
// file of an earlier version, a table converted, a trigger or the counts
// dropped by another tool) is counted anew and given them. The caller runs
// it inside the write transaction of the open.
bool keepRowCounts(QSqlDatabase &db, QString *error)
{
    if (!exec(db, rowCountTableStatement(), error))
        return false;
    // Both sets are read whole before anything is changed, and each query ends with its turn of
    // the loop. They therefore show the state before the statements below run.
    QSet<QString> triggers, counted;
    for (auto [sql, names] :
         {std::pair(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'trigger'"),
                    &triggers),
          std::pair(
              QStringLiteral("SELECT name FROM %1").arg(quoted(QLatin1String(kRowCountTable))),
              &counted)}) {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (!q.exec(sql)) {
            *error = openFailure(resultCode(q.lastError()));
            return false;
        }
        while (q.next())
            names->insert(q.value(0).toString());
    }
    for (const Table &t : tables()) {
        const QStringList names = rowCountTriggerNames(t);
        // Both triggers and the kept row must be there for a table to be passed over; if one of
        // the three is missing, all its statements run. A table that convertTables() has just
        // rebuilt comes through here, since its triggers went with the old table.
        // rowCountTriggerNames() must give at least two names.
        if (triggers.contains(names[0]) && triggers.contains(names[1]) &&
            counted.contains(QLatin1String(t.name)))
            continue;
        if (!execAll(db, rowCountStatements(t), error))
            return false;
    }
    // The counts of children per relate value, likewise.
    if (!exec(db, childCountTableStatement(), error))
        return false;
    for (const ChildCount &c : keptChildCounts()) {
        const QStringList names = childCountTriggerNames(*c.table);
        // Only triggers are tested here, not kept rows, and one missing trigger is enough to run
        // the statements for this entry again.
        if (std::all_of(names.cbegin(), names.cend(),
                        [&](const QString &n) { return triggers.contains(n); }))
            continue;
        if (!execAll(db, childCountStatements(c), error))
            return false;
    }
    return true;
}

} // namespace

bool looksLikeDatabase(const QString &path, QString *error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("It cannot be read: %1.").arg(f.errorString());
        return false;
    }
    const QByteArray head = f.read(16);
    // SQLite takes an empty file for a new database. The size is asked too because a failed read
    // also yields no bytes; such a file goes on to the header test and is refused there.
    if (head.isEmpty() && f.size() == 0)
        return true;
    // The length 16 is given so that the closing zero byte is compared as well: the text alone has
    // 15 characters. A file shorter than 16 bytes cannot match.
    if (head != QByteArray("SQLite format 3\0", 16)) {
        *error = QStringLiteral("It is not a Wardlyn database.");
        return false;
    }
    return true;
}

namespace {

// What an existing file holds, read without writing to it.
enum class FileState {
    Unfinished, // a database header and no table: a creation that was cut short
    // every table and column is there and no other collation was found
    Ready,
    OtherCollation, // the right tables, but text compared some other way
    Refused,
};

// The file's tables must hold every column the program reads and writes, and
// their text must compare by the program's collation.
FileState inspect(QSqlDatabase &db, sqlite3 *handle, QList<const Table *> *toConvert,
                  QString *error)
{
    {
        // SQLite can put off reading the file until the first query, so a damaged or locked file
        // may show only here, after an open that succeeded.
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (!q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")) || !q.next()) {
            *error = openFailure(resultCode(q.lastError()));
            return FileState::Refused;
        }
        if (q.value(0).toInt() == 0)
            return FileState::Unfinished;
    }
    for (const Table &t : tables()) {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (!q.exec(
                QStringLiteral("PRAGMA table_info(%1)").arg(quoted(QString::fromLatin1(t.name))))) {
            *error = openFailure(resultCode(q.lastError()));
            return FileState::Refused;
        }
        QSet<QString> present;
        // In table_info, field 1 is the column's name and field 2, used by convertTables(), its
        // declared type.
        while (q.next())
            present.insert(q.value(1).toString());
        if (present.isEmpty()) {
            *error = QStringLiteral("It is not a Wardlyn database: the table %1 is missing.")
                         .arg(QString::fromLatin1(t.name));
            return FileState::Refused;
        }
        bool otherCollation = false;
        for (const Column &c : t.columns) {
            if (!present.contains(QString::fromLatin1(c.name))) {
                *error =
                    QStringLiteral("It is not a Wardlyn database: the table %1 has no column %2.")
                        .arg(QString::fromLatin1(t.name), QString::fromLatin1(c.name));
                return FileState::Refused;
            }
            const char *collation = nullptr;
            // A column declared without COLLATE reports BINARY, which is not kFoldCollation. One
            // such column puts the whole table on the list, but the loop goes on, since a later
            // missing column must still refuse the file.
            if (sqlite3_table_column_metadata(handle, "main", t.name, c.name, nullptr, &collation,
                                              nullptr, nullptr, nullptr) == SQLITE_OK &&
                (!collation || qstricmp(collation, kFoldCollation) != 0))
                otherCollation = true;
        }
        if (otherCollation)
            toConvert->append(&t);
    }
    return toConvert->isEmpty() ? FileState::Ready : FileState::OtherCollation;
}

// Rebuilds each table with the program's collation on every text column,
// keeping its rows, their keys and any further columns of the file. The
// caller runs it inside one transaction.
bool convertTables(QSqlDatabase &db, const QList<const Table *> &convert, QString *error)
{
    for (const Table *t : convert) {
        const QString name = QString::fromLatin1(t->name);
        const QString old = quoted(name + QStringLiteral("_before_conversion"));
        QStringList columns, definitions;
        {
            // The block ends this query before the table is dropped: SQLite refuses DROP TABLE
            // while another statement on the connection is still reading.
            QSqlQuery q(db);
            q.setForwardOnly(true);
            if (!q.exec(QStringLiteral("PRAGMA table_info(%1)").arg(quoted(name)))) {
                *error = openFailure(resultCode(q.lastError()));
                return false;
            }
            while (q.next()) {
                const QString column = q.value(1).toString();
                // Columns of the schema become TEXT with the program's collation, whatever they
                // were. Others keep their declared type: an extra column note of type INTEGER is
                // defined as note INTEGER again, and one without a type stays without.
                const bool ours = t->position(column) >= 0;
                const QString type = q.value(2).toString();
                columns << quoted(column);
                definitions << quoted(column) +
                                   (ours ? QStringLiteral(" TEXT COLLATE ") +
                                               QLatin1String(kFoldCollation)
                                         : (type.isEmpty() ? QString() : QLatin1Char(' ') + type));
            }
        }
        const QString list = columns.join(QStringLiteral(", "));
        // The rename frees the name for the new table. Copying rowid keeps the rows' keys, and the
        // same column list on both sides puts each value back in its own column. The DROP takes
        // the old indexes and triggers along; open() runs indexStatements() and keepRowCounts()
        // afterwards.
        if (!execAll(db,
                     {QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(quoted(name), old),
                      QStringLiteral("CREATE TABLE %1 (%2)")
                          .arg(quoted(name), definitions.join(QStringLiteral(", "))),
                      QStringLiteral("INSERT INTO %1 (rowid, %2) SELECT rowid, %2 FROM %3")
                          .arg(quoted(name), list, old),
                      QStringLiteral("DROP TABLE %1").arg(old)},
                     error))
            return false;
    }
    return true;
}

} // namespace

// Makes sure what was written to a folder's entries (a rename) is on disk.
void syncFolder(const QString &folder)
{
#ifdef Q_OS_UNIX
    // A folder that cannot be opened is passed over silently: the rename has already been done,
    // and callers get no result to test.
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
#else
    Q_UNUSED(folder);
#endif
}

// Returns the engine, or nullptr with the reason in error. Passing readOnlyReason says that the
// caller accepts a file it may only read; with nullptr such a file is refused. notice may be
// nullptr and is written only after a conversion.
std::unique_ptr<SqliteEngine> open(const QString &path, QString *error, QString *notice,
                                   QString *readOnlyReason)
{
    QString why;
    // The nullptr becomes the empty unique_ptr returned by open(), and an engine made by then
    // closes its connection as it is destroyed.
    auto fail = [&](const QString &reason) {
        *error = reason;
        return nullptr;
    };

    const QFileInfo info(path);
    // SQLite's write-ahead log needs every program on one computer.
    if (const QString refusal = filesystem::networkRefusal(info.absoluteFilePath());
        !refusal.isEmpty())
        return fail(refusal);
    const bool exists = info.exists();
    // What makes the file one to read and never write: damage found in an
    // earlier session, objects another program made.
    QStringList readOnlyBecause;
    // Looked up before connecting, so a marked file is opened read-only from the start. Foreign
    // objects can be found only through a connection, which may then have to be made a second
    // time.
    if (const auto mark = exists ? damagemark::read(info.absoluteFilePath()) : std::nullopt)
        readOnlyBecause << damagemark::inWords(*mark);
    if (exists) {
        if (info.isDir())
            return fail(QStringLiteral("It is a folder, not a file."));
        if (!looksLikeDatabase(path, &why))
            return fail(why);
        if (!info.isWritable())
            return fail(QStringLiteral("The file is read-only."));
        // A writable file is not enough: SQLite creates its journal, -wal and -shm files in the
        // same folder.
        if (!QFileInfo(info.absolutePath()).isWritable())
            return fail(QStringLiteral("Its folder %1 is read-only.")
                            .arg(QDir::toNativeSeparators(info.absolutePath())));
    } else {
        if (!filemodes::makePrivateFolder(info.absolutePath()))
            return fail(QStringLiteral("Its folder %1 cannot be created.")
                            .arg(QDir::toNativeSeparators(info.absolutePath())));
        if (!QFileInfo(info.absolutePath()).isWritable())
            return fail(QStringLiteral("Its folder %1 is read-only.")
                            .arg(QDir::toNativeSeparators(info.absolutePath())));
    }

    // What a creation cut short left behind.
    leftbehind::removeStale(info.absoluteFilePath(), QStringLiteral(".new-"));
    // A new file is made whole under another name and then put in place.
    if (!exists && !createFile(info.absoluteFilePath(), &why))
        return fail(why);

    // Declared outside the block below, so that on each return from it db is gone before the
    // engine removes the connection from Qt.
    std::unique_ptr<SqliteEngine> engine;
    QString name;
    sqlite3 *handle = nullptr;
    // Opens the connection (read-only: SQLite itself refuses every write)
    // and hands it to the engine, which closes it whatever happens.
    auto connect = [&](bool readOnly) {
        engine.reset();
        name = QStringLiteral("wardlyn-%1").arg(++nextConnectionNumber);
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        handle = [&]() -> sqlite3 * {
            db.setDatabaseName(info.absoluteFilePath());
            db.setConnectOptions(
                readOnly ? QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000;QSQLITE_OPEN_READONLY")
                         : QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
            if (!db.isValid() || !db.open())
                return nullptr;
            return *static_cast<sqlite3 *const *>(db.driver()->handle().data());
        }();
        // Made even when opening failed, then with a null handle, so that the engine's destructor
        // takes the name out of Qt's list in that case too.
        engine = std::make_unique<SqliteEngine>(name, info.absoluteFilePath(), handle);
        QString refusal;
        if (!db.isValid())
            refusal = QStringLiteral("The SQLite driver of Qt is not installed.");
        else if (!db.isOpen())
            refusal = openFailure(resultCode(db.lastError()));
        else if (oneSqliteLibrary(&refusal) &&
                 (!handle || sqlite3_create_collation(handle, kFoldCollation, SQLITE_UTF8, nullptr,
                                                      foldCollation) != SQLITE_OK))
            refusal = QStringLiteral("The text comparison cannot be set up.");
        // When oneSqliteLibrary() returns false the last branch is skipped, so this test relies on
        // it having filled refusal itself.
        if (refusal.isEmpty())
            return true;
        *error = refusal;
        return false;
    };
    const bool openedReadOnly = !readOnlyBecause.isEmpty();
    if (!connect(openedReadOnly))
        return nullptr;
    {
        QSqlDatabase db = QSqlDatabase::database(name, false);

        // Read-only checks first: a file that fails them is never written to.
        QList<const Table *> convert;
        const FileState state = inspect(db, handle, &convert, &why);
        if (state == FileState::Refused)
            return fail(why);
        if (const QString other = tableNamedByOther(handle); !other.isEmpty())
            return fail(QStringLiteral("It is not a Wardlyn database: %1").arg(other));
        QSet<QString> converted;
        for (const Table *t : std::as_const(convert))
            converted.insert(QLatin1String(t->name));
        QStringList foreign;
        if (!foreignObjects(handle, converted, &foreign, &why))
            return fail(why);
        if (!foreign.isEmpty())
            readOnlyBecause << foreignWords(foreign);

        if (!readOnlyBecause.isEmpty()) {
            // Read as it is: nothing is made, converted or kept up to date.
            if (!readOnlyReason)
                return fail(readOnlyBecause.join(QLatin1Char(' ')));
            // A file without tables has nothing to read, and making the tables would be a write.
            if (state == FileState::Unfinished)
                return fail(QStringLiteral("It holds no tables, and it may not be written to: ") +
                            readOnlyBecause.join(QLatin1Char(' ')));
            *readOnlyReason = readOnlyBecause.join(QLatin1Char(' '));
            // Lets go of this block's hold on the connection, because connect(true) destroys the
            // engine and with it removes the connection by name.
            db = QSqlDatabase();
            if (!openedReadOnly && !connect(true))
                return nullptr;
            if (!engine->startChangeDetection())
                return fail(openFailure(SQLITE_ERROR));
            return engine;
        }

        // Set before BEGIN IMMEDIATE, since SQLite does not change these modes within a
        // transaction. WAL is recorded in the file; the other three belong to the connection and
        // are set at each writable open.
        if (!exec(db, QStringLiteral("PRAGMA journal_mode=WAL"), &why) ||
            !exec(db, QStringLiteral("PRAGMA synchronous=FULL"), &why) ||
            !exec(db, QStringLiteral("PRAGMA foreign_keys=ON"), &why) ||
            !exec(db, QString::fromLatin1(SqliteEngine::cacheSizePragma(SqliteEngine::kCacheKiB)),
                  &why))
            return fail(why);

        // A file whose text compares some other way is converted, after a
        // copy of it as it was is kept beside it; one conversion, one copy.
        leftbehind::settleConversionCopies(info.absoluteFilePath(), state == FileState::Ready);
        QString copy, copyPart;
        if (state == FileState::OtherCollation) {
            // The copy is written as copyPart and gets its final name only after COMMIT, so a
            // failed conversion can delete it without leaving a copy that looks finished.
            copy = leftbehind::conversionCopyName(info.absoluteFilePath());
            copyPart = leftbehind::conversionCopyPart(copy);
            if (!writeSqliteCopy(handle, copyPart, &why))
                return fail(QStringLiteral("Its text comparison must be converted, and a copy "
                                           "of it cannot be kept first: %1")
                                .arg(why));
        }
        const QStringList statements =
            state == FileState::Unfinished ? createStatements() : indexStatements();
        // IMMEDIATE takes the write lock at once: if another program holds it beyond the 5000 ms
        // busy timeout, the open fails here, before a change is made and with nothing to roll
        // back.
        if (!exec(db, QStringLiteral("BEGIN IMMEDIATE"), &why)) {
            if (!copyPart.isEmpty())
                QFile::remove(copyPart);
            return fail(why);
        }
        // The order matters: conversion drops indexes and triggers, the statements come next, and
        // keepRowCounts() then finds the converted tables' triggers missing and counts them anew.
        // One transaction holds it all, so a failure at a later step also undoes the conversion.
        if ((state == FileState::OtherCollation && !convertTables(db, convert, &why)) ||
            !execAll(db, statements, &why) || !keepRowCounts(db, &why) ||
            !exec(db, QStringLiteral("COMMIT"), &why)) {
            // ROLLBACK reports into its own string so that why keeps the first failure. It may
            // fail harmlessly, since SQLite ends the transaction itself after some errors.
            QString ignored;
            exec(db, QStringLiteral("ROLLBACK"), &ignored);
            // The file is as it was: the copy of it is not needed.
            if (!copyPart.isEmpty())
                QFile::remove(copyPart);
            return fail(why);
        }
        if (!copyPart.isEmpty()) {
            // The conversion is committed by now, so a failed rename does not fail the open: the
            // copy stays under its temporary name, and the notice gives that one.
            if (!QFile::rename(copyPart, copy))
                copy = copyPart;
            syncFolder(info.absolutePath());
            if (notice)
                *notice = QStringLiteral("The database file %1 has been converted to the "
                                         "program's way of comparing texts. A copy of it as it "
                                         "was is kept at %2. It holds the same patient data: "
                                         "keep it as safe as the database file, and delete it "
                                         "once the converted file has proved itself.")
                              .arg(QDir::toNativeSeparators(info.absoluteFilePath()),
                                   QDir::toNativeSeparators(copy));
        }
    }
    // Comes after the switch to WAL and the first transaction, when the -shm file that the engine
    // maps exists.
    if (!engine->startChangeDetection())
        return fail(openFailure(SQLITE_ERROR));
    return engine;
}

// Nothing is created, converted or kept up to date, and the tables are not inspected: a caller
// cannot take it for granted that a table or column exists, as it can after open().
std::unique_ptr<SqliteEngine> openForReading(const QString &path, QString *error)
{
    const QFileInfo info(path);
    QString why;
    if (!info.isFile()) {
        *error =
            QStringLiteral("There is no database file at %1.").arg(QDir::toNativeSeparators(path));
        return nullptr;
    }
    if (!looksLikeDatabase(path, &why)) {
        *error = why;
        return nullptr;
    }
    const QString name = QStringLiteral("wardlyn-%1").arg(++nextConnectionNumber);
    std::unique_ptr<SqliteEngine> engine;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(info.absoluteFilePath());
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=5000"));
        sqlite3 *handle = nullptr;
        if (db.isValid() && db.open())
            handle = *static_cast<sqlite3 *const *>(db.driver()->handle().data());
        // Made before the outcome is tested, as in open(), so that the early returns below close
        // and remove the connection through the engine.
        engine = std::make_unique<SqliteEngine>(name, info.absoluteFilePath(), handle);
        if (!db.isValid() || !db.isOpen()) {
            *error = openFailure(resultCode(db.lastError()));
            return nullptr;
        }
        // Asked before the first direct call on the handle: Qt's driver made it, and only the same
        // SQLite library may work on it.
        if (!oneSqliteLibrary(&why)) {
            *error = why;
            return nullptr;
        }
        // Reading needs the collation too: a query that sorts or compares by it fails on a
        // connection where it is not registered.
        if (sqlite3_create_collation(handle, kFoldCollation, SQLITE_UTF8, nullptr, foldCollation) !=
            SQLITE_OK) {
            *error = QStringLiteral("The text comparison cannot be set up.");
            return nullptr;
        }
    }
    if (!engine->startChangeDetection()) {
        *error = openFailure(SQLITE_ERROR);
        return nullptr;
    }
    return engine;
}

} // namespace wardlyn::data::sqlitefile
