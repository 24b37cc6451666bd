// Copy and Export CSV... of grids and lists: the CSV writer on awkward
// values, the right-click menu and Ctrl+C of a grid over many rows, its
// selection kept by record row while the view scrolls, an export that is
// cancelled or cannot be written, and a list's one column under its title.
#include "data/recordset.h"
#include "toolkit/csvwriter.h"
#include "toolkit/flexgrid.h"
#include "toolkit/listfield.h"
#include "toolkit/messages.h"
#include "toolkit/savepath.h"
#include "toolkit/tableexport.h"

#include "../support/tempdatabase.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QProgressDialog>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

using namespace wardlyn;
using shell::FlexGrid;

namespace {

constexpr int kRows = 20000;
const QString kMoves = QStringLiteral("TransferIntimation");

// The values of the first rows' FromBedCode; the others hold "W<n>".
const QStringList kAwkward{
    QStringLiteral("a, b"),
    QStringLiteral("say \"hi\""),
    QStringLiteral("two\nlines"),
    QStringLiteral("cr\r\nlf"),
    QStringLiteral(" leading"),
    QStringLiteral("trailing "),
    QString::fromUtf8("Ünïcødé, 病院"),
    QString(),
};

void fill(test::TempDatabase &t)
{
    QSqlQuery q(t.db().connection());
    QVERIFY(q.exec(QStringLiteral("BEGIN")));
    q.prepare(QStringLiteral(
        "INSERT INTO TransferIntimation (PatientID, FromBedCode, Charge) VALUES (?, ?, ?)"));
    for (int i = 1; i <= kRows; ++i) {
        q.bindValue(0, QString::number(i % 97));
        q.bindValue(1, i <= kAwkward.size() ? kAwkward[i - 1] : QStringLiteral("W%1").arg(i));
        q.bindValue(2, QString::number(i));
        QVERIFY(q.exec());
    }
    QVERIFY(q.exec(QStringLiteral("COMMIT")));
    t.db().noteWrite(kMoves);
}

// Reads a CSV file of RFC 4180 back into its records, independently of the
// writer; a malformed file gives no records.
QList<QStringList> parseCsv(const QByteArray &bytes)
{
    const QString text = QString::fromUtf8(bytes);
    QList<QStringList> records;
    QStringList record;
    QString field;
    bool quoted = false, wasQuoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == QLatin1Char('"') && i + 1 < text.size() && text[i + 1] == QLatin1Char('"'))
                field += c, ++i;
            else if (c == QLatin1Char('"'))
                quoted = false;
            else
                field += c;
        } else if (c == QLatin1Char('"') && field.isEmpty() && !wasQuoted) {
            quoted = wasQuoted = true;
        } else if (c == QLatin1Char(',')) {
            record << field, field.clear(), wasQuoted = false;
        } else if (c == QLatin1Char('\r') && i + 1 < text.size() &&
                   text[i + 1] == QLatin1Char('\n')) {
            record << field, field.clear(), wasQuoted = false, ++i;
            records << record, record.clear();
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || wasQuoted) {
            return {}; // a bare line break, or text after a closing quote
        } else {
            field += c;
        }
    }
    if (quoted || !field.isEmpty() || !record.isEmpty())
        return {}; // the last record without its CR LF
    return records;
}

QByteArray contentOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

QMenu *menuOf(QWidget *view)
{
    return view->findChild<QMenu *>(QStringLiteral("TableMenu"), Qt::FindDirectChildrenOnly);
}

// A right click on the view, as the operator makes it; the menu shows.
QMenu *rightClick(QAbstractItemView *view, QPoint at = {20, 20})
{
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
    QApplication::sendEvent(view->viewport(), &click);
    QMenu *menu = menuOf(view);
    return menu && menu->isVisible() ? menu : nullptr;
}

QAction *item(QMenu *menu, const char *name)
{
    return menu->findChild<QAction *>(QLatin1String(name));
}

} // namespace

class TableExportTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::TempDatabase> t;
    std::unique_ptr<data::RecordSet> moves;
    std::unique_ptr<FlexGrid> grid;
    QTemporaryDir out;

    QPoint cellCentre(int shownRow, int column) const
    {
        return grid->visualRect(grid->model()->index(shownRow, column)).center();
    }

