// A saved row is on disk the moment the save returns.
#include "../support/tempdatabase.h"

#include <QProcess>
#include <QTest>

using namespace wardlyn;

// Starts the writer program three times on one database file and requires each run to end in a
// crash. The file is then reopened, where all three rows must stand in the order they were
// written.
class DurabilityTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void rowSurvivesAKillRightAfterTheWrite()
    {
        const QString writer = qEnvironmentVariable("WARDLYN_TEST_HELPER");
        QVERIFY2(!writer.isEmpty(),
                 "WARDLYN_TEST_HELPER names the writer program; run through ctest");
        test::TempDatabase t;
        const QString path = t.path();
        for (int round = 0; round < 3; ++round) {
            QProcess child;
            child.start(writer, {path, QStringLiteral("Contact %1").arg(round)});
            QVERIFY(child.waitForFinished(30000));
            // A normal exit fails the test, since closing in good order could finish a write that
            // the save had left undone.
            QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        }
        t.reopen();
        QCOMPARE(t.column(QStringLiteral("SELECT NAME FROM Contact ORDER BY rowid")),
                 (QStringList{"Contact 0", "Contact 1", "Contact 2"}));
        QCOMPARE(t.column(QStringLiteral("PRAGMA integrity_check")), QStringList{"ok"});
    }
};

QTEST_GUILESS_MAIN(DurabilityTest)
#include "tst_durability.moc"
