// The rules that keep each patient in a bed of his own, as the movement
// writes check them against the file, and the reads they stand on: who is in
// a bed, and where a patient is.
#include "movement/moverules.h"

#include "beds/bedtask.h"
#include "data/occupancy.h"

#include "../support/tempdatabase.h"

#include <QTest>

using namespace wardlyn;
using movement::Bed;
using movement::MoveRules;
using Part = MoveRules::Part;
using Place = data::Occupancy::Place;

// QTest looks the type of a data column up in Qt's meta-type system, and admission_data() and
// move_data() have columns of Bed, so the type is declared to it here. The macro specialises a Qt
// template and has to stay outside any namespace, ahead of those columns.
Q_DECLARE_METATYPE(Bed)

class MoveRulesTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::TempDatabase> t;

    // The charge is the same for each bed because no check in this class looks at it. The flag is
    // stored letter for letter, so "FALSE" and "false" stay two spellings in the file, which
    // place() relies on.
    void addBed(const QString &code, const QString &number, const QString &flag)
    {
        t->insert(QStringLiteral("Availability"),
                  {{QStringLiteral("BedCode"), code},
                   {QStringLiteral("BedNo"), number},
                   {QStringLiteral("Charge"), QStringLiteral("300")},
                   {QStringLiteral("Reserved"), flag}});
    }
    // The entry type tells whether the patient is still in the hospital: with "Discharge" his row
    // stays in the register but no longer makes him the occupant of a bed.
    void addAdmission(const QString &patient, const QString &code, const QString &number,
                      const QString &entry = QStringLiteral("Admit"))
    {
        t->insert(QStringLiteral("AInt"), {{QStringLiteral("PatientID"), patient},
                                           {QStringLiteral("BedCode"), code},
                                           {QStringLiteral("BedNo"), number},
                                           {QStringLiteral("EntryType"), entry}});
    }
    // A bed of "--" and "--" stands for no bed, as on the from side of a first move. The order of
    // the calls matters: a patient's later row decides where he is, so his moves have to be added
    // in the order they happened.
    void addMove(const QString &patient, const QString &fromCode, const QString &fromNo,
                 const QString &toCode, const QString &toNo)
    {
        t->insert(QStringLiteral("TransferIntimation"), {{QStringLiteral("PatientID"), patient},
                                                         {QStringLiteral("FromBedCode"), fromCode},
                                                         {QStringLiteral("FromBedNo"), fromNo},
                                                         {QStringLiteral("ToBedCode"), toCode},
                                                         {QStringLiteral("ToBedNo"), toNo},
                                                         {QStringLiteral("Charge"), "0"}});
    }

