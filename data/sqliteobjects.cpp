/*
 * Tells the program's own database objects from those that something else put into the file, by
 * comparing the text SQLite keeps for them in sqlite_master. The reference comes from running the
 * create statements once in an in-memory database and listing the result with the query that also
 * reads the file, so both sides have the same form. What matches neither this nor the text of a
 * rebuilt table is put into words for the operator. A separate search finds views standing under
 * the name of one of the program's tables.
 */
#include "data/sqliteobjects.h"

#include "data/foldcollation.h"
#include "data/schema.h"
#include "data/sqlitefile.h"

#include <QHash>

#include <sqlite3.h>

namespace wardlyn::data::sqlitefile {

namespace {

// One row of sqlite_master. For a table or view, table repeats its own name; for an index or
// trigger it names the table it belongs to, which is how foreignObjects skips all that goes with a
// converted table.
struct Object
{
    QString type;
    QString name;
    QString table;
    QString sql;
};

// SQLite's text pointer lasts only until the statement moves on or is finalized, so the text is
// copied here. NULL becomes a null string.
QString columnText(sqlite3_stmt *s, int column)
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(s, column));
    return text ? QString::fromUtf8(text) : QString();
}

// Every object of the connection's main schema but SQLite's own.
bool listObjects(sqlite3 *handle, QList<Object> *objects, int *code)
{
    // LIKE takes a bare underscore as any character: without the escape, a name such as sqlitex1
    // would be left out too.
    sqlite3_stmt *s = nullptr;
    *code = sqlite3_prepare_v2(handle,
                               "SELECT type, name, tbl_name, sql FROM main.sqlite_master "
                               "WHERE name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY rowid",
                               -1, &s, nullptr);
    // SQLITE_ROW is set back to SQLITE_OK to keep the loop going, so it ends on SQLITE_DONE or an
    // error; a failed prepare skips it.
    while (*code == SQLITE_OK && (*code = sqlite3_step(s)) == SQLITE_ROW) {
        objects->append({columnText(s, 0), columnText(s, 1), columnText(s, 2), columnText(s, 3)});
        *code = SQLITE_OK;
    }
    sqlite3_finalize(s);
    if (*code == SQLITE_DONE)
        *code = SQLITE_OK;
    return *code == SQLITE_OK;
}

// The program's own objects as it makes them in a new file, by type and
// name, with the text SQLite keeps for each.
const QHash<QString, QString> &ownObjects()
{
    // Built on the first call and kept. If a step fails the map stays empty, and no object is then
    // recognized by this comparison.
    static const QHash<QString, QString> own = [] {
        QHash<QString, QString> made;
        sqlite3 *memory = nullptr;
        if (sqlite3_open_v2(":memory:", &memory, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                            nullptr) == SQLITE_OK &&
            sqlite3_create_collation(memory, kFoldCollation, SQLITE_UTF8, nullptr, foldCollation) ==
                SQLITE_OK) {
            bool ok = true;
            for (const QString &sql : createStatements())
                ok = ok && sqlite3_exec(memory, sql.toUtf8().constData(), nullptr, nullptr,
                                        nullptr) == SQLITE_OK;
            QList<Object> objects;
            int code = SQLITE_OK;
            if (ok && listObjects(memory, &objects, &code)) {
                for (const Object &o : objects)
                    made.insert(o.type + QLatin1Char(' ') + o.name, o.sql);
            }
        }
        sqlite3_close(memory);
        return made;
    }();
    return own;
}

