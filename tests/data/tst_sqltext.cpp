// The text of the record sets' statements, made from the schema: every value
// a parameter, the conditions first, the bound and the keys after them.
#include "data/sqltext.h"

#include <QTest>

using namespace wardlyn;
using data::ReportText;
using data::SqlText;

// No database is opened here: the statements are compared as text, character for character. The
// order of the question marks matters as much as the words, because callers bind their values by
// position; a placeholder that moves would receive another one's value.
class SqlTextTest : public QObject
{
    Q_OBJECT

    static const data::Table &table(const char *name)
    {
        // The result is dereferenced at once, so the name must be that of a table in the schema.
        return *data::findTable(QLatin1String(name));
    }

private Q_SLOTS:
    void statements_data()
    {
        QTest::addColumn<QString>("made");
        QTest::addColumn<QString>("text");
        // The first object has no conditions and covers the whole table; the second carries one on
        // Treatment, which must open each WHERE made from it.
        const SqlText whole(table("TestDescription"), {});
        const SqlText patient(table("TestDescription"), {QStringLiteral("Treatment")});
        // Columns are chosen by a bit mask in schema order: Treatment is bit 0 and Charge bit 1,
        // so this mask asks for Charge alone.
        const quint32 charge = 1u << 1;
        QTest::addRow("select list, some columns")
            << whole.selectList(charge) << "rowid, \"Charge\"";
        // The largest key comes back beside each row, so the bound and the rows are read by one
        // statement and describe the same state of the table. The row's key is therefore the
        // second result column.
        QTest::addRow("refresh, whole table")
            << whole.refresh(whole.allColumns())
            << "SELECT (SELECT max(rowid) FROM \"TestDescription\"), rowid, \"Treatment\", "
               "\"Charge\" FROM \"TestDescription\" ORDER BY rowid";
        QTest::addRow("refresh onto the last row of a source")
            << patient.refresh(charge, true)
            << "SELECT (SELECT max(rowid) FROM \"TestDescription\"), rowid, \"Charge\" FROM "
               "\"TestDescription\" WHERE \"Treatment\" = ? ORDER BY rowid DESC LIMIT 1";
        // Binding order is the source's condition, the condition searched for, then the key to
        // start after. There is no bound to bind, since this statement is the one that reads it.
        QTest::addRow("refresh and find")
            << patient.refreshAndFind({QStringLiteral("Charge")}, charge)
            << "SELECT (SELECT max(rowid) FROM \"TestDescription\"), rowid, \"Charge\" FROM "
               "\"TestDescription\" WHERE \"Treatment\" = ? AND \"Charge\" = ? AND rowid > ? "
               "ORDER BY rowid";
        QTest::addRow("count within the bound")
            << patient.count()
            << "SELECT COUNT(*) FROM \"TestDescription\" WHERE \"Treatment\" = ? AND rowid <= ?";
        QTest::addRow("the whole table's size")
            << whole.countAll() + QLatin1Char(';') + whole.maxKey()
            << "SELECT COUNT(*) FROM \"TestDescription\";SELECT max(rowid) FROM "
               "\"TestDescription\"";
        QTest::addRow("count after a key") << whole.countAfter()
                                           << "SELECT COUNT(*) FROM \"TestDescription\" WHERE "
                                              "rowid > ?";
        // In SQLite the unary plus keeps a term from being used to seek. The search then starts at
        // the nearer limit, rowid < ?, and walks down from there instead of from the bound.
        QTest::addRow("previous")
            << patient.previous()
            << "SELECT rowid, \"Treatment\", \"Charge\" FROM \"TestDescription\" WHERE "
               "\"Treatment\" = ? AND +rowid <= ? AND rowid < ? ORDER BY rowid DESC LIMIT 1";
        // There is no LIMIT, so the reader can go on to further matches without a new statement.
        QTest::addRow("find")
            << whole.find({QStringLiteral("Charge")}, charge)
            << "SELECT rowid, \"Charge\" FROM \"TestDescription\" WHERE \"Charge\" = ? AND "
               "rowid <= ? AND rowid > ? ORDER BY rowid";
        QTest::addRow("load") << whole.load(charge)
                              << "SELECT rowid, \"Charge\" FROM \"TestDescription\" WHERE "
                                 "rowid = ?";
        // The keys come nearest first, in descending order; the number wanted is bound last.
        QTest::addRow("keys before")
            << whole.keysBefore()
            << "SELECT rowid FROM \"TestDescription\" WHERE +rowid <= ? AND rowid < ? ORDER BY "
               "rowid DESC LIMIT ?";
        // Three values are bound: the bound, then the first and last key, both of which are
        // included.
        QTest::addRow("rows between")
            << whole.rowsBetween()
            << "SELECT rowid, \"Treatment\", \"Charge\" FROM \"TestDescription\" WHERE rowid <= "
               "? AND rowid BETWEEN ? AND ? ORDER BY rowid";
        QTest::addRow("values of a column")
            << patient.values(QStringLiteral("Charge"), {})
            << "SELECT \"Charge\" FROM \"TestDescription\" WHERE \"Treatment\" = ? AND rowid <= "
               "? ORDER BY rowid";
        QTest::addRow("insert") << whole.insert()
                                << "INSERT INTO \"TestDescription\" (\"Treatment\", \"Charge\") "
                                   "VALUES (?, ?)";
        QTest::addRow("remove") << whole.remove()
                                << "DELETE FROM \"TestDescription\" WHERE rowid = ?";
        // Binding order is the new Charge, the key, the Charge as read, then the Treatment
        // demanded. ifnull() lets a NULL and an empty text pass as equal, so filling in a column
        // never written is no conflict; COLLATE BINARY makes "Ann" and "ANN" differ.
        QTest::addRow("update, exactly as read")
            << whole.update({QStringLiteral("Charge")}, {QStringLiteral("Treatment")})
            << "UPDATE \"TestDescription\" SET \"Charge\" = ? WHERE rowid = ? AND "
               "ifnull(\"Charge\", '') = ifnull(?, '') COLLATE BINARY AND \"Treatment\" = ?";
        // SET needs at least one assignment. Setting the key to itself changes nothing, yet the
        // statement still tells by its affected rows whether the row exists.
        QTest::addRow("update, nothing changed")
            << whole.update({}, {})
            << "UPDATE \"TestDescription\" SET rowid = rowid WHERE rowid = ?";
        // Unlike count(), this has no bound: numbering must also count rows that others added
        // since the last refresh.
        QTest::addRow("numbering: the scope's rows")
            << whole.countScope({QStringLiteral("Treatment")})
            << "SELECT COUNT(*) FROM \"TestDescription\" WHERE \"Treatment\" = ?";
        QTest::addRow("numbering: the whole table")
            << whole.countScope({}) << "SELECT COUNT(*) FROM \"TestDescription\"";
        // One row is enough to prove the number taken, so the search stops at the first.
        QTest::addRow("numbering: a number taken")
            << whole.numberTaken({QStringLiteral("Treatment")}, QStringLiteral("Charge"))
            << "SELECT 1 FROM \"TestDescription\" WHERE \"Treatment\" = ? AND \"Charge\" = ? "
               "LIMIT 1";
        // Names that need quoting keep their blank.
        QTest::addRow("a column with a blank")
            << SqlText(table("Contact"), {QStringLiteral("PHONE NUMBER")}).count()
            << "SELECT COUNT(*) FROM \"Contact\" WHERE \"PHONE NUMBER\" = ? AND rowid <= ?";
    }
    void statements()
    {
        QFETCH(QString, made);
        QFETCH(QString, text);
        QCOMPARE(made, text);
    }

