// Moving a hospital from its file to a server: every table arrives whole,
// keys (stored order) and values as the file holds them, the kept counts
// right; a database that holds rows is refused and left as it was.
// Runs on the private cluster scripts/test.sh starts; without it, it fails.
#include "bench/hospitalgenerator.h"
#include "data/database.h"
#include "data/pgcopy.h"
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

// Walks a table of both databases in stored order side by side; the first
// difference, or empty when they hold the same keys and values.
QString firstDifference(Database &file, Database &server, const Table &t)
{
    QStringList names;
    for (const QString &c : t.columnNames())
        names << quoted(c);
    const QString sql = QStringLiteral("SELECT rowid, %1 FROM %2 ORDER BY rowid")
                            .arg(names.join(QStringLiteral(", ")), quoted(QLatin1String(t.name)));
    Statement a(sql), b(sql);
    a.on(file);
    b.on(server);
    if (!a.exec() || !b.exec())
        return QStringLiteral("%1 cannot be read").arg(QLatin1String(t.name));
    qint64 rows = 0;
    for (;;) {
        const bool more = a.next();
        if (more != b.next())
            return QStringLiteral("%1: %2 rows in one, more in the other")
                .arg(QLatin1String(t.name))
                .arg(rows);
        if (!more)
            break;
        ++rows;
        for (int c = 0; c <= t.columnCount(); ++c) {
            // NULL and empty text differ.
            const QByteArrayView x = a.utf8(c), y = b.utf8(c);
            if (x != y || (x.data() == nullptr) != (y.data() == nullptr))
                return QStringLiteral("%1, row %2, column %3: '%4' became '%5'")
                    .arg(QLatin1String(t.name))
                    .arg(a.int64(0))
                    .arg(c)
                    .arg(QString::fromUtf8(x), QString::fromUtf8(y));
        }
    }
    if (a.failed() || b.failed())
        return QStringLiteral("%1: a read failed").arg(QLatin1String(t.name));
    return {};
}

QString differences(Database &file, Database &server)
{
    QStringList found;
    for (const Table &t : tables()) {
        if (const QString d = firstDifference(file, server, t); !d.isEmpty())
            found << d;
    }
    return found.join(QLatin1Char('\n'));
}

} // namespace

class ServerCopyTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY(!test::testServer().isEmpty()); }

    void everyValueAndKeyArrives()
    {
        test::TempDatabase file(Mode::File);
        // Values COPY's text form must carry: its own marks, NULL and empty
        // text, other scripts.
        const QStringList odd = {QStringLiteral("tab\there"),
                                 QStringLiteral("two\nlines"),
                                 QStringLiteral("back\\slash"),
                                 QStringLiteral("\\N"),
                                 QStringLiteral("cr\r"),
                                 QStringLiteral(""),
                                 QStringLiteral("Δημήτρης Иванов 王")};
        for (const Table &t : tables()) {
            for (int r = 0; r < odd.size(); ++r) {
                QVariantMap row;
                for (int c = 0; c < t.columnCount(); ++c) {
                    if ((r + c) % 3 != 0)
                        row.insert(t.columnName(c), odd.at((r + c) % odd.size()));
                }
                file.insert(QLatin1String(t.name), row);
            }
        }
        // Keys with gaps, as deletes leave them.
        file.column(QStringLiteral("DELETE FROM AInt WHERE rowid IN (2, 5)"));
        file.reopen();

        test::TempDatabase server(Mode::Server);
        QList<CopiedTable> copied;
        QString error;
        QVERIFY2(copyToServer(file.db(), server.server(), &copied, &error), qPrintable(error));
        QCOMPARE(copied.size(), int(tables().size()));
        for (const CopiedTable &c : copied) {
            const qint64 expected = c.table == QLatin1String("AInt") ? odd.size() - 2
                                    : c.table == QLatin1String("TestDescription")
                                        ? qint64(startingPriceList().size()) + odd.size()
                                        : odd.size();
            QCOMPARE(c.rows, expected);
        }
        server.reopen();
        QCOMPARE(differences(file.db(), server.db()), QString());

        // The server goes on from there: the kept counts are right, and a
        // new row comes after the largest key copied.
        for (const Table &t : tables()) {
            const auto kept = server.db().tableSize(QLatin1String(t.name));
            const auto counted = file.db().tableSize(QLatin1String(t.name));
            QVERIFY(kept && counted);
            QCOMPARE(kept->rows, counted->rows);
        }
        RecordSet patients(server.db(), QStringLiteral("AInt"));
        QVERIFY(patients.refresh());
        patients.addNew();
        patients.setValue(QStringLiteral("Name"), QStringLiteral("After"));
        QVERIFY2(patients.update(), qPrintable(patients.lastError()));
        QCOMPARE(server.column(QStringLiteral("SELECT max(rowid) FROM AInt")),
                 QStringList{QString::number(odd.size() + 1)});
    }

    void aDatabaseThatHoldsRowsIsRefused_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::addRow("a patient") << "AInt"
                                   << "Name";
        QTest::addRow("a price of its own") << "TestDescription"
                                            << "Treatment";
    }
    void aDatabaseThatHoldsRowsIsRefused()
    {
        QFETCH(QString, table);
        QFETCH(QString, column);
        test::TempDatabase file(Mode::File);
        file.insert(QStringLiteral("Contact"), {{QStringLiteral("NAME"), QStringLiteral("File")}});
        test::TempDatabase server(Mode::Server);
        server.insert(table, {{column, QStringLiteral("There")}});
        const QStringList before =
            server.column(QStringLiteral("SELECT count(*) FROM %1").arg(table));
        QList<CopiedTable> copied;
        QString error;
        QVERIFY(!copyToServer(file.db(), server.server(), &copied, &error));
        QVERIFY2(error.contains(QLatin1String("already holds rows")), qPrintable(error));
        QVERIFY(copied.isEmpty());
        QCOMPARE(server.column(QStringLiteral("SELECT count(*) FROM %1").arg(table)), before);
        QCOMPARE(server.column(QStringLiteral("SELECT count(*) FROM Contact")), QStringList{"0"});
    }

    // The generated hospital (a tenth of the benchmarks' size), every table
    // compared row by row.
    void theGeneratedHospitalArrivesWhole()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Hospital.mdb"));
        QString error;
        QCOMPARE(bench::ensureHospital(path, bench::HospitalSize::scaled(0.1), &error),
                 bench::Outcome::Generated);
        auto file = Database::open(path, &error);
        QVERIFY2(file, qPrintable(error));
        test::TempDatabase server(Mode::Server);
        QList<CopiedTable> copied;
        QVERIFY2(copyToServer(*file, server.server(), &copied, &error), qPrintable(error));
        server.reopen();
        QCOMPARE(differences(*file, server.db()), QString());
        qint64 rows = 0;
        for (const CopiedTable &c : copied)
            rows += c.rows;
        QVERIFY(rows > 200000);
    }
};

QTEST_GUILESS_MAIN(ServerCopyTest)
#include "tst_servercopy.moc"