// The text of one of the program's tables as the program rebuilds it with
// further columns of the file kept (the conversion of the text comparison):
// the program's columns with its collation, the others with their type.
QString rebuiltTableText(sqlite3 *handle, const Table &table)
{
    // A column the program knows gets TEXT and the collation whatever type the file gives it. A
    // further column declared Age INTEGER gives its quoted name and INTEGER, one without a type
    // its quoted name alone. The caller compares the result character by character, so spacing and
    // column order count.
    QStringList definitions;
    sqlite3_stmt *s = nullptr;
    const QByteArray sql = QStringLiteral("PRAGMA main.table_info(%1)")
                               .arg(quoted(QLatin1String(table.name)))
                               .toUtf8();
    if (sqlite3_prepare_v2(handle, sql.constData(), -1, &s, nullptr) == SQLITE_OK) {
        while (sqlite3_step(s) == SQLITE_ROW) {
            const QString column = columnText(s, 1);
            const QString type = columnText(s, 2);
            definitions << quoted(column) +
                               (table.position(column) >= 0
                                    ? QStringLiteral(" TEXT COLLATE ") +
                                          QLatin1String(kFoldCollation)
                                    : (type.isEmpty() ? QString() : QLatin1Char(' ') + type));
        }
    }
    sqlite3_finalize(s);
    return QStringLiteral("CREATE TABLE %1 (%2)")
        .arg(quoted(QLatin1String(table.name)), definitions.join(QStringLiteral(", ")));
}

QString inWords(const Object &o, bool ownName)
{
    QString words = QStringLiteral("the %1 \"%2\"").arg(o.type, o.name);
    if ((o.type == QLatin1String("trigger") || o.type == QLatin1String("index")) &&
        o.table != o.name)
        words += QStringLiteral(" on %1").arg(o.table);
    if (ownName)
        words += QStringLiteral(" (the program's name, changed by another program)");
    return words;
}

} // namespace

bool foreignObjects(sqlite3 *handle, const QSet<QString> &converted, QStringList *foreign,
                    QString *error)
{
    foreign->clear();
    QList<Object> objects;
    int code = SQLITE_OK;
    if (!listObjects(handle, &objects, &code)) {
        *error = openFailure(code);
        return false;
    }
    const QHash<QString, QString> &own = ownObjects();
    for (const Object &o : objects) {
        // A table about to be rebuilt goes with its indexes and triggers.
        if (converted.contains(o.table))
            continue;
        // Kept past the comparison: an entry found here with another text means a changed object
        // under the program's name, which inWords adds to its words.
        const auto mine = own.constFind(o.type + QLatin1Char(' ') + o.name);
        if (mine != own.cend() && *mine == o.sql)
            continue;
        if (o.type == QLatin1String("table")) {
            if (const Table *t = findTable(o.name); t && rebuiltTableText(handle, *t) == o.sql)
                continue;
        }
        *foreign << inWords(o, mine != own.cend());
    }
    return true;
}

QString foreignWords(const QStringList &foreign)
{
    // One arg call fills all the places, so a percent sign in an object's name is not taken for a
    // further place.
    const bool one = foreign.size() == 1;
    return QStringLiteral("It holds %1 the program did not make: %2. Such an object may change "
                          "or remove what is saved without a word, so nothing can be saved. "
                          "Have %3 removed (wardlyn --check lists %3), then start the program "
                          "again.")
        .arg(one ? QStringLiteral("an object") : QStringLiteral("%1 objects").arg(foreign.size()),
             foreign.join(QStringLiteral(", ")),
             one ? QStringLiteral("it") : QStringLiteral("them"));
}

QString tableNamedByOther(sqlite3 *handle)
{
    for (const Table &t : tables()) {
        sqlite3_stmt *s = nullptr;
        // SQLite's names are the same whatever their letter case.
        sqlite3_prepare_v2(handle,
                           "SELECT type, name FROM main.sqlite_master WHERE name = ? COLLATE "
                           "NOCASE AND type = 'view'",
                           -1, &s, nullptr);
        // SQLITE_STATIC makes no copy, so the name must stay valid until the statement is
        // finalized.
        sqlite3_bind_text(s, 1, t.name, -1, SQLITE_STATIC);
        QString words;
        if (sqlite3_step(s) == SQLITE_ROW)
            words = QStringLiteral("%1 is a %2 (\"%3\"), not a table.")
                        .arg(QLatin1String(t.name), columnText(s, 0), columnText(s, 1));
        sqlite3_finalize(s);
        if (!words.isEmpty())
            return words;
    }
    return {};
}

} // namespace wardlyn::data::sqlitefile