    // Another engine's key and exact comparison reach every statement.
    void dialect()
    {
        // The members in order: the key's name, the exact comparison for a column, the wrapping
        // that keeps a key term from steering the search, and the ending of an insert.
        const data::Dialect other{
            QStringLiteral("id"),
            [](const QString &c) { return c + QStringLiteral(" IS NOT DISTINCT FROM ?"); },
            [](const QString &e) { return QStringLiteral("(%1 + 0)").arg(e); },
            QStringLiteral(" RETURNING id")};
        const SqlText text(table("TestDescription"), {}, other);
        QCOMPARE(text.first(), QStringLiteral("SELECT id, \"Treatment\", \"Charge\" FROM "
                                              "\"TestDescription\" WHERE id <= ? ORDER BY id "
                                              "LIMIT 1"));
        // The dialect's comparison replaces the whole ifnull() form, and it still takes exactly
        // one parameter, so the binding order stays the same.
        QCOMPARE(text.update({QStringLiteral("Charge")}, {}),
                 QStringLiteral("UPDATE \"TestDescription\" SET \"Charge\" = ? WHERE id = ? AND "
                                "\"Charge\" IS NOT DISTINCT FROM ?"));
        QVERIFY(!text.refresh(text.allColumns()).contains(QLatin1String("rowid")));
        // The ending makes the insert itself return the key of the new row.
        QCOMPARE(text.insert(), QStringLiteral("INSERT INTO \"TestDescription\" (\"Treatment\", "
                                               "\"Charge\") VALUES (?, ?) RETURNING id"));
        const ReportText report(table("AInt"), &table("TestTransaction"),
                                QStringLiteral("PatientID"), other);
        // Only the child table's bound is wrapped. The parents' key stays bare, so they can be
        // read in key order up to the limit.
        QCOMPARE(report.firstChildCounts(),
                 QStringLiteral("SELECT \"PatientID\", COUNT(*) FROM \"TestTransaction\" WHERE "
                                "(id + 0) <= ? AND \"PatientID\" IN (SELECT \"PatientID\" FROM "
                                "\"AInt\" WHERE id <= ? ORDER BY id LIMIT ?) GROUP BY "
                                "\"PatientID\""));
    }

