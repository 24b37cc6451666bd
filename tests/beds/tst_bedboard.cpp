// The bed board: every bed in words, counted by ward, filtered, kept up to
// date with another desk's writes, and handing over to the record lookup and
// the admission screen.
#include "beds/bedboard.h"
#include "beds/bedboardmodel.h"
#include "beds/bedboardview.h"
#include "data/database.h"
#include "data/textnumbers.h"
#include "movement/admissionint.h"
#include "records/oldrecord.h"
#include "shell/record.h"
#include "toolkit/controls.h"
#include "toolkit/fields.h"
#include "toolkit/flexgrid.h"
#include "toolkit/listfield.h"

#include "../support/guitest.h"
#include "../support/realboxes.h"
#include "../support/tempdatabase.h"
#include "toolkit/savepath.h"

#include <QAbstractItemModelTester>
#include <QAccessible>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFile>
#include <QGuiApplication>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace wardlyn;
using beds::BedBoard;
using beds::BedBoardModel;

namespace {

// Dates are counted back from today and written in the database's stored form, so a stay of 3 days
// still reads "3 days" on whatever day the tests run.
QString daysAgo(int days)
{
    return data::storedDate(QDate::currentDate().addDays(-days));
}

// Reads the first column from top to bottom in the model's own order, so comparing the list checks
// order as well as content. Values go through toString(), which turns a bool into "true" or
// "false"; the expectations for NeedsLookRole are spelled that way for this reason.
QStringList column(const QAbstractItemModel *m, int role)
{
    QStringList texts;
    for (int r = 0; r < m->rowCount(); ++r)
        texts << m->index(r, 0).data(role).toString();
    return texts;
}

} // namespace

// Each test starts from the same six beds, three admissions and three bed moves, which init()
// writes straight into the tables. A test then opens the board from its menu action and checks
// what it shows, finding beds by their displayed name instead of a fixed row, because grouping and
// filters move the rows.
class BedBoardTest : public test::GuiTest
{
    Q_OBJECT

    void bed(const char *ward, const char *gender, const char *code, const char *number,
             const char *flag, const char *rate = "500")
    {
        // The occupied flag is stored as the text "TRUE" or "FALSE" and the daily rate as text
        // too. Nothing here ties the flag to a patient, so a test can set up a reserved bed with
        // nobody in it, or a vacant one with a patient.
        insert(QStringLiteral("Availability"), {{QStringLiteral("Wards"), QLatin1String(ward)},
                                                {QStringLiteral("Gender"), QLatin1String(gender)},
                                                {QStringLiteral("BedCode"), QLatin1String(code)},
                                                {QStringLiteral("BedNo"), QLatin1String(number)},
                                                {QStringLiteral("Reserved"), QLatin1String(flag)},
                                                {QStringLiteral("Charge"), QLatin1String(rate)}});
    }
    // Every admission is dated 5 days back. The board is expected to say 3 days for patient 1 and
    // 1 for patient 3, so the stay it shows has to come from the latest bed move and not from this
    // date.
    void admit(const char *id, const char *name, const char *code, const char *number)
    {
        insert(QStringLiteral("AInt"), {{QStringLiteral("PatientID"), QLatin1String(id)},
                                        {QStringLiteral("Name"), QLatin1String(name)},
                                        {QStringLiteral("Gender"), QStringLiteral("Male")},
                                        {QStringLiteral("Age"), QStringLiteral("40")},
                                        {QStringLiteral("BedCode"), QLatin1String(code)},
                                        {QStringLiteral("BedNo"), QLatin1String(number)},
                                        {QStringLiteral("EntryType"), QStringLiteral("Admit")},
                                        {QStringLiteral("AdmissionDate"), daysAgo(5)}});
    }
    // The charge of a move is always "0", while the board is expected to show 500, 400 and 2500 a
    // day. Those rates can only come from the bed's own row in Availability.
    void move(const char *id, const char *code, const char *number, int daysBack)
    {
        insert(QStringLiteral("TransferIntimation"),
               {{QStringLiteral("PatientID"), QLatin1String(id)},
                {QStringLiteral("FromBedCode"), QStringLiteral("--")},
                {QStringLiteral("FromBedNo"), QStringLiteral("--")},
                {QStringLiteral("ToBedCode"), QLatin1String(code)},
                {QStringLiteral("ToBedNo"), QLatin1String(number)},
                {QStringLiteral("Charge"), QStringLiteral("0")},
                {QStringLiteral("Date"), daysAgo(daysBack)}});
    }

