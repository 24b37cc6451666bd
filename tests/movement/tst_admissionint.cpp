// The admission screen driven as the operator drives it: Add with the next
// patient ID, the particulars and their checks, the bed choice with the age
// rule, Save with the hand-over and the slip, Update and Cancel.
#include "data/columnlimits.h"
#include "movement/admissionint.h"
#include "movement/transferint.h"

#include "records/printouts.h"
#include "shell/record.h"
#include "toolkit/notice.h"

#include "movementtest.h"

#include "../support/textinput.h"

#include <QClipboard>

using namespace wardlyn;
using movement::AdmissionInt;
using movement::TransferInt;
using Mode = AdmissionInt::Mode;

// Opens the admission screen through its menu action, works it with keys and clicks, and then
// compares the screen, the stored rows, the slip and the transfer screen. A full admission goes
// through openAndAdd, typeParticulars, chooseBed and chooseGender in that order, and admit joins
// them with the click on Save. They share s, which has to be set before any widget is looked up;
// tests of existing admissions open the screen and set it themselves. Questions and messages
// gather in responder, which says Yes unless told otherwise, and take hands them over and empties
// it.
class AdmissionIntTest : public test::MovementTest
{
    Q_OBJECT

    AdmissionInt *s = nullptr;

    template <class T> T *c(const char *name) const { return find<T>(s, name); }
    shell::TextField *text(const char *name) const { return c<shell::TextField>(name); }
    QPushButton *button(const char *name) const { return c<QPushButton>(name); }
    shell::ComboField *bedCode() const { return c<shell::ComboField>("Combo5"); }
    shell::ListField *list() const { return c<shell::ListField>("List1"); }
    // The tests read these rows by position: 1 is the patient ID, 2 the name, 3 the gender, 5 the
    // age, 6 the address, 7 the phone number and 8 the bed code.
    QList<QStringList> admissions() const { return rows(QStringLiteral("AInt")); }

    void openAndAdd()
    {
        triggerAction(QStringLiteral("mnuAdInt"));
        s = host().existing<AdmissionInt>();
        QVERIFY(s && s->isShown());
        click(button("Command1"));
    }
    // The particulars, typed field after field with Tab.
    void typeParticulars(const QString &age)
    {
        // The focus reaches the name field only some time after the click on Add, so this waits
        // for it and does not check once.
        QTRY_COMPARE(focused(), text("Text5"));
        QTest::keyClicks(text("Text5"), QStringLiteral("Ravi Kumar"));
        tab(text("Text5"));
        // An empty age types nothing and the Tab still leaves the field, which is how ageRule gets
        // its rows without an age. The age has to be in before the bed code, whose check depends
        // on it.
        QTest::keyClicks(text("Text8"), age);
        tab(text("Text8"));
        QTest::keyClicks(c<shell::MemoField>("Text4"), QStringLiteral("5 Lake Street"));
        tab(c<shell::MemoField>("Text4"));
        QTest::keyClicks(text("Text7"), QStringLiteral("5550202"));
        tab(text("Text7"));
        QCOMPARE(focused(), static_cast<QWidget *>(bedCode()));
    }
    // The bed code typed, the bed picked and confirmed, and reserved.
    void chooseBed(const QString &code, const QString &number)
    {
        // Typing the code already fills the list with the vacant beds; the Tab then runs the
        // checks on age and vacancy, and the focus moves on to the list only if they pass.
        typeInto(bedCode(), code);
        tab(bedCode());
        QCOMPARE(focused(), static_cast<QWidget *>(list()));
        clickItem(list(), number);
        QCOMPARE(text("Text9")->text(), number);
        // Leaving the list raises the question. It is answered Yes by default, and that brings up
        // the reservation screen which reserveBed answers.
        tab(list());
        QCOMPARE(responder().take(),
                 QStringList{QStringLiteral("Are you sure you want to be on this bed ?")});
        reserveBed(code, number);
        checkMode(s, Mode::BedChosen);
    }
    void chooseGender() { enter(c<shell::ComboField>("Combo1"), QStringLiteral("Male")); }
    // Checks nothing about the save itself, so it serves a save that goes through as well as one
    // that is refused. The bed has to be vacant, or chooseBed finds no entry to click.
    void admit(const QString &code, const QString &number)
    {
        openAndAdd();
        typeParticulars(QStringLiteral("40"));
        chooseBed(code, number);
        chooseGender();
        click(button("Command2"));
    }

private Q_SLOTS:
    // Qt calls this before each test and again for each data row, so no row sees the beds or
    // admissions of another. AGA has beds 1 and 6 vacant and 2 taken, AGC has only a taken bed,
    // and ACA and ICU have one vacant bed each.
    void init()
    {
        startProgram();
        addBed("AGA", "1", "FALSE");
        addBed("AGA", "2", "TRUE");
        addBed("ACA", "3", "FALSE");
        addBed("ICU", "4", "FALSE");
        addBed("AGC", "5", "TRUE");
        addBed("AGA", "6", "false");
    }
    void cleanup()
    {
        // The screen belongs to the program that is about to stop, so the pointer is dropped
        // before it can dangle.
        s = nullptr;
        // Slips are looked up through Printout and not through host, so they are closed on their
        // own; one left over could be taken for the slip of the next test.
        shell::Printout::closeAll();
        stopProgram();
    }

