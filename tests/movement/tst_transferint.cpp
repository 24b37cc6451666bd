// The transfer screen driven as the operator drives it: find mode from the
// menu, the find, a transfer with its from-bed, release, to-bed choice,
// reservation and charge, the two hand-overs, and the rows in the file.
#include "movement/transferint.h"

#include "shell/record.h"
#include "toolkit/flexgrid.h"

#include "movementtest.h"

#include "../support/realboxes.h"

#include <QLabel>

using namespace wardlyn;
using movement::TransferInt;
using Mode = TransferInt::Mode;

// Drives the real screen through its controls and checks three things after a step: the mode, the
// messages the responder collected, and the rows in the file. The tests share the screen pointer,
// which openFindMode() sets, so that or a helper built on it has to run before a control is looked
// up. responder().take() hands over the messages so far, and a test that leaves some behind will
// meet them at its next check.
class TransferIntTest : public test::MovementTest
{
    Q_OBJECT

    TransferInt *s = nullptr;

    // Looks the control up anew at each call and keeps no pointer to it, so it works on whichever
    // screen was opened last.
    template <class T> T *c(const char *name) const { return find<T>(s, name); }
    shell::TextField *text(const char *name) const { return c<shell::TextField>(name); }
    QPushButton *button(const char *name) const { return c<QPushButton>(name); }
    shell::ComboField *toCode() const { return c<shell::ComboField>("Combo1"); }
    shell::ListField *list() const { return c<shell::ListField>("List1"); }
    // Read from the file at each call, so a count taken before a step can be compared with one
    // taken after it. The newest move is the last row.
    QList<QStringList> moves() const { return rows(QStringLiteral("TransferIntimation")); }

    void openFindMode()
    {
        triggerAction(QStringLiteral("mnuTransInt"));
        s = host().existing<TransferInt>();
        QVERIFY(s && s->isShown());
    }
    // Leaving the find box with Tab is what runs the search, so typing the number alone finds
    // nobody.
    void findPatient(const QString &id)
    {
        openFindMode();
        QTest::keyClicks(text("Text3"), id);
        tab(text("Text3"));
    }
    // Find, Add, the doctor, and the from-bed filled and released.
    void startTransfer(const QString &id, const QString &fromCode, const QString &fromNo)
    {
        // The helper ends with the from-bed already released in the file. The focus goes from the
        // doctor straight to the bed number and passes over the code, which is therefore not
        // checked on the way. Leaving the number brings up the release screen that releaseBed()
        // then works.
        findPatient(id);
        click(button("Command1"));
        QTest::keyClicks(text("Text4"), QStringLiteral("Dr Rao"));
        tab(text("Text4"));
        QCOMPARE(text("Text5")->text(), fromCode);
        QCOMPARE(text("Text6")->text(), fromNo);
        QCOMPARE(focused(), text("Text6"));
        tab(text("Text6"));
        releaseBed(fromCode, fromNo);
    }
    // The order is fixed: the code fills the list, the click picks the number, and leaving the
    // list raises the question. After a Yes the reservation screen comes up and writes the flag.
    void chooseToBed(const QString &code, const QString &number)
    {
        enter(toCode(), code);
        clickItem(list(), number);
        QCOMPARE(text("Text9")->text(), number);
        clickInto(text("Text8")); // leaves the list: confirmed (Yes)
        QCOMPARE(responder().take(),
                 QStringList{QStringLiteral("Are you sure you want to be on this bed only?")});
        reserveBed(code, number);
    }
    void typeDays(const QString &days)
    {
        // The charge is worked out when the days field is left, so the Tab belongs to the entry.
        enter(text("Text8"), days);
        tab(text("Text8"));
    }

private Q_SLOTS:
    void init()
    {
        startProgram();
        // The register holds both spellings of a vacant flag, "FALSE" and "False", because a list
        // or a check that knew just one would lose a bed.
        addBed("AGA", "1", "TRUE", "300");
        addBed("AGB", "2", "FALSE", "250");
        addBed("AGB", "3", "False", "250");
        addBed("AGB", "4", "TRUE", "250");
        addBed("ALA", "5", "FALSE", "400");
        addBed("ICU", "6", "TRUE", "900");
        addBed("CCC", "7", "TRUE", "100");
        // The ledger starts with four moves, the number the later counts build on. Patient 2 has
        // one to "--", which makes him discharged for this screen; patients 1 and 3 are still in
        // their beds.
        addMove("1", "--", "--", "AGA", "1");
        addMove("2", "--", "--", "AGB", "4");
        addMove("2", "AGB", "4", "--", "--", "750");
        addMove("3", "--", "--", "ICU", "6");
    }
    void cleanup()
    {
        // Stopping the program ends the screen's use as well, so the pointer is cleared first and
        // can't be followed into the next test.
        s = nullptr;
        stopProgram();
    }