    // Gives null when no board exists after the action or its window is not exposed in time.
    // Waiting for exposure matters to the tests that send mouse events, since they need tiles that
    // have been laid out on a shown window.
    BedBoard *open()
    {
        triggerAction(QStringLiteral("mnuBedBoard"));
        auto *board = host().existing<BedBoard>();
        if (board && !QTest::qWaitForWindowExposed(board))
            return nullptr;
        return board;
    }
    static beds::BedBoardView *view(BedBoard *board)
    {
        return find<beds::BedBoardView>(board, "BedBoardView");
    }
    // The row of the bed in the board's view, -1 when it is not shown.
    static int rowOf(BedBoard *board, const QString &bedName)
    {
        // Looks in the view's model, which holds just the beds the filters let through, so the
        // same bed can have another row, or -1, after a filter changes. The name must match whole:
        // "AGA 1", not part of it.
        const QStringList names = column(view(board)->model(), Qt::DisplayRole);
        return int(names.indexOf(bedName));
    }
    static QString textOf(BedBoard *board, const QString &bedName)
    {
        // A bed that is not shown gives a null string. A waiting comparison can therefore call
        // this again and again while the board refreshes, without asking the model for row -1.
        const int row = rowOf(board, bedName);
        return row < 0 ? QString()
                       : view(board)->model()->index(row, 0).data(Qt::ToolTipRole).toString();
    }
    static QPoint centreOf(BedBoard *board, const QString &bedName)
    {
        // The bed must be shown, or the index is invalid and the rectangle empty. Scrolling comes
        // before visualRect() because that rectangle is in viewport coordinates and changes with
        // the scroll position; taken earlier, the point could lie outside the visible part.
        beds::BedBoardView *v = view(board);
        const QModelIndex i = v->model()->index(rowOf(board, bedName), 0);
        v->scrollTo(i);
        return v->visualRect(i).center();
    }
    // The bed's context menu, as a right click opens it.
    QMenu *menuOf(BedBoard *board, const QString &bedName)
    {
        // The event goes to the viewport, where a real right click would arrive, with the same
        // point in local and global coordinates. The menu is then found as the visible QMenu among
        // the board's children, null if there is none. Callers close one menu before asking for
        // the next, as the first visible one found is returned.
        beds::BedBoardView *v = view(board);
        const QPoint at = centreOf(board, bedName);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, v->viewport()->mapToGlobal(at));
        QApplication::sendEvent(v->viewport(), &event);
        for (QMenu *menu : board->findChildren<QMenu *>())
            if (menu->isVisible())
                return menu;
        return nullptr;
    }
    static QStringList actionNames(const QMenu *menu)
    {
        // Separators are left out, so a test can compare the full list of actions, in order,
        // without caring how the menu is divided up.
        QStringList names;
        for (const QAction *a : menu->actions())
            if (!a->isSeparator())
                names << a->objectName();
        return names;
    }

