// Every refusal of the engine reaches the operator in words of its own:
// the result codes SQLite gives sorted into the program's failures, and
// refusals made by real files told by their kind.
#include "data/database.h"
#include "data/recordset.h"
#include "data/sqliteengine.h"
#include "data/statement.h"

#include "../support/tempdatabase.h"

#include <QSet>
#include <QTest>

#include <sqlite3.h>

using namespace wardlyn;
using namespace wardlyn::data;

// Checks refusals at three depths: bare SQLite result codes sorted into kinds, the sentences of
// those kinds, and inserts refused by rules in real files. A statement reports its kind of failure
// and plainWords turns that into the sentence, so a wrong sorting ends in wrong words. Failure is
// made a metatype because the data tables carry it in columns and QFETCH reads it back.
Q_DECLARE_METATYPE(wardlyn::data::Failure)

class FailureTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void sqliteCodesSortIntoFailures_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<Failure>("failure");
        // SQLite keeps the general code in the low byte and the detail above it, and the detail
        // can change the answer. SQLITE_IOERR_NOMEM is 10 + 12 * 256 = 3082: its low byte alone
        // would say DiskError, yet NoMemory is expected. A detail without a kind of its own, such
        // as SQLITE_CONSTRAINT_FUNCTION, takes the general kind.
        const struct
        {
            const char *name;
            int code;
            Failure failure;
        } rows[] = {
            {"ok", SQLITE_OK, Failure::None},
            {"done", SQLITE_DONE, Failure::None},
            {"error", SQLITE_ERROR, Failure::Other},
            {"busy", SQLITE_BUSY, Failure::Busy},
            {"busy, snapshot", SQLITE_BUSY_SNAPSHOT, Failure::Busy},
            {"locked", SQLITE_LOCKED, Failure::Locked},
            {"locked, shared cache", SQLITE_LOCKED_SHAREDCACHE, Failure::Locked},
            {"corrupt", SQLITE_CORRUPT, Failure::Damaged},
            {"corrupt index", SQLITE_CORRUPT_INDEX, Failure::Damaged},
            {"not a database", SQLITE_NOTADB, Failure::Damaged},
            {"format", SQLITE_FORMAT, Failure::Damaged},
            {"i/o error", SQLITE_IOERR, Failure::DiskError},
            {"i/o error, read", SQLITE_IOERR_READ, Failure::DiskError},
            {"i/o error, fsync", SQLITE_IOERR_FSYNC, Failure::DiskError},
            {"i/o error, out of memory", SQLITE_IOERR_NOMEM, Failure::NoMemory},
            {"disk full", SQLITE_FULL, Failure::DiskFull},
            {"no large files", SQLITE_NOLFS, Failure::FileTooLarge},
            {"read-only", SQLITE_READONLY, Failure::ReadOnly},
            {"read-only, cannot lock", SQLITE_READONLY_CANTLOCK, Failure::ReadOnly},
            {"read-only, file moved", SQLITE_READONLY_DBMOVED, Failure::FileMoved},
            {"cannot open", SQLITE_CANTOPEN, Failure::CannotOpen},
            {"cannot open, a folder", SQLITE_CANTOPEN_ISDIR, Failure::CannotOpen},
            {"permission", SQLITE_PERM, Failure::NoPermission},
            {"authorisation", SQLITE_AUTH, Failure::NoPermission},
            {"unique", SQLITE_CONSTRAINT_UNIQUE, Failure::Duplicate},
            {"primary key", SQLITE_CONSTRAINT_PRIMARYKEY, Failure::Duplicate},
            {"row key", SQLITE_CONSTRAINT_ROWID, Failure::Duplicate},
            {"not null", SQLITE_CONSTRAINT_NOTNULL, Failure::NotNull},
            {"check", SQLITE_CONSTRAINT_CHECK, Failure::CheckRule},
            {"trigger", SQLITE_CONSTRAINT_TRIGGER, Failure::TriggerRule},
            {"foreign key", SQLITE_CONSTRAINT_FOREIGNKEY, Failure::ForeignKey},
            {"data type", SQLITE_CONSTRAINT_DATATYPE, Failure::Mismatch},
            {"constraint, other", SQLITE_CONSTRAINT_FUNCTION, Failure::Constraint},
            {"constraint, plain", SQLITE_CONSTRAINT, Failure::Constraint},
            {"too big", SQLITE_TOOBIG, Failure::TooBig},
            {"mismatch", SQLITE_MISMATCH, Failure::Mismatch},
            {"out of memory", SQLITE_NOMEM, Failure::NoMemory},
            {"interrupted", SQLITE_INTERRUPT, Failure::Interrupted},
            {"aborted", SQLITE_ABORT_ROLLBACK, Failure::Interrupted},
            {"schema changed", SQLITE_SCHEMA, Failure::SchemaChanged},
            {"misuse", SQLITE_MISUSE, Failure::Misuse},
            {"range", SQLITE_RANGE, Failure::Misuse},
        };
        // addRow takes a printf format, so the name goes in through %s and a percent sign in it
        // would stay plain text.
        for (const auto &row : rows)
            QTest::addRow("%s", row.name) << row.code << row.failure;
    }
    void sqliteCodesSortIntoFailures()
    {
        QFETCH(int, code);
        QFETCH(Failure, failure);
        QCOMPARE(SqliteEngine::failureOf(code), failure);
    }

    void everyFailureHasItsOwnSentence()
    {
        QSet<QString> seen;
        // The walk relies on the values of Failure running without a gap from Busy to Misuse. A
        // kind declared outside that range is not visited, so its place in the enum decides
        // whether its sentence is checked.
        for (int f = int(Failure::Busy); f <= int(Failure::Misuse); ++f) {
            const QString words = plainWords(Failure(f));
            QVERIFY2(!words.isEmpty() && words.endsWith(QLatin1Char('.')), qPrintable(words));
            QVERIFY2(!seen.contains(words), qPrintable(words));
            seen.insert(words);
        }
        // Other has to lie outside the range walked above, or its words would already be in the
        // set.
        QVERIFY(!seen.contains(plainWords(Failure::Other)));
    }

    // A refusal by a rule of a real file, through a statement and through
    // the record set a screen uses.
    void refusalsAreToldByTheirKind_data()
    {
        QTest::addColumn<QStringList>("made");
        QTest::addColumn<QString>("insert");
        QTest::addColumn<Failure>("failure");
        QTest::addRow("not null") << QStringList{"CREATE TABLE t (a TEXT NOT NULL, b TEXT)"}
                                  << "INSERT INTO t (b) VALUES ('x')" << Failure::NotNull;
        // 'long' has 4 characters and 4 < 3 is false, so the check fails.
        QTest::addRow("check") << QStringList{"CREATE TABLE t (a TEXT CHECK (length(a) < 3))"}
                               << "INSERT INTO t VALUES ('long')" << Failure::CheckRule;
        QTest::addRow("trigger")
            << QStringList{"CREATE TABLE t (a TEXT)",
                           "CREATE TRIGGER no BEFORE INSERT ON t BEGIN SELECT RAISE(ABORT, "
                           "'no'); END"}
            << "INSERT INTO t VALUES ('x')" << Failure::TriggerRule;
        // The setup already stores 'x', so the same value again breaks the UNIQUE rule.
        QTest::addRow("unique") << QStringList{"CREATE TABLE t (a TEXT UNIQUE)",
                                               "INSERT INTO t VALUES ('x')"}
                                << "INSERT INTO t VALUES ('x')" << Failure::Duplicate;
        // Table p is empty, so 7 has no parent. SQLite does not enforce foreign keys by default,
        // so this row also depends on the connection turning them on.
        QTest::addRow("foreign key") << QStringList{"CREATE TABLE p (k INTEGER PRIMARY KEY)",
                                                    "CREATE TABLE t (a INTEGER REFERENCES p (k))"}
                                     << "INSERT INTO t VALUES (7)" << Failure::ForeignKey;
        // STRICT makes SQLite refuse text in an INTEGER column; an ordinary table would store
        // 'seven' as text and the insert would succeed.
        QTest::addRow("data type") << QStringList{"CREATE TABLE t (a INTEGER) STRICT"}
                                   << "INSERT INTO t VALUES ('seven')" << Failure::Mismatch;
    }
    void refusalsAreToldByTheirKind()
    {
        QFETCH(QStringList, made);
        QFETCH(QString, insert);
        QFETCH(Failure, failure);
        test::TempDatabase t;
        for (const QString &sql : made)
            t.column(sql);
        Statement q(insert);
        QVERIFY(!q.on(t.db()).exec());
        QCOMPARE(q.failure(), failure);
        QCOMPARE(t.db().failed(q.failure()), plainWords(failure));
        // The duplicate row is left out because it would be compared with itself; the other rules
        // must not read as a duplicate.
        if (failure != Failure::Duplicate)
            QVERIFY(plainWords(failure) != plainWords(Failure::Duplicate));
        // A broken rule says something about the row, not about the file, so the database must not
        // be marked damaged.
        QVERIFY(!t.db().isDamaged());
    }

    // The trigger is made after the record set has read its table, so the rule first shows itself
    // at update. The error is the program's sentence for TriggerRule, not the text 'closed' that
    // the trigger raises.
    void aTriggerAddedByAnotherToolRefusesInItsOwnWords()
    {
        test::TempDatabase t;
        RecordSet contacts(t.db(), QStringLiteral("Contact"));
        contacts.refresh();
        // Another tool adds a rule while the program has the file open.
        t.column(QStringLiteral("CREATE TRIGGER no_contacts BEFORE INSERT ON Contact BEGIN "
                                "SELECT RAISE(ABORT, 'closed'); END"));
        contacts.addNew();
        contacts.setValue(QStringLiteral("NAME"), QStringLiteral("Apollo"));
        QVERIFY(!contacts.update());
        QCOMPARE(contacts.lastError(), plainWords(Failure::TriggerRule));
    }
};

QTEST_GUILESS_MAIN(FailureTest)
#include "tst_failure.moc"