    void addProposesTheNextPatientId_data()
    {
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<QString>("proposed");
        QStringList many;
        for (int i = 1; i <= 41; ++i)
            many << QString::number(i);
        // The next ID is the highest one plus 1, taken as a number. Compared as text, "9" would be
        // the highest of the 41 and the proposal would be 10. With 1 and 3 on file the answer is
        // 4, so neither the row count plus 1, which is 3, nor the free 2 is used.
        QTest::addRow("first admission") << QStringList{} << "1";
        QTest::addRow("41 admissions") << many << "42";
        QTest::addRow("a row removed by hand") << QStringList{"1", "3"} << "4";
    }
    void addProposesTheNextPatientId()
    {
        QFETCH(QStringList, existing);
        QFETCH(QString, proposed);
        for (const QString &id : existing)
            addAdmission(id, QStringLiteral("AGA"), QStringLiteral("2"));
        openAndAdd();
        checkMode(s, Mode::Adding);
        QCOMPARE(text("Text3")->text(), proposed);
        QCOMPARE(text("Text6")->text(), shownToday());
        QCOMPARE(text("Text1")->text(), QStringLiteral("Admit"));
        QTRY_COMPARE(focused(), text("Text5"));
        // With no bed code yet there is nothing to list, although vacant beds exist.
        QVERIFY(itemsOf(list()).isEmpty());
    }

    void admissionIsWrittenHandedOverAndPrinted()
    {
        // Bed 6 is the one planted with "false" in small letters, so this also shows that such a
        // bed can be listed, picked and reserved.
        admit(QStringLiteral("AGA"), QStringLiteral("6"));
        // chooseBed has already taken its own question, so whatever were left here would come from
        // the gender or from Save.
        QVERIFY(responder().texts().isEmpty());
        QCOMPARE(admissions().size(), 1);
        QCOMPARE(admissions().first(),
                 (QStringList{today(), "1", "Ravi Kumar", "Male", "Admit", "40", "5 Lake Street",
                              "5550202", "AGA", "6", "", ""}));
        // The flag comes from the reservation screen, where reserveBed typed it, and it replaces
        // the small "false" of init.
        QCOMPARE(flagOf("6"), QStringLiteral("TRUE"));
        checkMode(s, Mode::Browsing);
        // The transfer screen waits for the referring doctor.
        auto *t = host().existing<TransferInt>();
        QVERIFY(t && t->isShown());
        checkMode(t, TransferInt::Mode::AdmissionMove);
        QCOMPARE(find<shell::TextField>(t, "Text1")->text(), QStringLiteral("1"));
        QCOMPARE(find<shell::ComboField>(t, "Combo1")->text(), QStringLiteral("AGA"));
        QCOMPARE(find<shell::TextField>(t, "Text9")->text(), QStringLiteral("6"));
        // The slip shows what was saved.
        auto *slip = shell::Printout::existing<records::Form1oo>();
        QVERIFY(slip && slip->isVisible());
        // Paired by position with the names in fields below: the first value belongs to Text6, the
        // third to Text10_0. A value added to one list needs its partner in the other, and the
        // loop's 10 has to follow.
        const QStringList expected{shownToday(),    "1",     "Male",    "Ravi Kumar", "40",
                                   "5 Lake Street", "Admit", "5550202", "AGA",        "6"};
        const char *fields[] = {"Text6", "Text3", "Text10_0", "Text5", "Text8",
                                "Text4", "Text1", "Text7",    "Text2", "Text9"};
        for (int i = 0; i < 10; ++i)
            QCOMPARE(slip->text(QLatin1String(fields[i])), expected.at(i));
        // A bed taken is no longer listed in the next admission.
        QTest::keyClick(slip, Qt::Key_Space);
        QVERIFY(!shell::Printout::existing<records::Form1oo>());
        click(button("Command1"));
        typeInto(bedCode(), QStringLiteral("AGA"));
        // Of the three AGA beds, 2 was taken from the start and 6 has just been reserved, which
        // leaves 1.
        QCOMPARE(itemsOf(list()), QStringList{"1"});
        QCOMPARE(text("Text3")->text(), QStringLiteral("2"));
    }

