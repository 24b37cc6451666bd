// Copy and Export CSV... as the operator finds them on a screen of the
// program: a grid's selection copied with Ctrl+C, its rows exported through
// the right-click menu and the real file dialog, and a failed export told
// in a real message box.
#include "shell/record.h"
#include "toolkit/flexgrid.h"
#include "toolkit/savepath.h"

#include "../support/guitest.h"
#include "../support/realboxes.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace wardlyn;

class ExportTest : public test::GuiTest
{
    Q_OBJECT

    shell::FlexGrid *openRegister(int beds)
    {
        for (int i = 1; i <= beds; ++i)
            insert(QStringLiteral("Availability"),
                   {{QStringLiteral("Wards"), QStringLiteral("A")},
                    {QStringLiteral("Gender"), QStringLiteral("G")},
                    {QStringLiteral("BedNo"), QString::number(i)},
                    {QStringLiteral("BedCode"), QStringLiteral("AGA")},
                    {QStringLiteral("Reserved"),
                     i % 3 ? QStringLiteral("FALSE") : QStringLiteral("TRUE")}});
        triggerAction(QStringLiteral("mnuAvailable"));
        auto *grid = record()->findChild<shell::FlexGrid *>(QStringLiteral("MSFlexGrid1"));
        return grid && QTest::qWaitForWindowExposed(grid) ? grid : nullptr;
    }
    QPoint cell(shell::FlexGrid *grid, int row, int column)
    {
        return grid->visualRect(grid->model()->index(row, column)).center();
    }
    QMenu *rightClick(shell::FlexGrid *grid)
    {
        const QPoint at = cell(grid, 0, 0);
        QContextMenuEvent click(QContextMenuEvent::Mouse, at, grid->viewport()->mapToGlobal(at));
        QApplication::sendEvent(grid->viewport(), &click);
        auto *menu = grid->findChild<QMenu *>(QStringLiteral("TableMenu"));
        return menu && menu->isVisible() ? menu : nullptr;
    }

private Q_SLOTS:
    void init() { startProgram(); }
    void cleanup() { stopProgram(); }

    void ctrlCCopiesTheCellsOfAScreensGrid()
    {
        shell::FlexGrid *grid = openRegister(12);
        QVERIFY(grid);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell(grid, 1, 2));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ShiftModifier, cell(grid, 2, 3));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(grid));
        QTest::keySequence(grid, QKeySequence::Copy);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("2\tAGA\n3\tAGA"));
    }

    // The real file dialog proposes the table and the date; the file
    // chosen there holds every bed under the column names.
    void exportThroughTheRealFileDialog()
    {
        shell::FlexGrid *grid = openRegister(30);
        QVERIFY(grid);
        QMenu *menu = rightClick(grid);
        QVERIFY(menu);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("beds.csv"));
        QString proposed;
        QTimer::singleShot(0, this, [&] {
            QTRY_VERIFY(qobject_cast<QFileDialog *>(QApplication::activeModalWidget()));
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            proposed = dialog->selectedFiles().value(0);
            dialog->selectFile(path);
            static_cast<QDialog *>(dialog)->accept();
        });
        menu->findChild<QAction *>(QStringLiteral("mnuExportCsv"))->trigger();
        QCOMPARE(
            QFileInfo(proposed).fileName(),
            QStringLiteral("Availability %1.csv").arg(QDate::currentDate().toString(Qt::ISODate)));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = file.readAll().split('\n');
        QCOMPARE(lines.size(), 32); // the names, 30 beds, and after the last CR LF nothing
        QCOMPARE(lines.first(), QByteArray("Wards,Gender,BedNo,BedCode,Charge,Reserved\r"));
        QCOMPARE(lines[3], QByteArray("A,G,3,AGA,,TRUE\r"));
        QVERIFY(lines.last().isEmpty());
        QCOMPARE(responder().texts(), QStringList());
    }

    // A place that cannot be written is told in a real box; the screen
    // goes on as it was.
    void failureIsToldInARealBox()
    {
        shell::FlexGrid *grid = openRegister(5);
        QVERIFY(grid);
        QMenu *menu = rightClick(grid);
        QVERIFY(menu);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("missing/beds.csv"));
        shell::ScriptedSavePaths paths;
        paths.answer(path);
        test::RealBoxes boxes;
        menu->findChild<QAction *>(QStringLiteral("mnuExportCsv"))->trigger();
        QCOMPARE(boxes.texts().size(), 1);
        QVERIFY2(boxes.texts().first().startsWith(
                     QStringLiteral("The rows could not be exported to %1: ")
                         .arg(QDir::toNativeSeparators(path))),
                 qPrintable(boxes.texts().first()));
        QVERIFY(!QFile::exists(path));
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(record()));
    }
};

QTEST_MAIN(ExportTest)
#include "tst_export.moc"
