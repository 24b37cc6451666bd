// The hospital's database on a PostgreSQL server: the tables a new
// database gets, the connection strings and servers refused, the fold
// comparison finding what the file finds, and a connection lost mid-work.
// Runs on the private cluster scripts/test.sh starts; without it, it fails.
#include "data/database.h"
#include "data/failure.h"
#include "data/recordset.h"
#include "data/schema.h"
#include "data/statement.h"

#include "../support/tempdatabase.h"
#include "../support/testserver.h"

#include <QTest>

using namespace wardlyn;
using namespace wardlyn::data;
using Mode = test::TempDatabase::Mode;

namespace {

// The names a desk finds by a name typed, whatever its letter case.
const QStringList kNames = {
    QStringLiteral("Smith"),    QStringLiteral("SMITH"),    QStringLiteral("smith "),
    QStringLiteral("Müller"),   QStringLiteral("MÜLLER"),   QStringLiteral("Mueller"),
    QStringLiteral("Ångström"), QStringLiteral("ÅNGSTRÖM"), QStringLiteral("Δημήτρης"),
    QStringLiteral("ΔΗΜΉΤΡΗΣ"), QStringLiteral("Иванов"),   QStringLiteral("ИВАНОВ"),
    QStringLiteral("straße"),   QStringLiteral("STRASSE"),  QStringLiteral("İpek"),
    QStringLiteral("ipek"),     QStringLiteral("José"),     QStringLiteral("Jose"),
};

// The names a find over AInt's Name meets, in stored order.
QStringList found(Database &db, const QString &name)
{
    RecordSet patients(db, QStringLiteral("AInt"));
    patients.refresh();
    const Conditions criterion{{QStringLiteral("Name"), name}};
    QStringList names;
    for (bool hit = patients.findFirst(criterion); hit; hit = patients.findNext(criterion))
        names << patients.text(QStringLiteral("Name"));
    return names;
}

void fillNames(test::TempDatabase &t)
{
    for (const QString &name : kNames)
        t.insert(QStringLiteral("AInt"),
                 {{QStringLiteral("Name"), name}, {QStringLiteral("EntryType"), "Admit"}});
}

} // namespace

class ServerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Fails here, not later, when the run has no cluster.
        QVERIFY(!test::serverColumn(test::testServer(), QStringLiteral("SELECT 1")).isEmpty());
    }

    // Same tables, same columns in the same places, the key at the end;
    // the starting price list; nothing missing for --check.
    void anEmptyDatabaseGetsTheTables()
    {
        test::TempDatabase t(Mode::Server);
        for (const Table &table : tables()) {
            const QStringList columns = test::serverColumn(
                t.server(), QStringLiteral("SELECT column_name FROM information_schema.columns "
                                           "WHERE table_name = '%1' ORDER BY ordinal_position")
                                .arg(QLatin1String(table.name)));
            QCOMPARE(columns, table.columnNames() << QStringLiteral("rowid"));
        }
        QStringList prices;
        for (const PriceEntry &p : startingPriceList())
            prices << QLatin1String(p.treatment);
        QCOMPARE(t.column(QStringLiteral("SELECT Treatment FROM TestDescription ORDER BY rowid")),
                 prices);
        QStringList problems;
        QString error;
        QVERIFY2(t.db().checkServer(&problems, &error), qPrintable(error));
        QCOMPARE(problems, QStringList());

        // A second start finds the tables and leaves them as they are.
        t.insert(QStringLiteral("Contact"), {{QStringLiteral("NAME"), QStringLiteral("Desk")}});
        t.reopen();
        QCOMPARE(t.column(QStringLiteral("SELECT NAME FROM Contact")), QStringList{"Desk"});

        // What --check tells when a part is gone.
        test::serverColumn(t.server(), QStringLiteral("DROP INDEX \"AInt_PatientID\""));
        QVERIFY(t.db().checkServer(&problems, &error));
        QCOMPARE(problems, QStringList{"The index AInt_PatientID is missing."});
    }

    void aDatabaseWithSomeOfTheTablesIsLeftAlone()
    {
        const QString server = test::makeServerDatabase();
        test::serverColumn(server, QStringLiteral("CREATE TABLE \"AInt\" (x text)"));
        QString error;
        QVERIFY(!Database::openServer(server, &error));
        QVERIFY2(error.contains(QLatin1String("only some of the hospital's tables")),
                 qPrintable(error));
        QCOMPARE(test::serverColumn(server, QStringLiteral("SELECT count(*) FROM pg_tables WHERE "
                                                           "schemaname = 'public'")),
                 QStringList{"1"});
        test::dropServerDatabase(server);
    }

    void connectionsRefusedInPlainWords_data()
    {
        QTest::addColumn<QString>("conninfo");
        QTest::addColumn<QString>("words");
        const QString cluster = test::testServer();
        QTest::addRow("a password in the string")
            << cluster + QStringLiteral(" password=secret") << "holds a password";
        QTest::addRow("a password in an address") << "postgresql://desk:secret@localhost/wardlyn"
                                                  << "holds a password";
        QTest::addRow("not a connection string") << "host"
                                                 << "cannot be read";
        QTest::addRow("no server there")
            << "host=/nonexistent/socket port=5432 dbname=wardlyn"
            << "The database server host=/nonexistent/socket port=5432 dbname=wardlyn cannot be "
               "reached";
        QTest::addRow("a role the server does not know")
            << cluster + QStringLiteral(" user=nosuchdesk") << "does not let this desk in";
    }
    void connectionsRefusedInPlainWords()
    {
        QFETCH(QString, conninfo);
        QFETCH(QString, words);
        QString error;
        QVERIFY(!Database::openServer(conninfo, &error));
        QVERIFY2(error.contains(words), qPrintable(error));
        // The password is never repeated back.
        QVERIFY2(!error.contains(QLatin1String("secret")), qPrintable(error));
    }

    // The same names found, file or server, for every script.
    void aNameFindsTheSameRowsInBothModes_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("expected");
        QTest::addRow("Latin") << "smith" << QStringList{"Smith", "SMITH"};
        QTest::addRow("a blank counts") << "SMITH " << QStringList{"smith "};
        QTest::addRow("umlaut") << "müller" << QStringList{"Müller", "MÜLLER"};
        QTest::addRow("umlaut is no e") << "MUELLER" << QStringList{"Mueller"};
        QTest::addRow("ring") << "ångström" << QStringList{"Ångström", "ÅNGSTRÖM"};
        QTest::addRow("Greek, final sigma") << "δημήτρης" << QStringList{"Δημήτρης", "ΔΗΜΉΤΡΗΣ"};
        QTest::addRow("Cyrillic") << "иванов" << QStringList{"Иванов", "ИВАНОВ"};
        QTest::addRow("sharp s is no ss") << "Strasse" << QStringList{"STRASSE"};
        QTest::addRow("dotted capital I") << "İPEK" << QStringList{"İpek"};
        QTest::addRow("accent counts") << "JOSE" << QStringList{"Jose"};
        QTest::addRow("nobody") << "Smyth" << QStringList{};
    }
    void aNameFindsTheSameRowsInBothModes()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, expected);
        test::TempDatabase file(Mode::File);
        test::TempDatabase server(Mode::Server);
        fillNames(file);
        fillNames(server);
        QCOMPARE(found(file.db(), typed), expected);
        QCOMPARE(found(server.db(), typed), expected);
    }

    // An edit is written only while the row holds exactly what was read:
    // a change of letter case alone by another desk is a change.
    void anEditMeetsAnotherDesksChangeOfCase_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addRow("file") << int(Mode::File);
        QTest::addRow("server") << int(Mode::Server);
    }
    void anEditMeetsAnotherDesksChangeOfCase()
    {
        QFETCH(int, mode);
        test::TempDatabase t{Mode(mode)};
        t.insert(QStringLiteral("Contact"),
                 {{QStringLiteral("NAME"), QStringLiteral("smith")},
                  {QStringLiteral("ADDRESS"), QStringLiteral("Ward 1")}});
        QString error;
        auto other = t.another(&error);
        QVERIFY2(other, qPrintable(error));
        RecordSet here(t.db(), QStringLiteral("Contact"));
        QVERIFY(here.refresh());
        QVERIFY(here.edit());
        here.setValue(QStringLiteral("NAME"), QStringLiteral("Smithers"));

        RecordSet there(*other, QStringLiteral("Contact"));
        QVERIFY(there.refresh());
        QVERIFY(there.edit());
        there.setValue(QStringLiteral("NAME"), QStringLiteral("Smith"));
        QVERIFY(there.update());

        QVERIFY(!here.update());
        QVERIFY2(here.lastError().contains(QLatin1String("Smith")), qPrintable(here.lastError()));
        QCOMPARE(t.column(QStringLiteral("SELECT NAME FROM Contact")), QStringList{"Smith"});
    }

    // A long read in stored order steps through every row once, in order,
    // while another desk writes (on the server it is read in chunks).
    void aLongReadMeetsEveryRowOnce_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("descending");
        QTest::addRow("file") << int(Mode::File) << false;
        QTest::addRow("server") << int(Mode::Server) << false;
        QTest::addRow("server, downwards") << int(Mode::Server) << true;
        QTest::addRow("server, no key read") << int(Mode::Server) << false;
    }
    void aLongReadMeetsEveryRowOnce()
    {
        QFETCH(int, mode);
        QFETCH(bool, descending);
        const bool keyRead = QString::fromLatin1(QTest::currentDataTag()) != "server, no key read";
        test::TempDatabase t{Mode(mode)};
        constexpr int kRows = 700;
        Statement add(QStringLiteral("INSERT INTO \"Contact\" (\"NAME\") VALUES (?)"));
        add.on(t.db());
        QString error;
        QVERIFY(t.db().beginWrite(&error));
        for (int i = 1; i <= kRows; ++i) {
            add.bindText(0, QString::number(i));
            QVERIFY(add.exec());
            add.finish();
        }
        QVERIFY(t.db().commitWrite(&error));
        auto other = t.another(&error);
        QVERIFY2(other, qPrintable(error));

        Statement walk(QStringLiteral("SELECT %1\"NAME\" FROM \"Contact\" WHERE rowid <= ? "
                                      "ORDER BY rowid%2")
                           .arg(keyRead ? QStringLiteral("rowid, ") : QString(),
                                descending ? QStringLiteral(" DESC") : QString()));
        walk.on(t.db()).bindValue(0, qint64(kRows));
        QVERIFY(walk.exec());
        QStringList seen;
        while (walk.next()) {
            seen << walk.value(keyRead ? 1 : 0).toString();
            // Meanwhile a row is added (beyond the bound) and a row far
            // ahead of the read changes.
            if (seen.size() % 100 == 0) {
                test::columnOf(*other,
                               QStringLiteral("INSERT INTO Contact (NAME) VALUES ('late')"));
                test::columnOf(
                    *other, QStringLiteral("UPDATE Contact SET ADDRESS = 'moved' WHERE rowid = ?"),
                    {descending ? 1 : kRows});
            }
        }
        QVERIFY(!walk.failed());
        walk.finish();
        QStringList expected;
        for (int i = 1; i <= kRows; ++i)
            expected << QString::number(descending ? kRows + 1 - i : i);
        QCOMPARE(seen, expected);
    }

    // A write cut off from the server is reported as not saved, and leaves
    // nothing; the next goes through a new connection.
    void aLostConnectionSavesNothingAndComesBack()
    {
        test::TempDatabase t(Mode::Server);
        RecordSet contacts(t.db(), QStringLiteral("Contact"));
        QVERIFY(contacts.refresh());
        contacts.addNew();
        contacts.setValue(QStringLiteral("NAME"), QStringLiteral("Before"));
        QVERIFY(contacts.update());
        const QString pid = t.column(QStringLiteral("SELECT pg_backend_pid()")).value(0);

        // The server ends the desk's session (a restart, a network cut).
        test::serverColumn(t.server(), QStringLiteral("SELECT pg_terminate_backend(%1)").arg(pid));
        QTRY_VERIFY(
            test::serverColumn(t.server(), QStringLiteral("SELECT count(*) FROM pg_stat_activity "
                                                          "WHERE pid = %1")
                                               .arg(pid)) == QStringList{"0"});
        contacts.addNew();
        contacts.setValue(QStringLiteral("NAME"), QStringLiteral("Lost"));
        QVERIFY(!contacts.update());
        QCOMPARE(contacts.lastError(), plainWords(Failure::Unreachable));
        QCOMPARE(contacts.editMode(), RecordSet::EditMode::Adding);
        QVERIFY(!t.db().isDamaged());
        QCOMPARE(test::serverColumn(t.server(),
                                    QStringLiteral("SELECT \"NAME\" FROM \"Contact\" ORDER BY "
                                                   "rowid")),
                 QStringList{"Before"});

        // Saved again once the connection is made anew, its statements
        // prepared again.
        QVERIFY2(contacts.update(), qPrintable(contacts.lastError()));
        QCOMPARE(t.column(QStringLiteral("SELECT NAME FROM Contact ORDER BY rowid")),
                 (QStringList{"Before", "Lost"}));
        QVERIFY(contacts.refresh());
        QCOMPARE(contacts.rowCount(), 2);
    }
};

QTEST_GUILESS_MAIN(ServerTest)
#include "tst_server.moc"
