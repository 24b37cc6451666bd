/*
 * Tells whether a database path lies on a network file system and words the refusal.
 * networkRefusal goes by the form of the path on Windows, then takes the number magicOf finds and
 * looks up its name with networkFileSystem. An empty text means that nothing speaks against the
 * path.
 */
#include "data/filesystem.h"

#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_LINUX
#include <sys/vfs.h>
#endif

namespace wardlyn::data::filesystem {

// Only the low 32 bits count: 0xFF534D42 held in a signed 32-bit field widens to a negative
// qint64, and the cast gives back the listed value.
QString networkFileSystem(qint64 magic)
{
    // The magics of linux/magic.h and of the file systems' own sources.
    switch (quint32(magic)) {
    case 0x6969:
        return QStringLiteral("NFS");
    case 0x517B:
    case 0xFF534D42:
    case 0xFE534D42:
        return QStringLiteral("SMB/CIFS");
    case 0x65735546:
        return QStringLiteral("FUSE");
    case 0x01021997:
        return QStringLiteral("9P");
    case 0x73757245:
        return QStringLiteral("Coda");
    case 0x5346414F:
    case 0x6B414653:
        return QStringLiteral("AFS");
    case 0x00C36400:
        return QStringLiteral("Ceph");
    case 0x564C:
        return QStringLiteral("NCP");
    case 0x0BD00BD0:
        return QStringLiteral("Lustre");
    case 0x01161970:
        return QStringLiteral("GFS2");
    case 0x7461636F:
        return QStringLiteral("OCFS2");
    default:
        return {};
    }
}

bool isUncPath(const QString &path)
{
    // Qt writes absolute paths with forward slashes, so "//server/x" must pass the same test as
    // the backslash form.
    QString native = path;
    native.replace(QLatin1Char('/'), QLatin1Char('\\'));
    return native.startsWith(QLatin1String("\\\\")) && native.size() > 2 &&
           native.at(2) != QLatin1Char('\\');
}

std::optional<qint64> magicOf(const QString &path)
{
    const QByteArray standIn = qgetenv("WARDLYN_TEST_FILESYSTEM_MAGIC");
    if (!standIn.isEmpty()) {
        bool ok = false;
        const qint64 magic = standIn.toLongLong(&ok, 16);
        // A value that is not hexadecimal is passed over, and the file system itself is asked.
        if (ok)
            return magic;
    }
#ifdef Q_OS_LINUX
    QFileInfo at(QFileInfo(path).absoluteFilePath());
    // statfs fails on a missing path, so climb first: with only /mnt there, /mnt/a/new.db is
    // judged by /mnt.
    while (!at.exists() && !at.isRoot() && at.absolutePath() != at.absoluteFilePath())
        at.setFile(at.absolutePath());
    struct statfs s = {};
    if (::statfs(QFile::encodeName(at.absoluteFilePath()).constData(), &s) == 0)
        return qint64(s.f_type);
#else
    Q_UNUSED(path);
#endif
    return std::nullopt;
}

QString networkRefusal(const QString &path)
{
    QString kind;
#ifdef Q_OS_WIN
    if (isUncPath(QFileInfo(path).absoluteFilePath()))
        kind = QStringLiteral("a network share");
#endif
    if (kind.isEmpty()) {
        // No number, or one without a name, leaves kind empty, so a file system that cannot be
        // told is let through.
        if (const auto magic = magicOf(path)) {
            const QString name = networkFileSystem(*magic);
            if (!name.isEmpty())
                kind = QStringLiteral("a network file system (%1)").arg(name);
        }
    }
    if (kind.isEmpty())
        return {};
    return QStringLiteral(
               "It lies on %1. The database file keeps a write-ahead log that works only when "
               "every program using the file runs on the same computer, and locks over a "
               "network can let two desks damage the file. Keep the file on a local disk of the "
               "one computer that uses it, or let several desks share a database server "
               "(wardlyn --server CONNINFO).")
        .arg(kind);
}

} // namespace wardlyn::data::filesystem