private Q_SLOTS:
    void init()
    {
        t = std::make_unique<test::TempDatabase>();
        fill(*t);
        moves = std::make_unique<data::RecordSet>(t->db(), kMoves);
        grid = std::make_unique<FlexGrid>();
        grid->bindTo(moves.get());
        QVERIFY(moves->refresh());
        grid->resize(700, 400);
        grid->show();
        QVERIFY(QTest::qWaitForWindowExposed(grid.get()));
        QApplication::processEvents();
    }
    void cleanup()
    {
        shell::setResponder({});
        grid.reset();
        moves.reset();
        t.reset();
    }

    void csvFieldsAreQuotedWhereNeeded_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("field");
        QTest::addRow("plain") << "Ward A" << QByteArray("Ward A");
        QTest::addRow("empty") << "" << QByteArray("");
        QTest::addRow("comma") << "Rao, Asha" << QByteArray("\"Rao, Asha\"");
        QTest::addRow("quotes") << "say \"hi\"" << QByteArray("\"say \"\"hi\"\"\"");
        QTest::addRow("only a quote") << "\"" << QByteArray("\"\"\"\"");
        QTest::addRow("line feed") << "12 Mill Lane\nEast" << QByteArray("\"12 Mill Lane\nEast\"");
        QTest::addRow("carriage return") << "a\rb" << QByteArray("\"a\rb\"");
        QTest::addRow("CR LF") << "a\r\nb" << QByteArray("\"a\r\nb\"");
        QTest::addRow("leading blank") << " 42" << QByteArray("\" 42\"");
        QTest::addRow("trailing blank") << "42 " << QByteArray("\"42 \"");
        QTest::addRow("leading tab") << "\tx" << QByteArray("\"\tx\"");
        QTest::addRow("inner blanks") << "a  b" << QByteArray("a  b");
        QTest::addRow("non-Latin")
            << QString::fromUtf8("Анна 病院 मरीज़") << QString::fromUtf8("Анна 病院 मरीज़").toUtf8();
        QTest::addRow("non-Latin with comma")
            << QString::fromUtf8("Ωμέγα, ψ") << QString::fromUtf8("\"Ωμέγα, ψ\"").toUtf8();
        QTest::addRow("semicolon stays") << "a;b" << QByteArray("a;b");
    }
    void csvFieldsAreQuotedWhereNeeded()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, field);
        QCOMPARE(shell::csv::field(text), field);
        // A record of it reads back as written.
        const QStringList record{text, QStringLiteral("x")};
        QCOMPARE(parseCsv(shell::csv::record(record)), QList<QStringList>{record});
    }

    void recordsEndWithCrLf()
    {
        QCOMPARE(shell::csv::record({"a", "b", ""}), QByteArray("a,b,\r\n"));
        QCOMPARE(shell::csv::record({"", ""}), QByteArray(",\r\n"));
    }

    void cellsAreTabSeparatedForSpreadsheets_data()
    {
        QTest::addColumn<QList<QStringList>>("rows");
        QTest::addColumn<QString>("text");
        QTest::addRow("one cell") << QList<QStringList>{{"12"}} << "12";
        QTest::addRow("a block") << QList<QStringList>{{"a", "b"}, {"c", ""}} << "a\tb\nc\t";
        QTest::addRow("tab and line break quoted")
            << QList<QStringList>{{"x\ty", "two\nlines", "say \"hi\""}}
            << "\"x\ty\"\t\"two\nlines\"\tsay \"hi\"";
        QTest::addRow("leading quote quoted") << QList<QStringList>{{"\"q"}} << "\"\"\"q\"";
        QTest::addRow("commas stand") << QList<QStringList>{{"a, b"}} << "a, b";
    }
    void cellsAreTabSeparatedForSpreadsheets()
    {
        QFETCH(QList<QStringList>, rows);
        QFETCH(QString, text);
        QCOMPARE(shell::tabSeparated(rows), text);
    }

    // Export CSV... from the grid's right-click menu: every row of the set,
    // in stored order, every column under its name, read back whole.
    void exportFromTheMenuWritesEveryRow()
    {
        QMenu *menu = rightClick(grid.get());
        QVERIFY(menu);
        QStringList items;
        for (QAction *a : menu->actions())
            items << a->text();
        QCOMPARE(items, (QStringList{"Copy", "Export CSV..."}));
        QCOMPARE(item(menu, "mnuCopy")->shortcut(), QKeySequence(QKeySequence::Copy));
        menu->hide();
        // The menu key opens it too, at the current cell.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellCentre(2, 1));
        QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(), QPoint());
        QApplication::sendEvent(grid.get(), &key);
        QVERIFY(menu->isVisible());
        QVERIFY(menu->geometry().contains(grid->viewport()->mapToGlobal(cellCentre(2, 1))) ||
                menu->geometry().topLeft() == grid->viewport()->mapToGlobal(cellCentre(2, 1)));
        menu->hide();

        const QString path = out.filePath(QStringLiteral("moves.csv"));
        shell::ScriptedSavePaths paths;
        paths.answer(path);
        shell::ScriptedResponder responder;
        const qint64 current = moves->currentKey();
        const QString proposed =
            QDir(shell::lastSaveFolder())
                .filePath(QStringLiteral("TransferIntimation %1.csv")
                              .arg(QDate::currentDate().toString(Qt::ISODate)));
        item(menu, "mnuExportCsv")->trigger();
        QCOMPARE(responder.texts(), QStringList());
        QCOMPARE(paths.proposed(), QStringList{proposed});
        // The next file is proposed where this one went.
        QCOMPARE(shell::lastSaveFolder(), out.path());

        const QList<QStringList> records = parseCsv(contentOf(path));
        QCOMPARE(records.size(), kRows + 1);
        QCOMPARE(records.first(), moves->table().columnNames());
        QCOMPARE(records.mid(1), test::tableRows(t->db(), kMoves));
        const int from = moves->table().position(QStringLiteral("FromBedCode"));
        for (int i = 0; i < kAwkward.size(); ++i)
            QCOMPARE(records[i + 1][from], kAwkward[i]);
        // The grid's own row stays where it was.
        QCOMPARE(moves->currentKey(), current);
    }

    // What the grid shows is what is exported: rows written elsewhere since
    // the last refresh wait for it, as in the grid.
    void rowsAddedSinceTheRefreshWaitForIt()
    {
        test::insertRow(t->db(), kMoves, {{QStringLiteral("PatientID"), QStringLiteral("new")}});
        const QString path = out.filePath(QStringLiteral("bound.csv"));
        shell::RecordSetRows rows(moves.get());
        QCOMPARE(shell::writeCsv(grid.get(), rows, path), shell::ExportResult::Written);
        QCOMPARE(parseCsv(contentOf(path)).size(), kRows + 1);
        QVERIFY(moves->refresh());
        shell::RecordSetRows fresh(moves.get());
        QCOMPARE(shell::writeCsv(grid.get(), fresh, path), shell::ExportResult::Written);
        QCOMPARE(parseCsv(contentOf(path)).size(), kRows + 2);
    }

    // Cancel in the progress dialog: what stood at the path stays, and no
    // half-written file is left beside it.
    void cancelledExportLeavesNoFile()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("kept.csv"));
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("earlier\r\n");
        }
        bool seen = false;
        QTimer poll;
        poll.setInterval(0);
        connect(&poll, &QTimer::timeout, this, [&] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                if (auto *d = qobject_cast<QProgressDialog *>(w);
                    d && d->objectName() == QStringLiteral("ExportProgress")) {
                    seen = true;
                    poll.stop();
                    d->cancel();
                }
            }
        });
        poll.start();
        shell::ScriptedResponder responder;
        shell::RecordSetRows rows(moves.get());
        QCOMPARE(shell::writeCsv(grid.get(), rows, path), shell::ExportResult::Cancelled);
        QVERIFY(seen);
        QCOMPARE(responder.texts(), QStringList());
        QCOMPARE(contentOf(path), QByteArray("earlier\r\n"));
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{"kept.csv"});
    }

    void unwritablePlaceIsTold()
    {
        const QString path = out.filePath(QStringLiteral("no such folder/moves.csv"));
        shell::ScriptedResponder responder;
        shell::RecordSetRows rows(moves.get());
        QCOMPARE(shell::writeCsv(grid.get(), rows, path), shell::ExportResult::Failed);
        QCOMPARE(responder.texts().size(), 1);
        QVERIFY2(responder.last().startsWith(QStringLiteral("The rows could not be exported to ") +
                                             QDir::toNativeSeparators(path) + QStringLiteral(": ")),
                 qPrintable(responder.last()));
        QVERIFY(!QFile::exists(path));
    }

    // Copy (Ctrl+C or the menu) takes the cells from where the operator
    // clicked to where he Shift+clicked or moved with Shift, also past the
    // rows in view, and Ctrl+A takes them all.
    void copyTakesTheSelectedCells()
    {
        const int charge = moves->table().position(QStringLiteral("Charge"));
        const int patient = moves->table().position(QStringLiteral("PatientID"));
        QVERIFY(patient < charge);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellCentre(1, patient));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ShiftModifier,
                          cellCentre(3, charge));
        QCOMPARE(grid->selectionModel()->selectedIndexes().size(), 3 * (charge - patient + 1));
        QTest::keySequence(grid.get(), QKeySequence::Copy);
        QList<QStringList> cells;
        for (int r = 2; r <= 4; ++r) {
            cells << QStringList();
            for (int c = patient; c <= charge; ++c)
                cells.back() << grid->textMatrix(r, c + 1);
        }
        // Rows 2 to 4 hold a quote, a line feed and a CR LF.
        QCOMPARE(cells[1][moves->table().position(QStringLiteral("FromBedCode")) - patient],
                 QStringLiteral("two\nlines"));
        QCOMPARE(QApplication::clipboard()->text(), shell::tabSeparated(cells));

        // Shift+Down takes one row more.
        QTest::keyClick(grid.get(), Qt::Key_Down, Qt::ShiftModifier);
        QCOMPARE(grid->selection().bottom, 4);
        QTest::keyClick(grid.get(), Qt::Key_Up, Qt::ShiftModifier);
        QCOMPARE(grid->selection().bottom, 3);

        // Shift+Ctrl+End: to the last row, far out of view; the first rows
        // leave the view and the selection stays theirs.
        QTest::keyClick(grid.get(), Qt::Key_End, Qt::ShiftModifier | Qt::ControlModifier);
        QVERIFY(grid->firstShownRow() > 0);
        QCOMPARE(grid->selection().top, 1);
        QCOMPARE(grid->selection().bottom, kRows - 1);
        item(menuOf(grid.get()), "mnuCopy")->trigger();
        const QString copied = QApplication::clipboard()->text();
        QVERIFY(copied.startsWith(shell::tabSeparated(cells) + QLatin1Char('\n')));
        // The quoted line breaks aside, one line per row.
        QCOMPARE(copied.count(QLatin1Char('\n')), kRows - 2 + 2);
        QVERIFY(copied.endsWith(QStringLiteral("\t%1").arg(kRows)));

        // A click without Shift starts anew: one cell.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellCentre(0, charge));
        QTest::keySequence(grid.get(), QKeySequence::Copy);
        QCOMPARE(QApplication::clipboard()->text(),
                 grid->textMatrix(grid->firstShownRow() + 1, charge + 1));
        QVERIFY(grid->selectionModel()->selectedIndexes().isEmpty());

        QTest::keySequence(grid.get(), QKeySequence::SelectAll);
        QTest::keySequence(grid.get(), QKeySequence::Copy);
        QCOMPARE(QApplication::clipboard()->text().count(QLatin1Char('\n')), kRows - 1 + 2);
    }

    // A list offers its one column under its label's text; Copy takes the
    // entry chosen, also in a locked list.
    void listCopiesAndExportsItsEntries()
    {
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *label = new QLabel(QStringLiteral("&Vacant Beds"), &window);
        auto *list = new shell::ListField(&window);
        list->setObjectName(QStringLiteral("List1"));
        label->setBuddy(list);
        layout->addWidget(label);
        layout->addWidget(list);
        list->setItems({QStringLiteral("101"), QStringLiteral("1, 2"), QStringLiteral("103")});
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        list->setCurrentRow(1, QItemSelectionModel::ClearAndSelect);
        list->setLocked(true);
        list->setFocus();
        QTest::keySequence(list, QKeySequence::Copy);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("1, 2"));

        QMenu *menu = rightClick(list);
        QVERIFY(menu);
        const QString path = out.filePath(QStringLiteral("beds.csv"));
        shell::ScriptedSavePaths paths;
        paths.answer(path);
        item(menu, "mnuExportCsv")->trigger();
        QCOMPARE(
            QFileInfo(paths.proposed().value(0)).fileName(),
            QStringLiteral("Vacant Beds %1.csv").arg(QDate::currentDate().toString(Qt::ISODate)));
        QCOMPARE(contentOf(path), QByteArray("Vacant Beds\r\n101\r\n\"1, 2\"\r\n103\r\n"));
    }
};

QTEST_MAIN(TableExportTest)
#include "tst_tableexport.moc"
