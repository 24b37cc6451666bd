/*
 * Keeps a small text file beside a database file that says when damage was first found and what it
 * was. Its first line is the ISO time and the rest is the description, and write and read both
 * depend on that layout. An existing file counts as a mark even when its text is unusable, so
 * read, write and clear go by existence.
 */
#include "data/damagemark.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

namespace wardlyn::data::damagemark {

namespace {

constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

} // namespace

QString markPath(const QString &databasePath)
{
    return QFileInfo(databasePath).absoluteFilePath() + QStringLiteral(".damaged");
}

std::optional<Mark> read(const QString &databasePath)
{
    QFile f(markPath(databasePath));
    if (!f.exists())
        return std::nullopt;
    Mark mark;
    // A mark that cannot be read is a mark all the same.
    if (f.open(QIODevice::ReadOnly)) {
        const QString text = QString::fromUtf8(f.read(qint64(64) * 1024));
        mark.found = text.section(QLatin1Char('\n'), 0, 0).trimmed();
        mark.what = text.section(QLatin1Char('\n'), 1).trimmed();
    }
    // An empty or unreadable mark is dated by its file's modification time, in the same ISO form
    // that inWords parses.
    if (mark.found.isEmpty())
        mark.found = QFileInfo(f).lastModified().toString(Qt::ISODate);
    return mark;
}

bool write(const QString &databasePath, const QString &what)
{
    const QString path = markPath(databasePath);
    if (QFile::exists(path))
        return true;
    // The text is finished under another name and then renamed, so path does not hold half a mark.
    // A leftover .part must go first, because NewOnly fails on an existing file.
    const QString temporary = path + QStringLiteral(".part");
    QFile::remove(temporary);
    QFile f(temporary);
    // Made the user's alone from the start, whatever the umask.
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly, kOwnerOnly))
        return false;
    const QByteArray text = (QDateTime::currentDateTime().toString(Qt::ISODate) +
                             QLatin1Char('\n') + what + QLatin1Char('\n'))
                                .toUtf8();
    const bool written = f.write(text) == text.size() && f.flush();
    f.close();
    if (!written || !f.setPermissions(kOwnerOnly) || !QFile::rename(temporary, path)) {
        QFile::remove(temporary);
        // QFile::rename does not overwrite, so it fails when another process has set the mark
        // meanwhile; the file is marked then, and that counts as success.
        return QFile::exists(path);
    }
    return true;
}

QString inWords(const Mark &mark)
{
    const QDateTime when = QDateTime::fromString(mark.found, Qt::ISODate);
    const QString found =
        when.isValid() ? QLocale::system().toString(when, QLocale::ShortFormat) : mark.found;
    return QStringLiteral(
               "It was found damaged on %1%2, so nothing can be saved. Restore it from the last "
               "backup copy (keep the damaged file), or have it "
               "checked with wardlyn --check: once the check finds it sound, the program writes "
               "to it again.")
        .arg(found, mark.what.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(mark.what));
}

bool clear(const QString &databasePath)
{
    const QString path = markPath(databasePath);
    return !QFile::exists(path) || QFile::remove(path);
}

} // namespace wardlyn::data::damagemark
