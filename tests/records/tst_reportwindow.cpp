// The report windows of the Report menu: opened from the menu, paged,
// zoomed, saved as PDF and printed, with long work that can be cancelled.
#include "records/reportwindow.h"
#include "shell/record.h"
#include "toolkit/controls.h"
#include "toolkit/savepath.h"

#include "../support/guitest.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace wardlyn;
using namespace wardlyn::records;
using shell::control;

namespace {

// Counts the page objects of a PDF by searching its raw bytes, so it works for files that write
// those objects as plain text and not inside compressed streams. A file that cannot be opened or
// does not begin with "%PDF" gives -1, which keeps a missing file apart from a PDF with no pages.
int pdfPages(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    // Latin-1 maps each byte to one character, so binary parts of the file cannot upset the
    // decoding.
    const QString bytes = QString::fromLatin1(f.readAll());
    if (!bytes.startsWith(QLatin1String("%PDF")))
        return -1;
    int pages = 0;
    // The page tree's own node is "/Type /Pages" and must not count as a page. "/Type /Page"
    // followed by a space, slash or line end matches; "/Type /Pages" does not, because the "s"
    // directly after "Page" is no word boundary.
    const QRegularExpression page(QStringLiteral("/Type\\s*/Page\\b(?!s)"));
    for (auto it = page.globalMatch(bytes); it.hasNext(); it.next())
        ++pages;
    return pages;
}

// Collects the texts of one page in page order and drops the empty ones, so fields without a value
// do not show up. Callers compare the whole list or look for one entry; contains("30") needs an
// entry that is exactly "30", not one that merely has 30 in it.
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

// Each test drives the running program through its menu actions and through widgets found by
// object name, then reads the result from the window, the saved file or the messages the responder
// collected. Long work is followed through isBusy() and the workFinished signal, so a test has to
// wait for it before looking at a finished file or a final page count.
class ReportWindowTest : public test::GuiTest
{
    Q_OBJECT
private:
    // Fills the file with patients 1 to count, named P1, P2 and so on, each with testsEach
    // treatment rows. With testsEach 0 there are only patients, which is enough for the report
    // that shows one card per patient.
    void admitPatients(int count, int testsEach)
    {
        for (int p = 1; p <= count; ++p)
            insert(QStringLiteral("AInt"),
                   {{QStringLiteral("PatientID"), QString::number(p)},
                    {QStringLiteral("Name"), QStringLiteral("P%1").arg(p)},
                    {QStringLiteral("EntryType"), QStringLiteral("Admit")}});
        // The treatment number is the outer loop, so one patient's rows are not stored next to
        // each other. Two patients with two treatments are inserted as 1/1, 2/1, 1/2, 2/2
        // (patient/treatment), and the report has to bring them together itself.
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
        // The window is looked up by object name below the main window, so a changed object name
        // or parent makes this return nullptr.
        auto *w = record()->findChild<ReportWindow *>(name);
        if (!w)
            return nullptr;
        // A report that is already counted sends no further signal, and waiting for one would use
        // up the ten seconds and end in nullptr. Hence the check before the spy.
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
    // Returns at once when nothing is running, so it can also follow work that failed before it
    // began. QVERIFY leaves only this helper: after a timeout the test is marked as failed, but
    // the calling test function still runs on.
    void waitForWork(ReportWindow *w)
    {
        if (w->isBusy()) {
            QSignalSpy done(w, &ReportWindow::workFinished);
            QVERIFY(done.wait(10000));
        }
    }

private Q_SLOTS:
    // Qt Test calls init before and cleanup after every test function and every data row, so each
    // row of a table gets a newly started program.
    void init() { startProgram(); }
    void cleanup() { stopProgram(); }

    // Qt Test calls the function with the "_data" ending first and then runs the test once per
    // row. Here item is the menu action to trigger, name the window's object name, caption its
    // title bar and title the heading printed on the page.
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
        // A report without patients still has one page, so the label does not read "page 1 of 0".
        QCOMPARE(pageLabel(w), QStringLiteral("page 1 of 1"));
        // The whole list is compared, so an empty report must hold its title and no other
        // non-empty text.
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
        // The steps below go as far as index 3 and expect it to be an ordinary page in the middle.
        // At about four patients a page, 30 patients give some eight pages.
        QVERIFY(pages > 5);
        QCOMPARE(pageLabel(w), QStringLiteral("page 1 of %1").arg(pages));
        auto *first = control<QToolButton>(w, QStringLiteral("firstPage"));
        auto *previous = control<QToolButton>(w, QStringLiteral("previousPage"));
        auto *next = control<QToolButton>(w, QStringLiteral("nextPage"));
        auto *last = control<QToolButton>(w, QStringLiteral("lastPage"));
        auto *box = control<QSpinBox>(w, QStringLiteral("pageBox"));
        // On the first page there is nothing to go back to; the matching check for the last page
        // follows further down.
        QVERIFY(!first->isEnabled() && !previous->isEnabled());
        QTest::mouseClick(next, Qt::LeftButton);
        // currentPage() counts from 0, while the page box and the label count from 1. One step
        // forward is therefore index 1 and a 2 in the box.
        QCOMPARE(w->currentPage(), 1);
        QCOMPARE(box->value(), 2);
        QTest::mouseClick(last, Qt::LeftButton);
        QCOMPARE(w->currentPage(), pages - 1);
        // arg() replaces both "%1" markers with the same number, so with 8 pages the expected
        // label is "page 8 of 8".
        QCOMPARE(pageLabel(w), QStringLiteral("page %1 of %1").arg(pages));
        QVERIFY(!next->isEnabled() && !last->isEnabled());
        // The last page ends with the last patient's rows.
        QVERIFY(shownTexts(w->report().page(pages - 1)).contains(QStringLiteral("30")));
        QTest::mouseClick(previous, Qt::LeftButton);
        QCOMPARE(w->currentPage(), pages - 2);
        // A page number typed into the page box.
        box->selectAll();
        // The old number was selected first, so the typed digit replaces it instead of being added
        // to it. Return then commits the entry, and a 3 in the box is index 2.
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
        // Remembered before any key is sent, because a combo box normally changes its own choice
        // on these keys. The end of the test compares against it.
        const QString zoomShown = zoom->currentText();
        // A plain spin box moves ten steps on Page Down. Here the key has to turn exactly one
        // page, from index 0 to 1, with the box following to 2.
        QTest::keyClick(box, Qt::Key_PageDown);
        QCOMPARE(w->currentPage(), 1);
        QCOMPARE(box->value(), 2);
        // Down and up again, from index 1 to 2 and back to 1, shows that both keys move by the
        // same single page.
        QTest::keyClick(box, Qt::Key_PageDown);
        QTest::keyClick(box, Qt::Key_PageUp);
        QCOMPARE(w->currentPage(), 1);
        QTest::keyClick(zoom, Qt::Key_PageDown);
        QCOMPARE(w->currentPage(), 2);
        // With Ctrl, End and Home go to the last and the first page, even though the key arrives
        // at the zoom box.
        QTest::keyClick(zoom, Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(w->currentPage(), pages - 1);
        QTest::keyClick(zoom, Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(w->currentPage(), 0);
        // Page Up on the first page has no effect; the index stays 0 and does not wrap round to
        // the last page.
        QTest::keyClick(zoom, Qt::Key_PageUp);
        QCOMPARE(w->currentPage(), 0);
        QCOMPARE(zoom->currentText(), zoomShown);
        QCOMPARE(box->value(), 1);
    }

    // The file dialog proposes the caption and today's date, at first in
    // the documents folder, then in the folder the operator saved to last,
    // also in the next run (the settings keep it).
    void pdfDialogProposesTitleDateAndLastFolder()
    {
        ReportWindow *w = open(QStringLiteral("Report1"), QStringLiteral("DataReport1"));
        QVERIFY(w);
        const QString documents =
            QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        // The folder expected on the first save depends on the machine: the documents folder if
        // there is one and it exists, otherwise the home folder.
        const QString folder =
            !documents.isEmpty() && QDir(documents).exists() ? documents : QDir::homePath();
        // The ISO form puts the date as year, month and day, for example "Details 2026-12-04.pdf".
        const QString name =
            QStringLiteral("Details %1.pdf").arg(QDate::currentDate().toString(Qt::ISODate));
        QTemporaryDir chosen;
        const QString target = chosen.filePath(QStringLiteral("first card.pdf"));
        QString proposed;
        // Answers the real file dialog: the first time with a file elsewhere,
        // then by cancelling.
        auto answer = [&](bool save) {
            // The click that opens the dialog does not return until the dialog is closed, so the
            // answer must be set up before it and runs in the dialog's own event loop. The save
            // flag is copied because answer() has returned by then; the other captured variables
            // belong to the test function and still exist.
            QTimer::singleShot(0, this, [&, save] {
                QTRY_VERIFY(qobject_cast<QFileDialog *>(QApplication::activeModalWidget()));
                auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
                // Read before selectFile() replaces the proposal with the test's own target.
                proposed = dialog->selectedFiles().value(0);
                if (save) {
                    dialog->selectFile(target);
                    // accept() is protected in QFileDialog but public in QDialog, so the call goes
                    // through the base class. It is virtual, so the file dialog's own version
                    // still runs.
                    static_cast<QDialog *>(dialog)->accept();
                } else {
                    dialog->reject();
                }
            });
        };
        answer(true);
        QTest::mouseClick(control<QPushButton>(w, QStringLiteral("pdfButton")), Qt::LeftButton);
        QCOMPARE(QFileInfo(proposed).fileName(), name);
        QCOMPARE(QFileInfo(proposed).absolutePath(), QDir(folder).absolutePath());
        waitForWork(w);
        // Above 0 also rules out -1, the result for a file that is missing or is no PDF.
        QVERIFY(pdfPages(target) > 0);

        answer(false);
        QTest::mouseClick(control<QPushButton>(w, QStringLiteral("pdfButton")), Qt::LeftButton);
        // Only the folder is remembered, not the file name: the second proposal is the usual name
        // in the chosen folder, not "first card.pdf" again.
        QCOMPARE(proposed, QDir(chosen.path()).filePath(name));
        QVERIFY(!w->isBusy());
        // Read from the settings file through a separate QSettings object, which shows that the
        // folder is stored for the next run and not merely held by the window.
        QCOMPARE(QSettings(settingsPath(), QSettings::IniFormat)
                     .value(QStringLiteral("files/lastFolder"))
                     .toString(),
                 QDir(chosen.path()).absolutePath());
    }

    // A name longer than its field ends with "…" on the page, at a whole
    // letter, rather than cut at the box's edge.
    void longValuesEndWithAnEllipsisOnThePage()
    {
        // The short address on the same card is the counterpart: a value that fits must come out
        // whole.
        insert(QStringLiteral("AInt"),
               {{QStringLiteral("PatientID"), QStringLiteral("1")},
                {QStringLiteral("Name"), QStringLiteral("Bartholomew Alexander Montgomery-"
                                                        "Fitzwilliam Worthington-Smythe")},
                {QStringLiteral("Address"), QStringLiteral("Short Lane")}});
        ReportWindow *w = open(QStringLiteral("Report1"), QStringLiteral("DataReport1"));
        QVERIFY(w);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("cards.pdf"));
        w->savePdf(path);
        waitForWork(w);
        const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        // Without pdftotext the test fails with this hint rather than being skipped.
        QVERIFY2(!pdftotext.isEmpty(), "pdftotext (poppler-utils, which scripts/install-deps.sh "
                                       "installs) reads the PDF");
        QProcess process;
        // The "-" makes pdftotext write to its standard output, where the test picks the text up.
        process.start(pdftotext, {path, QStringLiteral("-")});
        QVERIFY(process.waitForFinished(30000));
        const QString text = QString::fromUtf8(process.readAllStandardOutput());
        QVERIFY2(text.contains(QStringLiteral("Bartholomew")), qPrintable(text));
        // U+2026 is the single ellipsis character, so three separate dots would not satisfy this.
        // Together with the checks around it, the name must keep its beginning, gain the ellipsis
        // and lose its end.
        QVERIFY2(text.contains(QChar(0x2026)), qPrintable(text));
        QVERIFY2(!text.contains(QStringLiteral("Smythe")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("Short Lane")), qPrintable(text));
    }

    // Qt's print dialog with its own options, Print to File among them, and
    // the pages: a desk with no printer prints the report to a file.
    void printDialogKeepsPrintToFile()
    {
        admitPatients(12, 0);
        ReportWindow *w = open(QStringLiteral("Report1"), QStringLiteral("DataReport1"));
        QVERIFY(w);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("printed.pdf"));
        // Both start as false and are set while the dialog is open. If the dialog never appears,
        // the checks after the click fail.
        bool toFile = false, pages = false;
        QTimer::singleShot(0, this, [&] {
            QTRY_VERIFY(qobject_cast<QPrintDialog *>(QApplication::activeModalWidget()));
            auto *dialog = qobject_cast<QPrintDialog *>(QApplication::activeModalWidget());
            toFile = dialog->testOption(QAbstractPrintDialog::PrintToFile);
            pages = dialog->testOption(QAbstractPrintDialog::PrintPageRange);
            // The file the dialog prints to, as the operator types it.
            auto *printers = dialog->findChild<QComboBox *>(QStringLiteral("printers"));
            // These object names come from Qt's own print dialog and not from this program.
            auto *file = dialog->findChild<QLineEdit *>(QStringLiteral("filename"));
            QVERIFY(printers && file);
            printers->setCurrentIndex(printers->count() - 1); // "Print to File (PDF)"
            file->setText(path);
            dialog->accept();
        });
        QTest::mouseClick(control<QPushButton>(w, QStringLiteral("printButton")), Qt::LeftButton);
        QVERIFY(toFile);
        QVERIFY(pages);
        waitForWork(w);
        // An empty list means that no message was put up, so the print went through without
        // complaint.
        QCOMPARE(responder().texts(), QStringList());
        QCOMPARE(pdfPages(path), w->report().pageCount());
    }

