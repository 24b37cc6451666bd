#include "data/sqlitefile.h"

#include "data/filesystem.h"
#include "data/foldcollation.h"
#include "data/schema.h"
#include "data/sqliteengine.h"
#include "data/sqliteobjects.h"

#include <QDir>
#include <QFileInfo>

#include <sqlite3.h>

namespace wardlyn::data::sqlitefile {

namespace {

// A read-only connection of SQLite's own to an existing file, with the
// program's collation; nullptr (and error) when the file cannot be opened.
sqlite3 *openReadOnly(const QString &path, QString *error)
{
    const QFileInfo info(path);
    if (!info.isFile()) {
        *error =
            QStringLiteral("There is no database file at %1.").arg(QDir::toNativeSeparators(path));
        return nullptr;
    }
    QString why = filesystem::networkRefusal(info.absoluteFilePath());
    if (!why.isEmpty()) {
        *error = QStringLiteral("The database file %1 cannot be opened. %2")
                     .arg(QDir::toNativeSeparators(path), why);
        return nullptr;
    }
    if (!looksLikeDatabase(path, &why)) {
        *error = QStringLiteral("The file %1 cannot be used. %2")
                     .arg(QDir::toNativeSeparators(path), why);
        return nullptr;
    }
    sqlite3 *handle = nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(info.absoluteFilePath()).constData(), &handle,
                             SQLITE_OPEN_READONLY, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_busy_timeout(handle, 5000);
        rc = sqlite3_create_collation(handle, kFoldCollation, SQLITE_UTF8, nullptr, foldCollation);
    }
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(handle, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        *error = QStringLiteral("The database file %1 cannot be opened. %2")
                     .arg(QDir::toNativeSeparators(path), openFailure(rc));
        sqlite3_close(handle);
        return nullptr;
    }
    return handle;
}

} // namespace

bool check(const QString &path, QStringList *problems, QString *error)
{
    FileCheck found;
    if (!inspectFile(path, &found, error))
        return false;
    *problems = found.structure + found.damage;
    return true;
}

namespace {

// Whether the file holds no tables (an empty file, or one whose making was
// cut short): the program makes them.
bool holdsNoTables(sqlite3 *handle)
{
    sqlite3_stmt *s = nullptr;
    sqlite3_prepare_v2(handle, "SELECT count(*) FROM sqlite_master", -1, &s, nullptr);
    const bool none = sqlite3_step(s) == SQLITE_ROW && sqlite3_column_int(s, 0) == 0;
    sqlite3_finalize(s);
    return none;
}

// The tables and columns the program needs, as its open checks them.
QStringList structureProblems(sqlite3 *handle)
{
    QStringList problems;
    const QString other = tableNamedByOther(handle);
    if (!other.isEmpty())
        problems << other;
    for (const Table &t : tables()) {
        sqlite3_stmt *s = nullptr;
        sqlite3_prepare_v2(handle, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?",
                           -1, &s, nullptr);
        sqlite3_bind_text(s, 1, t.name, -1, SQLITE_STATIC);
        const bool present = sqlite3_step(s) == SQLITE_ROW;
        sqlite3_finalize(s);
        if (!present) {
            if (!other.startsWith(QLatin1String(t.name) + QStringLiteral(" is a ")))
                problems << QStringLiteral("The table %1 is missing.").arg(QLatin1String(t.name));
            continue;
        }
        for (const Column &c : t.columns) {
            if (sqlite3_table_column_metadata(handle, "main", t.name, c.name, nullptr, nullptr,
                                              nullptr, nullptr, nullptr) != SQLITE_OK)
                problems << QStringLiteral("The table %1 has no column %2.")
                                .arg(QLatin1String(t.name), QLatin1String(c.name));
        }
    }
    return problems;
}

} // namespace

bool inspectFile(const QString &path, FileCheck *result, QString *error)
{
    sqlite3 *handle = openReadOnly(path, error);
    if (!handle)
        return false;
    *result = FileCheck();
    if (holdsNoTables(handle)) {
        result->isNew = true;
        sqlite3_close(handle);
        return true;
    }
    result->structure = structureProblems(handle);
    QStringList *problems = &result->damage;
    QString why;
    // Tables the program would convert are not counted against the file:
    // the conversion drops their indexes and triggers with them.
    QSet<QString> converted;
    for (const Table &t : tables()) {
        for (const Column &c : t.columns) {
            const char *collation = nullptr;
            if (sqlite3_table_column_metadata(handle, "main", t.name, c.name, nullptr, &collation,
                                              nullptr, nullptr, nullptr) == SQLITE_OK &&
                (!collation || qstricmp(collation, kFoldCollation) != 0))
                converted.insert(QLatin1String(t.name));
        }
    }
    if (!foreignObjects(handle, converted, &result->foreign, &why))
        *problems << why;
    // Then the engine's own check of every page, row and index.
    sqlite3_stmt *check = nullptr;
    int rc = sqlite3_prepare_v2(handle, "PRAGMA integrity_check", -1, &check, nullptr);
    while (rc == SQLITE_OK && (rc = sqlite3_step(check)) == SQLITE_ROW) {
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(check, 0));
        // One row may hold several problems, a line each, under a heading
        // naming the schema.
        const QStringList lines =
            QString::fromUtf8(text ? text : "").split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        for (const QString &line : lines) {
            if (line != QLatin1String("ok") && !line.startsWith(QLatin1String("*** in database")))
                *problems << line.trimmed();
        }
        rc = SQLITE_OK;
    }
    sqlite3_finalize(check);
    if (rc != SQLITE_DONE) {
        // The check itself could not read on: that too is damage, unless
        // another program holds the file.
        const int code = rc & 0xff;
        if (code == SQLITE_BUSY || code == SQLITE_LOCKED) {
            *error = QStringLiteral("The database file %1 cannot be checked. %2")
                         .arg(QDir::toNativeSeparators(path), openFailure(rc));
            sqlite3_close(handle);
            return false;
        }
        *problems << QStringLiteral("The check stopped where the file cannot be read (%1).")
                         .arg(QString::fromUtf8(sqlite3_errstr(rc)));
    }
    sqlite3_close(handle);
    return true;
}

bool backup(const QString &path, const QString &target, QString *error)
{
    sqlite3 *handle = openReadOnly(path, error);
    if (!handle)
        return false;
    const bool ok = copySqliteDatabase(handle, target, error);
    sqlite3_close(handle);
    return ok;
}

} // namespace wardlyn::data::sqlitefile
