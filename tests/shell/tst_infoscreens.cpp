// The information screens, opened from the main window's menu and driven
// through their buttons.
#include "shell/infoscreens.h"
#include "shell/record.h"
#include "shell/session.h"
#include "shell/settings.h"
#include "toolkit/controls.h"
#include "toolkit/fields.h"
#include "toolkit/screen.h"
#include "toolkit/twips.h"

#include "../support/guitest.h"

#include <QLabel>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QTextEdit>

#include <algorithm>

using namespace wardlyn;
using namespace wardlyn::shell;

// Opens the information screens as an operator does, by menu action and button click, and compares
// their texts, sizes, window flags and lifetimes with fixed expectations. Controls are looked up
// by object name, and the small static helpers turn runs of numbered names into lists, so a
// position in a list stands for a label or cell number. Facilities, MedicalSec and SergicalSection
// form a chain in which Command1 of one screen opens the next, so the tests walk it from the
// start. Faculty is destroyed when closed and built again from the settings, while the chain and
// Help are only hidden and come back as the same objects.
class InfoScreensTest : public test::GuiTest
{
    Q_OBJECT

    // The screen of that name among the main window's child windows.
    Screen *screenNamed(const QString &name) const
    {
        // A child window may hold no widget, so that is checked before the name is read. A widget
        // of the right name that is not a Screen gives null, just as no match does.
        for (QMdiSubWindow *w : record()->area()->subWindowList()) {
            if (w->widget() && w->widget()->objectName() == name)
                return qobject_cast<Screen *>(w->widget());
        }
        return nullptr;
    }

    // Labels of a screen by number, e.g. Label4 ... Label9.
    static QList<QLabel *> labels(const QWidget *screen, std::initializer_list<int> numbers)
    {
        // A label that is not found goes in as null instead of being left out, so positions still
        // match the numbers and a caller can test with contains(nullptr).
        QList<QLabel *> out;
        for (int n : numbers)
            out << control<QLabel>(screen, QStringLiteral("Label%1").arg(n));
        return out;
    }
    // Position 0 is Label4 and position 5 is Label9, the same order as the doctor names in the
    // settings.
    static QList<QLabel *> doctorLines(const Faculty *f) { return labels(f, {4, 5, 6, 7, 8, 9}); }
    static QList<QLabel *> hints(const Help *h) { return labels(h, {3, 5, 7, 9}); }
    // The fifteen cells of a section table, Text1 ... Text15.
    static QList<QTextEdit *> cells(const QWidget *screen)
    {
        // Position is the number less one: Text10 is at 9 and Text15 at 14.
        QList<QTextEdit *> out;
        for (int i = 1; i <= 15; ++i)
            out << control<QTextEdit>(screen, QStringLiteral("Text%1").arg(i));
        return out;
    }
    static QStringList cellTexts(const QWidget *screen)
    {
        // Each cell is dereferenced without a check, so all fifteen must exist; a test that is not
        // sure of that looks for nulls in cells() first.
        QStringList texts;
        for (const QTextEdit *cell : cells(screen))
            texts << cell->toPlainText();
        return texts;
    }

private Q_SLOTS:
    // Runs before each test function and each data row, so no screen, typed text or changed
    // setting carries over from one to the next.
    void init() { startProgram(); }
    void cleanup() { stopProgram(); }

