// Standard tools on the hospital database: the sqlite3 shell with the
// program's collation loaded, and the program's own check and backup at a
// terminal without a display.
#include "data/database.h"
#include "data/recordset.h"

#include "../support/tempdatabase.h"

#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace wardlyn;
using namespace wardlyn::data;

namespace {

// What a finished child process left behind. An exit code of -1 means that it did not start or did
// not end normally; a Unix program's own codes run from 0 to 255, so the two cannot be confused.
struct Run
{
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs a program with no display in its environment.
Run run(const QString &program, const QStringList &arguments, const QByteArray &input = {})
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // QT_QPA_PLATFORM goes too: a platform set for the test run, such as offscreen, would hide a
    // program that tries to open a display.
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QLatin1String(name));
    p.setProcessEnvironment(env);
    p.start(program, arguments);
    if (!p.waitForStarted())
        return {};
    p.write(input);
    // The child now sees the end of its input. The sqlite3 shell reads its script from there and
    // would otherwise wait for more.
    p.closeWriteChannel();
    // Waits up to 60 seconds. QProcess collects both output streams meanwhile, so a child that
    // prints much is not held up by a full pipe.
    p.waitForFinished(60000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// A closed database file with a few contacts.
void makeFile(const QString &path)
{
    QString error;
    auto db = Database::open(path, &error);
    QVERIFY2(db, qPrintable(error));
    // The rows get rowids 1, 2 and 3 in this order, so Lotus is the "row 2" that the check names
    // for a damaged index entry. Ärztehaus is there to test case folding beyond ASCII.
    for (const char *name : {"Apollo", "Lotus", "Ärztehaus"})
        test::insertRow(*db, QStringLiteral("Contact"),
                        {{QStringLiteral("NAME"), QString::fromUtf8(name)},
                         {QStringLiteral("CATAGORY"), QStringLiteral("HOSPITALS")}});
}

// Empty when the variable is not set, so the tests ask for that before they run it.
QString program()
{
    return qEnvironmentVariable("WARDLYN_PROGRAM");
}

// The page of the file where a table or an index begins, and the page size.
struct Page
{
    qint64 offset = 0;
    // A size of 0 means that the page was not found. The offset cannot say so, because 0 is where
    // page 1 begins.
    int size = 0;
};
Page rootPage(const QString &path, const QString &name)
{
    QString error;
    auto db = Database::open(path, &error);
    if (!db)
        return {};
    QSqlQuery q(db->connection());
    if (!q.exec(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = '%1'").arg(name)) ||
        !q.next())
        return {};
    // The number is taken out now because the next exec() on the same query replaces its result.
    const qint64 page = q.value(0).toLongLong();
    if (!q.exec(QStringLiteral("PRAGMA page_size")) || !q.next())
        return {};
    const int size = q.value(0).toInt();
    // SQLite counts pages from 1. With pages of 4096 bytes, page 5 begins at 4 * 4096 = 16384.
    return {(page - 1) * size, size};
}

// Overwrites bytes of the page where a table or an index begins: its header
// (the page can no longer be read as what it is), or one name kept in it.
bool damagePage(const QString &path, const QString &name, const QByteArray &from = {},
                const QByteArray &to = {})
{
    // The page is looked up through a database connection before the file is opened raw, so the
    // bytes are changed only after SQLite's own work on the file is done.
    const Page page = rootPage(path, name);
    QFile f(path);
    if (page.size == 0 || !f.open(QIODevice::ReadWrite) || !f.seek(page.offset))
        return false;
    QByteArray bytes = f.read(page.size);
    if (from.isEmpty()) {
        // On a leaf page the list of cell positions starts at byte 8, two bytes for each entry.
        // Three rows take six bytes, and each position now reads 0x7f7f, or 32639. The page type
        // in byte 0 stays as it was.
        bytes.replace(8, 64, QByteArray(64, '\x7f'));
    } else {
        const qsizetype at = bytes.indexOf(from);
        // The name must occur exactly once in the page. With none or several the function gives up
        // and the caller's QVERIFY fails, so a test does not go on with other damage than it means
        // to make.
        if (at < 0 || bytes.indexOf(from, at + 1) >= 0)
            return false;
        // The new name must be as long as the old, as "Lotus" and "Lotuz" are. Another length
        // would shift the bytes behind it and make the count written differ from the page size.
        bytes.replace(at, from.size(), to);
    }
    // Reading moved the file position to the end of the page, so it has to be set back before
    // writing.
    return f.seek(page.offset) && f.write(bytes) == page.size;
}

// The sqlite3 shell, which the install script installs.
QString sqliteShell()
{
    return QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
}

} // namespace

// These tests start real programs on files in temporary folders of their own. WARDLYN_PROGRAM
// names the program and WARDLYN_FOLD_EXTENSION the collation extension. Some tests are skipped
// when a tool is not there; the later ones fail instead.
class ToolsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The same file is given to the shell twice, first without the collation and then with it. The
    // failure of the first run shows that the success of the second is due to the extension.
    void sqliteShellWorksWithTheExtension()
    {
        const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
        const QString extension = qEnvironmentVariable("WARDLYN_FOLD_EXTENSION");
        if (shell.isEmpty() || extension.isEmpty())
            QSKIP("the sqlite3 shell or the extension is not at hand");
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Hospital.mdb"));
        makeFile(path);

        // Without the collation the shell can do nearly nothing.
        const Run without = run(shell, {path}, "SELECT count(*) FROM Contact;\n");
        QVERIFY2(without.err.contains(QStringLiteral("no such collation sequence")),
                 qPrintable(without.out + without.err));

        // The script prints five lines: the count 3, the two names found in another case, the
        // count 1 for the new category, and "ok" from the integrity check. The INSERT prints
        // nothing. The .load must come first, since the statements after it need the collation.
        const QByteArray script =
            ".load " + QFile::encodeName(extension) +
            "\n"
            "SELECT count(*) FROM Contact;\n"
            "SELECT NAME FROM Contact WHERE NAME = 'apollo';\n"
            "SELECT NAME FROM Contact WHERE NAME = 'ÄRZTEHAUS';\n"
            "INSERT INTO Contact (NAME, CATAGORY) VALUES ('Sunrise', 'BLOOD BANKS');\n"
            "SELECT count(*) FROM Contact WHERE CATAGORY = 'blood banks';\n"
            "PRAGMA integrity_check;\n";
        // With -bail the shell stops at the first error, so a failed .load does not run on into
        // the statements.
        const Run with = run(shell, {QStringLiteral("-bail"), path}, script);
        QCOMPARE(with.err, QString());
        QCOMPARE(with.exitCode, 0);
        QCOMPARE(with.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts),
                 (QStringList{"3", "Apollo", "Ärztehaus", "1", "ok"}));

        // The program finds the row the shell added, by its own comparison.
        QString error;
        auto db = Database::open(path, &error);
        QVERIFY2(db, qPrintable(error));
        RecordSet contacts(*db, QStringLiteral("Contact"));
        contacts.refresh();
        QVERIFY(contacts.findFirst({{QStringLiteral("NAME"), QStringLiteral("sunrise")}}));
        // Three rows from makeFile() and the one the shell added.
        QCOMPARE(contacts.rowCount(), 4);
    }

