// The discharge screen driven as the operator drives it: Discharge Entry,
// the lookup that asks for the treatment bill first, the release of the bed,
// Save with the hand-over and the slip, Cancel, and the rows in the file.
#include "movement/dischargeint.h"
#include "movement/transferint.h"

#include "billing/treatmentbill.h"
#include "records/printouts.h"
#include "shell/record.h"
#include "toolkit/datacontrol.h"

#include "movementtest.h"

#include <QToolButton>

using namespace wardlyn;
using movement::DischargeInt;
using movement::TransferInt;
using Mode = DischargeInt::Mode;

// Drives the discharge screen through its widgets and compares the messages, the screen's mode and
// the database rows after every step. init() seeds a small ward for each test, open() leaves the
// screen in s, and the finders c(), text() and button() search below s, so none of them works
// before open() or lookUp(). Most tests go through lookUp() or prepare(), which bring one patient
// into an entry, and then press Save (Command2) or Cancel (Command3). Save hands over to the
// transfer screen and a printed slip, so these are checked as well.
class DischargeIntTest : public test::MovementTest
{
    Q_OBJECT

    DischargeInt *s = nullptr;

    template <class T> T *c(const char *name) const { return find<T>(s, name); }
    shell::TextField *text(const char *name) const { return c<shell::TextField>(name); }
    QPushButton *button(const char *name) const { return c<QPushButton>(name); }
    // Finds the admission by the patient ID in column 1 and returns the whole row as the file
    // holds it. The tests then read column 2 for the name, 4 for the entry type, 10 for the
    // discharge date and 11 for the state. An unknown ID gives an empty list, on which at() must
    // not be called, so callers pass only patients that init() has admitted.
    QStringList admissionOf(const QString &id) const
    {
        for (const QStringList &row : rows(QStringLiteral("AInt"))) {
            if (row.at(1) == id)
                return row;
        }
        return {};
    }

    // The screen is reached through its menu action, and s is taken from the host afterwards.
    // Calling this again in the same test brings the screen back after another one has put it
    // away.
    void open()
    {
        triggerAction(QStringLiteral("mnuDisInt"));
        s = host().existing<DischargeInt>();
        QVERIFY(s && s->isShown());
    }
    // Command4 starts the entry and moves the focus to the patient ID; the wait is needed because
    // typing sooner could go to another widget. The lookup itself runs when Tab leaves Text2, so
    // typing the ID alone would fetch nothing.
    void lookUp(const QString &id)
    {
        open();
        click(button("Command4"));
        QTRY_COMPARE(focused(), text("Text2"));
        QTest::keyClicks(text("Text2"), id);
        tab(text("Text2"));
    }
    // Looks the patient up, releases his bed and types his state.
    void prepare(const QString &id, const QString &code, const QString &number)
    {
        // Only a patient with a settled bill and an open admission gets past the check that
        // follows. The bed code is not typed, since the lookup fills Text10 from his last move;
        // code serves only the release.
        lookUp(id);
        QVERIFY(responder().texts().isEmpty());
        enter(text("Text11"), number);
        enter(c<shell::MemoField>("Text7"), QStringLiteral("Recovered"));
        releaseBed(code, number);
    }

private Q_SLOTS:
    // Every patient stands for one outcome of the lookup. 1, 2 and 3 have both an admission and a
    // treatment bill, 4 has an admission without a bill, and 9 has a bill without an admission. 8
    // is left out of both tables. Changing a row here changes what several tests expect, among
    // them the count of three moves after a discharge.
    void init()
    {
        startProgram();
        addBed("AGA", "1", "TRUE", "300");
        addBed("ALB", "2", "TRUE", "400");
        // Each patient in a bed of his own: 1 admitted into AGA 9 and moved
        // to AGA 1, 2 discharged, 3 and 4 without a bed move yet.
        addAdmission("1", "AGA", "9");
        addAdmission("2", "ALB", "2", "Discharge");
        addAdmission("3", "AGA", "3");
        addAdmission("4", "AGA", "4");
        addMove("1", "--", "--", "AGA", "9");
        addMove("1", "AGA", "9", "AGA", "1", "600");
        addMove("2", "--", "--", "ALB", "2");
        for (const char *id : {"1", "2", "3", "9"})
            addTreatBill(QLatin1String(id));
    }
    // Runs after every test and every data row. The slips are closed here because
    // refusedWriteHandsNothingOver() asserts that none exists, and one left over from an earlier
    // test would make it fail.
    void cleanup()
    {
        s = nullptr;
        shell::Printout::closeAll();
        stopProgram();
    }

