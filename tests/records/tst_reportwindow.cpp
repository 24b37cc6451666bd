// The report windows of the Report menu: opened from the menu, paged,
// zoomed, saved as PDF and printed, with long work that can be cancelled.
#include "records/reportwindow.h"
#include "shell/record.h"
#include "toolkit/controls.h"

#include "../support/guitest.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace wardlyn;
using namespace wardlyn::records;
using shell::control;

namespace {

int pdfPages(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QString bytes = QString::fromLatin1(f.readAll());
    if (!bytes.startsWith(QLatin1String("%PDF")))
        return -1;
    int pages = 0;
    const QRegularExpression page(QStringLiteral("/Type\\s*/Page\\b(?!s)"));
    for (auto it = page.globalMatch(bytes); it.hasNext(); it.next())
        ++pages;
    return pages;
}

QStringList shownTexts(const PageContent &page)
{
    QStringList out;
    for (const PageText &t : page.texts) {
        if (!t.text.isEmpty())
            out << t.text;
    }
    return out;
}

} // namespace

class ReportWindowTest : public test::GuiTest
{
    Q_OBJECT
private:
    void admitPatients(int count, int testsEach)
    {
        for (int p = 1; p <= count; ++p)
            insert(QStringLiteral("AInt"),
                   {{QStringLiteral("PatientID"), QString::number(p)},
                    {QStringLiteral("Name"), QStringLiteral("P%1").arg(p)},
                    {QStringLiteral("EntryType"), QStringLiteral("Admit")}});
        for (int t = 1; t <= testsEach; ++t) {
            for (int p = 1; p <= count; ++p)
                insert(QStringLiteral("TestTransaction"),
                       {{QStringLiteral("PatientID"), QString::number(p)},
                        {QStringLiteral("TreatNo"), QString::number(t)},
                        {QStringLiteral("Treatment"), QStringLiteral("Daily")}});
        }
    }
    // Opens a report from its menu item and waits until its pages are counted.
    ReportWindow *open(const QString &item, const QString &name)
    {
        triggerAction(item);
        auto *w = record()->findChild<ReportWindow *>(name);
        if (!w)
            return nullptr;
        if (w->isBusy()) {
            QSignalSpy done(w, &ReportWindow::workFinished);
            if (!done.wait(10000))
                return nullptr;
        }
        return w;
    }
    QString pageLabel(ReportWindow *w) const
    {
        return control<QLabel>(w, QStringLiteral("pageLabel"))->text();
    }
    void waitForWork(ReportWindow *w)
    {
        if (w->isBusy()) {
            QSignalSpy done(w, &ReportWindow::workFinished);
            QVERIFY(done.wait(10000));
        }
    }

private Q_SLOTS:
    void init() { startProgram(); }
    void cleanup() { stopProgram(); }