    // The text of a banded report's reads, with and without a child table.
    void reportStatements_data()
    {
        QTest::addColumn<QString>("made");
        QTest::addColumn<QString>("text");
        // The child table is passed as a pointer because a report may have none; the second object
        // is such a report.
        const ReportText banded(table("AInt"), &table("TestTransaction"),
                                QStringLiteral("PatientID"));
        const ReportText plain(table("AInt"), nullptr, QStringLiteral("PatientID"));
        QTest::addRow("children per relate value")
            << banded.childCounts()
            << "SELECT \"PatientID\", COUNT(*) FROM \"TestTransaction\" GROUP BY \"PatientID\"";
        // The relate value is read with each key so that a parent can be matched to its count from
        // childCounts().
        QTest::addRow("walk of the parents, with their relate values")
            << banded.parentWalk()
            << "SELECT rowid, \"PatientID\" FROM \"AInt\" WHERE rowid <= ? ORDER BY rowid";
        QTest::addRow("walk of the parents alone")
            << plain.parentWalk() << "SELECT rowid FROM \"AInt\" WHERE rowid <= ? ORDER BY rowid";
        QTest::addRow("the first parents")
            << plain.firstParents()
            << "SELECT rowid FROM \"AInt\" WHERE rowid <= ? ORDER BY rowid LIMIT ?";
        // Binding order is the bound of the children, the bound of the parents, then the number of
        // parents.
        QTest::addRow("the first parents' children, counted by the relate index")
            << banded.firstChildCounts()
            << "SELECT \"PatientID\", COUNT(*) FROM \"TestTransaction\" WHERE +rowid <= ? AND "
               "\"PatientID\" IN (SELECT \"PatientID\" FROM \"AInt\" WHERE rowid <= ? ORDER BY "
               "rowid LIMIT ?) GROUP BY \"PatientID\"";
        QTest::addRow("parent rows by key")
            << banded.parentRows({QStringLiteral("PatientID"), QStringLiteral("Name")})
            << "SELECT rowid, \"PatientID\", \"Name\" FROM \"AInt\" WHERE rowid BETWEEN ? AND "
               "? ORDER BY rowid";
        // Binding order is the relate value, the bound, the page size, then the rows to skip: with
        // pages of 50, the third page binds 50 and 100.
        QTest::addRow("a parent's children, a page of them")
            << banded.childRows({QStringLiteral("Treatment"), QStringLiteral("Charge")})
            << "SELECT \"Treatment\", \"Charge\" FROM \"TestTransaction\" WHERE \"PatientID\" = "
               "? AND rowid <= ? ORDER BY rowid LIMIT ? OFFSET ?";
    }
    void reportStatements()
    {
        QFETCH(QString, made);
        QFETCH(QString, text);
        QCOMPARE(made, text);
    }
};

// The class is declared in this source file, so the code moc makes for it has to be included
// below, after the class.
QTEST_GUILESS_MAIN(SqlTextTest)
#include "tst_sqltext.moc"
