// One patient's road through the desk: admitted into a bed, moved to
// another, his treatment bill settled, discharged. After each step every row
// of the admission register and the ledger, and every bed's flag, is
// checked.
#include "movement/admissionint.h"
#include "movement/dischargeint.h"
#include "movement/transferint.h"

#include "records/printouts.h"
#include "shell/record.h"

#include "movementtest.h"

using namespace wardlyn;
using movement::AdmissionInt;
using movement::DischargeInt;
using movement::TransferInt;

// One long test, where each step starts from the rows the step before it left in the file. The
// expected rows are kept as lists and carried forward, so a step that touches a row it should
// leave alone shows up at the next expect(). The two hand-overs to the transfer screen, after the
// admission and after the discharge, are part of the road.
class RoadTest : public test::MovementTest
{
    Q_OBJECT

    QStringList flags() const
    {
        // Column 5 of a bed's row is its flag. The order is that of the rows, here AGA 1, AGB 2,
        // AGB 3, and the expected lists have to follow it.
        QStringList out;
        for (const QStringList &row : rows(QStringLiteral("Availability")))
            out << row.at(5);
        return out;
    }
    // Every row of the admission register and the ledger, and every flag.
    void expect(const QList<QStringList> &admissions, const QList<QStringList> &moves,
                const QStringList &bedFlags)
    {
        // Whole tables are compared, so an extra row fails as surely as a wrong one. A failed
        // QCOMPARE leaves this helper and not the test that called it, so later steps still run
        // and may fail in its wake.
        QCOMPARE(rows(QStringLiteral("AInt")), admissions);
        QCOMPARE(rows(QStringLiteral("TransferIntimation")), moves);
        QCOMPARE(flags(), bedFlags);
    }
    template <class T> static T *at(const QObject *screen, const char *name)
    {
        return find<T>(screen, name);
    }

private Q_SLOTS:
    // AGB 3 is reserved from the start and has no part in the road. It must stay out of the list
    // of vacant beds, and its flag must still read TRUE at the end.
    void init()
    {
        startProgram();
        addBed("AGA", "1", "FALSE", "300");
        addBed("AGB", "2", "FALSE", "250");
        addBed("AGB", "3", "TRUE", "250");
    }
    void cleanup()
    {
        // Slips are windows of their own, so one left open by a failed step is closed here before
        // the program is stopped.
        shell::Printout::closeAll();
        stopProgram();
    }