    void menuOpensEachReportInItsOwnWindow_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("title");
        QTest::addRow("Report1") << "Report1"
                                 << "DataReport1"
                                 << "Details"
                                 << "Patient's Details In Brief";
        QTest::addRow("Report2") << "Report2"
                                 << "DataReport2"
                                 << "Treatment"
                                 << "Patient's Treatment Transaction";
        QTest::addRow("ptransaction") << "ptransaction"
                                      << "DataReport3"
                                      << "Transaction"
                                      << "Patient's Transaction Report";
    }
    void menuOpensEachReportInItsOwnWindow()
    {
        // On an empty file: the titles and no patient.
        QFETCH(QString, item);
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QString, title);
        ReportWindow *w = open(item, name);
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), caption);
        QVERIFY(w->isWindow());
        QVERIFY(!w->isModal());
        QVERIFY(w->isVisible());
        QCOMPARE(pageLabel(w), QStringLiteral("page 1 of 1"));
        QCOMPARE(shownTexts(w->report().page(0)), QStringList{title});
        // The main window stays usable beside it.
        QVERIFY(record()->action(QStringLiteral("mnuContact"))->isEnabled());
        QVERIFY(QApplication::activeModalWidget() == nullptr);
    }

    void pagesThroughTheReport()
    {
        admitPatients(30, 5); // about four patients a page
        ReportWindow *w = open(QStringLiteral("Report2"), QStringLiteral("DataReport2"));
        QVERIFY(w);
        const int pages = w->report().pageCount();
        QVERIFY(pages > 5);
        QCOMPARE(pageLabel(w), QStringLiteral("page 1 of %1").arg(pages));
        auto *first = control<QToolButton>(w, QStringLiteral("firstPage"));
        auto *previous = control<QToolButton>(w, QStringLiteral("previousPage"));
        auto *next = control<QToolButton>(w, QStringLiteral("nextPage"));
        auto *last = control<QToolButton>(w, QStringLiteral("lastPage"));
        auto *box = control<QSpinBox>(w, QStringLiteral("pageBox"));
        QVERIFY(!first->isEnabled() && !previous->isEnabled());
        QTest::mouseClick(next, Qt::LeftButton);
        QCOMPARE(w->currentPage(), 1);
        QCOMPARE(box->value(), 2);
        QTest::mouseClick(last, Qt::LeftButton);
        QCOMPARE(w->currentPage(), pages - 1);
        QCOMPARE(pageLabel(w), QStringLiteral("page %1 of %1").arg(pages));
        QVERIFY(!next->isEnabled() && !last->isEnabled());
        // The last page ends with the last patient's rows.
        QVERIFY(shownTexts(w->report().page(pages - 1)).contains(QStringLiteral("30")));
        QTest::mouseClick(previous, Qt::LeftButton);
        QCOMPARE(w->currentPage(), pages - 2);
        // A page number typed into the page box.
        box->selectAll();
        QTest::keyClicks(box, QStringLiteral("3"));
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(w->currentPage(), 2);
        QTest::keyClick(w, Qt::Key_PageDown);
        QCOMPARE(w->currentPage(), 3);
        QTest::mouseClick(first, Qt::LeftButton);
        QCOMPARE(w->currentPage(), 0);
    }

    void pageKeysTurnPagesFromThePageAndZoomBoxes()
    {
        // The page box has the focus when the window opens; neither it nor
        // the zoom box takes the page keys for steps of its own.
        admitPatients(30, 5);
        ReportWindow *w = open(QStringLiteral("Report2"), QStringLiteral("DataReport2"));
        QVERIFY(w);
        const int pages = w->report().pageCount();
        QVERIFY(pages > 5);
        auto *box = control<QSpinBox>(w, QStringLiteral("pageBox"));
        auto *zoom = control<QComboBox>(w, QStringLiteral("zoomBox"));
        const QString zoomShown = zoom->currentText();
        QTest::keyClick(box, Qt::Key_PageDown);
        QCOMPARE(w->currentPage(), 1);
        QCOMPARE(box->value(), 2);
        QTest::keyClick(box, Qt::Key_PageDown);
        QTest::keyClick(box, Qt::Key_PageUp);
        QCOMPARE(w->currentPage(), 1);
        QTest::keyClick(zoom, Qt::Key_PageDown);
        QCOMPARE(w->currentPage(), 2);
        QTest::keyClick(zoom, Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(w->currentPage(), pages - 1);
        QTest::keyClick(zoom, Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(w->currentPage(), 0);
        QTest::keyClick(zoom, Qt::Key_PageUp);
        QCOMPARE(w->currentPage(), 0);
        QCOMPARE(zoom->currentText(), zoomShown);
        QCOMPARE(box->value(), 1);
    }

    void pdfDialogProposesTheDocumentsFolder()
    {
        ReportWindow *w = open(QStringLiteral("Report1"), QStringLiteral("DataReport1"));
        QVERIFY(w);
        const QString documents =
            QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        const QString folder =
            !documents.isEmpty() && QDir(documents).exists() ? documents : QDir::homePath();
        QString proposed;
        QTimer poll;
        poll.setInterval(20);
        connect(&poll, &QTimer::timeout, this, [&] {
            if (auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget())) {
                poll.stop();
                proposed = dialog->selectedFiles().value(0);
                dialog->reject();
            }
        });
        poll.start();
        QTest::mouseClick(control<QPushButton>(w, QStringLiteral("pdfButton")), Qt::LeftButton);
        QCOMPARE(QFileInfo(proposed).fileName(), QStringLiteral("Details.pdf"));
        QCOMPARE(QFileInfo(proposed).absolutePath(), QDir(folder).absolutePath());
        QVERIFY(!w->isBusy());
    }

    void zoomFitsAndSteps()
    {
        ReportWindow *w = open(QStringLiteral("Report1"), QStringLiteral("DataReport1"));
        QVERIFY(w);
        auto *zoom = control<QComboBox>(w, QStringLiteral("zoomBox"));
        auto *area = control<QWidget>(w, QStringLiteral("pageView"));
        w->setZoom(ReportWindow::Zoom::FitPage);
        const double fitPage = w->scale();
        w->setZoom(ReportWindow::Zoom::FitWidth);
        QVERIFY(w->scale() >= fitPage);
        QCOMPARE(zoom->currentText(), QStringLiteral("Fit width"));
        w->setZoom(ReportWindow::Zoom::Percent, 100);
        const int width100 = area->width();
        QTest::mouseClick(control<QToolButton>(w, QStringLiteral("zoomIn")), Qt::LeftButton);
        QCOMPARE(zoom->currentText(), QStringLiteral("125%"));
        QVERIFY(area->width() > width100);
        QTest::mouseClick(control<QToolButton>(w, QStringLiteral("zoomOut")), Qt::LeftButton);
        QTest::mouseClick(control<QToolButton>(w, QStringLiteral("zoomOut")), Qt::LeftButton);
        QCOMPARE(zoom->currentText(), QStringLiteral("75%"));
    }

    void nextWindowOpensAtTheZoomChosenLast_data()
    {
        // Keys pressed in the zoom box, from "Fit width": Up (negative) or
        // Down, each a step through its list.
        QTest::addColumn<int>("presses");
        QTest::addColumn<QString>("shown");
        QTest::addRow("fit page") << -1 << "Fit page";
        QTest::addRow("150%%") << 6 << "150%";
        QTest::addRow("400%%") << 9 << "400%";
    }

    void nextWindowOpensAtTheZoomChosenLast()
    {
        QFETCH(int, presses);
        QFETCH(QString, shown);
        ReportWindow *first = open(QStringLiteral("Report1"), QStringLiteral("DataReport1"));
        QVERIFY(first);
        auto *zoom = control<QComboBox>(first, QStringLiteral("zoomBox"));
        QCOMPARE(zoom->currentText(), QStringLiteral("Fit width"));
        zoom->setFocus();
        for (int i = 0; i < std::abs(presses); ++i)
            QTest::keyClick(zoom, presses < 0 ? Qt::Key_Up : Qt::Key_Down);
        QCOMPARE(zoom->currentText(), shown);
        const double scale = first->scale();
        first->close();

        // Another report's window, and the same report's once more.
        ReportWindow *second = open(QStringLiteral("Report2"), QStringLiteral("DataReport2"));
        QVERIFY(second);
        QCOMPARE(control<QComboBox>(second, QStringLiteral("zoomBox"))->currentText(), shown);
        ReportWindow *again = open(QStringLiteral("Report1"), QStringLiteral("DataReport1"));
        QVERIFY(again);
        QCOMPARE(control<QComboBox>(again, QStringLiteral("zoomBox"))->currentText(), shown);
        if (shown.endsWith(QLatin1Char('%')))
            QCOMPARE(again->scale(), scale);

        // And after the program was ended and started again.
        restartProgram();
        ReportWindow *next = open(QStringLiteral("ptransaction"), QStringLiteral("DataReport3"));
        QVERIFY(next);
        QCOMPARE(control<QComboBox>(next, QStringLiteral("zoomBox"))->currentText(), shown);
    }

    void openedAgainShowsTheFileAsItIsThen()
    {
        admitPatients(1, 1);
        ReportWindow *w = open(QStringLiteral("Report2"), QStringLiteral("DataReport2"));
        QVERIFY(w);
        QCOMPARE(w->report().parentCount(), 1);
        insert(QStringLiteral("AInt"), {{QStringLiteral("PatientID"), QStringLiteral("2")},
                                        {QStringLiteral("EntryType"), QStringLiteral("Admit")}});
        QCOMPARE(w->report().parentCount(), 1); // the open report keeps its pages
        ReportWindow *again = open(QStringLiteral("Report2"), QStringLiteral("DataReport2"));
        QCOMPARE(again, w); // one window per report, read anew
        QCOMPARE(w->report().parentCount(), 2);
        QVERIFY(shownTexts(w->report().page(0)).contains(QStringLiteral("2")));
    }

    void savesPdfAndCancelLeavesNoFile()
    {
        admitPatients(30, 0);
        ReportWindow *w = open(QStringLiteral("Report1"), QStringLiteral("DataReport1"));
        QVERIFY(w);
        const int pages = w->report().pageCount();
        QCOMPARE(pages, 6); // five cards a page
        QVERIFY(control<QPushButton>(w, QStringLiteral("pdfButton"))->isEnabled());
        const QString path = QFileInfo(databasePath()).absolutePath() + QStringLiteral("/r.pdf");
        w->savePdf(path);
        QVERIFY(w->isBusy());
        QVERIFY(control<QWidget>(w, QStringLiteral("progress"))->isVisible());
        waitForWork(w);
        QCOMPARE(pdfPages(path), pages);
        QVERIFY(responder().texts().isEmpty());

        // Cancelled at once: the earlier file stays as it was.
        const QByteArray before = [&] {
            QFile f(path);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        w->savePdf(path, 0, pages - 1);
        QTest::mouseClick(control<QPushButton>(w, QStringLiteral("cancelButton")), Qt::LeftButton);
        QVERIFY(!w->isBusy());
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
        const QString fresh = path + QStringLiteral(".new.pdf");
        w->savePdf(fresh);
        w->cancelWork();
        QVERIFY(!QFile::exists(fresh));
    }

    void printsThePageRangeAsked()
    {
        admitPatients(30, 0);
        ReportWindow *w = open(QStringLiteral("Report1"), QStringLiteral("DataReport1"));
        QVERIFY(w);
        const QString path = QFileInfo(databasePath()).absolutePath() + QStringLiteral("/p.pdf");
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(path);
        w->print(std::move(printer), 1, 3);
        waitForWork(w);
        QCOMPARE(pdfPages(path), 3);
    }

    void lastWhileCountingGoesThereOnceCounted()
    {
        admitPatients(100, 2); // more than the first pages need
        triggerAction(QStringLiteral("Report2"));
        auto *w = record()->findChild<ReportWindow *>(QStringLiteral("DataReport2"));
        QVERIFY(w && w->isBusy());
        QCOMPARE(w->currentPage(), 0);
        QVERIFY(w->report().pageCount() > 0); // the first page is there at once
        QVERIFY(pageLabel(w).endsWith(QStringLiteral("so far")));
        QTest::mouseClick(control<QToolButton>(w, QStringLiteral("lastPage")), Qt::LeftButton);
        waitForWork(w);
        QCOMPARE(w->currentPage(), w->report().pageCount() - 1);
        QVERIFY(shownTexts(w->report().page(w->currentPage())).contains(QStringLiteral("100")));
    }

    void countingCanBeCancelled()
    {
        admitPatients(10, 1);
        triggerAction(QStringLiteral("Report2"));
        auto *w = record()->findChild<ReportWindow *>(QStringLiteral("DataReport2"));
        QVERIFY(w && w->isBusy());
        QVERIFY(control<QWidget>(w, QStringLiteral("cancelButton"))->isVisible());
        QTest::mouseClick(control<QPushButton>(w, QStringLiteral("cancelButton")), Qt::LeftButton);
        QVERIFY(!w->isBusy());
        QVERIFY(pageLabel(w).endsWith(QStringLiteral("(counting stopped)")));
        QVERIFY(!control<QPushButton>(w, QStringLiteral("printButton"))->isEnabled());
        QVERIFY(!control<QPushButton>(w, QStringLiteral("pdfButton"))->isEnabled());
        // Chosen again, it counts anew.
        w = open(QStringLiteral("Report2"), QStringLiteral("DataReport2"));
        QCOMPARE(pageLabel(w), QStringLiteral("page 1 of %1").arg(w->report().pageCount()));
        QVERIFY(control<QPushButton>(w, QStringLiteral("printButton"))->isEnabled());
    }

    void keyboardStopsTheCountThenCloses_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addRow("Escape") << int(Qt::Key_Escape) << int(Qt::NoModifier);
        QTest::addRow("Ctrl+W") << int(Qt::Key_W) << int(Qt::ControlModifier);
    }
    void keyboardStopsTheCountThenCloses()
    {
        // Where no window manager draws a title bar, the keyboard is the
        // only way to close a report window.
        QFETCH(int, key);
        QFETCH(int, modifiers);
        admitPatients(10, 1);
        triggerAction(QStringLiteral("Report2"));
        auto *w = record()->findChild<ReportWindow *>(QStringLiteral("DataReport2"));
        QVERIFY(w && w->isBusy());
        QVERIFY(QTest::qWaitForWindowActive(w));
        if (key == Qt::Key_Escape) {
            // Escape stops the count first and leaves the window open.
            QTest::keyClick(w, Qt::Key_Escape);
            QVERIFY(!w->isBusy());
            QVERIFY(w->isVisible());
        } else {
            waitForWork(w);
        }
        QTest::keyClick(w, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QVERIFY(!w->isVisible());
        // The keyboard goes on in the main window.
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(record()));
        // Chosen again, it opens with the file counted anew.
        w = open(QStringLiteral("Report2"), QStringLiteral("DataReport2"));
        QVERIFY(w->isVisible());
        QCOMPARE(pageLabel(w), QStringLiteral("page 1 of %1").arg(w->report().pageCount()));
    }
};

QTEST_MAIN(ReportWindowTest)
#include "tst_reportwindow.moc"
