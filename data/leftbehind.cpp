/*
 * Names the temporary files and conversion copies made beside a database file, and clears up those
 * whose process has ended. The process ID is part of a temporary name, so a later run can read it
 * back and ask processGone about it. removeStale deletes what it finds, while
 * settleConversionCopies can also finish a copy by giving it its final name.
 */
#include "data/leftbehind.h"

#include "data/sqlitefile.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>

#ifdef Q_OS_UNIX
#include <csignal>
#endif

namespace wardlyn::data::leftbehind {

namespace {

const QString kPart = QStringLiteral(".part-");
const QString kBeforeConversion = QStringLiteral(".before-conversion-");

// The files of the folder whose names the pattern matches and whose process
// (the pattern's first capture) is gone, as absolute paths.
QStringList stale(const QString &folder, const QRegularExpression &pattern)
{
    QStringList found;
    const qint64 self = QCoreApplication::applicationPid();
    for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::Hidden)) {
        const QRegularExpressionMatch m = pattern.match(name);
        if (!m.hasMatch())
            continue;
        // Digits too long for a qint64 fail to convert, and such a file is left alone.
        bool number = false;
        const qint64 pid = m.captured(1).toLongLong(&number);
        if (number && pid != self && processGone(pid))
            found << QDir(folder).absoluteFilePath(name);
    }
    return found;
}

// The journals SQLite may keep beside a database file.
const QString kJournals = QStringLiteral("(-journal|-wal|-shm)?");

} // namespace

bool processGone(qint64 pid)
{
#ifdef Q_OS_UNIX
    // kill() takes zero and negative numbers for process groups, not for one process.
    if (pid <= 0)
        return false;
    // Signal 0 delivers nothing and only tests. A process of another user fails with EPERM but
    // still runs, so ESRCH alone means gone.
    return ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
#else
    Q_UNUSED(pid);
    // With no way to ask, a process counts as running, so stale() finds nothing here and no file
    // is removed.
    return false;
#endif
}

QString temporaryName(const QString &path, const QString &infix)
{
    return path + infix + QString::number(QCoreApplication::applicationPid());
}

QStringList removeStale(const QString &path, const QString &infix)
{
    const QFileInfo info(path);
    // With the infix ".part-", "house.db.part-4711-wal" matches and yields 4711. Escaping keeps
    // the dots of the file name literal.
    const QRegularExpression pattern(
        QStringLiteral("^%1([0-9]+)%2$")
            .arg(QRegularExpression::escape(info.fileName() + infix), kJournals));
    QStringList removed;
    for (const QString &file : stale(info.absolutePath(), pattern)) {
        if (QFile::remove(file))
            removed << file;
    }
    return removed;
}

QString conversionCopyName(const QString &path)
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss"));
    QString name = path + kBeforeConversion + stamp;
    // The stamp counts whole seconds, so a second copy within one gets "-2" and the next "-3". A
    // part file of this process also takes the name.
    for (int n = 2; QFileInfo::exists(name) || QFileInfo::exists(conversionCopyPart(name)); ++n)
        name = path + kBeforeConversion + stamp + QStringLiteral("-%1").arg(n);
    return name;
}

QString conversionCopyPart(const QString &copy)
{
    return temporaryName(copy, kPart);
}

QStringList settleConversionCopies(const QString &path, bool converted)
{
    const QFileInfo info(path);
    // Digits and dashes cover both the stamp and a counter such as "-2"; the first capture is
    // still the process ID.
    const QRegularExpression pattern(
        QStringLiteral("^%1[0-9-]+%2([0-9]+)%3$")
            .arg(QRegularExpression::escape(info.fileName() + kBeforeConversion),
                 QRegularExpression::escape(kPart), kJournals));
    QStringList kept;
    const QStringList found = stale(info.absolutePath(), pattern);
    // A copy whose own journal is left was cut short while it was written:
    // its journal goes with it, and it is no copy to keep.
    for (const QString &file : found) {
        if (!file.endsWith(QLatin1String("-journal")) && !file.endsWith(QLatin1String("-wal")) &&
            !file.endsWith(QLatin1String("-shm")))
            continue;
        QFile::remove(file);
        // Cutting at the last dash turns "x.part-4711-wal" into "x.part-4711".
        const QString copy = file.left(file.lastIndexOf(QLatin1Char('-')));
        QFile::remove(copy);
    }
    for (const QString &file : found) {
        // The list was taken before the loop above removed some of its files.
        if (!QFileInfo::exists(file))
            continue;
        const QString own = file.left(file.lastIndexOf(kPart));
        // A copy is kept only after a finished conversion, and a file already under the final name
        // is not replaced.
        if (converted && !QFileInfo::exists(own) && QFile::rename(file, own))
            kept << own;
        else
            QFile::remove(file);
    }
    if (!found.isEmpty())
        sqlitefile::syncFolder(info.absolutePath());
    return kept;
}

} // namespace wardlyn::data::leftbehind