    void menuOpensFindMode()
    {
        openFindMode();
        checkMode(s, Mode::Find);
        QCOMPARE(s->caption(), QStringLiteral("Transfer Intimation"));
        QCOMPARE(s->widthTwips(), 8430);
        QCOMPARE(s->heightTwips(), 8370);
        QVERIFY(!c<QFrame>("Frame1")->isEnabled());
        // isHidden() is true for a control hidden itself, whereas a check on isVisible() would
        // also pass if its parent alone were hidden.
        for (const char *hidden : {"Command1", "Command2", "Command6"})
            QVERIFY2(button(hidden)->isHidden(), hidden);
        QVERIFY(c<QLabel>("Label13")->isVisible());
        QTRY_COMPARE(focused(), text("Text3"));
        // Only digits reach the find box.
        QTest::keyClicks(text("Text3"), QStringLiteral("1a-2"));
        // The letter and the dash are dropped one by one as they are typed, and the digits on
        // either side still get in, so "1a-2" ends as 12.
        QCOMPARE(text("Text3")->text(), QStringLiteral("12"));
    }

    void findByPatientId_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("mode");
        // The literal of the message starts on a line of its own for the layout alone; an empty
        // one means that the find succeeds.
        QTest::addRow("admitted") << "1"
                                  << "" << int(Mode::Found);
        QTest::addRow("unknown") << "9"
                                 << "There is no patient with this ID" << int(Mode::Refused);
        QTest::addRow("discharged")
            << "2"
            << "This patient is already discharged, You can't make any transaction for him"
            << int(Mode::Refused);
    }
    void findByPatientId()
    {
        QFETCH(QString, id);
        QFETCH(QString, message);
        QFETCH(int, mode);
        findPatient(id);
        QCOMPARE(responder().take(), message.isEmpty() ? QStringList() : QStringList{message});
        checkMode(s, Mode(mode));
        // A find without a message is one that succeeded, so the same value decides what is
        // enabled and what is shown below.
        const bool found = message.isEmpty();
        QCOMPARE(c<QFrame>("Frame1")->isEnabled(), found);
        QCOMPARE(button("Command1")->isVisible(), found);
        QCOMPARE(button("Command6")->isVisible(), found);
        if (found) {
            QVERIFY(!button("Command2")->isEnabled());
            // The fields show his last move; the grid his moves.
            QCOMPARE(toCode()->text(), QStringLiteral("AGA"));
            QCOMPARE(text("Text9")->text(), QStringLiteral("1"));
            // The grid has one row more than the patient has moves: 2 rows for his single one, and
            // 3 after the next transfer is saved.
            QCOMPARE(c<shell::FlexGrid>("MSFlexGrid1")->rows(), 2);
            // Left with Tab, the box hands the focus to Add, which Enter presses.
            QCOMPARE(focused(), static_cast<QWidget *>(button("Command1")));
            QTest::keyClick(focused(), Qt::Key_Return);
            checkMode(s, Mode::Adding);
            QCOMPARE(focused(), text("Text4"));
        }
        // The other refusal, for a discharged patient, is not checked for where the focus goes.
        if (id == QLatin1String("9")) {
            // Back in the find box, emptied for the next ID.
            QCOMPARE(focused(), text("Text3"));
            QVERIFY(text("Text3")->text().isEmpty());
        }
    }

    // A move the file refuses first is told with its reason, stays pending
    // as typed, and the same Save stores it once the file takes it.
    void transferIsWrittenWithItsCharge_data()
    {
        QTest::addColumn<bool>("refusedFirst");
        QTest::addRow("written") << false;
        QTest::addRow("refused, then written") << true;
    }
    // Both rows end with the same checks, so a save that was refused once must leave nothing
    // behind that changes the move written after it.
    void transferIsWrittenWithItsCharge()
    {
        QFETCH(bool, refusedFirst);
        startTransfer("1", "AGA", "1");
        checkMode(s, Mode::Adding);
        QCOMPARE(text("Text1")->text(), QStringLiteral("1"));
        QCOMPARE(text("Text2")->text(), shownToday());
        // The from-bed already reads FALSE although nothing has been saved yet; the release is a
        // write of its own.
        QCOMPARE(flagOf("1"), QStringLiteral("FALSE"));
        chooseToBed("AGB", "3");
        QCOMPARE(flagOf("3"), QStringLiteral("TRUE"));
        typeDays("4");
        // The rate is that of the bed he leaves: 4 days at 300 give 1200, where AGB 3 would have
        // given 1000.
        QCOMPARE(text("Text7")->text(), QStringLiteral("1200")); // AGA's 300 a day
        if (refusedFirst) {
            // From here the file itself turns down an INSERT into the ledger, so the error comes
            // back the way a real one would, and allowWrites() has to lift it before the second
            // Save.
            refuseWrites(QStringLiteral("TransferIntimation"), QStringLiteral("INSERT"),
                         QStringLiteral("the ledger is closed"));
            click(button("Command2"));
            const QStringList said = responder().take();
            QCOMPARE(said.size(), 1);
            // The start of the text is checked and no more, as the rest is the reason given by the
            // database.
            QVERIFY2(said.first().startsWith(QStringLiteral("The record could not be saved: ")),
                     qPrintable(said.first()));
            // No row was added, the mode is still Adding, and days, charge and to-bed stand as
            // typed. That lets the operator press Save again without entering the move anew.
            QCOMPARE(moves().size(), 4);
            checkMode(s, Mode::Adding);
            QCOMPARE(text("Text8")->text(), QStringLiteral("4"));
            QCOMPARE(text("Text7")->text(), QStringLiteral("1200"));
            QCOMPARE(text("Text9")->text(), QStringLiteral("3"));
            allowWrites(QStringLiteral("TransferIntimation"));
        }
        click(button("Command2"));
        QVERIFY(responder().texts().isEmpty());
        QCOMPARE(moves().size(), 5);
        // Compared column by column: patient, date, doctor, from-bed, to-bed and charge. The
        // charge is stored as text without decimals.
        QCOMPARE(moves().last(),
                 (QStringList{"1", today(), "Dr Rao", "AGA", "1", "AGB", "3", "1200"}));
        checkMode(s, Mode::Saved);
        QVERIFY(button("Command1")->isEnabled() && button("Command6")->isEnabled());
        // After the save, Add and End can be used and Save can't, so a second press can't store
        // the move twice.
        QVERIFY(!button("Command2")->isEnabled());
        // The grid and the fields show the new move.
        QCOMPARE(c<shell::FlexGrid>("MSFlexGrid1")->rows(), 3);
        QCOMPARE(text("Text9")->text(), QStringLiteral("3"));
        // The next transfer starts from the bed just taken.
        click(button("Command1"));
        tab(text("Text4"));
        QCOMPARE(text("Text5")->text(), QStringLiteral("AGB"));
        QCOMPARE(text("Text6")->text(), QStringLiteral("3"));
    }

    void charge_data()
    {
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("days");
        QTest::addColumn<QString>("charge");
        // A rate that is not a number in digits (another program wrote it)
        // is shown to the operator, who says whether it is charged.
        QTest::addColumn<QString>("answer");
        QTest::addRow("4 days at 250") << "250"
                                       << "4"
                                       << "1000"
                                       << "";
        // An empty days field counts as none and gives a charge of 0, not an empty one. That
        // differs from the rows where the rate itself is missing or refused.
        QTest::addRow("no days") << "250"
                                 << ""
                                 << "0"
                                 << "";
        QTest::addRow("zero days") << "250"
                                   << "0"
                                   << "0"
                                   << "";
        // The fraction is kept, 3 times 120.5 being 361.5. The question comes up because the point
        // is not a digit.
        QTest::addRow("rate with a fraction, charged") << "120.5"
                                                       << "3"
                                                       << "361.5"
                                                       << "Yes";
        // The number is read up to the comma, so "1,000" counts as 1 and 4 days cost 4. That is
        // why the operator is asked before it is charged.
        QTest::addRow("rate with a thousands separator, charged") << "1,000"
                                                                  << "4"
                                                                  << "4"
                                                                  << "Yes";
        // No leaves the charge empty rather than at 0, and an empty charge is one that Save
        // refuses.
        QTest::addRow("rate with a thousands separator, not charged") << "1,000"
                                                                      << "4"
                                                                      << ""
                                                                      << "No";
        // The text doesn't start with a number, so it counts as 0 and the charge is 0 even after a
        // Yes.
        QTest::addRow("rate with a currency, charged") << "Rs 500"
                                                       << "4"
                                                       << "0"
                                                       << "Yes";
        QTest::addRow("negative rate, not charged") << "-500"
                                                    << "4"
                                                    << ""
                                                    << "No";
        // 400 days at 1500 have to come out in full as 600000, with no separator and no exponent.
        QTest::addRow("a long stay") << "1500"
                                     << "400"
                                     << "600000"
                                     << "";
        // An empty rate means here that no bed of the code BGA is added at all. There is nothing
        // to ask about, and the charge stays empty.
        QTest::addRow("no register row") << ""
                                         << "4"
                                         << ""
                                         << "";
    }
    void charge()
    {
        QFETCH(QString, rate);
        QFETCH(QString, days);
        QFETCH(QString, charge);
        QFETCH(QString, answer);
        // The rate is that of the last register row of the code.
        if (!rate.isEmpty()) {
            // Two beds share the code with different rates. Had the first been used, 4 days would
            // cost 3996, which none of the rows expects.
            addBed("BGA", "20", "TRUE", "999");
            addBed("BGA", "21", "TRUE", rate);
        }
        startTransfer("1", "AGA", "1");
        // The from-bed code is typed over after the release, so the charge has to follow what the
        // field says now and not the bed the patient was found in.
        enter(text("Text5"), QStringLiteral("BGA"));
        // The answer has to be waiting before the days field is left, since the question comes up
        // during that Tab.
        if (answer == QLatin1String("No"))
            responder().answerNo();
        typeDays(days);
        const QStringList asked = responder().take();
        if (answer.isEmpty()) {
            QVERIFY2(asked.isEmpty(), qPrintable(asked.join(QLatin1Char('|'))));
        } else {
            // The question must quote the rate as it is stored and name the bed code, so that the
            // operator knows which entry of the register is odd.
            QCOMPARE(asked.size(), 1);
            QVERIFY2(asked.first().contains(QLatin1Char('"') + rate + QLatin1Char('"')) &&
                         asked.first().contains(QStringLiteral("BGA")),
                     qPrintable(asked.first()));
        }
        QCOMPARE(text("Text7")->text(), charge);
    }

    // The question about a day rate that is not digits, in a real modal
    // box as the operator meets it, leaving the days field with Tab: No
    // leaves the charge empty and Save then refuses; Yes charges what the
    // box said.
    void anOddRateIsAskedInARealBox_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::addRow("charged") << true;
        QTest::addRow("not charged") << false;
    }
    void anOddRateIsAskedInARealBox()
    {
        QFETCH(bool, yes);
        startTransfer("1", "AGA", "1");
        // The rate is changed after the find, so the charge must be read from the register when
        // the days field is left, not kept from an earlier read.
        execute(QStringLiteral("UPDATE Availability SET Charge = '1,000' WHERE BedCode = 'AGA'"),
                QStringLiteral("Availability"));
        const int before = int(moves().size());
        // The boxes are real here and not taken by the responder. A modal box holds up the code
        // that opened it, so its answer is set before the Tab that brings it up.
        test::RealBoxes boxes;
        boxes.answer(yes ? QMessageBox::Yes : QMessageBox::No);
        typeDays("4");
        QTRY_COMPARE(boxes.texts().size(), 1);
        QVERIFY2(boxes.texts().first().contains(QStringLiteral("\"1,000\"")),
                 qPrintable(boxes.texts().first()));
        QCOMPARE(text("Text7")->text(), yes ? QStringLiteral("4") : QString());
        click(button("Command2"));
        if (yes) {
            QTRY_COMPARE(moves().size(), before + 1);
            QCOMPARE(moves().last().at(7), QStringLiteral("4"));
            // Still one box after the save: the rate agreed to is not asked about a second time.
            QCOMPARE(boxes.texts().size(), 1);
        } else {
            // The second box is the refusal by Save, caused by the charge that the No left empty.
            // The number of moves must stay as it was.
            QTRY_COMPARE(boxes.texts().size(), 2);
            QCOMPARE(boxes.texts().last(), QStringLiteral("Please fill all the information"));
            QCOMPARE(moves().size(), before);
        }
    }

    void saveRefusesMissingFields_data()
    {
        // The name of the control to be emptied, which the test hands straight to text().
        QTest::addColumn<QString>("empty");
        QTest::addRow("days") << "Text8";
        QTest::addRow("charge") << "Text7";
        QTest::addRow("from-bed number") << "Text6";
        QTest::addRow("from-bed code") << "Text5";
    }
    void saveRefusesMissingFields()
    {
        QFETCH(QString, empty);
        startTransfer("1", "AGA", "1");
        // The days come first because they fill the charge as well; after that a single field is
        // taken away again.
        typeDays("2");
        // Emptied from the code and not by typing, so the focus doesn't pass through the field and
        // no check on leaving it gets in before Save.
        text(qPrintable(empty))->clear();
        click(button("Command2"));
        QCOMPARE(responder().take(),
                 QStringList{QStringLiteral("Please fill all the information")});
        QCOMPARE(moves().size(), 4);
        checkMode(s, Mode::Adding);
    }

    // The check goes by the form of the code and not by the register: BLC and DGA are accepted
    // though init() adds no such bed, and ICU is refused though it has one.
    void fromBedCodeCheck_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("accepted");
        QTest::addRow("ward code") << "BLC" << true;
        QTest::addRow("ward D") << "DGA" << true;
        QTest::addRow("ICU") << "ICU" << false;
        // Small letters are refused here, while the vacant list and the occupancy reads are
        // checked elsewhere for taking flags or codes in either case.
        QTest::addRow("small letters") << "agb" << false;
        QTest::addRow("empty") << "" << false;
    }
    void fromBedCodeCheck()
    {
        QFETCH(QString, code);
        QFETCH(bool, accepted);
        startTransfer("1", "AGA", "1");
        enter(text("Text5"), code);
        tab(text("Text5"));
        QCOMPARE(responder().take(),
                 accepted ? QStringList()
                          : QStringList{QStringLiteral("Entered bed code was wrong")});
        // A code that is refused is also wiped from the field, so it can't be saved afterwards
        // without being entered again.
        QCOMPARE(text("Text5")->text(), accepted ? code : QString());
    }

    void patientInIntensiveCare()
    {
        // The from-bed reads ICU; the focus skips the code, so no check runs.
        findPatient("3");
        click(button("Command1"));
        tab(text("Text4"));
        QCOMPARE(text("Text5")->text(), QStringLiteral("ICU"));
        QVERIFY(responder().texts().isEmpty());
        // The number can be left and the bed released as for another ward, since the code was
        // filled in and not entered by the operator.
        tab(text("Text6"));
        releaseBed(QStringLiteral("ICU"), QStringLiteral("6"));
        // Entering and leaving the code empties it.
        clickInto(text("Text5"));
        tab(text("Text5"));
        QCOMPARE(responder().take(), QStringList{QStringLiteral("Entered bed code was wrong")});
        QVERIFY(text("Text5")->text().isEmpty());
    }

    void vacantBedList()
    {
        startTransfer("1", "AGA", "1");
        // No code yet.
        clickInto(list());
        // Without a code there is nothing to list, and the focus is sent back to the box where the
        // code is entered.
        QCOMPARE(responder().take(),
                 QStringList{QStringLiteral("Please select bed of your choice")});
        QCOMPARE(focused(), static_cast<QWidget *>(toCode()));
        // A code without vacancy.
        typeInto(toCode(), QStringLiteral("CCC"));
        // The one bed of CCC is reserved, so the list stays empty, and going into it gives a
        // different message from the one for a missing code.
        QVERIFY(itemsOf(list()).isEmpty());
        clickInto(list());
        QCOMPARE(
            responder().take(),
            QStringList{QStringLiteral(
                "Please select bed form another ward ,Because there is no vacancy in this ward")});
        // Vacant beds in stored order; a flag stored in small letters counts.
        typeInto(toCode(), QStringLiteral("AGB"));
        // Bed 3 is stored as "False" and must still be offered, while bed 4 of the same ward reads
        // TRUE and must not.
        QCOMPARE(itemsOf(list()), (QStringList{"2", "3"}));
        clickItem(list(), QStringLiteral("2"));
        // Set before the click, as leaving the list raises the question at once.
        responder().answerNo();
        clickInto(text("Text8"));
        QCOMPARE(responder().take(),
                 QStringList{QStringLiteral("Are you sure you want to be on this bed only?")});
        // A No undoes the choice: the bed number is emptied, the focus returns to the list, no
        // reservation screen opens and the flag stays FALSE.
        QVERIFY(text("Text9")->text().isEmpty());
        QCOMPARE(focused(), static_cast<QWidget *>(list()));
        QVERIFY(!host().existing<beds::Reservation>());
        QCOMPARE(flagOf("2"), QStringLiteral("FALSE"));
        // Another code lists the whole register's beds of that code.
        typeInto(toCode(), QStringLiteral("ALA"));
        QCOMPARE(itemsOf(list()), QStringList{"5"});
    }

    void bedTakenMeanwhileIsNotReservedTwice()
    {
        startTransfer("1", "AGA", "1");
        enter(toCode(), QStringLiteral("AGB"));
        clickItem(list(), QStringLiteral("2"));
        // Another desk gives the bed away while the list is shown.
        execute(QStringLiteral("UPDATE Availability SET Reserved = 'TRUE' WHERE BedNo = '2'"),
                QStringLiteral("Availability"));
        // The question still comes first, from a list that is out of date. The flag is read again
        // after the Yes, and that second read finds the bed gone.
        clickInto(text("Text8"));
        QCOMPARE(responder().take(),
                 (QStringList{
                     QStringLiteral("Are you sure you want to be on this bed only?"),
                     QStringLiteral("This bed has just been taken. Please choose another bed.")}));
        QVERIFY(!host().existing<beds::Reservation>());
        QVERIFY(text("Text9")->text().isEmpty());
        // The list was filled again from the file and now offers just bed 3, so the operator can't
        // pick the lost bed a second time.
        QCOMPARE(itemsOf(list()), QStringList{"3"});
    }

    void admissionHandOver()
    {
        // Patient 5 has just been admitted into AGB 2, which was reserved
        // for him.
        addAdmission("5", "AGB", "2");
        // The admission has reserved the bed before the hand-over, so the screen must accept a
        // to-bed that already reads TRUE.
        execute(QStringLiteral("UPDATE Availability SET Reserved = 'TRUE' WHERE BedNo = '2'"),
                QStringLiteral("Availability"));
        openFindMode();
        // The patient and his bed come as arguments, and the screen fills the rest itself: today's
        // date, "--" for the from-bed and the days, and a charge of 0. The doctor is left for the
        // operator.
        s->beginAdmissionMove(QStringLiteral("5"), QStringLiteral("AGB"), QStringLiteral("2"));
        checkMode(s, Mode::AdmissionMove);
        QVERIFY(s->isShown());
        QCOMPARE(text("Text1")->text(), QStringLiteral("5"));
        QCOMPARE(text("Text2")->text(), shownToday());
        QCOMPARE(toCode()->text(), QStringLiteral("AGB"));
        QCOMPARE(text("Text9")->text(), QStringLiteral("2"));
        QCOMPARE(text("Text7")->text(), QStringLiteral("0"));
        for (const char *f : {"Text5", "Text6", "Text8"})
            QCOMPARE(text(f)->text(), QStringLiteral("--"));
        // There is nobody to find in a hand-over, so the find box and its label go away.
        QVERIFY(text("Text3")->isHidden() && c<QLabel>("Label13")->isHidden());
        QVERIFY(button("Command2")->isVisible() && button("Command2")->isEnabled());
        QTRY_COMPARE(focused(), text("Text4"));
        // The digit is dropped while typing but the spaces on both sides of it stay, which is why
        // the stored name has two in a row.
        QTest::keyClicks(text("Text4"), QStringLiteral("Dr 9 Sen"));
        tab(text("Text4"));
        click(button("Command2"));
        QVERIFY(responder().texts().isEmpty());
        QCOMPARE(moves().last(),
                 (QStringList{"5", today(), "Dr  Sen", "--", "--", "AGB", "2", "0"}));
        checkMode(s, Mode::SavedHandOver);
        // Add stays hidden after the save: a hand-over is for one move, and the operator's way on
        // is End.
        QVERIFY(button("Command1")->isHidden());
        // End gives the screen back for the next find.
        click(button("Command6"));
        checkMode(s, Mode::Ended);
        QVERIFY(!s->isShown());
        // The find box and its label, hidden for the hand-over, have to be back when the menu
        // opens the screen again.
        openFindMode();
        checkMode(s, Mode::Find);
        QVERIFY(c<QLabel>("Label13")->isVisible());
    }

    void dischargeHandOver()
    {
        // Left in find mode with a stale days text.
        findPatient("1");
        click(button("Command1"));
        // Put in from the code, so that there is a leftover for the hand-over to clear away.
        text("Text8")->setText(QStringLiteral("7"));
        // Add has begun a transfer, and starting the hand-over asks about it first, so the No must
        // be ready before the next call.
        responder().answerNo(); // the transfer begun is let go
        s->beginDischargeMove(QStringLiteral("1"), QStringLiteral("AGA"), QStringLiteral("1"));
        // The messages about the transfer let go are checked in
        // pendingMoveIsSettledBeforeAHandOver() and are only cleared here.
        responder().clear();
        checkMode(s, Mode::DischargeMove);
        QCOMPARE(text("Text5")->text(), QStringLiteral("AGA"));
        QCOMPARE(text("Text6")->text(), QStringLiteral("1"));
        QCOMPARE(toCode()->text(), QStringLiteral("--"));
        QCOMPARE(text("Text9")->text(), QStringLiteral("--"));
        QVERIFY(text("Text8")->text().isEmpty());
        // Unlike in the hand-over from an admission, the days are for the operator to enter, since
        // the last bed has to be charged.
        QVERIFY(text("Text8")->isEnabled() && !text("Text8")->isLocked());
        QCOMPARE(c<shell::FlexGrid>("MSFlexGrid1")->rows(), 2);
        QTRY_COMPARE(focused(), text("Text4"));
        QTest::keyClicks(text("Text4"), QStringLiteral("Dr Rao"));
        tab(text("Text4"));
        typeDays("3");
        // 3 days at AGA's 300 make 900. The to-bed is "--" and plays no part in it.
        QCOMPARE(text("Text7")->text(), QStringLiteral("900"));
        click(button("Command2"));
        QCOMPARE(moves().last(),
                 (QStringList{"1", today(), "Dr Rao", "AGA", "1", "--", "--", "900"}));
        checkMode(s, Mode::SavedHandOver);
        // He is discharged for the transfer screen now.
        click(button("Command6"));
        // The same patient was found at the start of this test. The move to "--" alone now makes
        // the find refuse him.
        findPatient("1");
        QCOMPARE(
            responder().take(),
            QStringList{QStringLiteral(
                "This patient is already discharged, You can't make any transaction for him")});
    }

    // A move let go leaves the patient where the ledger has him: his bed
    // (AGA 1, released for the move) is his again, and the bed reserved for
    // him (AGB 3) vacant again, unless the file holds something else by then.
    void pendingMoveIsSettledBeforeAHandOver_data()
    {
        // "save" is the answer to the question, "complete" says that the days are entered, "toBed"
        // that AGB 3 is reserved, and "givenOut" that another desk takes AGA 1 meanwhile. The two
        // flags at the end are those of AGA 1 and AGB 3.
        QTest::addColumn<bool>("save");
        QTest::addColumn<bool>("complete");
        QTest::addColumn<bool>("toBed");
        QTest::addColumn<bool>("givenOut");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<int>("written");
        QTest::addColumn<QString>("fromFlag");
        QTest::addColumn<QString>("toFlag");
        const QString question =
            QStringLiteral("The bed move of patient 1 has not been saved. Save it now?");
        const QString dropped = QStringLiteral("The bed move of patient 1 was not saved.");
        const QString again = QStringLiteral(" Bed AGA 1 is reserved for him again.");
        const QString vacant = QStringLiteral(" Bed AGB 3 is vacant again.");
        const QString f = QStringLiteral("FALSE"), t = QStringLiteral("TRUE");
        QTest::addRow("saved") << true << true << true << false << QStringList{question} << 1 << f
                               << t;
        // The to-bed was never chosen, so its flag still has the spelling from init(), "False".
        // Where it was reserved and made vacant again, the screen has written "FALSE".
        QTest::addRow("let go") << false << true << false << false
                                << QStringList{question, dropped + again} << 0 << t << "False";
        QTest::addRow("let go with the to-bed")
            << false << true << true << false << QStringList{question, dropped + again + vacant}
            << 0 << t << f;
        // A Yes can't save a move without its days. The operator is told so, and the move is then
        // let go like one answered with No, so the hand-over isn't held up.
        QTest::addRow("incomplete")
            << true << false << true << false
            << QStringList{question, QStringLiteral("Please fill all the information"),
                           dropped + again + vacant}
            << 0 << t << f;
        // AGA 1 reads TRUE because of the other desk, not because it was given back, so the
        // message must not say that it is reserved for him again.
        QTest::addRow("his bed given out meanwhile")
            << false << true << true << true << QStringList{question, dropped + vacant} << 0 << t
            << f;
    }
    void pendingMoveIsSettledBeforeAHandOver()
    {
        QFETCH(bool, save);
        QFETCH(bool, complete);
        QFETCH(bool, toBed);
        QFETCH(bool, givenOut);
        QFETCH(QStringList, messages);
        QFETCH(int, written);
        QFETCH(QString, fromFlag);
        QFETCH(QString, toFlag);
        startTransfer("1", "AGA", "1");
        QCOMPARE(flagOf("1"), QStringLiteral("FALSE"));
        if (toBed)
            chooseToBed("AGB", "3");
        if (complete)
            typeDays("2");
        // This has to come after the release in startTransfer(), which set the flag to FALSE. Done
        // earlier, it would be overwritten and the case would vanish.
        if (givenOut)
            execute(QStringLiteral("UPDATE Availability SET Reserved = 'TRUE' WHERE BedNo = '1'"),
                    QStringLiteral("Availability"));
        responder().answer(save ? QMessageBox::Yes : QMessageBox::No);
        // The call settles the pending move before it puts patient 5 on the screen, so the
        // messages below come from the move of patient 1.
        s->beginAdmissionMove(QStringLiteral("5"), QStringLiteral("AGB"), QStringLiteral("2"));
        QCOMPARE(responder().take(), messages);
        QCOMPARE(moves().size(), 4 + written);
        // The charge shows that the pending move was stored complete: 2 days at 300 make 600.
        if (written)
            QCOMPARE(moves().last().at(7), QStringLiteral("600"));
        QCOMPARE(flagOf("1"), fromFlag);
        QCOMPARE(flagOf("3"), toFlag);
        // Whatever became of the old move, the hand-over has gone through and the screen now shows
        // patient 5.
        checkMode(s, Mode::AdmissionMove);
        QCOMPARE(text("Text1")->text(), QStringLiteral("5"));
    }

    void lockedFieldsChangeNothing()
    {
        findPatient("3");
        checkMode(s, Mode::Found);
        // Entering and leaving the locked fields runs no check.
        for (const char *f : {"Text4", "Text5", "Text6", "Text8"}) {
            // In Adding mode, leaving these fields would check the code, open the release screen
            // or work out a charge. After a find the screen has to hold back from all of that
            // until Add is pressed.
            clickInto(text(f));
            tab(text(f));
        }
        QVERIFY(responder().texts().isEmpty());
        QVERIFY(!host().existing<beds::Reservation2>());
        // The from side of patient 3's one move is "--". It would fail the code check, so its
        // staying in the field shows that no check emptied it.
        QCOMPARE(text("Text5")->text(), QStringLiteral("--"));
        QTest::keyClicks(text("Text4"), QStringLiteral("x"));
        // The doctor of his last move is still shown, so the typed letter did not get into the
        // locked field.
        QCOMPARE(text("Text4")->text(), QStringLiteral("Dr Old"));
    }

    void menuPutsAShownScreenBackIntoFindMode()
    {
        findPatient("1");
        checkMode(s, Mode::Found);
        // The screen is already shown with a patient on it. The menu must set it back to Find and
        // put the focus in the find box, and not just raise it.
        triggerAction(QStringLiteral("mnuTransInt"));
        checkMode(s, Mode::Find);
        QTRY_COMPARE(focused(), text("Text3"));
    }
};

// The test needs the full application for its widgets, focus changes and modal boxes.
QTEST_MAIN(TransferIntTest)
#include "tst_transferint.moc"