private Q_SLOTS:
    // In the register's order: ward B's bed comes between ward A's, and the
    // ICU bed stands in ward A's register rows.
    //   AGA 1  vacant
    //   BGA 2  vacant
    //   AGA 3  patient 1, Ravi Kumar, moved in 3 days ago (after AGA 1)
    //   ALB 4  reserved, no patient: patient 2's admission, no bed move yet
    //   ICU 5  patient 3, Meena Iyer, but marked vacant
    //   ACA 6  vacant
    void init()
    {
        // Qt Test calls this before every test function and before each data row of theFilters(),
        // so no test sees another's writes. The order of the bed() calls is the register order,
        // and AGA 1 is the first row of Availability, which a later test reads by position.
        startProgram();
        bed("A", "Gents", "AGA", "1", "FALSE");
        bed("B", "Gents", "BGA", "2", "FALSE");
        bed("A", "Gents", "AGA", "3", "TRUE");
        bed("A", "Ladies", "ALB", "4", "TRUE", "400");
        bed("A", "Gents", "ICU", "5", "FALSE", "2500");
        bed("A", "Children", "ACA", "6", "FALSE");
        admit("1", "Ravi Kumar", "AGA", "1");
        admit("2", "Asha Das", "ALB", "4");
        admit("3", "Meena Iyer", "ICU", "5");
        move("1", "AGA", "1", 6);
        move("3", "ICU", "5", 1);
        // Patient 1's later move. His admission still names AGA 1, but the board is expected to
        // show him in AGA 3 and AGA 1 as vacant: the newest move decides where a patient lies, not
        // the admission.
        move("1", "AGA", "3", 3);
    }
    // Qt Test calls this after a failed test as well, so the program is stopped before the next
    // init() starts it again.
    void cleanup() { stopProgram(); }

    void everyBedSaysItsStateInWords()
    {
        BedBoard *board = open();
        QVERIFY(board);
        QCOMPARE(board->objectName(), QStringLiteral("BedBoard"));
        QCOMPARE(board->caption(), QStringLiteral("Bed Board"));
        // The testers check a model's basic rules when they are built and again on its signals,
        // and fail the test on a breach. One watches the full set of beds, the other the filtered
        // and grouped set the view draws from.
        QAbstractItemModelTester rowsTester(board->rows());
        QAbstractItemModelTester shownTester(board->shownRows());
        // Grouped by ward, then by section in the order Gents, Ladies, Children, with the ICU
        // last. AGA 3 thus moves up beside AGA 1 although BGA 2 stands between them in the
        // register, and ICU 5 gets a group of its own although its row says ward A.
        const QStringList texts{"AGA 1: vacant",
                                "AGA 3: Ravi Kumar (ID 1), 3 days, 500 a day",
                                "ALB 4: reserved, no patient",
                                "ACA 6: vacant",
                                "BGA 2: vacant",
                                "ICU 5: Meena Iyer (ID 3) but marked vacant"};
        const QAbstractItemModel *shown = view(board)->model();
        QCOMPARE(column(shown, Qt::ToolTipRole), texts);
        QCOMPARE(column(shown, Qt::AccessibleTextRole), texts);
        // True where flag and patient disagree, in either direction: ALB 4 is flagged without a
        // patient, ICU 5 has a patient without the flag.
        QCOMPARE(column(shown, BedBoardModel::NeedsLookRole),
                 (QStringList{"false", "false", "true", "false", "false", "true"}));
        // What a screen reader reads of each item.
        QAccessibleInterface *list = QAccessible::queryAccessibleInterface(view(board));
        QVERIFY(list && list->tableInterface());
        for (int r = 0; r < int(texts.size()); ++r) {
            // Accessible rows run one to one with the model's rows. The group headings take no
            // cell, or the names would slip out of step with the texts.
            QAccessibleInterface *cell = list->tableInterface()->cellAt(r, 0);
            QVERIFY(cell);
            QCOMPARE(cell->text(QAccessible::Name), texts.at(r));
        }
        // The three counts add up to the number of beds, and the percentage is occupied beds over
        // all beds: 1 of 2 in ward A's Gents gives 50%. A bed reserved without a patient does not
        // count as occupied, so Ladies stands at 0%, while ICU 5 counts as occupied despite its
        // vacant flag.
        QCOMPARE(view(board)->headings(),
                 (QStringList{"Ward A, Gents: 2 beds, 1 occupied, 0 reserved without patient, 1 "
                              "vacant, 50%",
                              "Ward A, Ladies: 1 beds, 0 occupied, 1 reserved without patient, 0 "
                              "vacant, 0%",
                              "Ward A, Children: 1 beds, 0 occupied, 0 reserved without patient, 1 "
                              "vacant, 0%",
                              "Ward B, Gents: 1 beds, 0 occupied, 0 reserved without patient, 1 "
                              "vacant, 0%",
                              "ICU, Gents: 1 beds, 1 occupied, 0 reserved without patient, 0 "
                              "vacant, 100%"}));
    }

    void theCountsAndWhatNeedsALook()
    {
        BedBoard *board = open();
        auto *totals = find<QTableWidget>(board, "BedBoardTotals");
        // Each table row is flattened to its header text followed by its cells, so headers,
        // figures and row order are compared in one go.
        QList<QStringList> lines;
        for (int r = 0; r < totals->rowCount(); ++r) {
            QStringList line{totals->verticalHeaderItem(r)->text()};
            for (int c = 0; c < totals->columnCount(); ++c)
                line << totals->item(r, c)->text();
            lines << line;
        }
        // Ward A has 4 beds and not 5, because ICU 5 is counted under ICU alone and would
        // otherwise enter the total twice. The total is 2 of 6 occupied, 33.3 shown as 33%. A ward
        // without beds, such as D, gets no line.
        QCOMPARE(lines, (QList<QStringList>{{"Ward A", "4", "1", "1", "2", "25%"},
                                            {"Ward B", "1", "0", "0", "1", "0%"},
                                            {"ICU", "1", "1", "0", "0", "100%"},
                                            {"Total", "6", "2", "1", "3", "33%"}}));
        auto *looks = find<QListWidget>(board, "BedBoardLooks");
        QStringList said;
        for (int i = 0; i < looks->count(); ++i)
            said << looks->item(i)->text();
        // Three lines for two beds: ALB 4 is named once for its flag and once more for patient 2,
        // whose admission was never followed by a move. The findings about beds come before those
        // about admissions.
        QCOMPARE(said, (QStringList{"Bed ALB 4 is reserved, but nobody is in it.",
                                    "Bed ICU 5 is marked vacant, but it is the bed of patient 3, "
                                    "Meena Iyer.",
                                    "The admission of patient 2, Asha Das, has no bed move (it "
                                    "names bed ALB 4)."}));
    }

    void theFilters_data()
    {
        QTest::addColumn<int>("ward"); // index in the ward box
        // Index in the section box: 0 leaves all sections in, 1 is Gents and 3 is Children. In the
        // ward box 0 is all wards, 1 is A, 4 is D and 5 is the ICU.
        QTest::addColumn<int>("section");
        QTest::addColumn<bool>("needsLook");
        QTest::addColumn<QStringList>("shown");
        QTest::addRow("all") << 0 << 0 << false
                             << QStringList{"AGA 1", "AGA 3", "ALB 4", "ACA 6", "BGA 2", "ICU 5"};
        // ICU 5 is absent although the register lists it under ward A: the filter goes by the
        // board's grouping, not by the stored ward.
        QTest::addRow("ward A") << 1 << 0 << false
                                << QStringList{"AGA 1", "AGA 3", "ALB 4", "ACA 6"};
        QTest::addRow("ward D, which has none") << 4 << 0 << false << QStringList{};
        QTest::addRow("ICU") << 5 << 0 << false << QStringList{"ICU 5"};
        // The section filter does use the stored gender, so ICU 5, registered as Gents, stays in.
        QTest::addRow("gents") << 0 << 1 << false
                               << QStringList{"AGA 1", "AGA 3", "BGA 2", "ICU 5"};
        QTest::addRow("ward A, children") << 1 << 3 << false << QStringList{"ACA 6"};
        QTest::addRow("needs a look") << 0 << 0 << true << QStringList{"ALB 4", "ICU 5"};
        // Filters narrow each other. ICU 5 needs a look but is not in ward A's group, which leaves
        // ALB 4.
        QTest::addRow("ward A, needs a look") << 1 << 0 << true << QStringList{"ALB 4"};
    }
    void theFilters()
    {
        QFETCH(int, ward);
        QFETCH(int, section);
        QFETCH(bool, needsLook);
        QFETCH(QStringList, shown);
        BedBoard *board = open();
        // Changing the controls from code still sends their change signals, but only when the
        // value differs. The "all" row therefore checks the board as it first opens, with no
        // filter touched.
        find<QComboBox>(board, "BedBoardWard")->setCurrentIndex(ward);
        find<QComboBox>(board, "BedBoardGender")->setCurrentIndex(section);
        find<QCheckBox>(board, "BedBoardNeedsLook")->setChecked(needsLook);
        QCOMPARE(column(view(board)->model(), Qt::DisplayRole), shown);
        // The whole board's rows stay whole for a copy or an export.
        QCOMPARE(board->rows()->rowCount(), 6);
        // Paper shows what the board shows.
        const QString paper = board->document();
        // One bed from each ward group, checked both ways: on paper if shown, missing if filtered
        // out. The name is matched as a whole table cell, because the paper also carries sentences
        // that name beds.
        for (const char *bedName : {"AGA 1", "BGA 2", "ICU 5"})
            QCOMPARE(paper.contains(QStringLiteral("<td>%1</td>").arg(QLatin1String(bedName))),
                     shown.contains(QLatin1String(bedName)));
    }

    // Another desk, with its own connection to the database, admits patient 2
    // into his bed and frees another: the board shows both within a second,
    // without a click.
    void anotherDesksWritesShowWithinASecond()
    {
        BedBoard *board = open();
        // The spy is attached once the board is open and before the other desk writes, so it
        // gathers the changes that follow from those writes and not the first loading.
        QSignalSpy changed(board->rows(), &QAbstractItemModel::dataChanged);
        QString error;
        auto desk = openAnotherDesk(&error);
        QVERIFY2(desk, qPrintable(error));
        // ALB 4 is already flagged, so this move alone gives the flag its patient. Dated today, it
        // must read as 0 days.
        test::columnOf(
            *desk,
            QStringLiteral(
                "INSERT INTO TransferIntimation (PatientID, FromBedCode, FromBedNo, ToBedCode, "
                "ToBedNo, Charge, Date) VALUES ('2', '--', '--', 'ALB', '4', '0', '%1')")
                .arg(daysAgo(0)));
        // Sets ICU 5's flag to TRUE, which then agrees with patient 3 lying there. The bed number
        // is enough to pick the row, since no two beds of the fixture share one.
        test::columnOf(
            *desk, QStringLiteral("UPDATE Availability SET Reserved = 'TRUE' WHERE BedNo = '5'"));
        // The macro keeps the event loop running while it repeats the comparison, which lets the
        // board's own timed look at the database take place. Without that the text could not
        // change during the wait.
        QTRY_COMPARE_WITH_TIMEOUT(textOf(board, QStringLiteral("ALB 4")),
                                  QStringLiteral("ALB 4: Asha Das (ID 2), 0 days, 400 a day"),
                                  1000);
        QTRY_COMPARE_WITH_TIMEOUT(textOf(board, QStringLiteral("ICU 5")),
                                  QStringLiteral("ICU 5: Meena Iyer (ID 3), 1 days, 2500 a day"),
                                  1000);
        // Only those two beds were told as changed.
        QSet<int> rows;
        // The first argument of dataChanged is the top left index. Rows go into a set, so a bed
        // reported more than once still counts once, leaving one row for ALB 4 and one for ICU 5.
        for (const QList<QVariant> &signal : changed)
            rows << signal.at(0).toModelIndex().row();
        QCOMPARE(rows.size(), 2);
        // All three findings are settled by the two writes: ALB 4 has its patient, patient 2 has a
        // move, and ICU 5 carries the right flag.
        QVERIFY(find<QListWidget>(board, "BedBoardLooks")->count() == 0);
        // Row 0 is ward A and column 1 its occupied beds: 1 before, now 2 with patients 1 and 2.
        QCOMPARE(find<QTableWidget>(board, "BedBoardTotals")->item(0, 1)->text(),
                 QStringLiteral("2"));

        // Hidden, the board reads nothing; shown again, it is up to date at once.
        click(find<QPushButton>(board, "BedBoardEnd"));
        QVERIFY(!board->isVisible());
        test::columnOf(
            *desk, QStringLiteral("UPDATE AInt SET EntryType = 'Discharge' WHERE PatientID = '1'"));
        // Two full intervals, so a board that still looked while hidden would have picked up the
        // discharge by now. The old text for AGA 3 shows that it did not.
        QTest::qWait(2 * BedBoard::kLookEveryMs);
        QCOMPARE(textOf(board, QStringLiteral("AGA 3")),
                 QStringLiteral("AGA 3: Ravi Kumar (ID 1), 3 days, 500 a day"));
        triggerAction(QStringLiteral("mnuBedBoard"));
        // Compared without waiting, so the refresh has to happen inside the menu action itself.
        // The discharge removes the patient but leaves the bed's flag at TRUE, hence "reserved, no
        // patient".
        QCOMPARE(textOf(board, QStringLiteral("AGA 3")),
                 QStringLiteral("AGA 3: reserved, no patient"));
    }

    void doubleClickOnAPatientOpensHisRecord()
    {
        BedBoard *board = open();
        beds::BedBoardView *v = view(board);
        // A vacant bed has no record to open.
        for (const char *bed : {"AGA 1", "AGA 3"}) {
            QTest::mouseClick(v->viewport(), Qt::LeftButton, {},
                              centreOf(board, QLatin1String(bed)));
            QTest::mouseDClick(v->viewport(), Qt::LeftButton, {},
                               centreOf(board, QLatin1String(bed)));
            // The vacant bed has to come first in the loop. Once AGA 3 has opened the lookup it
            // exists for good, and a check on AGA 1 after that could not tell whether the vacant
            // bed had opened it.
            QCOMPARE(bool(host().existing<records::Oldrecord>()), qstrcmp(bed, "AGA 3") == 0);
        }
        auto *lookup = host().existing<records::Oldrecord>();
        QVERIFY(lookup);
        QTRY_VERIFY(lookup->isVisible());
        QVERIFY(find<QRadioButton>(lookup, "Option2")->isChecked());
        // The lookup arrives filled in for the bed's patient, name and ID, without anything typed
        // into it.
        QCOMPARE(find<shell::TextField>(lookup, "Text1")->text(), QStringLiteral("Ravi Kumar"));
        QCOMPARE(find<shell::ListField>(lookup, "List1")->text(), QStringLiteral("1"));
        // His two bed moves, below the grid's header row.
        QCOMPARE(find<shell::FlexGrid>(lookup, "MSFlexGrid1")->rows(), 3);
    }

    // Without the mouse: the arrows and Home and End walk the tiles as they
    // stand, Enter opens a patient's record, the menu key a bed's menu.
    void theKeyboardReachesEveryBed()
    {
        BedBoard *board = open();
        beds::BedBoardView *v = view(board);
        v->setFocus();
        // Focus may arrive only after the window system has answered, so this waits for it before
        // the first key is sent.
        QTRY_VERIFY(v->hasFocus());
        auto current = [v] { return v->currentIndex().data(Qt::DisplayRole).toString(); };
        QTest::keyClick(v, Qt::Key_Home);
        QCOMPARE(current(), QStringLiteral("AGA 1"));
        QTest::keyClick(v, Qt::Key_Right);
        QCOMPARE(current(), QStringLiteral("AGA 3"));
        // The next group starts on a line of its own, below.
        QTest::keyClick(v, Qt::Key_Down);
        QCOMPARE(current(), QStringLiteral("ALB 4"));
        // Up from ALB 4 lands on AGA 1, not AGA 3 where Down started: the move goes by position to
        // the tile above, not back through the model's order.
        QTest::keyClick(v, Qt::Key_Up);
        QCOMPARE(current(), QStringLiteral("AGA 1"));
        QTest::keyClick(v, Qt::Key_End);
        QCOMPARE(current(), QStringLiteral("ICU 5"));
        QTest::keyClick(v, Qt::Key_Home);
        // A keyboard request carries a point that has nothing to do with the chosen bed. The menu
        // must follow the current item, AGA 1 after Home, and so begins with the admission action
        // of a vacant bed.
        QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(2, 2),
                                  v->viewport()->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(v->viewport(), &menuKey);
        QMenu *menu = nullptr;
        for (QMenu *m : board->findChildren<QMenu *>())
            if (m->isVisible())
                menu = m;
        QVERIFY(menu);
        QCOMPARE(actionNames(menu).value(0), QStringLiteral("mnuAdmitHere"));
        menu->close();
        QTest::keyClick(v, Qt::Key_Right);
        QTest::keyClick(v, Qt::Key_Return);
        auto *lookup = host().existing<records::Oldrecord>();
        QVERIFY(lookup);
        QCOMPARE(find<shell::ListField>(lookup, "List1")->text(), QStringLiteral("1"));
    }

    void admitHereStartsAnAdmissionWithTheBedsCode()
    {
        BedBoard *board = open();
        QMenu *occupied = menuOf(board, QStringLiteral("AGA 3"));
        QVERIFY(occupied);
        QVERIFY(!actionNames(occupied).contains(QStringLiteral("mnuAdmitHere")));
        QVERIFY(actionNames(occupied).contains(QStringLiteral("mnuPatientRecord")));
        occupied->close();
        QMenu *vacant = menuOf(board, QStringLiteral("AGA 1"));
        QVERIFY(vacant);
        // The exact list, with order, is checked because the next step triggers the first action
        // and relies on its being "mnuAdmitHere".
        QCOMPARE(actionNames(vacant), (QStringList{"mnuAdmitHere", "mnuCopy", "mnuExportCsv",
                                                   "mnuPrint", "mnuSavePdf"}));
        vacant->actions().first()->trigger();
        vacant->close();
        auto *admission = host().existing<movement::AdmissionInt>();
        QVERIFY(admission);
        QTRY_VERIFY(admission->isVisible());
        QCOMPARE(find<shell::ComboField>(admission, "Combo5")->text(), QStringLiteral("AGA"));
        // Of the two AGA beds only number 1 is offered, since AGA 3 is flagged as taken.
        QCOMPARE(find<shell::ListField>(admission, "List1")->items(), QStringList{"1"});
        // The fixture admitted patients 1, 2 and 3, so the new admission stands at 4.
        QCOMPARE(find<shell::TextField>(admission, "Text3")->text(), QStringLiteral("4"));
        QVERIFY(find<QPushButton>(admission, "Command2")->isEnabled()); // Save
        QCOMPARE(focused(), find<shell::TextField>(admission, "Text5"));

        // A child never passes through the code box: the age rule still
        // looks at the code before the bed is taken.
        typeInto(find<shell::TextField>(admission, "Text8"), QStringLiteral("5"));
        auto *list = find<shell::ListField>(admission, "List1");
        clickInto(list);
        // The click goes to the centre of the first item's rectangle, in the list's viewport, so
        // the bed is chosen as a user would choose it and the list's own handling runs.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(0)).center());
        clickInto(find<shell::TextField>(admission, "Text5"));
        QCOMPARE(responder().take(), QStringList{"Please select children's ward"});
        QCOMPARE(find<shell::ComboField>(admission, "Combo5")->text(), QString());
        // Row 0 is AGA 1, the first bed init() inserted. Its flag is still FALSE, so the refused
        // choice has not reserved the bed.
        QCOMPARE(rows(QStringLiteral("Availability")).at(0).at(5), QStringLiteral("FALSE"));
    }

    // With real message boxes: a correction under way on the admission
    // screen is not disturbed by "Admit here...".
    void admitHereLeavesACorrectionAlone()
    {
        triggerAction(QStringLiteral("mnuAdInt"));
        auto *admission = host().existing<movement::AdmissionInt>();
        {
            // The answer is set up before the click because the question appears while the click
            // is being handled. The inner scope ends this set of boxes before another is made for
            // the board's message.
            test::RealBoxes boxes;
            boxes.answerYes();
            click(find<QPushButton>(admission, "Command4")); // Update
            QCOMPARE(boxes.take(), QStringList{"Do you wish to update the selected record?"});
        }
        // Kept to prove afterwards that the field being corrected still holds the same text.
        const QString name = find<shell::TextField>(admission, "Text5")->text();
        BedBoard *board = open();
        QMenu *vacant = menuOf(board, QStringLiteral("AGA 1"));
        QVERIFY(vacant);
        test::RealBoxes boxes;
        vacant->actions().first()->trigger();
        vacant->close();
        QCOMPARE(boxes.take(), QStringList{"A correction is being entered on the admission screen. "
                                           "Save it first, then choose the bed again."});
        QCOMPARE(find<shell::TextField>(admission, "Text5")->text(), name);
        QVERIFY(find<QPushButton>(admission, "Command6")->isVisible());
    }

    void theBoardCopiesAndExportsItsRows()
    {
        BedBoard *board = open();
        // Copy: the bed right-clicked, its row whole, as spreadsheets paste.
        QMenu *menu = menuOf(board, QStringLiteral("AGA 3"));
        QVERIFY(menu);
        QVERIFY(actionNames(menu).contains(QStringLiteral("mnuCopy")));
        // menuOf() sends the context menu event with no mouse press before it, so the current bed
        // is set by hand here to be the one that was right-clicked.
        view(board)->setCurrentIndex(view(board)->model()->index(rowOf(board, "AGA 3"), 0));
        menu->findChild<QAction *>(QStringLiteral("mnuCopy"))->trigger();
        menu->close();
        const QString copied = QGuiApplication::clipboard()->text();
        // Fields are separated by tabs. The trailing tab shows that the bed's name fills the first
        // field whole, and the tabs around the patient's name show it as a field of its own
        // further along.
        QVERIFY2(copied.startsWith(QStringLiteral("AGA 3\t")), qPrintable(copied));
        QVERIFY2(copied.contains(QStringLiteral("\tRavi Kumar\t")), qPrintable(copied));
        // Export CSV...: the beds the filters show, under the column names.
        find<QCheckBox>(board, "BedBoardNeedsLook")->setChecked(true);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("board.csv"));
        shell::ScriptedSavePaths paths;
        // The path is queued before the export runs, so that it is ready when the export asks
        // where to save.
        paths.answer(path);
        // With the filter on, AGA 3 is no longer shown and has no tile to click, so the menu is
        // opened on ALB 4. The export still covers every bed shown, not just this one.
        menu = menuOf(board, QStringLiteral("ALB 4"));
        QVERIFY(menu);
        menu->findChild<QAction *>(QStringLiteral("mnuExportCsv"))->trigger();
        menu->close();
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = f.readAll().split('\n');
        QVERIFY2(lines.first().startsWith("Bed,Ward,"), lines.first().constData());
        // The header, the two beds that need a look, and the end of the last line.
        QCOMPARE(lines.size(), 4);
        QVERIFY(lines.at(1).startsWith("ALB 4,") || lines.at(2).startsWith("ALB 4,"));
        QVERIFY(lines.at(1).startsWith("ICU 5,") || lines.at(2).startsWith("ICU 5,"));
    }

    void theBoardSavesAsPdf()
    {
        BedBoard *board = open();
        // The process ID in the name keeps test runs going on at the same time from writing to the
        // same file.
        const QString path =
            QDir(QDir::tempPath())
                .filePath(
                    QStringLiteral("wardlyn-board-%1.pdf").arg(QCoreApplication::applicationPid()));
        QVERIFY(board->savePdf(path));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // A PDF file begins with these five bytes, so this tells a real PDF from an empty file or
        // some other format.
        QCOMPARE(f.read(5), QByteArray("%PDF-"));
        f.close();
        QFile::remove(path);
        // The paper carries the same sentences as the screen, both for the beds and for the
        // findings that need a look.
        const QString paper = board->document();
        QVERIFY(paper.contains(QStringLiteral("AGA 3: Ravi Kumar (ID 1), 3 days, 500 a day")));
        QVERIFY(paper.contains(QStringLiteral("Bed ALB 4 is reserved, but nobody is in it.")));
        // A folder that cannot be written: told, nothing made.
        QVERIFY(!board->savePdf(QStringLiteral("/proc/no-such-folder/board.pdf")));
        QCOMPARE(responder().take().size(), 1);
    }
};

// Supplies main() with a QApplication, which the widgets need, and runs the private slots as
// tests. The .moc include that follows is needed because a class with Q_OBJECT is defined in this
// source file and not in a header.
QTEST_MAIN(BedBoardTest)
#include "tst_bedboard.moc"