    void failedPrintSaysWhy()
    {
        ReportWindow *w = open(QStringLiteral("Report1"), QStringLiteral("DataReport1"));
        QVERIFY(w);
        QTemporaryDir dir;
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        // The folder "gone" is never created inside the temporary one, so the output file cannot
        // be opened.
        printer->setOutputFileName(dir.filePath(QStringLiteral("gone/p.pdf")));
        // The window takes over the printer, and the local pointer is empty afterwards. Format and
        // file name therefore have to be set before this call.
        w->print(std::move(printer));
        waitForWork(w);
        // The whole list is compared: exactly one message, naming the absent folder and not the
        // file.
        QCOMPARE(
            responder().texts(),
            QStringList{QStringLiteral("The report could not be printed: the folder %1 does "
                                       "not exist.")
                            .arg(QDir::toNativeSeparators(dir.filePath(QStringLiteral("gone"))))});
    }

    // Save as CSV... writes the report's rows: per patient the columns its
    // fields show, in a grouped report one line per child row after them
    // (a patient with none stands once), values as stored, awkward ones
    // quoted, in the report's order.
    void savesItsRowsAsCsv_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("csv");
        // Quotes go around a value with a comma, a line break or spaces at its ends; an empty
        // value is just nothing between two commas. Rows end in CR LF, while the line break inside
        // the address stays a bare LF.
        QTest::addRow("cards") << "Report1"
                               << "DataReport1"
                               << QByteArray("PatientID,AdmissionDate,DischargeDate,"
                                             "DischargeStatus,Name,Age,Address,PhoneNo\r\n"
                                             "1,2026-12-01,,,\"Rao, Asha\",34,\"12 Mill Lane\n"
                                             "East Ward\",\r\n"
                                             "2,2026-12-02,,,\u0410\u043d\u043d\u0430,51,,\r\n"
                                             "3,2026-12-03,,,\" Lee \",7,,\r\n");
        // Patient 1 stands on two lines, one per treatment, and patient 2, who has none, on one
        // line with five empty columns. A quote inside a value is doubled, so said "ouch" becomes
        // "said ""ouch""".
        QTest::addRow("treatments")
            << "Report2"
            << "DataReport2"
            << QByteArray("PatientID,Date,Treatment,Cause,TestReport,RefDoc\r\n"
                          "1,2026-12-04,\"X-ray, chest\",\"said \"\"ouch\"\"\",,Dr. A\r\n"
                          "1,2026-12-05,Daily,,,\r\n"
                          "2,,,,,\r\n"
                          "3,2026-12-06,Daily,,,\r\n");
    }
    void savesItsRowsAsCsv()
    {
        QFETCH(QString, item);
        QFETCH(QString, name);
        QFETCH(QByteArray, csv);
        const QStringList names{QStringLiteral("Rao, Asha"),
                                QString::fromUtf8("\u0410\u043d\u043d\u0430"),
                                QStringLiteral(" Lee ")};
        const QStringList ages{"34", "51", "7"};
        for (int p = 1; p <= 3; ++p)
            insert(QStringLiteral("AInt"),
                   {{QStringLiteral("PatientID"), QString::number(p)},
                    {QStringLiteral("AdmissionDate"), QStringLiteral("2026-12-0%1").arg(p)},
                    {QStringLiteral("Name"), names[p - 1]},
                    {QStringLiteral("Age"), ages[p - 1]},
                    {QStringLiteral("Address"),
                     p == 1 ? QStringLiteral("12 Mill Lane\nEast Ward") : QString()},
                    {QStringLiteral("EntryType"), QStringLiteral("Admit")}});
        auto test = [this](int patient, int no, const QString &date, const QString &treatment,
                           const QString &cause, const QString &doctor) {
            insert(QStringLiteral("TestTransaction"),
                   {{QStringLiteral("PatientID"), QString::number(patient)},
                    {QStringLiteral("TreatNo"), QString::number(no)},
                    {QStringLiteral("Date"), date},
                    {QStringLiteral("Treatment"), treatment},
                    {QStringLiteral("Cause"), cause},
                    {QStringLiteral("RefDoc"), doctor}});
        };
        // The row of patient 3 is put in between the two of patient 1 on purpose. The expected
        // file lists 1, 1, 2, 3, so writing the rows in the order they were stored would fail.
        test(1, 1, "2026-12-04", "X-ray, chest", "said \"ouch\"", "Dr. A");
        test(3, 1, "2026-12-06", "Daily", {}, {});
        test(1, 2, "2026-12-05", "Daily", {}, {});
        ReportWindow *w = open(item, name);
        QVERIFY(w);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("rows.csv"));
        shell::ScriptedSavePaths paths;
        // The answer has to be in place before the click, as the button asks for its path at that
        // moment. The same object records what was proposed.
        paths.answer(path);
        auto *button = control<QPushButton>(w, QStringLiteral("csvButton"));
        QVERIFY(button->isVisible() && button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(paths.proposed().size(), 1);
        QCOMPARE(QFileInfo(paths.proposed().first()).fileName(),
                 QStringLiteral("%1 %2.csv")
                     .arg(w->windowTitle(), QDate::currentDate().toString(Qt::ISODate)));
        // There is no waiting here, unlike for PDF: the CSV file must be complete when the click
        // returns.
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), csv);
        QCOMPARE(responder().texts(), QStringList());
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
        // Fitting the whole page is limited by width and height, fitting the width by the width
        // alone, so the second scale can be equal or larger but not smaller.
        QVERIFY(w->scale() >= fitPage);
        QCOMPARE(zoom->currentText(), QStringLiteral("Fit width"));
        w->setZoom(ReportWindow::Zoom::Percent, 100);
        // Kept as a number before zooming, since the next step changes the width of the same
        // widget.
        const int width100 = area->width();
        QTest::mouseClick(control<QToolButton>(w, QStringLiteral("zoomIn")), Qt::LeftButton);
        QCOMPARE(zoom->currentText(), QStringLiteral("125%"));
        QVERIFY(area->width() > width100);
        // Two steps down from 125% pass 100% and end at 75%.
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
        // addRow() takes a printf format, so "%%" gives one percent sign in the row's name. The
        // shown text is an ordinary string and needs just one.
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
        // The numbers of key presses are counted from this entry, so the test depends on a new
        // program starting with "Fit width".
        QCOMPARE(zoom->currentText(), QStringLiteral("Fit width"));
        zoom->setFocus();
        // The sign picks the key and the absolute value the number of presses: -1 is one Up, 6 is
        // six times Down.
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
        // Only a percentage fixes the scale. For the two fit choices it follows from the size of
        // the window, so just the entry in the zoom box is compared.
        if (shown.endsWith(QLatin1Char('%')))
            QCOMPARE(again->scale(), scale);

        // And after the program was ended and started again.
        restartProgram();
        // The restart ended the program that the earlier windows belonged to, so a new window is
        // opened and none of the old pointers is used again.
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
        // Added while the report is open, to tell apart a window that keeps what it has read from
        // one that follows the file.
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
        // 30 patients at five cards a page make 6 pages. The expected count is written out, so a
        // changed card height shows up here.
        QCOMPARE(pages, 6); // five cards a page
        QVERIFY(control<QPushButton>(w, QStringLiteral("pdfButton"))->isEnabled());
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("r.pdf"));
        w->savePdf(path);
        // savePdf() returns while the work is still going on, so the busy state and the progress
        // display can be checked before waiting.
        QVERIFY(w->isBusy());
        QVERIFY(control<QWidget>(w, QStringLiteral("progress"))->isVisible());
        waitForWork(w);
        QCOMPARE(pdfPages(path), pages);
        QVERIFY(responder().texts().isEmpty());

        // Cancelled at once: the earlier file stays as it was.
        const QByteArray before = [&] {
            // The file is read inside a lambda so that it is closed again before the next save to
            // the same path.
            QFile f(path);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        // The same range as the whole report, given as indexes from 0 with the last one included.
        w->savePdf(path, 0, pages - 1);
        QTest::mouseClick(control<QPushButton>(w, QStringLiteral("cancelButton")), Qt::LeftButton);
        // Cancelling takes effect within the click, with no need to wait for workFinished.
        QVERIFY(!w->isBusy());
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Compared byte for byte, so a cancelled save may neither shorten the earlier file nor put
        // a partial one in its place.
        QCOMPARE(f.readAll(), before);
        const QString fresh = path + QStringLiteral(".new.pdf");
        w->savePdf(fresh);
        // This time the method is called directly instead of through the button, and for a path
        // where no file existed, so nothing at all may be left there.
        w->cancelWork();
        QVERIFY(!QFile::exists(fresh));
    }

    void printsThePageRangeAsked()
    {
        admitPatients(30, 0);
        ReportWindow *w = open(QStringLiteral("Report1"), QStringLiteral("DataReport1"));
        QVERIFY(w);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("p.pdf"));
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(path);
        w->print(std::move(printer), 1, 3);
        waitForWork(w);
        // Both ends of the range are printed: 3 - 1 + 1 = 3 of the report's pages.
        QCOMPARE(pdfPages(path), 3);
    }

    void lastWhileCountingGoesThereOnceCounted()
    {
        admitPatients(100, 2); // more than the first pages need
        // The menu item is triggered directly because open() would wait until the count is over,
        // and this test needs the window while it is still counting.
        triggerAction(QStringLiteral("Report2"));
        auto *w = record()->findChild<ReportWindow *>(QStringLiteral("DataReport2"));
        QVERIFY(w && w->isBusy());
        QCOMPARE(w->currentPage(), 0);
        QVERIFY(w->report().pageCount() > 0); // the first page is there at once
        QVERIFY(pageLabel(w).endsWith(QStringLiteral("so far")));
        QTest::mouseClick(control<QToolButton>(w, QStringLiteral("lastPage")), Qt::LeftButton);
        waitForWork(w);
        // The click came when only some of the pages were known. The request has to hold until the
        // count is done and not stop at the page that was last at that moment.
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
        // The label goes on saying that the number of pages is not final, even though the window
        // is no longer busy.
        QVERIFY(pageLabel(w).endsWith(QStringLiteral("(counting stopped)")));
        // A stopped count leaves printing and PDF switched off; they come back once the report has
        // been counted to the end, as the last lines of this test check.
        QVERIFY(!control<QPushButton>(w, QStringLiteral("printButton"))->isEnabled());
        QVERIFY(!control<QPushButton>(w, QStringLiteral("pdfButton"))->isEnabled());
        // Chosen again, it counts anew.
        w = open(QStringLiteral("Report2"), QStringLiteral("DataReport2"));
        QCOMPARE(pageLabel(w), QStringLiteral("page 1 of %1").arg(w->report().pageCount()));
        QVERIFY(control<QPushButton>(w, QStringLiteral("printButton"))->isEnabled());
    }

    void keyboardStopsTheCountThenCloses_data()
    {
        // Key and modifiers travel through the table as plain int and are turned back into Qt's
        // types when the key is sent.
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
        // The window must be active first, or the later check that the main window becomes active
        // again would show nothing.
        QVERIFY(QTest::qWaitForWindowActive(w));
        if (key == Qt::Key_Escape) {
            // Escape stops the count first and leaves the window open.
            QTest::keyClick(w, Qt::Key_Escape);
            QVERIFY(!w->isBusy());
            QVERIFY(w->isVisible());
        } else {
            // The Ctrl+W row lets the count finish, so its single key press only has to close the
            // window. The Escape row needs two presses, one to stop the count and one to close.
            waitForWork(w);
        }
        QTest::keyClick(w, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QVERIFY(!w->isVisible());
        // The keyboard goes on in the main window.
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(record()));
        // Chosen again, it opens with the file counted anew.
        w = open(QStringLiteral("Report2"), QStringLiteral("DataReport2"));
        // The closed window has to be shown again when its report is chosen anew, and with a full
        // count instead of the stopped one.
        QVERIFY(w->isVisible());
        QCOMPARE(pageLabel(w), QStringLiteral("page 1 of %1").arg(w->report().pageCount()));
    }
};

// Supplies main() with a QApplication and runs the test slots. As the class with Q_OBJECT is
// declared in this .cpp file, the moc output has to be included below it.
QTEST_MAIN(ReportWindowTest)
#include "tst_reportwindow.moc"