    void checkGivesAPlainVerdict_data()
    {
        QTest::addColumn<QString>("file"); // sound, damaged, missing, other
        // Without settings the file is named by --database; with them, by
        // the settings file (%1 stands for the file's path).
        QTest::addColumn<QByteArray>("settings");
        // 0 means sound, 1 damaged, and 2 that the check could not be made, because the file is
        // missing, is no database of this program or the settings cannot be read.
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("verdict");
        // What a damaged file needs: a restore, or REINDEX where only index
        // entries disagree with their rows.
        QTest::addColumn<QString>("advice");
        const QString restore = QStringLiteral("Restore the file from the last backup copy");
        const QString reindex = QStringLiteral("Only the indexes are damaged");
        QTest::addRow("sound") << "sound" << QByteArray() << 0 << "is sound." << QString();
        QTest::addRow("damaged") << "damaged" << QByteArray() << 1 << "is damaged:" << restore;
        QTest::addRow("a table's page damaged")
            << "table damaged" << QByteArray() << 1 << "is damaged:" << restore;
        // Only the name in the index is changed, to "Lotuz". The entry for Lotus, which is row 2
        // of the table, can then no longer be found, while the table itself stays whole.
        QTest::addRow("an index entry damaged")
            << "index entry damaged" << QByteArray() << 1
            << "row 2 missing from index Contact_NAME_CATAGORY" << reindex;
        QTest::addRow("missing") << "missing" << QByteArray() << 2 << "There is no database file at"
                                 << QString();
        QTest::addRow("not a database")
            << "other" << QByteArray() << 2 << "It is not a Wardlyn database." << QString();
        QTest::addRow("named in the settings")
            << "sound" << QByteArray("[database]\npath=%1\n") << 0 << "is sound." << QString();
        // The database file is sound in this row, so the exit code 2 comes from the settings
        // alone.
        QTest::addRow("settings that are no INI file")
            << "sound" << QByteArray::fromHex("00ff10c3280a5b5d00") << 2 << "cannot be used"
            << QString();
    }