    void opening()
    {
        open();
        checkMode(s, Mode::Opened);
        QCOMPARE(s->caption(), QStringLiteral("Discharge Intimation"));
        QCOMPARE(s->widthTwips(), 7305);
        QCOMPARE(s->heightTwips(), 8235);
        QCOMPARE(c<shell::DataControl>("Data1")->caption(), QStringLiteral("Recod"));
        QCOMPARE(c<shell::DataControl>("Data2")->caption(), QStringLiteral("Data2"));
        QCOMPARE(c<shell::DataControl>("Data3")->caption(), QStringLiteral("Data3"));
        // Leaving the bed number while no entry is made releases nothing.
        clickInto(text("Text11"));
        tab(text("Text11"));
        QVERIFY(!host().existing<beds::Reservation2>());
    }

    // The rows fix the order of the checks: patient 8 has neither bill nor admission and still
    // gets the bill message, so the bill is looked at before the patient. Mode travels through the
    // table as an int and is cast back in lookup(). The entry column is what Text8 shows, which
    // for patient 1 is the coming "Discharge" although his row still says "Admit".
    void lookup_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("entry");
        const QString bill = QStringLiteral("Please pay all the treatment bill first");
        QTest::addRow("admitted, bill settled") << "1"
                                                << "" << int(Mode::Entering) << "Discharge";
        QTest::addRow("no treatment bill") << "4" << bill << int(Mode::Refused) << "Admit";
        QTest::addRow("no patient, no bill") << "8" << bill << int(Mode::Refused) << "Admit";
        QTest::addRow("bill but no patient")
            << "9"
            << "There is No Patient with this ID" << int(Mode::Unknown) << "";
        QTest::addRow("discharged")
            << "2"
            << "Patient is already discharged" << int(Mode::Refused) << "Discharge";
    }
    void lookup()
    {
        QFETCH(QString, id);
        QFETCH(QString, message);
        QFETCH(int, mode);
        QFETCH(QString, entry);
        lookUp(id);
        QCOMPARE(responder().take(), message.isEmpty() ? QStringList() : QStringList{message});
        checkMode(s, Mode(mode));
        QCOMPARE(text("Text8")->text(), entry);
        // Two different cases end in Refused, so the mode alone can't tell them apart. Patient 2
        // is refused with "Discharge" in Text8, patients 4 and 8 with "Admit", and only the latter
        // two must bring up the treatment bill screen.
        const bool noBill = mode == int(Mode::Refused) && entry == QLatin1String("Admit");
        QCOMPARE(host().existing<billing::TreatmentBill>() != nullptr, noBill);
        if (noBill) {
            QVERIFY(text("Text1")->text().isEmpty());
            QVERIFY(text("Text10")->text().isEmpty() && text("Text11")->text().isEmpty());
            return;
        }
        QCOMPARE(text("Text1")->text(), shownToday());
        // Patient 1 was admitted into AGA 9 and then moved to AGA 1, so a lookup that took the bed
        // from the admission row would show 9 here.
        if (id == QLatin1String("1")) {
            // His current bed is his last move's.
            QCOMPARE(text("Text10")->text(), QStringLiteral("AGA"));
            QCOMPARE(text("Text11")->text(), QStringLiteral("1"));
            QCOMPARE(text("Text3")->text(), QStringLiteral("Patient 1"));
        }
        if (mode != int(Mode::Entering))
            QCOMPARE(focused(), static_cast<QWidget *>(button("Command1")));
    }

    void tabGoesThroughTheFieldsTheOperatorFills()
    {
        // From the patient ID on, Tab stops where the operator types: the
        // bed he leaves, his state, then Save; the fields the lookup fills
        // come last.
        lookUp("1");
        QCOMPARE(focused(), static_cast<QWidget *>(text("Text10")));
        tab(text("Text10"));
        QCOMPARE(focused(), static_cast<QWidget *>(text("Text11")));
        tab(text("Text11"));
        QCOMPARE(focused(), static_cast<QWidget *>(c<shell::MemoField>("Text7")));
        releaseBed(QStringLiteral("AGA"), QStringLiteral("1"));
        // The focus comes back from the release to the field that Tab had already reached, so the
        // operator goes on typing where he was. It may arrive only after some events have run,
        // hence the retrying compare.
        QTRY_COMPARE(focused(), static_cast<QWidget *>(c<shell::MemoField>("Text7")));
        QTest::keyClicks(focused(), QStringLiteral("Recovered"));
        tab(focused());
        QCOMPARE(focused(), static_cast<QWidget *>(button("Command2")));
        QVERIFY(responder().texts().isEmpty());
        // The filled fields must remain reachable with Tab; they are only placed later in the
        // order. Taking them out of the tab chain would pass the checks above but fail here.
        for (const char *filled : {"Text1", "Text3", "Text4", "Text5", "Text6", "Text8"}) {
            QWidget *w = c<QWidget>(filled);
            QVERIFY2(w->focusPolicy() & Qt::TabFocus, filled);
        }
    }

    void dischargeIsWrittenHandedOverAndPrinted()
    {
        prepare("1", "AGA", "1");
        // The bed is already free before Save is pressed, because the release writes the flag by
        // itself. That is why Cancel has to deal with the bed again.
        QCOMPARE(flagOf("1"), QStringLiteral("FALSE"));
        click(button("Command2"));
        QVERIFY2(responder().texts().isEmpty(), qPrintable(responder().texts().join('|')));
        const QStringList row = admissionOf("1");
        QCOMPARE(row.at(4), QStringLiteral("Discharge"));
        // The file and the screen hold the date in their own forms: today() is compared with the
        // stored column, shownToday() with the fields and the slip.
        QCOMPARE(row.at(10), today());
        QCOMPARE(row.at(11), QStringLiteral("Recovered"));
        QCOMPARE(row.at(2), QStringLiteral("Patient 1"));
        checkMode(s, Mode::Idle);
        auto *t = host().existing<TransferInt>();
        QVERIFY(t && t->isShown());
        // The transfer screen opens for the closing move, with the bed the patient leaves already
        // filled in.
        checkMode(t, TransferInt::Mode::DischargeMove);
        QCOMPARE(find<shell::TextField>(t, "Text5")->text(), QStringLiteral("AGA"));
        QCOMPARE(find<shell::TextField>(t, "Text6")->text(), QStringLiteral("1"));
        auto *slip = shell::Printout::existing<records::Form2oo>();
        QVERIFY(slip);
        QCOMPARE(slip->text("Text1"), shownToday());
        QCOMPARE(slip->text("Text2"), QStringLiteral("1"));
        QCOMPARE(slip->text("Text3"), QStringLiteral("Patient 1"));
        QCOMPARE(slip->text("Text7"), QStringLiteral("Recovered"));
        QCOMPARE(slip->text("Text8"), QStringLiteral("Discharge"));
        QCOMPARE(slip->text("Text10"), QStringLiteral("AGA"));
        QCOMPARE(slip->text("Text11"), QStringLiteral("1"));
        // The ledger still ends in a bed until the move is saved there.
        QCOMPARE(rows(QStringLiteral("TransferIntimation")).size(), 3);
    }

    void saveRefusesMissingFields()
    {
        // His admission move was never saved: no bed to leave.
        lookUp("3");
        QVERIFY(text("Text10")->text().isEmpty());
        // The state is typed so that the empty bed fields are what Save objects to.
        enter(c<shell::MemoField>("Text7"), QStringLiteral("Recovered"));
        click(button("Command2"));
        QCOMPARE(responder().take(), QStringList{QStringLiteral("Please fill all the fields")});
        QCOMPARE(admissionOf("3").at(4), QStringLiteral("Admit"));
        checkMode(s, Mode::Entering);
        QVERIFY(!host().existing<TransferInt>());
    }

    void refusedWriteHandsNothingOver()
    {
        // Only updates of AInt are refused, so the lookup and the release of the bed in
        // Availability still go through and the failure first shows at Save.
        refuseWrites(QStringLiteral("AInt"), QStringLiteral("UPDATE"),
                     QStringLiteral("the register is closed"));
        prepare("1", "AGA", "1");
        click(button("Command2"));
        const QStringList said = responder().take();
        QCOMPARE(said.size(), 1);
        // Only the beginning of the message is compared, which leaves the wording of the
        // database's reason open.
        QVERIFY(said.first().startsWith(QStringLiteral("The record could not be saved: ")));
        QCOMPARE(admissionOf("1").at(4), QStringLiteral("Admit"));
        QVERIFY(!host().existing<TransferInt>());
        QVERIFY(!shell::Printout::existing<records::Form2oo>());
        // After a failed write the entry stays open with the typed state in place, so nothing has
        // to be entered twice.
        checkMode(s, Mode::Entering);
        QCOMPARE(c<shell::MemoField>("Text7")->text(), QStringLiteral("Recovered"));
    }

    // A bed taken meanwhile is paired only with the answer yes, because cancel() builds its
    // expected messages from takenMeanwhile without looking at the answer.
    void cancel_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::addColumn<bool>("takenMeanwhile");
        QTest::addRow("answered no") << false << false;
        QTest::addRow("bed reserved again") << true << false;
        QTest::addRow("bed taken meanwhile") << true << true;
    }
    void cancel()
    {
        QFETCH(bool, yes);
        QFETCH(bool, takenMeanwhile);
        prepare("1", "AGA", "1");
        // prepare() has just set the flag to FALSE; setting it to TRUE behind the screen's back
        // plays another desk that took the bed in between.
        if (takenMeanwhile)
            execute(QStringLiteral("UPDATE Availability SET Reserved = 'TRUE' WHERE BedNo = '1'"),
                    QStringLiteral("Availability"));
        // The answer is set before the click, since the question is asked and answered while
        // Command3 is being handled.
        responder().answer(yes ? QMessageBox::Yes : QMessageBox::No);
        click(button("Command3"));
        QStringList said{QStringLiteral("you really don't want to take discharge?")};
        if (takenMeanwhile)
            said << QStringLiteral("Bed AGA 1 has been given to another patient meanwhile. Please "
                                   "transfer this patient to another bed.");
        // Comparing the whole list also fixes the order, question first and notice second, and
        // shows that nothing else was said.
        QCOMPARE(responder().take(), said);
        QCOMPARE(admissionOf("1").at(4), QStringLiteral("Admit"));
        if (!yes) {
            checkMode(s, Mode::Entering);
            QCOMPARE(text("Text8")->text(), QStringLiteral("Discharge"));
            return;
        }
        checkMode(s, Mode::Idle);
        QCOMPARE(text("Text8")->text(), QStringLiteral("Admit"));
        QVERIFY(text("Text1")->text().isEmpty());
        // A bed that is still free is offered for reservation again and ends as TRUE. One that was
        // taken must not be, so the reservation screen may not even exist.
        if (takenMeanwhile) {
            QVERIFY(!host().existing<beds::Reservation>());
        } else {
            reserveBed(QStringLiteral("AGA"), QStringLiteral("1"));
            QCOMPARE(flagOf("1"), QStringLiteral("TRUE"));
        }
    }

    void navigatingNeverWritesWhatWasTyped()
    {
        prepare("1", "AGA", "1");
        responder().answerYes();
        click(button("Command3"));
        responder().clear();
        // Browsing again: what stands in the fields is not written by a move.
        enter(c<shell::MemoField>("Text7"), QStringLiteral("typed, never saved"));
        enter(text("Text10"), QStringLiteral("XYZ"));
        // Both tables are read after the typing and just before the move to the first record, so a
        // write caused by either would not be confused with the cancelled entry. The typed bed
        // code XYZ is in no seeded row and would stand out.
        const QList<QStringList> admissions = rows(QStringLiteral("AInt"));
        const QList<QStringList> moves = rows(QStringLiteral("TransferIntimation"));
        c<shell::DataControl>("Data1")->firstButton()->click();
        QCOMPARE(rows(QStringLiteral("AInt")), admissions);
        QCOMPARE(rows(QStringLiteral("TransferIntimation")), moves);
    }

    void refusedLookupThenAnotherPatient()
    {
        lookUp("4");
        responder().clear();
        checkMode(s, Mode::Refused);
        // The treatment bill screen put the discharge screen away; it comes back.
        open();
        // A refused lookup must not block the next one: Command4 starts a fresh entry, and patient
        // 1 then passes without a message. The bed is released at the end because leaving Text11
        // does that only while an entry is being made.
        click(button("Command4"));
        checkMode(s, Mode::Entering);
        clickInto(text("Text2"));
        QTest::keyClicks(text("Text2"), QStringLiteral("1"));
        tab(text("Text2"));
        QVERIFY(responder().texts().isEmpty());
        enter(text("Text11"), QStringLiteral("1"));
        tab(text("Text11"));
        releaseBed(QStringLiteral("AGA"), QStringLiteral("1"));
    }
};

QTEST_MAIN(DischargeIntTest)
#include "tst_dischargeint.moc"
