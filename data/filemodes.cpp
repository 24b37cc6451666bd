/*
 * Creates folders and files that only their owner can use, and limits the mode of copies. On Unix
 * the mode is set again after creation, so the result does not hang on the umask; on other systems
 * no mode is set and permissions() has none to report.
 */
#include "data/filemodes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace wardlyn::data::filemodes {

namespace {

#ifdef Q_OS_UNIX
constexpr mode_t kPrivateFolder = 0700;
constexpr mode_t kPrivateFile = 0600;
#endif

} // namespace

bool makePrivateFolder(const QString &path)
{
    // Cleaning drops a trailing slash; with one left on, absolutePath() below would give this
    // folder again, not its parent.
    const QString folder = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    if (QFileInfo(folder).isDir())
        return true;
#ifdef Q_OS_UNIX
    const QFileInfo info(folder);
    // exists() follows links, so a link that leads nowhere is caught by isSymLink().
    if (info.exists() || info.isSymLink())
        return false;
    if (!makePrivateFolder(info.absolutePath()))
        return false;
    const QByteArray name = QFile::encodeName(folder);
    if (::mkdir(name.constData(), kPrivateFolder) != 0)
        return QFileInfo(folder).isDir(); // made by another program meanwhile
    // The umask may have taken bits away, never added any: the mode is set
    // as it is meant to be.
    return ::chmod(name.constData(), kPrivateFolder) == 0;
#else
    return QDir().mkpath(folder);
#endif
}

bool createPrivateFile(const QString &path)
{
#ifdef Q_OS_UNIX
    const QByteArray name = QFile::encodeName(path);
    // O_EXCL makes the test for an existing file and the creation one step, so no existing file is
    // opened.
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kPrivateFile);
    if (fd < 0)
        return false;
    const bool ok = ::fchmod(fd, kPrivateFile) == 0;
    ::close(fd);
    // A file left behind would make the next attempt fail on O_EXCL.
    if (!ok)
        QFile::remove(path);
    return ok;
#else
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::NewOnly);
#endif
}

bool restrictCopy(const QString &copy, const QString &original)
{
#ifdef Q_OS_UNIX
    const int from = permissions(original);
    // An original of 0640 gives 0600 and one of 0440 gives 0400; a mode that cannot be read counts
    // as 0600.
    const mode_t mode = kPrivateFile & (from < 0 ? kPrivateFile : mode_t(from));
    return ::chmod(QFile::encodeName(copy).constData(), mode) == 0;
#else
    Q_UNUSED(copy);
    Q_UNUSED(original);
    return true;
#endif
}

int permissions(const QString &path)
{
#ifdef Q_OS_UNIX
    struct stat s
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &s) != 0)
        return -1;
    // Drops the file type bits: 0100644 becomes 0644.
    return int(s.st_mode & 07777);
#else
    Q_UNUSED(path);
    return -1;
#endif
}

} // namespace wardlyn::data::filemodes
