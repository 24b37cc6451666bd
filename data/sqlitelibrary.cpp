#include "data/sqlitefile.h"

#include <QSqlDatabase>
#include <QSqlQuery>

#include <sqlite3.h>

#ifdef Q_OS_LINUX
#include <dlfcn.h>
#include <link.h>
#endif

#include <cstring>

namespace wardlyn::data::sqlitefile {

#ifdef Q_OS_LINUX
namespace {

// The file of the loaded object whose name holds `part`.
QByteArray loadedObject(const char *part)
{
    struct Search
    {
        const char *part;
        QByteArray found;
    } search{part, {}};
    dl_iterate_phdr(
        [](dl_phdr_info *info, size_t, void *data) {
            auto *s = static_cast<Search *>(data);
            if (info->dlpi_name && std::strstr(info->dlpi_name, s->part)) {
                s->found = info->dlpi_name;
                return 1;
            }
            return 0;
        },
        &search);
    return search.found;
}

} // namespace
#endif

namespace {

QString findTwoSqliteLibraries()
{
    QString why;
    // The same version is the least: Qt's driver is asked through Qt.
    {
        QSqlDatabase probe = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"),
                                                       QStringLiteral("wardlyn-library-probe"));
        probe.setDatabaseName(QStringLiteral(":memory:"));
        QString theirs;
        if (probe.open()) {
            QSqlQuery q(probe);
            if (q.exec(QStringLiteral("SELECT sqlite_source_id()")) && q.next())
                theirs = q.value(0).toString();
        }
        probe.close();
        probe = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("wardlyn-library-probe"));
        if (theirs != QLatin1String(sqlite3_sourceid())) {
            return QStringLiteral("Qt's SQLite driver uses another SQLite (%1) than the "
                                  "program (%2). Install the driver built for the system's "
                                  "SQLite library.")
                .arg(theirs.isEmpty() ? QStringLiteral("unknown") : theirs.left(19),
                     QLatin1String(sqlite3_sourceid()).left(19));
        }
    }
#ifdef Q_OS_LINUX
    // And the same library: the driver, loaded as a plugin, resolves SQLite's
    // functions to the very ones the program calls (a copy built into the
    // driver would hide its own).
    const QByteArray driver = loadedObject("libqsqlite");
    if (driver.isEmpty())
        return why; // built into Qt itself, so linked like the program
    void *plugin = dlopen(driver.constData(), RTLD_LAZY | RTLD_NOLOAD);
    void *theirs = plugin ? dlsym(plugin, "sqlite3_open_v2") : nullptr;
    if (plugin)
        dlclose(plugin);
    if (theirs != reinterpret_cast<void *>(&sqlite3_open_v2))
        why = QStringLiteral("Qt's SQLite driver (%1) carries an SQLite library of its own, "
                             "beside the system's one the program uses. Install the driver "
                             "built for the system's SQLite library.")
                  .arg(QString::fromLocal8Bit(driver));
#endif
    return why;
}

} // namespace

bool oneSqliteLibrary(QString *why)
{
    // The libraries a process has loaded do not change while it runs.
    static const QString found = findTwoSqliteLibraries();
    *why = found;
    return found.isEmpty();
}

} // namespace wardlyn::data::sqlitefile
