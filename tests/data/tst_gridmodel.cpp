// The grid's model over a record set: rows reached from either end, far
// rows placed by interpolation yet always consecutive, the keys kept
// bounded, an insert followed without a reset, values another program
// changed read again.
#include "data/database.h"
#include "data/keyrun.h"
#include "data/recordset.h"
#include "data/recordsetmodel.h"

#include "../support/tempdatabase.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <functional>

using namespace wardlyn;
using namespace wardlyn::data;

namespace {

constexpr int kRows = 5000;
const QString kName = QStringLiteral("NAME");

// Contacts named "0", "1", ... with the keys `keyOf` gives them, in one
// transaction; on the server the key numbering goes on after the last.
void fillWithKeys(test::TempDatabase &t, int rows, const std::function<qint64(int)> &keyOf)
{
    QString error;
    QVERIFY2(t.db().beginWrite(&error), qPrintable(error));
    // Some hundreds of rows a statement: one a statement would be a round
    // trip each to a server.
    constexpr int kBatch = 400;
    for (int from = 0; from < rows; from += kBatch) {
        const int n = std::min(kBatch, rows - from);
        QStringList tuples;
        QVariantList values;
        for (int i = from; i < from + n; ++i) {
            tuples << QStringLiteral("(?, ?)");
            values << keyOf(i) << QString::number(i);
        }
        test::columnOf(
            t.db(), QStringLiteral("INSERT INTO Contact (rowid, NAME) VALUES ") + tuples.join(u','),
            values);
    }
    if (t.db().onServer())
        test::columnOf(t.db(), QStringLiteral("SELECT setval(pg_get_serial_sequence('\"Contact\"', "
                                              "'rowid'), (SELECT max(rowid) FROM Contact))"));
    QVERIFY2(t.db().commitWrite(&error), qPrintable(error));
    t.db().noteWrite(QStringLiteral("Contact"));
}

// Contacts named "0".."4999", with a few keys left out as after deletes.
void fill(test::TempDatabase &t)
{
    fillWithKeys(t, kRows, [](int i) { return i * 2 + 1 + (i > 2000 ? 7 : 0); });
}

// `rows` contacts named "0", "1", ... in stored order, their keys from 1
// on with `hole` keys left out after row `holeAt`, as after a purge.
void fillMany(test::TempDatabase &t, int rows, int hole, int holeAt = 0)
{
    fillWithKeys(t, rows, [=](int i) { return i + 1 + (i >= holeAt ? hole : 0); });
}

QString nameAt(const RecordSetModel &model, int row)
{
    return model.data(model.index(row, 4)).toString();
}

} // namespace

class GridModelTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void rowsFromEitherEnd_data()
    {
        QTest::addColumn<QList<int>>("order"); // the rows a view asks for first
        QTest::addRow("top down") << QList<int>{0, 1500, 4999};
        QTest::addRow("the end first") << QList<int>{4999, 4000, 0, 2500};
        QTest::addRow("both ends, then the middle") << QList<int>{0, 4999, 2600, 1200, 3100};
    }

    void rowsFromEitherEnd()
    {
        QFETCH(QList<int>, order);
        test::TempDatabase t;
        fill(t);
        RecordSet set(t.db(), QStringLiteral("Contact"));
        set.refresh();
        RecordSetModel model(&set);
        QAbstractItemModelTester tester(&model);
        QCOMPARE(model.rowCount(), kRows);
        for (int row : order)
            QCOMPARE(nameAt(model, row), QString::number(row));
        for (int row = 0; row < kRows; ++row)
            QCOMPARE(nameAt(model, row), QString::number(row));
    }

    // Far from both ends a row is placed by interpolation: with keys left
    // out it may show another row than its own, but rows next to each other
    // always show records next to each other, and walking on to an end
    // shows that end's records on its rows.
    void farRowsAreConsecutiveAndTheEndsExact_data()
    {
        QTest::addColumn<int>("hole");  // keys left out
        QTest::addColumn<double>("at"); // where, as a share of the rows
        QTest::addColumn<int>("step");  // rows walked at a time, as a view scrolls
        QTest::addRow("dense keys") << 0 << 0.0 << 40;
        // A hole early: the middle shows an earlier record than its own.
        QTest::addRow("a hole early, a screenful at a time") << 3000 << 0.25 << 40;
        QTest::addRow("a hole early, a page at a time") << 3000 << 0.25 << KeyRun::kPage;
        // A hole late: the middle shows a later record than its own.
        QTest::addRow("a hole late, a screenful at a time") << 3000 << 0.75 << 40;
        QTest::addRow("a hole late, wider than the rows walked exactly") << 9000 << 0.75 << 500;
    }
    void farRowsAreConsecutiveAndTheEndsExact()
    {
        QFETCH(int, hole);
        QFETCH(double, at);
        QFETCH(int, step);
        constexpr int rows = 6 * KeyRun::kNear;
        test::TempDatabase t;
        fillMany(t, rows, hole, int(rows * at));
        RecordSet set(t.db(), QStringLiteral("Contact"));
        set.refresh();
        const qint64 current = set.currentKey();
        RecordSetModel model(&set);
        QAbstractItemModelTester tester(&model);
        QCOMPARE(model.rowCount(), rows);

        const int middle = rows / 2;
        const int shown = nameAt(model, middle).toInt();
        if (hole == 0)
            QCOMPARE(shown, middle);
        QVERIFY(qAbs(shown - middle) <= hole);
        // Down to the end and up to the top, as a view scrolls from there:
        // the rows it reads together are consecutive records.
        for (int direction : {1, -1}) {
            for (int row = middle; row >= 0 && row < rows; row += direction * step) {
                const int first = direction > 0 ? row : std::max(row - step, 0);
                const int last = direction > 0 ? std::min(row + step, rows - 1) : row;
                model.prepare(first, last);
                for (int r = first; r < last; ++r)
                    QCOMPARE(nameAt(model, r + 1).toInt(), nameAt(model, r).toInt() + 1);
            }
            const int end = direction > 0 ? rows - 1 : 0;
            for (int k = 0; k < 100; ++k)
                QCOMPARE(nameAt(model, end - direction * k), QString::number(end - direction * k));
        }
        // Anywhere, a screenful of rows read together is consecutive.
        for (int first : {rows / 3, rows / 2 + 17, rows - KeyRun::kNear - 50}) {
            model.prepare(first, first + 40);
            for (int k = 1; k <= 40; ++k)
                QCOMPARE(nameAt(model, first + k).toInt(), nameAt(model, first).toInt() + k);
        }
        QCOMPARE(set.currentKey(), current);
    }

    // However the rows are visited, the keys kept stay bounded, and the keys
    // given are those of consecutive rows of the set.
    void keysKeptStayBounded_data()
    {
        QTest::addColumn<QList<int>>("visits"); // start, end, step
        QTest::addRow("top to bottom") << QList<int>{0, 20 * KeyRun::kNear, 97};
        QTest::addRow("bottom to top") << QList<int>{20 * KeyRun::kNear - 1, 0, -97};
        QTest::addRow("jumping about") << QList<int>{5, 20 * KeyRun::kNear, 7919};
    }
    void keysKeptStayBounded()
    {
        QFETCH(QList<int>, visits);
        constexpr int rows = 20 * KeyRun::kNear;
        test::TempDatabase t;
        fillMany(t, rows, 0);
        RecordSet set(t.db(), QStringLiteral("Contact"));
        set.refresh();
        KeyRun run;
        run.reset(&set, set.upperKey());
        run.setRows(rows);
        int most = 0;
        for (int row = visits[0]; row >= 0 && row < rows; row += visits[2]) {
            qint64 key = 0;
            QVERIFY(run.keyOf(row, &key));
            QCOMPARE(key, qint64(row + 1));
            most = std::max(most, run.size());
        }
        QVERIFY2(most <= KeyRun::kMaxKeys, qPrintable(QString::number(most)));
    }

    void insertIsFollowedWithoutAReset()
    {
        test::TempDatabase t;
        fill(t);
        RecordSet shown(t.db(), QStringLiteral("Contact"));
        shown.refresh();
        RecordSetModel model(&shown);
        QAbstractItemModelTester tester(&model);
        QCOMPARE(nameAt(model, kRows - 1), QString::number(kRows - 1));
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);

        // Through the model's own set.
        shown.addNew();
        shown.setValue(kName, QStringLiteral("own"));
        QVERIFY(shown.update());
        QCOMPARE(model.rowCount(), kRows + 1);
        QCOMPARE(nameAt(model, kRows), QStringLiteral("own"));

        // Through another set, then the grid's set refreshed, as a screen
        // does after its save.
        RecordSet writer(t.db(), QStringLiteral("Contact"));
        writer.refresh();
        writer.addNew();
        writer.setValue(kName, QStringLiteral("other"));
        QVERIFY(writer.update());
        QCOMPARE(model.rowCount(), kRows + 1);
        shown.refresh();
        QCOMPARE(model.rowCount(), kRows + 2);
        QCOMPARE(nameAt(model, kRows + 1), QStringLiteral("other"));
        QCOMPARE(nameAt(model, 0), QStringLiteral("0"));

        QCOMPARE(reset.size(), 0);
        QCOMPARE(inserted.size(), 2);

        // Another source, or a row gone: the model starts afresh.
        QVERIFY(writer.remove());
        QCOMPARE(reset.size(), 1);
        QCOMPARE(model.rowCount(), kRows + 1);
        shown.setSource(QStringLiteral("Contact"), {{kName, QStringLiteral("own")}});
        shown.refresh();
        QCOMPARE(reset.size(), 2);
        QCOMPARE(model.rowCount(), 1);
    }

    void valuesChangedByAnotherProgramAreReadAgain()
    {
        test::TempDatabase t;
        fill(t);
        RecordSet set(t.db(), QStringLiteral("Contact"));
        set.refresh();
        RecordSetModel model(&set);
        QCOMPARE(nameAt(model, 3), QStringLiteral("3"));
        QString error;
        auto other = t.another(&error);
        QVERIFY2(other, qPrintable(error));
        test::columnOf(*other,
                       QStringLiteral("UPDATE Contact SET NAME = 'three' WHERE NAME = '3'"));
        QCOMPARE(nameAt(model, 3), QStringLiteral("three"));
    }

    // A refresh onto the last row of a short source reads the grid's first
    // rows with it; what it read must never outlive a change to the file.
    void refreshOnLastAndTheGridAgreeWithTheFile_data()
    {
        QTest::addColumn<int>("rows"); // contacts with the same NAME
        QTest::addRow("none") << 0;
        QTest::addRow("one") << 1;
        QTest::addRow("a patient's few") << 5;
        QTest::addRow("exactly a first block") << 64;
        QTest::addRow("one more than a block") << 65;
        QTest::addRow("several blocks") << 200;
    }
    void refreshOnLastAndTheGridAgreeWithTheFile()
    {
        QFETCH(int, rows);
        test::TempDatabase t;
        const auto add = [](Database &db, int n, const QString &notes) {
            for (int i = 0; i < n; ++i)
                test::insertRow(db, QStringLiteral("Contact"),
                                {{kName, QStringLiteral("Ward desk")},
                                 {QStringLiteral("Notes"), notes + QString::number(i)}});
        };
        add(t.db(), rows, QStringLiteral("first "));
        test::insertRow(t.db(), QStringLiteral("Contact"), {{kName, QStringLiteral("Other")}});
        RecordSet set(t.db(), QStringLiteral("Contact"));
        set.setSource(QStringLiteral("Contact"), {{kName, QStringLiteral("ward DESK")}});
        RecordSetModel model(&set);
        QAbstractItemModelTester tester(&model);
        const auto check = [&](int expected, const QString &lastNotes) {
            QVERIFY(set.refreshOnLast());
            QCOMPARE(model.rowCount(), expected);
            QCOMPARE(set.rowCount(), expected);
            const QStringList notes =
                t.column(QStringLiteral("SELECT Notes FROM Contact WHERE NAME = 'Ward desk' "
                                        "ORDER BY rowid"));
            QCOMPARE(notes.size(), expected);
            for (int r = 0; r < expected; ++r)
                QCOMPARE(model.data(model.index(r, 3)).toString(), notes[r]);
            QCOMPARE(set.hasCurrent(), expected > 0);
            QCOMPARE(set.text(QStringLiteral("Notes")), lastNotes);
        };
        check(rows, rows ? QStringLiteral("first %1").arg(rows - 1) : QString());

        // Another program adds a row to the source and changes the first.
        QString error;
        auto other = t.another(&error);
        QVERIFY2(other, qPrintable(error));
        add(*other, 1, QStringLiteral("added "));
        test::columnOf(*other, QStringLiteral("UPDATE Contact SET Notes = 'changed' WHERE rowid = "
                                              "(SELECT min(rowid) FROM Contact)"));
        check(rows + 1, QStringLiteral("added 0"));
        QCOMPARE(model.data(model.index(0, 3)).toString(),
                 rows ? QStringLiteral("changed") : QStringLiteral("added 0"));

        // A row added through the set itself shows too.
        set.addNew();
        set.setValue(kName, QStringLiteral("WARD DESK"));
        set.setValue(QStringLiteral("Notes"), QStringLiteral("own"));
        QVERIFY(set.update());
        check(rows + 2, QStringLiteral("own"));

        // A row of the source deleted elsewhere in this program: the grid
        // follows without a refresh of its set, and must not show it.
        RecordSet remover(t.db(), QStringLiteral("Contact"));
        remover.setSource(QStringLiteral("Contact"),
                          {{QStringLiteral("Notes"), QStringLiteral("own")}});
        QVERIFY(remover.refresh());
        QVERIFY(remover.remove());
        QCOMPARE(model.rowCount(), rows + 1);
        QCOMPARE(model.data(model.index(rows, 3)).toString(), QStringLiteral("added 0"));
    }
};

QTEST_GUILESS_MAIN(GridModelTest)
#include "tst_gridmodel.moc"