    void checkGivesAPlainVerdict()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, settings);
        QFETCH(int, exitCode);
        QFETCH(QString, verdict);
        QFETCH(QString, advice);
        if (program().isEmpty())
            QSKIP("the program is not at hand");
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Hospital.mdb"));
        QStringList arguments{QStringLiteral("--check"), QStringLiteral("--database"), path};
        if (!settings.isEmpty()) {
            const QString ini = dir.filePath(QStringLiteral("wardlyn.ini"));
            // The file object ends with this block, which closes the file and writes it out before
            // the program reads it.
            QFile f(ini);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(settings.replace("%1", path.toUtf8()));
            arguments = QStringList{QStringLiteral("--check"), QStringLiteral("--settings"), ini};
        }
        // The file has to exist before a page of it can be damaged. For "missing" nothing is made
        // at all, and "other" is written further down as plain text.
        if (file != QLatin1String("missing") && file != QLatin1String("other"))
            makeFile(path);
        // The page of the contacts' name index is overwritten.
        if (file == QLatin1String("damaged"))
            QVERIFY(damagePage(path, QStringLiteral("Contact_NAME_CATAGORY")));
        if (file == QLatin1String("table damaged"))
            QVERIFY(damagePage(path, QStringLiteral("Contact")));
        // One name in the index no longer matches its row.
        if (file == QLatin1String("index entry damaged"))
            QVERIFY(damagePage(path, QStringLiteral("Contact_NAME_CATAGORY"), "Lotus", "Lotuz"));
        if (file == QLatin1String("other")) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("a letter, not a database\n");
        }
        const Run r = run(program(), arguments);
        QCOMPARE(r.exitCode, exitCode);
        // Verdicts may come on either stream, so both are searched together.
        QVERIFY2((r.out + r.err).contains(verdict), qPrintable(r.out + r.err));
        // xcb is Qt's platform plugin for X11. Its name in the output would mean that the program
        // tried to start its windows although it only had to check a file.
        QVERIFY2(!(r.out + r.err).contains(QStringLiteral("xcb")), qPrintable(r.err));
        // Each text contains the empty one, so rows without advice pass here.
        QVERIFY2(r.out.contains(advice), qPrintable(r.out));
        // One advice or the other, never both.
        if (!advice.isEmpty())
            QCOMPARE(r.out.contains(QStringLiteral("REINDEX")),
                     advice.startsWith(QStringLiteral("Only the indexes")));
        // SQLite by default creates a file that it is asked to open and does not find; a check
        // must not leave an empty database behind.
        if (file == QLatin1String("missing"))
            QVERIFY(!QFile::exists(path));
    }

    void backupIsConsistentWhileTheProgramWrites()
    {
        if (program().isEmpty())
            QSKIP("the program is not at hand");
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Hospital.mdb"));
        const QString copy = dir.filePath(QStringLiteral("copy.mdb"));
        makeFile(path);
        QString error;
        auto db = Database::open(path, &error);
        QVERIFY2(db, qPrintable(error));
        // A write is under way, not yet committed, while the copy is made.
        QVERIFY(db->beginWrite(&error));
        QSqlQuery q(db->connection());
        QVERIFY(q.exec(QStringLiteral("INSERT INTO Contact (NAME) VALUES ('unfinished')")));
        const Run r =
            run(program(), {QStringLiteral("--backup"), copy, QStringLiteral("--database"), path});
        // The rollback waits until the program has ended, so the write stays open during the whole
        // backup. A backup that needed the writer to finish first could not succeed here.
        db->rollbackWrite();
        QCOMPARE(r.exitCode, 0);
        QVERIFY2(r.out.contains(QStringLiteral("has been copied to")), qPrintable(r.out + r.err));
        QStringList problems;
        QVERIFY2(Database::checkFile(copy, &problems, &error), qPrintable(error));
        QCOMPARE(problems, QStringList{});
        const QList<QStringList> rows = test::readTable(copy, QStringLiteral("Contact"));
        // These are the contacts of makeFile(); a fourth row would mean that the uncommitted
        // "unfinished" had reached the copy.
        QCOMPARE(rows.size(), 3);
        // The copy is a whole file of its own, with no journal beside it.
        QVERIFY(!QFile::exists(copy + QStringLiteral("-wal")));
        QVERIFY(!QFile::exists(copy + QStringLiteral(".part")));
    }

    void backupToAPlaceThatCannotHoldItSaysWhy_data()
    {
        // %1 stands for the temporary folder, %2 for the database file.
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("why");
        QTest::addRow("a folder that is missing") << "%1/monday/copy.mdb"
                                                  << "The folder %1/monday does not exist";
        QTest::addRow("folders that are missing") << "%1/backup/monday/copy.mdb"
                                                  << "The folder %1/backup/monday does not exist";
        QTest::addRow("a folder named as the copy")
            << "%1/"
            << "%1 is a folder; name the file the copy is to be, for example "
               "%1/Hospital.mdb.";
        // The database file stands where a folder should be, so the target becomes
        // Hospital.mdb/copy.mdb.
        QTest::addRow("a file named as the folder") << "%2/copy.mdb"
                                                    << "%2 is not a folder";
    }

    // Each target must be refused with exit code 1 and a reason on the error stream, with nothing
    // on standard output and no new file or folder left behind.
    void backupToAPlaceThatCannotHoldItSaysWhy()
    {
        QFETCH(QString, target);
        QFETCH(QString, why);
        QVERIFY2(!program().isEmpty(), "the program is not at hand");
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Hospital.mdb"));
        makeFile(path);
        // Listed after makeFile(), so the database file is in it. The names come sorted, which
        // lets the two lists be compared directly.
        const QStringList before =
            QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        // Target and message get the same real paths. replace() changes the string in place and
        // returns it, so the second call works on the result of the first.
        for (QString *text : {&target, &why})
            text->replace(QStringLiteral("%1"), dir.path()).replace(QStringLiteral("%2"), path);
        const Run r = run(program(),
                          {QStringLiteral("--backup"), target, QStringLiteral("--database"), path});
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(r.out, QString());
        QVERIFY2(r.err.contains(why), qPrintable(r.err));
        // The database file is not blamed, and nothing was made.
        QVERIFY2(!r.err.contains(QStringLiteral("database file")), qPrintable(r.err));
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    }

    void reindexMendsAFaultOfTheIndexesAlone_data()
    {
        // The program as built (the extension beside it) or as installed
        // (bin/ and lib/wardlyn/ under one folder).
        QTest::addColumn<bool>("installed");
        QTest::addColumn<QString>("fileName");
        QTest::addRow("as built") << false << "Hospital.mdb";
        QTest::addRow("as installed") << true << "Hospital.mdb";
        // The name has blanks, both kinds of quotes, a dollar sign and backticks. Unquoted, the
        // shell would put in the value of $HOME and run 1 as a command. The slash makes the first
        // part a folder of its own, which the test has to create.
        QTest::addRow("a file name the shell must quote")
            << false << "Ward's \"copy\" $HOME/Hospital `1`.mdb";
    }

    // The operator runs the command the check gives, then checks again.
    void reindexMendsAFaultOfTheIndexesAlone()
    {
        QFETCH(bool, installed);
        QFETCH(QString, fileName);
        QVERIFY2(!program().isEmpty(), "the program is not at hand");
        QVERIFY2(!sqliteShell().isEmpty(), "sqlite3 is missing (scripts/install-deps.sh)");
        QTemporaryDir dir;
        QString wardlyn = program();
        // The path has no .so at its end because the shell's .load adds the platform's suffix
        // itself. The installed copy below does get the suffix, as it is a real file.
        QString extension = QFileInfo(wardlyn).dir().filePath(QStringLiteral("wardlynfold"));
        if (installed) {
            wardlyn = dir.filePath(QStringLiteral("root/bin/wardlyn"));
            extension = dir.filePath(QStringLiteral("root/lib/wardlyn/wardlynfold"));
            // QFile::copy() does not make folders, so both have to exist before the files are
            // copied.
            QVERIFY(QDir().mkpath(QFileInfo(wardlyn).path()));
            QVERIFY(QDir().mkpath(QFileInfo(extension).path()));
            QVERIFY(QFile::copy(program(), wardlyn));
            QVERIFY(QFile::copy(qEnvironmentVariable("WARDLYN_FOLD_EXTENSION"),
                                extension + QStringLiteral(".so")));
        }
        const QString path = dir.filePath(fileName);
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        makeFile(path);
        QVERIFY(damagePage(path, QStringLiteral("Contact_NAME_CATAGORY"), "Lotus", "Lotuz"));

        const QStringList check{QStringLiteral("--check"), QStringLiteral("--database"), path};
        const Run damaged = run(wardlyn, check);
        QCOMPARE(damaged.exitCode, 1);
        QVERIFY2(damaged.out.contains(QStringLiteral("Only the indexes are damaged")),
                 qPrintable(damaged.out));
        // The command is taken from the last line of the output that is not empty, so the check
        // must print nothing after it.
        const QString command =
            damaged.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts).last().trimmed();
        QVERIFY2(command.startsWith(QStringLiteral("sqlite3 -cmd ")), qPrintable(damaged.out));
        // The command must name the extension that belongs to the program being run: the one
        // beside it as built, or the one in lib/wardlyn when installed.
        QVERIFY2(command.contains(QStringLiteral(".load ") + extension), qPrintable(command));

        // The line goes to a real shell as one string, so its quoting is tested just as it would
        // be when an operator pastes it into a terminal.
        const Run mend = run(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), command});
        QCOMPARE(mend.err, QString());
        QCOMPARE(mend.exitCode, 0);
        const Run mended = run(wardlyn, check);
        QCOMPARE(mended.exitCode, 0);
        QVERIFY2(mended.out.contains(QStringLiteral("is sound.")), qPrintable(mended.out));
        // REINDEX builds the indexes anew from the table's rows. The damage was in the index only,
        // so the three contacts are still there afterwards.
        QCOMPARE(test::readTable(path, QStringLiteral("Contact")).size(), 3);
    }
};

// The test itself runs without a display too, like the programs it starts.
QTEST_GUILESS_MAIN(ToolsTest)
#include "tst_tools.moc"