    void admissionTransferDischarge()
    {
        // Admission into AGA 1.
        triggerAction(QStringLiteral("mnuAdInt"));
        auto *a = host().existing<AdmissionInt>();
        click(at<QPushButton>(a, "Command1"));
        // The register is empty, so the first new patient gets the number 1, which the later finds
        // type in.
        QCOMPARE(at<shell::TextField>(a, "Text3")->text(), QStringLiteral("1"));
        QTest::keyClicks(at<shell::TextField>(a, "Text5"), QStringLiteral("Meera Pillai"));
        tab(at<shell::TextField>(a, "Text5"));
        QTest::keyClicks(at<shell::TextField>(a, "Text8"), QStringLiteral("52"));
        tab(at<shell::TextField>(a, "Text8"));
        QTest::keyClicks(at<shell::MemoField>(a, "Text4"), QStringLiteral("3 Temple Lane"));
        tab(at<shell::MemoField>(a, "Text4"));
        QTest::keyClicks(at<shell::TextField>(a, "Text7"), QStringLiteral("5551234"));
        tab(at<shell::TextField>(a, "Text7"));
        typeInto(at<shell::ComboField>(a, "Combo5"), QStringLiteral("AGA"));
        tab(at<shell::ComboField>(a, "Combo5"));
        clickItem(at<QListWidget>(a, "List1"), QStringLiteral("1"));
        // Leaving the list is what raises the question about the bed, and the reservation follows
        // from it. The question itself is checked further down, after the save.
        tab(at<QListWidget>(a, "List1"));
        reserveBed(QStringLiteral("AGA"), QStringLiteral("1"));
        // The spelling is stored as typed, and the expected row below has the same letters.
        enter(at<shell::ComboField>(a, "Combo1"), QStringLiteral("Fmale"));
        click(at<QPushButton>(a, "Command2"));
        QCOMPARE(responder().take(),
                 QStringList{QStringLiteral("Are you sure you want to be on this bed ?")});
        closeSlip(shell::Printout::existing<records::Form1oo>());
        // Index 4 is the entry type, 8 and 9 are the bed, and 10 and 11 stay empty until the
        // discharge fills them.
        const QStringList admitted{
            today(),         "1",       "Meera Pillai", "Fmale", "Admit", "52",
            "3 Temple Lane", "5551234", "AGA",          "1",     "",      ""};
        // The reservation has turned AGA 1 to TRUE, and the ledger is still empty: the admission
        // writes no move itself.
        expect({admitted}, {}, {"TRUE", "FALSE", "TRUE"});

        // Its first bed move, completed on the transfer screen.
        auto *t = host().existing<TransferInt>();
        // No menu was used here; closing the slip leads on to the transfer screen. The focus may
        // arrive a little later, hence the waiting compare.
        QTRY_COMPARE(focused(), at<shell::TextField>(t, "Text4"));
        QTest::keyClicks(at<shell::TextField>(t, "Text4"), QStringLiteral("Dr Varma"));
        click(at<QPushButton>(t, "Command2"));
        click(at<QPushButton>(t, "Command6"));
        const QStringList admissionMove{"1", today(), "Dr Varma", "--", "--", "AGA", "1", "0"};
        expect({admitted}, {admissionMove}, {"TRUE", "FALSE", "TRUE"});

        // Transfer from AGA 1 to AGB 2 after 3 days.
        triggerAction(QStringLiteral("mnuTransInt"));
        QTest::keyClicks(at<shell::TextField>(t, "Text3"), QStringLiteral("1"));
        tab(at<shell::TextField>(t, "Text3"));
        click(at<QPushButton>(t, "Command1"));
        QTest::keyClicks(at<shell::TextField>(t, "Text4"), QStringLiteral("Dr Varma"));
        tab(at<shell::TextField>(t, "Text4"));
        tab(at<shell::TextField>(t, "Text6"));
        releaseBed(QStringLiteral("AGA"), QStringLiteral("1"));
        // The release is written to the file at once, before the transfer is saved, so for a while
        // the bed reads FALSE while the ledger still has the patient in it.
        expect({admitted}, {admissionMove}, {"FALSE", "FALSE", "TRUE"});
        enter(at<shell::ComboField>(t, "Combo1"), QStringLiteral("AGB"));
        // AGB 3 is of the same ward but reserved, so AGB 2 is the one bed offered.
        QCOMPARE(itemsOf(at<QListWidget>(t, "List1")), QStringList{"2"});
        clickItem(at<QListWidget>(t, "List1"), QStringLiteral("2"));
        enter(at<shell::TextField>(t, "Text8"), QStringLiteral("3"));
        QCOMPARE(responder().take(),
                 QStringList{QStringLiteral("Are you sure you want to be on this bed only?")});
        reserveBed(QStringLiteral("AGB"), QStringLiteral("2"));
        tab(at<shell::TextField>(t, "Text8"));
        // The charge is for the bed he leaves: 3 days at AGA's 300 make 900. At AGB's 250 it would
        // have been 750.
        QCOMPARE(at<shell::TextField>(t, "Text7")->text(), QStringLiteral("900"));
        click(at<QPushButton>(t, "Command2"));
        click(at<QPushButton>(t, "Command6"));
        const QStringList transferMove{"1", today(), "Dr Varma", "AGA", "1", "AGB", "2", "900"};
        expect({admitted}, {admissionMove, transferMove}, {"FALSE", "TRUE", "TRUE"});

        // The treatment bill is settled; then the discharge from AGB 2.
        addTreatBill(QStringLiteral("1"));
        triggerAction(QStringLiteral("mnuDisInt"));
        auto *d = host().existing<DischargeInt>();
        click(at<QPushButton>(d, "Command4"));
        QTest::keyClicks(at<shell::TextField>(d, "Text2"), QStringLiteral("1"));
        tab(at<shell::TextField>(d, "Text2"));
        // The discharge screen fills in the bed of his last move, AGB 2, and not AGA 1 from his
        // admission row.
        QCOMPARE(at<shell::TextField>(d, "Text10")->text(), QStringLiteral("AGB"));
        QCOMPARE(at<shell::TextField>(d, "Text11")->text(), QStringLiteral("2"));
        enter(at<shell::TextField>(d, "Text11"), QStringLiteral("2"));
        tab(at<shell::TextField>(d, "Text11"));
        releaseBed(QStringLiteral("AGB"), QStringLiteral("2"));
        enter(at<shell::MemoField>(d, "Text7"), QStringLiteral("Recovered, walks unaided"));
        click(at<QPushButton>(d, "Command2"));
        QVERIFY2(responder().texts().isEmpty(), qPrintable(responder().texts().join('|')));
        closeSlip(shell::Printout::existing<records::Form2oo>());
        // The discharge changes the admission row in place: entry type, date and remark. The bed
        // in it stays AGA 1, though he leaves from AGB 2.
        QStringList discharged = admitted;
        discharged[4] = QStringLiteral("Discharge");
        discharged[10] = today();
        discharged[11] = QStringLiteral("Recovered, walks unaided");
        // The bed is free already, but the ledger has no closing move yet; that one is written
        // from the transfer screen next.
        expect({discharged}, {admissionMove, transferMove}, {"FALSE", "FALSE", "TRUE"});

        // The last bed move, with the charge of the last bed.
        QTRY_COMPARE(focused(), at<shell::TextField>(t, "Text4"));
        QTest::keyClicks(at<shell::TextField>(t, "Text4"), QStringLiteral("Dr Varma"));
        tab(at<shell::TextField>(t, "Text4"));
        // 4 days at AGB's 250 make the 1000 expected in the last move.
        enter(at<shell::TextField>(t, "Text8"), QStringLiteral("4"));
        tab(at<shell::TextField>(t, "Text8"));
        click(at<QPushButton>(t, "Command2"));
        QVERIFY(responder().texts().isEmpty());
        const QStringList dischargeMove{"1", today(), "Dr Varma", "AGB", "2", "--", "--", "1000"};
        expect({discharged}, {admissionMove, transferMove, dischargeMove},
               {"FALSE", "FALSE", "TRUE"});

        // For the transfer screen he is discharged now.
        click(at<QPushButton>(t, "Command6"));
        triggerAction(QStringLiteral("mnuTransInt"));
        QTest::keyClicks(at<shell::TextField>(t, "Text3"), QStringLiteral("1"));
        tab(at<shell::TextField>(t, "Text3"));
        QCOMPARE(
            responder().take(),
            QStringList{QStringLiteral(
                "This patient is already discharged, You can't make any transaction for him")});
    }
};

// The screens are widgets, so this test needs the full application, unlike the test of the rules.
QTEST_MAIN(RoadTest)
#include "tst_road.moc"