    void patientIdIsNeverGivenTwice()
    {
        // The ID shown after Add is only a proposal. Here the screen offers 1, a row with ID 1
        // appears behind its back, and Save has to count again and store 2. The screen, the
        // transfer screen and the slip must then all show 2, or the papers would carry another
        // patient's ID.
        openAndAdd();
        QCOMPARE(text("Text3")->text(), QStringLiteral("1"));
        typeParticulars(QStringLiteral("40"));
        chooseBed(QStringLiteral("AGA"), QStringLiteral("1"));
        chooseGender();
        // Another program admits a patient meanwhile.
        addAdmission(QStringLiteral("1"), QStringLiteral("ICU"), QStringLiteral("4"));
        click(button("Command2"));
        QCOMPARE(admissions().size(), 2);
        QCOMPARE(admissions().last().at(1), QStringLiteral("2"));
        QCOMPARE(text("Text3")->text(), QStringLiteral("2"));
        auto *t = host().existing<TransferInt>();
        QCOMPARE(find<shell::TextField>(t, "Text1")->text(), QStringLiteral("2"));
        QCOMPARE(shell::Printout::existing<records::Form1oo>()->text("Text3"), QStringLiteral("2"));
    }

    void refusedWriteKeepsTheAdmission()
    {
        // Only INSERT is refused, and only on the admissions, so the screen can still read them
        // and the bed can still be reserved before Save fails.
        refuseWrites(QStringLiteral("AInt"), QStringLiteral("INSERT"),
                     QStringLiteral("the register is closed"));
        admit(QStringLiteral("AGA"), QStringLiteral("1"));
        const QStringList said = responder().take();
        QCOMPARE(said.size(), 1);
        // Just the opening is compared, because the reason for the refusal follows it.
        QVERIFY2(said.first().startsWith(QStringLiteral("The record could not be saved: ")),
                 qPrintable(said.first()));
        QVERIFY(admissions().isEmpty());
        // Nothing handed over, nothing printed; the screen keeps what was typed.
        QVERIFY(!host().existing<TransferInt>());
        QVERIFY(!shell::Printout::existing<records::Form1oo>());
        // Staying in this mode matters: the bed is already reserved, so the operator must be able
        // to save again without choosing it anew.
        checkMode(s, Mode::BedChosen);
        QCOMPARE(text("Text5")->text(), QStringLiteral("Ravi Kumar"));
        QCOMPARE(text("Text9")->text(), QStringLiteral("1"));
        // Once the file takes it again, the same Save goes through.
        allowWrites(QStringLiteral("AInt"));
        click(button("Command2"));
        // The second Save asks nothing, neither about the bed nor about the fields, since the
        // screen kept them all.
        QVERIFY(responder().texts().isEmpty());
        QCOMPARE(admissions().size(), 1);
        QVERIFY(host().existing<TransferInt>());
    }

    void saveRefusesAnEmptyField_data()
    {
        QTest::addColumn<QString>("field");
        // One row for each field that Save insists on, the ID, the date and the entry type
        // included, with the field's name as the row's name.
        for (const char *f : {"Text1", "Text3", "Text4", "Text5", "Text6", "Text7", "Text8",
                              "Text9", "Combo5", "Combo1"})
            QTest::addRow("%s", f) << f;
    }
    void saveRefusesAnEmptyField()
    {
        QFETCH(QString, field);
        openAndAdd();
        // Everything is filled in properly first and then a single field emptied, so the message
        // can only be due to that field.
        typeParticulars(QStringLiteral("40"));
        chooseBed(QStringLiteral("AGA"), QStringLiteral("1"));
        chooseGender();
        QWidget *w = c<QWidget>(qPrintable(field));
        // The three kinds of field are emptied in different ways. The last branch casts without a
        // check, so a name added to the data must be a memo, a combo or a TextField.
        if (auto *m = qobject_cast<shell::MemoField *>(w))
            m->setText({});
        else if (auto *cb = qobject_cast<shell::ComboField *>(w))
            cb->setText({});
        else
            static_cast<shell::TextField *>(w)->clear();
        click(button("Command2"));
        QCOMPARE(responder().take(),
                 QStringList{QStringLiteral("Please fill all the information")});
        QVERIFY(admissions().isEmpty());
        // The refusal leaves the chosen bed in place, so filling the gap and saving again is
        // enough.
        checkMode(s, Mode::BedChosen);
    }

    void fieldOfBlanksCountsAsFilled()
    {
        openAndAdd();
        typeParticulars(QStringLiteral("40"));
        chooseBed(QStringLiteral("AGA"), QStringLiteral("1"));
        // Two blanks are not an empty text, so Save lets them pass, and they are stored untrimmed,
        // as the last comparison shows.
        enter(c<shell::ComboField>("Combo1"), QStringLiteral("  "));
        click(button("Command2"));
        QVERIFY(responder().texts().isEmpty());
        QCOMPARE(admissions().size(), 1);
        QCOMPARE(admissions().first().at(3), QStringLiteral("  "));
    }

