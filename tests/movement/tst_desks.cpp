// Several desks on one file at once, each a process of its own admitting
// and transferring patients as fast as it can: afterwards no bed is the
// current bed of two patients, every admitted patient's bed is marked
// taken, and every patient's moves form a chain.
#include "data/occupancy.h"

#include "../support/tempdatabase.h"

#include <QProcess>
#include <QSet>
#include <QTest>

using namespace wardlyn;

class DesksTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void noBedHoldsTwoPatients_data()
    {
        QTest::addColumn<int>("desks");
        QTest::addRow("two desks") << 2;
        QTest::addRow("four desks") << 4;
    }
    void noBedHoldsTwoPatients()
    {
        QFETCH(int, desks);
        const QString worker = qEnvironmentVariable("WARDLYN_DESK");
        QVERIFY2(!worker.isEmpty(), "WARDLYN_DESK names the desk program; run through ctest");
        test::TempDatabase t;
        // Fewer beds than the desks want, so they compete for each one.
        for (int i = 1; i <= 8; ++i)
            t.insert(QStringLiteral("Availability"),
                     {{QStringLiteral("BedCode"), QStringLiteral("AGA")},
                      {QStringLiteral("BedNo"), QString::number(i)},
                      {QStringLiteral("Charge"), QStringLiteral("300")},
                      {QStringLiteral("Reserved"), QStringLiteral("FALSE")}});
        QList<QProcess *> running;
        for (int i = 0; i < desks; ++i) {
            auto *p = new QProcess(this);
            const QString where =
                t.server().isEmpty() ? t.path() : QStringLiteral("--server=") + t.server();
            p->start(worker, {where, QString::number(i + 1), QStringLiteral("300")});
            running << p;
        }
        int moved = 0;
        for (QProcess *p : std::as_const(running)) {
            QVERIFY(p->waitForFinished(120000));
            QCOMPARE(p->exitCode(), 0);
            const QList<QByteArray> words = p->readAllStandardOutput().split(' ');
            QVERIFY2(words.size() == 6, qPrintable(QString::fromUtf8(words.join(' '))));
            qInfo("desk %d: %s", int(running.indexOf(p)) + 1,
                  words.join(' ').trimmed().constData());
            moved += words.at(1).toInt() + words.at(3).toInt();
            delete p;
        }
        // The desks did real work: beds were taken and moves written.
        QVERIFY(moved > desks);

        data::Occupancy occupancy(t.db());
        for (int i = 1; i <= 8; ++i) {
            const data::Occupancy::Place bed{QStringLiteral("AGA"), QString::number(i)};
            const QStringList in = occupancy.occupantsOf(bed).value();
            QVERIFY2(
                in.size() <= 1,
                qPrintable(
                    QStringLiteral("AGA %1 holds %2").arg(bed.number, in.join(QLatin1Char(',')))));
            if (!in.isEmpty())
                QCOMPARE(occupancy.flagOf(bed), QStringLiteral("TRUE"));
        }
        // No patient ID was given twice.
        QSet<QString> ids;
        for (const QStringList &admission : test::tableRows(t.db(), QStringLiteral("AInt"))) {
            QVERIFY2(!ids.contains(admission.at(1)), qPrintable(admission.at(1)));
            ids.insert(admission.at(1));
        }
        // Each move leaves the bed the one before it took.
        QHash<QString, QString> lastTo;
        for (const QStringList &move :
             test::tableRows(t.db(), QStringLiteral("TransferIntimation"))) {
            const QString from = move.at(3) + QLatin1Char(' ') + move.at(4);
            QCOMPARE(from, lastTo.value(move.at(0), QStringLiteral("-- --")));
            lastTo.insert(move.at(0), move.at(5) + QLatin1Char(' ') + move.at(6));
        }
    }
};

QTEST_GUILESS_MAIN(DesksTest)
#include "tst_desks.moc"
