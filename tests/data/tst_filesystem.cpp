// A database file on a network file system is refused: SQLite's
// write-ahead log needs every program that opens the file on one computer.
#include "data/database.h"
#include "data/filesystem.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace wardlyn;
using namespace wardlyn::data;

namespace {

// Stands in another file system for the program, as long as it lives.
struct StandInFileSystem
{
    // The value is hexadecimal digits without a prefix, such as 6969 for 0x6969. It goes into the
    // environment, so it holds for the whole process and not for one path.
    explicit StandInFileSystem(const char *magic)
    {
        qputenv("WARDLYN_TEST_FILESYSTEM_MAGIC", magic);
    }
    ~StandInFileSystem() { qunsetenv("WARDLYN_TEST_FILESYSTEM_MAGIC"); }
    // A copy's destructor would remove the variable while the first object still counts on it.
    StandInFileSystem(const StandInFileSystem &) = delete;
    StandInFileSystem &operator=(const StandInFileSystem &) = delete;
};

} // namespace

// Goes from the pure checks, on a file system number and on the form of a path, to Database::open
// and at last to the built program run as a child. No network mount is needed, because an
// environment variable supplies the number a mount would give.
class FileSystemTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void networkFileSystemsAreTold_data()
    {
        QTest::addColumn<qint64>("magic");
        QTest::addColumn<QString>("name"); // empty: a local file system
        QTest::addRow("NFS") << qint64(0x6969) << "NFS";
        QTest::addRow("SMB") << qint64(0x517B) << "SMB/CIFS";
        QTest::addRow("CIFS") << qint64(0xFF534D42) << "SMB/CIFS";
        QTest::addRow("SMB2") << qint64(0xFE534D42) << "SMB/CIFS";
        // One number serves all FUSE file systems, so a local one is told as FUSE as well.
        QTest::addRow("FUSE (sshfs, GlusterFS)") << qint64(0x65735546) << "FUSE";
        QTest::addRow("9P") << qint64(0x01021997) << "9P";
        QTest::addRow("AFS") << qint64(0x6B414653) << "AFS";
        QTest::addRow("Ceph") << qint64(0x00C36400) << "Ceph";
        // As a signed 32-bit field the number is -11317950, which widens to 0xFFFFFFFFFF534D42. It
        // must still match 0xFF534D42, so the upper 32 bits may not count.
        QTest::addRow("CIFS as a negative f_type") << qint64(qint32(0xFF534D42)) << "SMB/CIFS";
        QTest::addRow("ext4") << qint64(0xEF53) << "";
        QTest::addRow("XFS") << qint64(0x58465342) << "";
        QTest::addRow("Btrfs") << qint64(0x9123683E) << "";
        // Differs from 9P only in the last digit, 4 against 7, so a match on the leading digits
        // would be wrong.
        QTest::addRow("tmpfs") << qint64(0x01021994) << "";
        QTest::addRow("overlay") << qint64(0x794C7630) << "";
        QTest::addRow("ZFS") << qint64(0x2FC12FC1) << "";
        QTest::addRow("zero") << qint64(0) << "";
    }
    void networkFileSystemsAreTold()
    {
        QFETCH(qint64, magic);
        QFETCH(QString, name);
        QCOMPARE(filesystem::networkFileSystem(magic), name);
    }

    void uncPathsAreTold_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("unc");
        QTest::addRow("share") << "\\\\ward-server\\data\\Hospital.mdb" << true;
        QTest::addRow("share with slashes") << "//ward-server/data/Hospital.mdb" << true;
        QTest::addRow("drive") << "D:\\Wardlyn\\Hospital.mdb" << false;
        QTest::addRow("local") << "/home/desk/Hospital.mdb" << false;
        // Starts with two slashes as a share does, but the third leaves no server name after them.
        QTest::addRow("three slashes") << "///Hospital.mdb" << false;
    }
    void uncPathsAreTold()
    {
        QFETCH(QString, path);
        QFETCH(bool, unc);
        QCOMPARE(filesystem::isUncPath(path), unc);
    }

    void theFolderOfANewFileIsAskedAbout()
    {
        QTemporaryDir dir;
        // Neither the file nor its folder exists: the nearest folder above
        // that does is asked about.
        const auto here = filesystem::magicOf(dir.path());
        const auto below = filesystem::magicOf(dir.filePath(QStringLiteral("a/b/Hospital.mdb")));
        QVERIFY(here.has_value());
        QCOMPARE(below, here);
        // An empty refusal means the file may be opened, so the temporary folder has to be on a
        // local file system.
        QVERIFY(filesystem::networkRefusal(dir.filePath(QStringLiteral("Hospital.mdb"))).isEmpty());
    }

    void aFileOnANetworkFileSystemIsRefused_data()
    {
        QTest::addColumn<bool>("exists");
        QTest::addRow("a new file") << false;
        QTest::addRow("an existing file") << true;
    }
    void aFileOnANetworkFileSystemIsRefused()
    {
        QFETCH(bool, exists);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("ward/Hospital.mdb"));
        QString error;
        if (exists)
            QVERIFY2(Database::open(path, &error), qPrintable(error));
        // Lists the top folder only: nothing for a new file, ward for an existing one. A refused
        // open that had already made the ward folder would show here.
        const QStringList before =
            QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        const StandInFileSystem nfs("6969");
        QVERIFY(!Database::open(path, &error));
        QVERIFY2(error.contains(QStringLiteral("network file system (NFS)")), qPrintable(error));
        QVERIFY2(error.contains(QStringLiteral("--server")), qPrintable(error));
        // Nothing is made: no file, no folder.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
        QCOMPARE(QFile::exists(path), exists);
    }

    void theProgramRefusesToCheckSuchAFile()
    {
        const QString program = qEnvironmentVariable("WARDLYN_PROGRAM");
        QVERIFY2(!program.isEmpty(), "WARDLYN_PROGRAM names the built program");
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Hospital.mdb"));
        QString error;
        QVERIFY2(Database::open(path, &error), qPrintable(error));
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("WARDLYN_TEST_FILESYSTEM_MAGIC"), QStringLiteral("FF534D42"));
        p.setProcessEnvironment(env);
        p.start(program, {QStringLiteral("--check"), QStringLiteral("--database"), path});
        QVERIFY(p.waitForFinished(60000));
        const QString err = QString::fromUtf8(p.readAllStandardError());
        QCOMPARE(p.exitCode(), 2);
        QVERIFY2(err.contains(QStringLiteral("network file system (SMB/CIFS)")), qPrintable(err));
    }
};

QTEST_GUILESS_MAIN(FileSystemTest)
#include "tst_filesystem.moc"