    // From 16 up the children's wards are refused, at 14 and below the others are, and 15 may go
    // to either. A missing age counts as a child's, and ICU takes anyone. ALB and DCC are not in
    // the register, yet they get the ward message and not the one about vacancies, so the age rule
    // speaks first.
    void ageRule_data()
    {
        QTest::addColumn<QString>("age");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        const QString adult = QStringLiteral("You can't select children's ward");
        const QString child = QStringLiteral("Please select children's ward");
        QTest::addRow("15, children") << "15"
                                      << "ACA"
                                      << "";
        QTest::addRow("15, gents") << "15"
                                   << "AGA"
                                   << "";
        QTest::addRow("16, children") << "16"
                                      << "ACA" << adult;
        QTest::addRow("16, ward D children") << "16"
                                             << "DCC" << adult;
        QTest::addRow("16, gents") << "16"
                                   << "AGA"
                                   << "";
        QTest::addRow("14, gents") << "14"
                                   << "AGA" << child;
        QTest::addRow("14, children") << "14"
                                      << "ACA"
                                      << "";
        QTest::addRow("no age, ladies") << ""
                                        << "ALB" << child;
        QTest::addRow("no age, children") << ""
                                          << "ACA"
                                          << "";
        QTest::addRow("no age, ICU") << ""
                                     << "ICU"
                                     << "";
        QTest::addRow("90, ICU") << "90"
                                 << "ICU"
                                 << "";
        // The rule knows codes in capitals only: "aga" passes at age 5, while "AGA" is already
        // refused at 14.
        QTest::addRow("small letters") << "5"
                                       << "aga"
                                       << "";
    }
    void ageRule()
    {
        QFETCH(QString, age);
        QFETCH(QString, code);
        QFETCH(QString, message);
        openAndAdd();
        typeParticulars(age);
        typeInto(bedCode(), code);
        tab(bedCode());
        if (message.isEmpty()) {
            QVERIFY(responder().texts().isEmpty());
            // An accepted code stays as it was typed, small letters included.
            QCOMPARE(bedCode()->text(), code);
        } else {
            QCOMPARE(responder().take(), QStringList{message});
            // A refused code is emptied, which empties the list too, and the focus goes back, so
            // the operator cannot go on to a bed of the wrong ward.
            QVERIFY(bedCode()->text().isEmpty());
            QVERIFY(itemsOf(list()).isEmpty());
            QCOMPARE(focused(), static_cast<QWidget *>(bedCode()));
        }
    }

    void ageAbove100IsConfirmed_data()
    {
        QTest::addColumn<QString>("age");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("yes");
        // The limit itself raises no question; 101 is the first age that does.
        QTest::addRow("100") << "100" << false << false;
        QTest::addRow("101, right") << "101" << true << true;
        QTest::addRow("101, wrong") << "101" << true << false;
    }
    void ageAbove100IsConfirmed()
    {
        QFETCH(QString, age);
        QFETCH(bool, asked);
        QFETCH(bool, yes);
        openAndAdd();
        clickInto(text("Text8"));
        QTest::keyClicks(text("Text8"), age);
        // The answer has to be waiting before the Tab, because the question comes up while the
        // field is being left. For age 100 it is never used.
        responder().answer(yes ? QMessageBox::Yes : QMessageBox::No);
        tab(text("Text8"));
        const QString question =
            QStringLiteral("Please check the Age of patient's you entred,Is it right?");
        QCOMPARE(responder().take(), asked ? QStringList{question} : QStringList());
        // Only a No empties the field: 101 with No leaves "", 101 with Yes leaves "101", and 100
        // stays without being asked.
        QCOMPARE(text("Text8")->text(), asked && !yes ? QString() : age);
        if (asked && !yes)
            QCOMPARE(focused(), text("Text8"));
    }

