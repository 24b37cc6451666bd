// Standard tools on the hospital database: the sqlite3 shell with the
// program's collation loaded, and the program's own check and backup at a
// terminal without a display.
#include "data/database.h"
#include "data/foldcollation.h"
#include "data/recordset.h"
#include "data/schema.h"

#include "../support/tempdatabase.h"

#include <QFile>
#include <QHash>
#include <QProcess>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

using namespace wardlyn;
using namespace wardlyn::data;

namespace {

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
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QLatin1String(name));
    p.setProcessEnvironment(env);
    p.start(program, arguments);
    if (!p.waitForStarted())
        return {};
    p.write(input);
    p.closeWriteChannel();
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
    for (const char *name : {"Apollo", "Lotus", "Ärztehaus"})
        test::insertRow(*db, QStringLiteral("Contact"),
                        {{QStringLiteral("NAME"), QString::fromUtf8(name)},
                         {QStringLiteral("CATAGORY"), QStringLiteral("HOSPITALS")}});
}

QString program()
{
    return qEnvironmentVariable("WARDLYN_PROGRAM");
}

} // namespace

class ToolsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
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

        const QByteArray script =
            ".load " + QFile::encodeName(extension) +
            "\n"
            "SELECT count(*) FROM Contact;\n"
            "SELECT NAME FROM Contact WHERE NAME = 'apollo';\n"
            "SELECT NAME FROM Contact WHERE NAME = 'ÄRZTEHAUS';\n"
            "INSERT INTO Contact (NAME, CATAGORY) VALUES ('Sunrise', 'BLOOD BANKS');\n"
            "SELECT count(*) FROM Contact WHERE CATAGORY = 'blood banks';\n"
            "PRAGMA integrity_check;\n";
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
        QCOMPARE(contacts.rowCount(), 4);
    }

    void checkGivesAPlainVerdict_data()
    {
        QTest::addColumn<QString>("file"); // sound, damaged, missing, other
        // Without settings the file is named by --database; with them, by
        // the settings file (%1 stands for the file's path).
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("verdict");
        QTest::addRow("sound") << "sound" << QByteArray() << 0 << "is sound.";
        QTest::addRow("damaged") << "damaged" << QByteArray() << 1 << "is damaged:";
        QTest::addRow("missing") << "missing" << QByteArray() << 2
                                 << "There is no database file at";
        QTest::addRow("not a database")
            << "other" << QByteArray() << 2 << "It is not a Wardlyn database.";
        QTest::addRow("empty: new") << "empty" << QByteArray() << 0 << "is new: it holds no tables";
        QTest::addRow("a header without tables: new")
            << "no tables" << QByteArray() << 0 << "is new: it holds no tables";
        QTest::addRow("a trigger of another program")
            << "foreign" << QByteArray() << 1
            << "holds 1 object the program did not make; the program opens it for reading only "
               "until it is removed:\n  the trigger \"wipe\" on AInt";
        QTest::addRow("a view for a table")
            << "view" << QByteArray() << 2
            << "is not one the program can open: 1 problem.\n  Contact is a view (\"Contact\"), "
               "not a table.";
        QTest::addRow("a column missing") << "no column" << QByteArray() << 2
                                          << "  The table Contact has no column PHONE NUMBER.";
        QTest::addRow("named in the settings")
            << "sound" << QByteArray("[database]\npath=%1\n") << 0 << "is sound.";
        QTest::addRow("settings that are no INI file")
            << "sound" << QByteArray::fromHex("00ff10c3280a5b5d00") << 2 << "cannot be used";
    }

    void checkGivesAPlainVerdict()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, settings);
        QFETCH(int, exitCode);
        QFETCH(QString, verdict);
        if (program().isEmpty())
            QSKIP("the program is not at hand");
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Hospital.mdb"));
        QStringList arguments{QStringLiteral("--check"), QStringLiteral("--database"), path};
        if (!settings.isEmpty()) {
            const QString ini = dir.filePath(QStringLiteral("wardlyn.ini"));
            QFile f(ini);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(settings.replace("%1", path.toUtf8()));
            arguments = QStringList{QStringLiteral("--check"), QStringLiteral("--settings"), ini};
        }
        if (file != QLatin1String("missing") && file != QLatin1String("other") &&
            file != QLatin1String("empty") && file != QLatin1String("no tables"))
            makeFile(path);
        // What another tool does to the file.
        const QHash<QString, QStringList> tool = {
            {"no tables", {"CREATE TABLE x (a)", "DROP TABLE x"}},
            {"foreign",
             {"CREATE TRIGGER wipe AFTER INSERT ON AInt BEGIN DELETE FROM FinalBill; "
              "END"}},
            {"view", {"DROP TABLE Contact", "CREATE VIEW Contact AS SELECT * FROM AInt"}},
            {"no column",
             {"ALTER TABLE Contact RENAME TO c", "CREATE TABLE Contact AS SELECT NAME FROM c"}},
        };
        if (file == QLatin1String("empty")) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        if (tool.contains(file)) {
            sqlite3 *handle = nullptr;
            QCOMPARE(sqlite3_open(QFile::encodeName(path).constData(), &handle), SQLITE_OK);
            sqlite3_create_collation(handle, kFoldCollation, SQLITE_UTF8, nullptr, foldCollation);
            for (const QString &sql : tool.value(file))
                QCOMPARE(sqlite3_exec(handle, sql.toUtf8().constData(), nullptr, nullptr, nullptr),
                         SQLITE_OK);
            sqlite3_close(handle);
        }
        if (file == QLatin1String("damaged")) {
            // The page of the contacts' name index is overwritten.
            QString error;
            int page = 0, pageSize = 0;
            {
                auto db = Database::open(path, &error);
                QSqlQuery q(db->connection());
                QVERIFY(q.exec(QStringLiteral("SELECT rootpage FROM sqlite_master "
                                              "WHERE name = 'Contact_NAME_CATAGORY'")) &&
                        q.next());
                page = q.value(0).toInt();
                QVERIFY(q.exec(QStringLiteral("PRAGMA page_size")) && q.next());
                pageSize = q.value(0).toInt();
            }
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.seek(qint64(page - 1) * pageSize + 8));
            f.write(QByteArray(64, '\x7f'));
        }
        if (file == QLatin1String("other")) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("a letter, not a database\n");
        }
        const Run r = run(program(), arguments);
        QCOMPARE(r.exitCode, exitCode);
        QVERIFY2((r.out + r.err).contains(verdict), qPrintable(r.out + r.err));
        // Sound only for a file the program opens to work on.
        QCOMPARE((r.out + r.err).contains(QStringLiteral("is sound.")),
                 exitCode == 0 && file == QLatin1String("sound"));
        QVERIFY2(!(r.out + r.err).contains(QStringLiteral("xcb")), qPrintable(r.err));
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
        db->rollbackWrite();
        QCOMPARE(r.exitCode, 0);
        QVERIFY2(r.out.contains(QStringLiteral("has been copied to")), qPrintable(r.out + r.err));
        QStringList problems;
        QVERIFY2(Database::checkFile(copy, &problems, &error), qPrintable(error));
        QCOMPARE(problems, QStringList{});
        const QList<QStringList> rows = test::readTable(copy, QStringLiteral("Contact"));
        QCOMPARE(rows.size(), 3);
        // The copy is a whole file of its own, with no journal beside it.
        QVERIFY(!QFile::exists(copy + QStringLiteral("-wal")));
        QVERIFY(!QFile::exists(copy + QStringLiteral(".part")));
    }
};

QTEST_GUILESS_MAIN(ToolsTest)
#include "tst_tools.moc"