private Q_SLOTS:
    // A small hospital in every state a bed can be in:
    //   AGA 1  TRUE   patient 1, admitted into AGA 9 and moved here
    //   AGA 2  FALSE  vacant
    //   AGA 3  TRUE   reserved, nobody in it
    //   AGA 4  TRUE   patient 4, admitted, no bed move yet
    //   AGA 5  TRUE   the last bed of patient 5, since discharged
    //   AGA 6  false  patient 6's bed, marked vacant by mistake
    //   AGA 9  FALSE  the bed patient 1 left
    void init()
    {
        // QTest runs init() before each data row as well as before each plain test, so a row finds
        // the hospital as described above whatever the row before it did.
        t = std::make_unique<test::TempDatabase>();
        // The first element names std::pair and so fixes the type of the whole list as two C
        // strings. The bare braces after it convert to that type, and would not compile if the
        // first one lost its std::pair.
        for (const auto &[number, flag] : {std::pair{"1", "TRUE"},
                                           {"2", "FALSE"},
                                           {"3", "TRUE"},
                                           {"4", "TRUE"},
                                           {"5", "TRUE"},
                                           {"6", "false"},
                                           {"9", "FALSE"}})
            addBed(QStringLiteral("AGA"), QLatin1String(number), QLatin1String(flag));
        // His admission row goes on naming AGA 9 although he lies in AGA 1. A read that trusted
        // the register alone would put him in the wrong bed; his moves have to outrank it.
        addAdmission("1", "AGA", "9");
        addMove("1", "--", "--", "AGA", "9");
        addMove("1", "AGA", "9", "AGA", "1");
        // With no row in the ledger, the admission row is the one thing that places patient 4. He
        // stands for a patient between his admission and his first move.
        addAdmission("4", "AGA", "4");
        // His last move still ends in AGA 5 and the bed still reads TRUE. The entry type is what
        // shows that nobody lies there.
        addAdmission("5", "AGA", "5", "Discharge");
        addMove("5", "--", "--", "AGA", "5");
        // Both the register and the ledger put patient 6 in AGA 6, against a flag of "false". He
        // checks that occupancy comes from the patient rows and not from the flag.
        addAdmission("6", "AGA", "6");
        addMove("6", "--", "--", "AGA", "6");
    }
    // QTest calls this after a failed row too, so a failure does not leave its database behind for
    // the next one.
    void cleanup() { t.reset(); }

    // One row for each bed of the fixture. An empty list is the expected answer both for a vacant
    // bed and for one whose flag reads TRUE with nobody in it, so the flag can't be what the
    // answer is made from.
    void occupants_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QStringList>("patients");
        QTest::addRow("moved into it") << "1" << QStringList{"1"};
        QTest::addRow("vacant") << "2" << QStringList{};
        QTest::addRow("reserved, nobody in it") << "3" << QStringList{};
        QTest::addRow("admitted, no move yet") << "4" << QStringList{"4"};
        QTest::addRow("discharged since") << "5" << QStringList{};
        QTest::addRow("marked vacant by mistake") << "6" << QStringList{"6"};
        // Patient 1 has an admission row and a move that both lead to AGA 9. His later move to AGA
        // 1 has to cancel them both.
        QTest::addRow("left by his later move") << "9" << QStringList{};
    }
    // Each bed is asked for twice, the second time with its code in small letters, and both
    // answers must name the same patients.
    void occupants()
    {
        QFETCH(QString, number);
        QFETCH(QStringList, patients);
        data::Occupancy occupancy(t->db());
        QCOMPARE(occupancy.occupantsOf({QStringLiteral("AGA"), number}), patients);
        // The bed code compares as the file compares it.
        QCOMPARE(occupancy.occupantsOf({QStringLiteral("aga"), number}), patients);
    }

    void place()
    {
        data::Occupancy occupancy(t->db());
        // The brackets around Place keep the comma inside its braces from being read as a
        // separator between the macro's arguments.
        QCOMPARE(occupancy.placeOf("1"), (Place{"AGA", "1"}));
        QCOMPARE(occupancy.placeOf("4"), (Place{"AGA", "4"}));
        // Patient 7 has neither an admission nor a move, and a place left at its defaults is the
        // answer for a patient unknown to the file.
        QCOMPARE(occupancy.placeOf("7"), Place{});
        // The flag comes back as it is spelled in the file, small letters included, so whoever
        // compares it has to allow for both spellings.
        QCOMPARE(occupancy.flagOf({"AGA", "6"}), QStringLiteral("false"));
        // There is no AGA 8 in the register. An absent bed gives an empty text, which differs from
        // the flag of a vacant one.
        QCOMPARE(occupancy.flagOf({"AGA", "8"}), QString());
    }

    // The column "bed" is what the admission is about to store and "reserved" is what it reserved
    // itself. "says" is a fragment of the refusal, left empty where none is expected. The part
    // travels as an int, so the enum needs no meta type of its own.
    void admission_data()
    {
        QTest::addColumn<Bed>("bed");
        QTest::addColumn<Bed>("reserved");
        QTest::addColumn<int>("part");
        QTest::addColumn<QString>("says");
        const Bed three{"AGA", "3"};
        QTest::addRow("its own reservation") << three << three << int(Part::None) << "";
        QTest::addRow("code typed in lower case")
            << Bed{"aga", "3"} << three << int(Part::None) << "";
        // AGA 3 reads TRUE, but an empty "reserved" means this admission did not set that flag.
        // The flag alone can't tell whose reservation it is.
        QTest::addRow("reserved, not by it")
            << three << Bed{} << int(Part::ToBed)
            << "Bed AGA 3 is not reserved for this admission. Please choose the bed again.";
        QTest::addRow("reserved a bed, stores another")
            << three << Bed{"AGA", "2"} << int(Part::ToBed) << "not reserved";
        // A reservation that matches is not enough: AGA 1 reads TRUE and is named as reserved, yet
        // the patient found in it decides, and the refusal gives his number.
        QTest::addRow("a patient moved into it")
            << Bed{"AGA", "1"} << Bed{"AGA", "1"} << int(Part::ToBed)
            << "Bed AGA 1 is the bed of patient 1. Please choose the bed again.";
        QTest::addRow("a patient admitted into it")
            << Bed{"AGA", "4"} << Bed{"AGA", "4"} << int(Part::ToBed) << "patient 4";
        // The admission claims AGA 2, but its flag reads FALSE, so the claim no longer holds in
        // the file and the text is the one for a bed that is not reserved.
        QTest::addRow("reads vacant")
            << Bed{"AGA", "2"} << Bed{"AGA", "2"} << int(Part::ToBed) << "not reserved";
        // AGA 5 reads TRUE and its last patient is discharged, so an admission that reserved it
        // gets it. Patient 5's old move must not block the bed.
        QTest::addRow("a discharged patient's last bed")
            << Bed{"AGA", "5"} << Bed{"AGA", "5"} << int(Part::None) << "";
    }
    void admission()
    {
        QFETCH(Bed, bed);
        QFETCH(Bed, reserved);
        QFETCH(int, part);
        QFETCH(QString, says);
        MoveRules rules(t->db());
        // The check has to run before refusedPart() is read, since that tells which side of this
        // very call was refused, or None.
        const QString refusal = rules.admission(bed, reserved);
        QCOMPARE(int(rules.refusedPart()), part);
        // The next check can't stand alone: a text contains the empty string whatever it says, so
        // a refusal where none is expected would pass it. This line catches that case.
        QCOMPARE(refusal.isEmpty(), says.isEmpty());
        QVERIFY2(refusal.contains(says), qPrintable(refusal));
    }

    // A move is judged on both its ends: the from-bed against where the file has the patient, the
    // to-bed against the reservation and whoever lies in it. The part tells which end was refused.
    void move_data()
    {
        QTest::addColumn<QString>("patient");
        QTest::addColumn<Bed>("from");
        QTest::addColumn<Bed>("to");
        QTest::addColumn<Bed>("reserved");
        QTest::addColumn<int>("part");
        QTest::addColumn<QString>("says");
        const Bed one{"AGA", "1"}, three{"AGA", "3"};
        QTest::addRow("from his bed into one reserved for it")
            << "1" << one << three << three << int(Part::None) << "";
        // An empty to-bed is let through without a reservation, unlike a named one.
        QTest::addRow("to no bed yet") << "1" << one << Bed{} << Bed{} << int(Part::None) << "";
        // "--" on the to side is a move out of the hospital, so there is nothing to reserve and an
        // empty reservation is right.
        QTest::addRow("discharge move")
            << "1" << one << Bed{"--", "--"} << Bed{} << int(Part::None) << "";
        // AGA 3 is properly reserved here, so the from-bed alone causes the refusal. Patient 1 was
        // admitted into AGA 9, but his last move took him to AGA 1.
        QTest::addRow("from a bed he has left")
            << "1" << Bed{"AGA", "9"} << three << three << int(Part::FromBed)
            << "Patient 1 is not in bed AGA 9 now (his bed now is AGA 1): the move is not "
               "written.";
        QTest::addRow("into a bed another desk reserved")
            << "1" << one << three << Bed{} << int(Part::ToBed)
            << "Bed AGA 3 is not reserved for this transfer. Please choose the bed again.";
        QTest::addRow("into another patient's bed")
            << "1" << one << Bed{"AGA", "4"} << Bed{"AGA", "4"} << int(Part::ToBed) << "patient 4";
        // AGA 4 really is his bed by the admission row. He is refused because the ledger has no
        // move of his, and the admission move has to be its first.
        QTest::addRow("a patient with no move")
            << "4" << Bed{"AGA", "4"} << three << three << int(Part::FromBed)
            << "Patient 4 has no bed move yet: his admission move comes first.";
    }
    void move()
    {
        QFETCH(QString, patient);
        QFETCH(Bed, from);
        QFETCH(Bed, to);
        QFETCH(Bed, reserved);
        QFETCH(int, part);
        QFETCH(QString, says);
        MoveRules rules(t->db());
        const QString refusal = rules.move(patient, from, to, reserved);
        QCOMPARE(int(rules.refusedPart()), part);
        QCOMPARE(refusal.isEmpty(), says.isEmpty());
        QVERIFY2(refusal.contains(says), qPrintable(refusal));
    }

    // A first move needs two things: the bed of the admission row as its target, and no earlier
    // move of the patient in the ledger.
    void firstMove_data()
    {
        QTest::addColumn<QString>("patient");
        QTest::addColumn<Bed>("to");
        QTest::addColumn<QString>("says");
        QTest::addRow("into the bed he was admitted into") << "4" << Bed{"AGA", "4"} << "";
        QTest::addRow("into another bed")
            << "4" << Bed{"AGA", "3"} << "Bed AGA 3 is not the bed patient 4 was admitted into.";
        // AGA 9 is the bed patient 1 was admitted into, so the target is right and the moves he
        // already has are the reason for the refusal.
        QTest::addRow("a second first move") << "1" << Bed{"AGA", "9"} << "has a bed move already";
        // The bed agrees with his admission, and the expected text speaks of the move he already
        // has, not of the flag.
        QTest::addRow("a bed marked vacant") << "6" << Bed{"AGA", "6"} << "has a bed move already";
    }
    void firstMove()
    {
        QFETCH(QString, patient);
        QFETCH(Bed, to);
        QFETCH(QString, says);
        MoveRules rules(t->db());
        const QString refusal = rules.firstMove(patient, to);
        QCOMPARE(refusal.isEmpty(), says.isEmpty());
        QVERIFY2(refusal.contains(says), qPrintable(refusal));
    }

    // "releasedHere" says whether the discharge released the bed itself. Without that, the flag in
    // the file decides whether the bed counts as released.
    void discharge_data()
    {
        QTest::addColumn<QString>("patient");
        QTest::addColumn<Bed>("bed");
        QTest::addColumn<bool>("releasedHere");
        QTest::addColumn<int>("part");
        QTest::addRow("his bed, released here")
            << "1" << Bed{"AGA", "1"} << true << int(Part::None);
        // AGA 1 still reads TRUE and nobody claims to have released it, which gives a part of its
        // own, apart from a wrong bed.
        QTest::addRow("his bed, never released")
            << "1" << Bed{"AGA", "1"} << false << int(Part::NotReleased);
        // AGA 6 reads "false", so it counts as released although this discharge did not do it. The
        // small letters must count as well.
        QTest::addRow("his bed, released elsewhere")
            << "6" << Bed{"AGA", "6"} << false << int(Part::None);
        // A release is no help when the bed is the wrong one: patient 1 lies in AGA 1 now.
        QTest::addRow("a bed he has left") << "1" << Bed{"AGA", "9"} << true << int(Part::FromBed);
    }
    void discharge()
    {
        QFETCH(QString, patient);
        QFETCH(Bed, bed);
        QFETCH(bool, releasedHere);
        QFETCH(int, part);
        MoveRules rules(t->db());
        const QString refusal = rules.discharge(patient, bed, releasedHere);
        QCOMPARE(int(rules.refusedPart()), part);
        // There is no expected wording in this table, so the check is that a text comes with a
        // refused part and with nothing else.
        QCOMPARE(refusal.isEmpty(), part == int(Part::None));
    }

    // What the reservation screens may write for the move they are shown for.
    void bedTask_data()
    {
        using Kind = beds::BedTask::Kind;
        // "ours" says that the task's own side reserved the bed, and "written" that this screen
        // has already set the flag. The patient stays empty for the kinds that are not about one,
        // Incoming and GivenUp.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("patient");
        QTest::addColumn<bool>("ours");
        QTest::addColumn<QString>("number");
        QTest::addColumn<bool>("written");
        QTest::addColumn<QString>("says");
        QTest::addRow("incoming, vacant")
            << int(Kind::Incoming) << "" << false << "2" << false << "";
        QTest::addRow("incoming, reserved by another")
            << int(Kind::Incoming) << "" << false << "3" << false
            << "Another program has reserved this bed in the meantime. Please choose another bed.";
        // The same bed as in the row above, still reading TRUE, but this time the screen wrote the
        // flag itself and must not take its own reservation for another's.
        QTest::addRow("incoming, reserved by this screen")
            << int(Kind::Incoming) << "" << false << "3" << true << "";
        // The flag of AGA 6 would let it be reserved. The patient found in it stops that.
        QTest::addRow("incoming, a patient in it though marked vacant")
            << int(Kind::Incoming) << "" << false << "6" << false
            << "Bed AGA 6 is the bed of patient 6. Please choose another bed.";
        QTest::addRow("leaving his bed")
            << int(Kind::Leaving) << "1" << false << "1" << false << "";
        QTest::addRow("leaving a bed he has left")
            << int(Kind::Leaving) << "1" << false << "9" << false
            << "Bed AGA 9 is not the bed of patient 1 now (his bed now is AGA 1): it is left as "
               "it is.";
        QTest::addRow("leaving another patient's bed")
            << int(Kind::Leaving) << "1" << false << "4" << false << "not the bed of patient 1";
        QTest::addRow("given up, reserved by it")
            << int(Kind::GivenUp) << "" << true << "3" << false << "";
        QTest::addRow("given up, reserved by another")
            << int(Kind::GivenUp) << "" << false << "3" << false
            << "Bed AGA 3 was not reserved for this admission: it is left as it is.";
        // Even a bed reserved by the task is not given up once a patient lies in it, as freeing it
        // would offer his bed to someone else.
        QTest::addRow("given up, a patient in it")
            << int(Kind::GivenUp) << "" << true << "4" << false
            << "Bed AGA 4 is the bed of patient 4: it is left as it is.";
        // The bed is not ours, but it is vacant already, so giving it up harms nobody and is not
        // refused.
        QTest::addRow("given up, still vacant")
            << int(Kind::GivenUp) << "" << false << "2" << false << "";
        QTest::addRow("back to his own, still vacant")
            << int(Kind::BackToOwn) << "6" << false << "6" << false << "";
        // A bed to go back to is expected to be vacant at this point. TRUE on AGA 1 is therefore
        // read as a reservation made since, although patient 1 is still its occupant in the file.
        QTest::addRow("back to his own, reserved by another since")
            << int(Kind::BackToOwn) << "1" << false << "1" << false
            << "Bed AGA 1 has been given to another patient meanwhile. Please transfer this "
               "patient to another bed.";
    }
    void bedTask()
    {
        QFETCH(int, kind);
        QFETCH(QString, patient);
        QFETCH(bool, ours);
        QFETCH(QString, number);
        QFETCH(bool, written);
        QFETCH(QString, says);
        data::Occupancy occupancy(t->db());
        const beds::BedTask task{beds::BedTask::Kind(kind), patient, ours, {}};
        // The refusal is worked out from the file as it stands at the call, together with the task
        // and "written". An empty text means that the screen may go ahead.
        const QString refusal =
            beds::refusal(occupancy, task, {QStringLiteral("AGA"), number}, written);
        QCOMPARE(refusal.isEmpty(), says.isEmpty());
        QVERIFY2(refusal.contains(says), qPrintable(refusal));
    }
};

// Nothing here opens a window, so the test runs on a core application and needs no display.
QTEST_GUILESS_MAIN(MoveRulesTest)
#include "tst_moverules.moc"