    // The paste keys, the context menu and a drop put into a field only what
    // its key filter lets through: a digit field takes a text of digits
    // whole and nothing of any other text; the name field takes any text,
    // and its check refuses a number when it is left (above).
    void everyWayOfPastingIsHeldToTheKeyFilter_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("shown");
        struct Case
        {
            // An empty shown means that the paste is refused as a whole; otherwise it equals
            // pasted.
            const char *name, *field, *pasted, *shown;
        };
        const Case cases[] = {
            {"an age", "Text8", "42", "42"},
            {"an age with a blank", "Text8", "4 2", ""},
            {"a phone number", "Text7", "5550202", "5550202"},
            {"a phone number with a dash", "Text7", "555-0202", ""},
            // A pasted name is held to the rule of typed keys: no digits,
            // no line breaks; it goes in whole or not at all.
            {"a name", "Text5", "Ravi Kumar", "Ravi Kumar"},
            {"a name with a digit", "Text5", "Ravi 2nd", ""},
            {"a name on two lines", "Text5", "Ravi\nKumar", ""},
            {"a name with a tab", "Text5", "Ravi\tKumar", ""},
        };
        // Four ways times eight cases give 32 rows, named like "drop, an age", so a failure tells
        // both the way and the text.
        for (const char *way : {"Ctrl+V", "Shift+Insert", "context menu", "drop"}) {
            for (const Case &c : cases)
                QTest::addRow("%s, %s", way, c.name) << c.field << way << c.pasted << c.shown;
        }
    }
    void everyWayOfPastingIsHeldToTheKeyFilter()
    {
        QFETCH(QString, field);
        QFETCH(QString, way);
        QFETCH(QString, pasted);
        QFETCH(QString, shown);
        openAndAdd();
        shell::TextField *t = text(qPrintable(field));
        // The field is still empty after Add, so an empty text at the end means that nothing was
        // taken, not that something was kept.
        clickInto(t);
        // Set for all four ways, though the drop carries its text along and does not need the
        // clipboard.
        QGuiApplication::clipboard()->setText(pasted);
        if (way == QLatin1String("Ctrl+V"))
            QTest::keyClick(t, Qt::Key_V, Qt::ControlModifier);
        else if (way == QLatin1String("Shift+Insert"))
            QTest::keyClick(t, Qt::Key_Insert, Qt::ShiftModifier);
        else if (way == QLatin1String("context menu"))
            QVERIFY(test::pasteFromMenu(t));
        else
            test::dropText(t, pasted);
        QCOMPARE(t->text(), shown);
        // What is not taken is told beside the field, without a box; the
        // menu shows its Paste item disabled instead.
        if (way != QLatin1String("context menu"))
            QCOMPARE(shell::noticeShown(t).isEmpty(), !shown.isEmpty());
        // A refused paste must not raise a message box, in whichever way it came.
        QVERIFY(responder().texts().isEmpty());
        // The clipboard is shared beyond this test, so the text is not left in it for the next
        // row.
        QGuiApplication::clipboard()->clear();
    }

    void pastedNumbersAreRefused_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("message");
        // A name that is a number is never pasted in: it has digits.
        QTest::addRow("name") << "Text5"
                              << "1,234"
                              << "";
        // The blanks around 42 do not save it: the address may not be a number, and a text that is
        // one apart from its blanks counts as such.
        QTest::addRow("address") << "Text4"
                                 << " 42 "
                                 << "Please write the address";
        QTest::addRow("name with a digit") << "Text5"
                                           << "Ravi 2"
                                           << "";
    }
    void pastedNumbersAreRefused()
    {
        QFETCH(QString, field);
        QFETCH(QString, pasted);
        QFETCH(QString, message);
        openAndAdd();
        QWidget *w = c<QWidget>(qPrintable(field));
        clickInto(w);
        QGuiApplication::clipboard()->setText(pasted);
        QTest::keyClick(w, Qt::Key_V, Qt::ControlModifier);
        const bool name = field == QLatin1String("Text5");
        // The two fields refuse at different moments. The name field never lets the digits in,
        // while the address shows " 42 " as pasted and is judged only when it is left.
        QCOMPARE(shell::textOf(w), name ? QString() : pasted);
        tab(w);
        // Leaving the name field empty brings no message, so the rows for a name expect none.
        QCOMPARE(responder().take(), message.isEmpty() ? QStringList() : QStringList{message});
        if (!message.isEmpty()) {
            QVERIFY(shell::textOf(w).isEmpty());
            QCOMPARE(focused(), w);
        }
    }

    void typedDigitsAndLettersAreFiltered()
    {
        openAndAdd();
        // Typed keys are judged one by one, so "Ra3vi" loses just its 3 and "4a0-" becomes 40. A
        // paste with the same faults would be refused whole.
        QTest::keyClicks(text("Text5"), QStringLiteral("Ra3vi"));
        QCOMPARE(text("Text5")->text(), QStringLiteral("Ravi"));
        for (const char *f : {"Text8", "Text7"}) {
            clickInto(text(f));
            QTest::keyClicks(text(f), QStringLiteral("4a0-"));
            QCOMPARE(text(f)->text(), QStringLiteral("40"));
        }
    }

    void bedList()
    {
        // One admission goes through the outcomes in turn: no code, a full ward, a declined bed
        // and an emptied code. Each step starts from what the one before left behind, so their
        // order matters.
        openAndAdd();
        typeParticulars(QStringLiteral("40"));
        // No code: back to the code.
        clickInto(list());
        QCOMPARE(responder().take(), QStringList{QStringLiteral("Please select bed")});
        QCOMPARE(focused(), static_cast<QWidget *>(bedCode()));
        // A code whose beds are all taken.
        typeInto(bedCode(), QStringLiteral("AGC"));
        tab(bedCode());
        QCOMPARE(
            responder().take(),
            QStringList{QStringLiteral(
                "Please select bed from another ward ,Because there is no vacancy in this ward")});
        QCOMPARE(focused(), static_cast<QWidget *>(bedCode()));
        // Vacant beds, a flag in small letters included; No keeps the code open.
        typeInto(bedCode(), QStringLiteral("AGA"));
        // Bed 2 is left out as taken, and the list is filled before the code field is left.
        QCOMPARE(itemsOf(list()), (QStringList{"1", "6"}));
        tab(bedCode());
        clickItem(list(), QStringLiteral("1"));
        responder().answerNo();
        tab(list());
        QCOMPARE(responder().take(),
                 QStringList{QStringLiteral("Are you sure you want to be on this bed ?")});
        // A No takes back only the bed number. The code stays open for another choice, and no
        // reservation screen may come up for a bed that nobody confirmed.
        QVERIFY(text("Text9")->text().isEmpty());
        QVERIFY(!bedCode()->isLocked());
        QCOMPARE(focused(), static_cast<QWidget *>(bedCode()));
        QVERIFY(!host().existing<beds::Reservation>());
        checkMode(s, Mode::Adding);
        // Emptying the code empties the list.
        typeInto(bedCode(), QString());
        QVERIFY(itemsOf(list()).isEmpty());
    }

    void bedPickedWithTheArrowKeys_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<QString>("number");
        // Down and Up both give bed 1 as a first key, since that key only picks where the focus
        // already stands. The second Down moves on, from 1 to 6.
        QTest::addRow("one bed, Down") << "ICU" << QList<int>{Qt::Key_Down} << "4";
        QTest::addRow("two beds, Down") << "AGA" << QList<int>{Qt::Key_Down} << "1";
        QTest::addRow("two beds, Up") << "AGA" << QList<int>{Qt::Key_Up} << "1";
        QTest::addRow("two beds, Down twice")
            << "AGA" << QList<int>{Qt::Key_Down, Qt::Key_Down} << "6";
    }
    void bedPickedWithTheArrowKeys()
    {
        QFETCH(QString, code);
        QFETCH(QList<int>, keys);
        QFETCH(QString, number);
        openAndAdd();
        typeParticulars(QStringLiteral("40"));
        typeInto(bedCode(), code);
        tab(bedCode());
        QCOMPARE(focused(), static_cast<QWidget *>(list()));
        // The first arrow picks the bed the focus stands on.
        for (int key : keys)
            QTest::keyClick(list(), Qt::Key(key));
        // A bed picked by keyboard has to reach Text9 just as a clicked one does, because the
        // number is what the reservation screen is opened with.
        QCOMPARE(list()->text(), number);
        QCOMPARE(text("Text9")->text(), number);
        tab(list());
        QCOMPARE(responder().take(),
                 QStringList{QStringLiteral("Are you sure you want to be on this bed ?")});
        reserveBed(code, number);
    }

    void cancel_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::addColumn<bool>("bedChosen");
        // With No a chosen bed is the harder case, as it has to survive the question.
        QTest::addRow("no") << false << true;
        QTest::addRow("yes, no bed yet") << true << false;
        QTest::addRow("yes, bed chosen") << true << true;
    }
    void cancel()
    {
        QFETCH(bool, yes);
        QFETCH(bool, bedChosen);
        // Gives the screen a record to fall back on, so that after the cancel it can show "Patient
        // 1" where "Ravi Kumar" was typed.
        addAdmission(QStringLiteral("1"), QStringLiteral("ICU"), QStringLiteral("4"));
        openAndAdd();
        typeParticulars(QStringLiteral("40"));
        if (bedChosen)
            chooseBed(QStringLiteral("AGA"), QStringLiteral("1"));
        // Set after chooseBed, whose own question would otherwise use up the answer.
        responder().answer(yes ? QMessageBox::Yes : QMessageBox::No);
        click(button("Command5"));
        QStringList expected{QStringLiteral("Do you want to cancel your admission?")};
        // The reminder to free the bed comes only if one had been chosen; without a bed the first
        // question stands alone.
        if (yes && bedChosen)
            expected << QStringLiteral("Please cancel your reservation before canceling admission");
        QCOMPARE(responder().take(), expected);
        // Just the planted row: the cancelled admission was never written.
        QCOMPARE(admissions().size(), 1);
        if (!yes) {
            checkMode(s, Mode::BedChosen);
            QCOMPARE(text("Text5")->text(), QStringLiteral("Ravi Kumar"));
            return;
        }
        checkMode(s, Mode::Browsing);
        QCOMPARE(text("Text5")->text(), QStringLiteral("Patient 1"));
        // Cancelling does not free the bed by itself. It opens the release screen on that bed, and
        // the flag changes only once the operator has answered it.
        if (bedChosen)
            releaseBed(QStringLiteral("AGA"), QStringLiteral("1"));
        else
            QVERIFY(!host().existing<beds::Reservation2>());
        // Holds for both rows that get here: bed 1 was either never reserved or has just been
        // released.
        QCOMPARE(flagOf("1"), QStringLiteral("FALSE"));
    }

    // Qt pairs these rows with update() by name, though another test stands between the two. The
    // message is what follows the question, and refused only matters to a row that reaches the
    // edit.
    void update_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("refused");
        QTest::addRow("answered no")
            << "Admit" << false << "Select the record, You wish to update" << false;
        QTest::addRow("discharged")
            << "Discharge" << true << "You can't update the record of discharged patient" << false;
        QTest::addRow("admitted") << "Admit" << true << "" << false;
        // The file refuses the update: told with its reason, the update stays
        // open with what was typed, and the row keeps its values.
        QTest::addRow("refused by the file") << "Admit" << true << "" << true;
    }
    // Another program wrote an admission with an address of 300,000
    // characters and a name of 1,000. The screen opens on it with the
    // fields holding no more than their columns' limits, the cut marked;
    // an update of the phone number keeps both whole in the file.
    void anAdmissionLongerThanTheFieldsOpensCutAndStaysWhole()
    {
        const QString address(300000, QLatin1Char('x'));
        const QString name(1000, QLatin1Char('n'));
        addAdmission(QStringLiteral("1"), QStringLiteral("ICU"), QStringLiteral("4"));
        // The statement has no WHERE and so changes every admission, which suits a table with a
        // single row. The texts are put in unescaped, which works because they hold no quotes.
        execute(QStringLiteral("UPDATE AInt SET Address = '%1', Name = '%2'").arg(address, name),
                QStringLiteral("AInt"));
        triggerAction(QStringLiteral("mnuAdInt"));
        s = host().existing<AdmissionInt>();
        QVERIFY(s && s->isShown());
        const QString shownAddress = c<shell::MemoField>("Text4")->text();
        // The mark counts towards the limit: 299 characters and the mark make 300, and the name
        // shows 59 and the mark.
        QCOMPARE(shownAddress.size(), 300);
        QCOMPARE(shownAddress.back(), QChar(data::kCutMark));
        QCOMPARE(text("Text5")->text().size(), 60);
        QCOMPARE(text("Text5")->text().back(), QChar(data::kCutMark));

        click(button("Command4"));
        QCOMPARE(responder().take(),
                 QStringList{QStringLiteral("Do you wish to update the selected record?")});
        // Only the phone number is touched. If the save wrote every field back, the shown 300
        // characters would replace the 300,000 in the file, which the comparisons below would
        // catch.
        enter(text("Text7"), QStringLiteral("5559999"));
        click(button("Command6"));
        QVERIFY(responder().texts().isEmpty());
        const QStringList row = admissions().first();
        QCOMPARE(row.at(7), QStringLiteral("5559999"));
        QCOMPARE(row.at(6), address);
        QCOMPARE(row.at(2), name);
    }

    void update()
    {
        QFETCH(QString, entry);
        QFETCH(bool, yes);
        QFETCH(QString, message);
        QFETCH(bool, refused);
        addAdmission(QStringLiteral("1"), QStringLiteral("ICU"), QStringLiteral("4"), entry);
        // Opened without openAndAdd, which would click Add and leave the existing record.
        triggerAction(QStringLiteral("mnuAdInt"));
        s = host().existing<AdmissionInt>();
        responder().answer(yes ? QMessageBox::Yes : QMessageBox::No);
        click(button("Command4"));
        QStringList expected{QStringLiteral("Do you wish to update the selected record?")};
        if (!message.isEmpty())
            expected << message;
        QCOMPARE(responder().take(), expected);
        // The rows answered with No or with a discharged patient end here, as no update was begun.
        if (!message.isEmpty()) {
            checkMode(s, Mode::Browsing);
            return;
        }
        checkMode(s, Mode::Updating);
        enter(text("Text5"), QStringLiteral("Ravi Kumar"));
        enter(text("Text7"), QStringLiteral("5559999"));
        // Read before the save is attempted, so the whole row can be compared after the refusal.
        const QStringList before = admissions().first();
        if (refused) {
            refuseWrites(QStringLiteral("AInt"), QStringLiteral("UPDATE"),
                         QStringLiteral("the register is closed"));
            click(button("Command6"));
            const QStringList said = responder().take();
            QCOMPARE(said.size(), 1);
            QVERIFY2(said.first().startsWith(QStringLiteral("The record could not be saved: ")),
                     qPrintable(said.first()));
            checkMode(s, Mode::Updating);
            QCOMPARE(text("Text5")->text(), QStringLiteral("Ravi Kumar"));
            QCOMPARE(admissions().first(), before);
            // Lifted again so that the refused row goes on to the same save and the same checks as
            // the plain one.
            allowWrites(QStringLiteral("AInt"));
        }
        click(button("Command6"));
        QVERIFY(responder().texts().isEmpty());
        checkMode(s, Mode::Browsing);
        const QStringList row = admissions().first();
        QCOMPARE(row.at(2), QStringLiteral("Ravi Kumar"));
        QCOMPARE(row.at(7), QStringLiteral("5559999"));
        // The bed stays the one admitted to, and unlike the Save of an admission this one opens no
        // transfer screen.
        QCOMPARE(row.at(8), QStringLiteral("ICU"));
        QVERIFY(!host().existing<TransferInt>());
    }

    void updateSavedWithTheAdmissionSave_data()
    {
        QTest::addColumn<bool>("hasMoves");
        QTest::addRow("patient with bed moves") << true;
        QTest::addRow("admission move never saved") << false;
    }
    void updateSavedWithTheAdmissionSave()
    {
        QFETCH(bool, hasMoves);
        addAdmission(QStringLiteral("1"), QStringLiteral("ICU"), QStringLiteral("4"));
        // The dashes stand where a first move has no bed to come from; with this row the patient
        // already has a move on file.
        if (hasMoves)
            addMove(QStringLiteral("1"), "--", "--", QStringLiteral("ICU"), QStringLiteral("4"));
        triggerAction(QStringLiteral("mnuAdInt"));
        s = host().existing<AdmissionInt>();
        click(button("Command4"));
        // Drops the question about the update, which another test checks, so that the check after
        // Save sees only what Save says.
        responder().clear();
        enter(text("Text8"), QStringLiteral("41"));
        click(button("Command2"));
        QVERIFY(responder().texts().isEmpty());
        QCOMPARE(admissions().first().at(5), QStringLiteral("41"));
        QVERIFY(shell::Printout::existing<records::Form1oo>());
        // A first bed move only for a patient who has none.
        auto *t = host().existing<TransferInt>();
        // The two must be opposite: with a move on file no transfer screen may open, and without
        // one it has to.
        QCOMPARE(t != nullptr, !hasMoves);
        if (t)
            checkMode(t, TransferInt::Mode::AdmissionMove);
        // Its own Save stays, and with nothing being edited only ends the update.
        checkMode(s, Mode::UpdateSaved);
        click(button("Command6"));
        QVERIFY(responder().texts().isEmpty());
        checkMode(s, Mode::Browsing);
        // The row was changed in place; Save did not add a second admission for the patient.
        QCOMPARE(admissions().size(), 1);
    }

    void updateWithNoAdmissions()
    {
        triggerAction(QStringLiteral("mnuAdInt"));
        s = host().existing<AdmissionInt>();
        click(button("Command4"));
        // The question comes first even with an empty table, and only the Yes leads to the message
        // that there is nothing to update.
        QCOMPARE(responder().take(),
                 (QStringList{QStringLiteral("Do you wish to update the selected record?"),
                              QStringLiteral("There is no admission to update")}));
        checkMode(s, Mode::Browsing);
    }

    void admissionWhileTheTransferScreenIsInFindMode()
    {
        // The transfer screen is already open in another mode when the admission is saved, so the
        // hand-over has to switch a screen in use and not just open a new one.
        triggerAction(QStringLiteral("mnuTransInt"));
        admit(QStringLiteral("ICU"), QStringLiteral("4"));
        auto *t = host().existing<TransferInt>();
        checkMode(t, TransferInt::Mode::AdmissionMove);
        auto *doctor = find<shell::TextField>(t, "Text4");
        // The mode alone is not enough: the doctor's name must be open to typing and Save on view,
        // or the move could not be finished.
        QVERIFY(doctor->isEnabled() && !doctor->isLocked());
        QVERIFY(find<QPushButton>(t, "Command2")->isVisible());
        QTest::keyClick(shell::Printout::existing<records::Form1oo>(), Qt::Key_Escape);
        QTest::keyClicks(doctor, QStringLiteral("Dr Sen"));
        click(find<QPushButton>(t, "Command2"));
        // The operator typed only the doctor; the ID and the bed came from the admission. A
        // patient just admitted has no earlier bed, hence the dashes, and the charge is 0.
        QCOMPARE(rows(QStringLiteral("TransferIntimation")),
                 (QList<QStringList>{{"1", today(), "Dr Sen", "--", "--", "ICU", "4", "0"}}));
    }
};

// Supplies the main function with a QApplication, which the widgets need, and runs the private
// slots. The .moc include has to follow because a class with Q_OBJECT is defined in this source
// and not in a header.
QTEST_MAIN(AdmissionIntTest)
#include "tst_admissionint.moc"
