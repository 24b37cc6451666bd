// A grid over many rows as the operator moves through it: the view holds
// only the rows in view while the scroll bar spans the set, and the scroll
// bar, the wheel and the keys bring any row into view with the rows next to
// it, never moving the record set's current row and following its writes.
#include "data/recordset.h"
#include "data/recordsetmodel.h"
#include "toolkit/flexgrid.h"

#include "../support/tempdatabase.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QSqlQuery>
#include <QTest>
#include <QWheelEvent>

using namespace wardlyn;
using shell::FlexGrid;

namespace {

constexpr int kRows = 20000;
const QString kMoves = QStringLiteral("TransferIntimation");

// Bed moves charged 1, 2, ... in stored order.
void fill(test::TempDatabase &t)
{
    QSqlQuery q(t.db().connection());
    QVERIFY(q.exec(QStringLiteral("BEGIN")));
    q.prepare(QStringLiteral("INSERT INTO TransferIntimation (PatientID, Charge) VALUES (?, ?)"));
    for (int i = 1; i <= kRows; ++i) {
        q.bindValue(0, QString::number(i % 97));
        q.bindValue(1, QString::number(i));
        QVERIFY(q.exec());
    }
    QVERIFY(q.exec(QStringLiteral("COMMIT")));
    t.db().noteWrite(kMoves);
}

} // namespace

class FlexGridTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::TempDatabase> t;
    std::unique_ptr<data::RecordSet> moves;
    std::unique_ptr<FlexGrid> grid;
    int charge = 0; // the view's column of Charge

    // The charges the view shows, top to bottom.
    QList<int> shownCharges() const
    {
        QList<int> out;
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            out << grid->model()->index(r, charge).data().toInt();
        return out;
    }

    // What the view shows is the rows of the set from the first row shown,
    // as textMatrix() reads them (over the whole table: consecutive moves),
    // and the scroll bar stands there.
    void checkShown(bool consecutive = true)
    {
        const int first = grid->firstShownRow();
        QCOMPARE(grid->verticalScrollBar()->value(), first);
        const QList<int> shown = shownCharges();
        QVERIFY(!shown.isEmpty());
        for (int r = 0; r < shown.size(); ++r) {
            if (consecutive)
                QCOMPARE(shown[r], shown[0] + r);
            QCOMPARE(QString::number(shown[r]), grid->textMatrix(first + r + 1, charge + 1));
        }
    }

    void show()
    {
        grid->resize(700, 400);
        grid->show();
        QVERIFY(QTest::qWaitForWindowExposed(grid.get()));
        QApplication::processEvents();
    }