    void screensOpenWithTheirCaptionTitleAndSize_data()
    {
        // The first entry is a menu action, the others are object names of screens whose Command1
        // is clicked in turn. For SergicalSection that means mnuFacilities, then Command1 on
        // Facilities, then Command1 on MedicalSec.
        QTest::addColumn<QStringList>("path"); // menu item, then ">>" buttons
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("title");
        // Width and height are in twips, the unit that widthTwips() and heightTwips() report, and
        // not in pixels.
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("fixed");
        QTest::addRow("Faculty") << QStringList{"mnuFaculies"} << "Faculty"
                                 << "Faculty"
                                 << "Facultie In Our Hospital" << 11010 << 5940 << false;
        QTest::addRow("Facilities") << QStringList{"mnuFacilities"} << "Facilities"
                                    << "Facilities"
                                    << "Facilities" << 4650 << 6840 << true;
        QTest::addRow("MedicalSec") << QStringList{"mnuFacilities", "Facilities"} << "MedicalSec"
                                    << "Medical Section"
                                    << "Medical Section" << 9375 << 6840 << true;
        QTest::addRow("SergicalSection")
            << QStringList{"mnuFacilities", "Facilities", "MedicalSec"} << "SergicalSection"
            << "SergicalSection"
            << "Surgical Section" << 9285 << 6840 << true;
        QTest::addRow("Help") << QStringList{"mnuHelp"} << "Help"
                              << ""
                              << "Help" << 7200 << 5400 << true;
    }
    void screensOpenWithTheirCaptionTitleAndSize()
    {
        QFETCH(QStringList, path);
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QString, title);
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(bool, fixed);
        triggerAction(path.first());
        // With a single entry mid(1) is empty, and the menu action alone opens the screen.
        for (const QString &from : path.mid(1)) {
            Screen *s = screenNamed(from);
            QVERIFY(s);
            auto *next = s->findChild<QPushButton *>(QStringLiteral("Command1"));
            QCOMPARE(next->text(), QStringLiteral(">>"));
            click(next);
        }
        Screen *s = screenNamed(name);
        QVERIFY2(s, qPrintable(name));
        QVERIFY(s->isShown());
        QCOMPARE(record()->area()->activeSubWindow(), s->subWindow());
        QCOMPARE(s->caption(), caption);
        QCOMPARE(s->subWindow()->windowTitle(), caption);
        auto *label1 = s->findChild<QLabel *>(QStringLiteral("Label1"));
        auto *label2 = s->findChild<QLabel *>(QStringLiteral("Label2"));
        QVERIFY(label1 && label2);
        QCOMPARE(label1->text(), title);
        QVERIFY(label2->text().contains(QStringLiteral("*****")));
        // The count equals the length only if there is nothing but asterisks. An empty text would
        // pass this too, but the line before has already asked for five in a row.
        QVERIFY(label2->text().count(QLatin1Char('*')) == label2->text().size());
        QCOMPARE(s->widthTwips(), width);
        QCOMPARE(s->heightTwips(), height);
        // The window must have the pixel size that the screen's own resolution gives. A twip is
        // 1/1440 inch, so at 96 dots per inch 15 twips make a pixel and 11010 by 5940 becomes 734
        // by 396.
        QCOMPARE(s->subWindow()->size(),
                 QSize(twipsToPixelsX(width, s), twipsToPixelsY(height, s)));
        const Qt::WindowFlags flags = s->subWindow()->windowFlags();
        QCOMPARE(s->hasFixedBorder(), fixed);
        // The flag test gives a flags value, which is cast to bool so that it can be compared with
        // the column. Both directions are checked: a fixed screen must lack the button and a
        // sizable one must have it.
        QCOMPARE(bool(flags & Qt::WindowMaximizeButtonHint), !fixed);
        QCOMPARE(bool(flags & Qt::WindowMinimizeButtonHint), !fixed);
        // Qt pins a window's size by equal minimum and maximum sizes, so equality must hold for
        // the fixed screens and must not hold for Faculty.
        QCOMPARE(s->subWindow()->minimumSize() == s->subWindow()->maximumSize(), fixed);
        QVERIFY(responder().texts().isEmpty());
    }

    void facultyLaysOutItsLinesInColumns()
    {
        triggerAction(QStringLiteral("mnuFaculies"));
        auto *f = host().existing<Faculty>();
        QVERIFY(f);
        QCOMPARE(shell::control<QPushButton>(f, "Command1")->text(), QStringLiteral("End"));
        const QString head = shell::control<QLabel>(f, "Label3")->text();
        const QStringList heads{"Doctor", "Section", "OPD", "Cunceltancy"};
        // Where each heading starts in Label3; these offsets are then used to cut the doctor lines
        // into columns.
        QList<qsizetype> at;
        for (const QString &h : heads)
            at << head.indexOf(h);
        QCOMPARE(at.first(), 0);
        // A missing heading gives -1, which after the leading 0 breaks the order, so this catches
        // both a lost and a misplaced heading.
        QVERIFY(std::is_sorted(at.begin(), at.end()));
        const QStringList names = Session::current()->settings().doctorNames();
        // One name for each of Label4 to Label9; the loop below indexes names up to 5.
        QCOMPARE(names.size(), 6);
        // One row for each doctor line from Label4 down, holding the three columns after the name.
        // The two spaces before A.M are part of the expected text.
        const QList<QStringList> cells{
            {"Neurology", "Saturday 11:30  A.M", "Saturday 5:30 PM"},
            {"Cardiology", "Monday 11:30  A.M", "Monday 5:30 PM"},
            {"Paediatrics", "Saturday 11:30  A.M", "Saturday 5:30 PM"},
            {"Endocrinology", "Tuesday 11:30  A.M", "Saturday 5:30 PM"},
            {"Skeen", "Thursday 11:30  A.M", "Thursday 5:30 PM"},
            {"Nephrology", "Friday 11:30  A.M", "Friday 5:30 PM"},
        };
        const QList<QLabel *> lines = doctorLines(f);
        // Must come before the loop, which dereferences each line. The absence of Label10 then
        // shows that no seventh line follows.
        QVERIFY(!lines.contains(nullptr));
        QVERIFY(!control<QLabel>(f, "Label10"));
        for (int i = 0; i < 6; ++i) {
            const QString line = lines[i]->text();
            // Each cell starts under its column name.
            QCOMPARE(line.mid(0, names[i].size()), names[i]);
            // Headings are offset by one because at[0] is the Doctor column. Only as many
            // characters as the expected cell has are compared, so padding does not count: for the
            // first line, the 9 characters from at[1] must be "Neurology".
            for (int c = 0; c < 3; ++c)
                QCOMPARE(line.mid(at[c + 1], cells[i][c].size()), cells[i][c]);
            // Nothing, not even padding, may follow the last column.
            QVERIFY(line.endsWith(cells[i][2]));
        }
    }

    // The names are data of the installation; End destroys the screen, so
    // the next opening reads the settings anew.
    void facultyTakesTheDoctorsFromTheSettingsAndEndDestroysIt()
    {
        {
            // The block ends the life of this QSettings, whose destructor writes pending changes
            // to the file, before the menu action makes the screen read it.
            QSettings ini(settingsPath(), QSettings::IniFormat);
            // Two names for six lines, so the lines from Label6 on have none and can show what
            // happens to their columns.
            ini.setValue(QStringLiteral("faculty/doctors"),
                         QStringList{"Dr. Ines Okafor", "Dr. Tomas Lind"});
        }
        triggerAction(QStringLiteral("mnuFaculies"));
        // A QPointer turns null when its object is deleted, which lets the test watch the
        // destruction without touching a dead pointer.
        QPointer<Faculty> first = host().existing<Faculty>();
        QVERIFY(first);
        // The trailing space in the prefix makes sure that the name ends there and padding
        // follows, not further letters.
        QVERIFY(doctorLines(first)[0]->text().startsWith(QStringLiteral("Dr. Ines Okafor ")));
        QVERIFY(doctorLines(first)[1]->text().startsWith(QStringLiteral("Dr. Tomas Lind ")));
        // A line without a name keeps its columns.
        QCOMPARE(
            doctorLines(first)[2]->text().indexOf(QStringLiteral("Paediatrics")),
            shell::control<QLabel>(first, "Label3")->text().indexOf(QStringLiteral("Section")));
        click(shell::control<QPushButton>(first, "Command1"));
        // The host must stop finding the screen at once, while the deletion itself may wait for
        // the event loop; QTRY_VERIFY keeps that running until the pointer is null.
        QVERIFY(!host().existing<Faculty>());
        QTRY_VERIFY(!first);
        {
            QSettings ini(settingsPath(), QSettings::IniFormat);
            ini.setValue(
                QStringLiteral("faculty/doctors"),
                QStringList{"Dr. Asha Menon", "Dr. B", "Dr. C", "Dr. D", "Dr. E", "Dr. F"});
        }
        triggerAction(QStringLiteral("mnuFaculies"));
        Faculty *second = host().existing<Faculty>();
        QVERIFY(second);
        QVERIFY(second->isShown());
        QVERIFY(doctorLines(second)[0]->text().startsWith(QStringLiteral("Dr. Asha Menon ")));
        // Position 5 is Label9, the last line, which had no name at the first opening.
        QVERIFY(doctorLines(second)[5]->text().startsWith(QStringLiteral("Dr. F ")));
    }

    void facilitiesListsTheTenEntries()
    {
        triggerAction(QStringLiteral("mnuFacilities"));
        auto *f = host().existing<Facilities>();
        QVERIFY(f);
        // The adjacent literals join into one string: a line break before the first entry, a blank
        // line between entries and no break after the last. Text typed at the end therefore lands
        // directly behind "CLINIC.", which hiddenScreensKeepWhatWasTyped relies on.
        const QString expected = QStringLiteral("\n1) 24 HOURS EMERGENCY \nCASUALTY."
                                                "\n\n2) 24 HOURS X-RAY."
                                                "\n\n3) 24 HOURS PATHOLOGY \nLABORATORY."
                                                "\n\n4) INTENSIVE CARE UNIT."
                                                "\n\n5) DIALYSIS FACILITY -6 BEDS \nTHREE SHIFTS."
                                                "\n\n6) ARTERAL BLOOD GASES."
                                                "\n\n7) 2D ECHO COLOR DOPPER-TISSUE \nDOPPER."
                                                "\n\n8) SONOGRPHY."
                                                "\n\n9) CORNIA, REFRACTIVE SURGERY \nCLINIC."
                                                "\n\n10) CONTACT LENCE CLINIC.");
        QCOMPARE(control<MemoField>(f, "Text1")->text(), expected);
        QVERIFY(!control<MemoField>(f, "Text1")->isReadOnly());
        QCOMPARE(control<MemoField>(f, "Text1")->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(shell::control<QPushButton>(f, "Command1")->text(), QStringLiteral(">>"));
        QCOMPARE(shell::control<QPushButton>(f, "Command2")->text(), QStringLiteral("Exit"));
    }

    void sectionTablesHoldTheirCells_data()
    {
        // One click ends at MedicalSec, two at SergicalSection.
        QTest::addColumn<int>("steps"); // ">>" clicks from Facilities
        QTest::addColumn<QStringList>("cells");
        // Ten names and five empty cells make up the fifteen; the surgical row has nine and six.
        // The blanks are compared as well, so a stray text in an unused cell fails.
        QTest::addRow("medical") << 1
                                 << QStringList{"GENERAL MEDICINE",
                                                "CARDIOLOGY",
                                                "GASTROENTEROLOGY",
                                                "ENDOCRINOLOGY",
                                                "PSYCHIATRY",
                                                "NEPHROLOGY",
                                                "NEUROLOGY",
                                                "PAEDIATRICS",
                                                "SKEEN",
                                                "GYNAECOLOGY & OBSTERTCS",
                                                "",
                                                "",
                                                "",
                                                "",
                                                ""};
        QTest::addRow("surgical") << 2
                                  << QStringList{"GENERAL SERGERY",
                                                 "EAR, NOSE, THROAT",
                                                 "PAEDIATRIC SURGERY",
                                                 "ORTHOPAEDIC SURGERY",
                                                 "GENITO URINARY SURGERY",
                                                 "PLASTIC SURGERY",
                                                 "THORACIC SURGERY",
                                                 "OPHTHALMOLOGY",
                                                 "DENTAL",
                                                 "",
                                                 "",
                                                 "",
                                                 "",
                                                 "",
                                                 ""};
    }
    void sectionTablesHoldTheirCells()
    {
        QFETCH(int, steps);
        QFETCH(QStringList, cells);
        triggerAction(QStringLiteral("mnuFacilities"));
        click(control<QPushButton>(host().existing<Facilities>(), "Command1"));
        // The surgical screen is opened from the medical one, so the first click is needed for
        // both rows.
        if (steps == 2)
            click(control<QPushButton>(host().existing<MedicalSec>(), "Command1"));
        // The two branches are pointers to different classes; casting one to the common base gives
        // the conditional a single type.
        const Screen *table = steps == 1
                                  ? static_cast<const Screen *>(host().existing<MedicalSec>())
                                  : host().existing<SergicalSection>();
        QVERIFY(table);
        // The class name is needed because the fetched column, also called cells, hides the method
        // here.
        const QList<QTextEdit *> found = InfoScreensTest::cells(table);
        // Has to precede cellTexts(), which reads every cell without a check.
        QVERIFY(!found.contains(nullptr));
        QCOMPARE(cellTexts(table), cells);
        for (const QTextEdit *cell : found) {
            QVERIFY(!cell->isReadOnly());
            // The mask drops the vertical bits of the alignment, so only the horizontal centring
            // is compared.
            QCOMPARE(cell->document()->defaultTextOption().alignment() & Qt::AlignHorizontal_Mask,
                     Qt::AlignHCenter);
        }
        if (steps == 2) {
            // The surgical sections end the chain: Exit is their only button.
            auto *s = host().existing<SergicalSection>();
            QCOMPARE(shell::control<QPushButton>(s, "Command1")->text(), QStringLiteral("Exit"));
            // findChildren searches nested widgets too, so a button placed deeper in the screen
            // would also be counted.
            QCOMPARE(s->findChildren<QPushButton *>().size(), 1);
        } else {
            auto *m = host().existing<MedicalSec>();
            QCOMPARE(shell::control<QPushButton>(m, "Command2")->text(), QStringLiteral("Exit"));
        }
    }

    void helpShowsEachHintUnderALineOfAsterisks()
    {
        triggerAction(QStringLiteral("mnuHelp"));
        auto *h = host().existing<Help>();
        QVERIFY(h);
        const QStringList expected{
            "While addmitting the patient please take care of their gender whether patient is "
            "male or female.",
            "Also while transfering patient from one place to another you have to take precaution "
            "stated above.",
            "Please see after taking discharge intimation patient is paying all the bill while "
            "leaving the hospital.",
            "Many times system also will help to keep you away from making mistakes."};
        QStringList got;
        for (QLabel *l : hints(h))
            got << l->text();
        // Compares in the order of Label3, Label5, Label7 and Label9, so swapped hints fail as
        // well as changed ones.
        QCOMPARE(got, expected);
        // Top to bottom: each hint label follows a label of asterisks.
        QLayout *layout = h->layout();
        for (QLabel *hint : hints(h)) {
            const int at = layout->indexOf(hint);
            // indexOf gives -1 for a widget not in the layout and 0 for the first item; ruling out
            // both keeps at - 1 a valid position.
            QVERIFY(at > 0);
            // An item that is a spacer or a nested layout has no widget, and the cast then gives
            // null, which the next line catches.
            auto *above = qobject_cast<QLabel *>(layout->itemAt(at - 1)->widget());
            QVERIFY(above);
            // An empty label has zero asterisks and zero length and would pass the comparison
            // below.
            QVERIFY(!above->text().isEmpty());
            QCOMPARE(above->text().count(QLatin1Char('*')), above->text().size());
        }
        QCOMPARE(layout->indexOf(shell::control<QLabel>(h, "Label1")), 0);
        QCOMPARE(shell::control<QPushButton>(h, "Command1")->text(), QStringLiteral("End"));
    }

    // Exit and End hide these screens: reopened, they are as they were left.
    void hiddenScreensKeepWhatWasTyped()
    {
        triggerAction(QStringLiteral("mnuFacilities"));
        auto *f = host().existing<Facilities>();
        clickInto(control<MemoField>(f, "Text1"));
        // The click leaves the cursor wherever it hit, so it is moved to the end before typing.
        control<MemoField>(f, "Text1")->moveCursor(QTextCursor::End);
        QTest::keyClicks(control<MemoField>(f, "Text1"), QStringLiteral(" noted"));
        click(shell::control<QPushButton>(f, "Command1"));
        auto *m = host().existing<MedicalSec>();
        // Position 14 is Text15, one of the cells the medical table leaves empty, so the typed
        // word is the whole text to expect later.
        clickInto(cells(m)[14]);
        QTest::keyClicks(cells(m)[14], QStringLiteral("RADIOLOGY"));
        click(shell::control<QPushButton>(m, "Command1"));
        auto *s = host().existing<SergicalSection>();
        // Position 9 is Text10, the first empty cell after the nine surgical names.
        clickInto(cells(s)[9]);
        QTest::keyClicks(cells(s)[9], QStringLiteral("NEUROSURGERY"));

        // Command1 is Exit on this screen, but ">>" on the other two, which are closed with
        // Command2. The pointers s, m and f stay in use afterwards, which works only because these
        // screens are hidden and not destroyed.
        click(shell::control<QPushButton>(s, "Command1"));
        QVERIFY(!s->isShown());
        click(shell::control<QPushButton>(m, "Command2"));
        QVERIFY(!m->isShown());
        click(shell::control<QPushButton>(f, "Command2"));
        QVERIFY(!f->isShown());
        triggerAction(QStringLiteral("mnuHelp"));
        auto *h = host().existing<Help>();
        click(shell::control<QPushButton>(h, "Command1"));
        QVERIFY(!h->isShown());

        triggerAction(QStringLiteral("mnuFacilities"));
        // The same address shows that the hidden screen itself came back and not a new one with
        // the default text.
        QCOMPARE(host().existing<Facilities>(), f);
        QVERIFY(f->isShown());
        QVERIFY(control<MemoField>(f, "Text1")
                    ->text()
                    .endsWith(QStringLiteral("CONTACT LENCE CLINIC. noted")));
        // Goes through the chain again, as each section screen is shown by the one before it.
        click(shell::control<QPushButton>(f, "Command1"));
        QCOMPARE(host().existing<MedicalSec>(), m);
        QCOMPARE(cells(m)[14]->toPlainText(), QStringLiteral("RADIOLOGY"));
        click(shell::control<QPushButton>(m, "Command1"));
        QCOMPARE(host().existing<SergicalSection>(), s);
        QCOMPARE(cells(s)[9]->toPlainText(), QStringLiteral("NEUROSURGERY"));
        triggerAction(QStringLiteral("mnuHelp"));
        QCOMPARE(host().existing<Help>(), h);
        QVERIFY(h->isShown());
        QVERIFY(responder().texts().isEmpty());
    }
};

// Supplies main() with an application object and runs the private slots as tests. The moc output
// is included after it because the Q_OBJECT class is defined in this source file and not in a
// header.
QTEST_MAIN(InfoScreensTest)
#include "tst_infoscreens.moc"