private Q_SLOTS:
    void init()
    {
        t = std::make_unique<test::TempDatabase>();
        fill(*t);
        moves = std::make_unique<data::RecordSet>(t->db(), kMoves);
        grid = std::make_unique<FlexGrid>();
        // Bound before the set's first refresh, as a screen binds it.
        grid->bindTo(moves.get());
        QVERIFY(moves->refresh());
        charge = moves->table().position(QStringLiteral("Charge"));
        show();
    }
    void cleanup()
    {
        grid.reset();
        moves.reset();
        t.reset();
    }

    void theViewHoldsOnlyTheRowsInView()
    {
        QAbstractItemModelTester tester(grid->model(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(grid->rows(), kRows + 1);
        const int inView =
            grid->viewport()->height() / grid->verticalHeader()->defaultSectionSize();
        QCOMPARE(grid->model()->rowCount(), inView);
        QCOMPARE(grid->verticalHeader()->count(), inView);
        QScrollBar *bar = grid->verticalScrollBar();
        QVERIFY(bar->isVisible());
        QCOMPARE(bar->maximum(), kRows - inView);
        QCOMPARE(bar->pageStep(), inView);
        checkShown();
        QCOMPARE(shownCharges().first(), 1);

        // A taller grid holds more rows; the last row shown is whole.
        grid->resize(700, 600);
        QApplication::processEvents();
        QCOMPARE(grid->model()->rowCount(),
                 grid->viewport()->height() / grid->verticalHeader()->defaultSectionSize());
        QVERIFY(grid->rowViewportPosition(grid->model()->rowCount() - 1) + grid->rowHeight(0) <=
                grid->viewport()->height());
        checkShown();
    }

    void theScrollBarAndTheWheelMoveTheRowsShown_data()
    {
        QTest::addColumn<int>("position"); // where the thumb is dragged to
        QTest::addRow("top") << 0;
        QTest::addRow("near the top") << 300;
        QTest::addRow("middle") << kRows / 2;
        QTest::addRow("near the end") << kRows - 700;
        QTest::addRow("end") << kRows;
    }
    void theScrollBarAndTheWheelMoveTheRowsShown()
    {
        QFETCH(int, position);
        QAbstractItemModelTester tester(grid->model(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        const qint64 current = moves->currentKey();
        QScrollBar *bar = grid->verticalScrollBar();
        // Dragged from elsewhere, as the mouse drags it.
        bar->setValue(kRows / 3);
        bar->setSliderDown(true);
        bar->setSliderPosition(position);
        bar->setSliderDown(false);
        QApplication::processEvents();
        QCOMPARE(grid->firstShownRow(), std::min(position, bar->maximum()));
        checkShown();
        const int shown = grid->model()->rowCount();
        if (position >= bar->maximum())
            QCOMPARE(shownCharges().last(), kRows);

        // The wheel down, a notch: three rows on, within the set.
        const int before = grid->firstShownRow();
        const QPoint at = grid->viewport()->rect().center();
        QWheelEvent wheel(at, grid->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(grid->viewport(), &wheel);
        QApplication::processEvents();
        QCOMPARE(grid->firstShownRow(), std::min(before + 3, kRows - shown));
        checkShown();
        QCOMPARE(moves->currentKey(), current);
    }

    void theKeysMoveTheCurrentCellThroughTheSet_data()
    {
        QTest::addColumn<int>("from"); // the record row of the current cell
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("to"); // -1: a page on, -2: a page back
        QTest::addRow("Ctrl+End") << 0 << int(Qt::Key_End) << int(Qt::ControlModifier) << kRows - 1;
        QTest::addRow("Ctrl+Home")
            << kRows / 2 << int(Qt::Key_Home) << int(Qt::ControlModifier) << 0;
        QTest::addRow("PgDn") << 0 << int(Qt::Key_PageDown) << 0 << -1;
        QTest::addRow("PgUp in the middle") << kRows / 2 << int(Qt::Key_PageUp) << 0 << -2;
        QTest::addRow("PgDn at the end") << kRows - 1 << int(Qt::Key_PageDown) << 0 << kRows - 1;
        QTest::addRow("Down past the last row shown") << 500 << int(Qt::Key_Down) << 0 << 501;
        QTest::addRow("Up at the top") << 0 << int(Qt::Key_Up) << 0 << 0;
    }
    void theKeysMoveTheCurrentCellThroughTheSet()
    {
        QFETCH(int, from);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, to);
        QAbstractItemModelTester tester(grid->model(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        const qint64 current = moves->currentKey();
        const int page = grid->model()->rowCount();
        if (to == -1)
            to = from + page;
        if (to == -2)
            to = from - page;
        // The current cell on `from`, at the bottom of the view.
        grid->showRow(from, FlexGrid::PositionAtBottom);
        grid->setFocus();
        grid->setCurrentIndex(grid->model()->index(from - grid->firstShownRow(), charge));
        QCOMPARE(grid->recordRow(grid->currentIndex()), from);

        QTest::keyClick(grid.get(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QApplication::processEvents();
        QCOMPARE(grid->recordRow(grid->currentIndex()), to);
        QCOMPARE(grid->currentIndex().column(), charge);
        QCOMPARE(grid->currentIndex().data().toInt(), to + 1);
        checkShown();
        QCOMPARE(moves->currentKey(), current);

        // Scrolled away and back, the current cell stays on its record.
        grid->verticalScrollBar()->setValue(to > kRows / 2 ? 0 : kRows);
        QApplication::processEvents();
        QVERIFY(!grid->currentIndex().isValid());
        grid->showRow(to);
        QApplication::processEvents();
        QCOMPARE(grid->recordRow(grid->currentIndex()), to);
    }

    // A row added and the set refreshed: the scroll bar reaches it, and a
    // grid shown at the end shows it; a short set then shows whole.
    void writesAreFollowed()
    {
        QAbstractItemModelTester tester(grid->model(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QScrollBar *bar = grid->verticalScrollBar();
        bar->setValue(bar->maximum());
        QApplication::processEvents();
        const int maximum = bar->maximum();
        data::RecordSet writer(t->db(), kMoves);
        QVERIFY(writer.refresh());
        writer.addNew();
        writer.setValue(QStringLiteral("Charge"), QString::number(kRows + 1));
        QVERIFY(writer.update());
        QVERIFY(moves->refresh());
        QApplication::processEvents();
        QCOMPARE(grid->rows(), kRows + 2);
        QCOMPARE(bar->maximum(), maximum + 1);
        bar->setValue(bar->maximum());
        QApplication::processEvents();
        QCOMPARE(shownCharges().last(), kRows + 1);
        checkShown();

        moves->setSource(kMoves, {{QStringLiteral("PatientID"), QStringLiteral("5")}});
        QVERIFY(moves->refresh());
        QApplication::processEvents();
        const int patientRows = (kRows - 5) / 97 + 1;
        QCOMPARE(grid->rows(), 1 + patientRows);
        QCOMPARE(grid->firstShownRow(), 0);
        QCOMPARE(shownCharges().first(), 5);
        QCOMPARE(grid->model()->rowCount(), std::min(patientRows, bar->pageStep()));
        checkShown(false);
    }
};

QTEST_MAIN(FlexGridTest)
#include "tst_flexgrid.moc"
