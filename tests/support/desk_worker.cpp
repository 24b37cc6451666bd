// A desk of its own, in a process of its own: admits patients into vacant
// beds, transfers them between beds and discharges them, as fast as it can, through the same
// writes the admission, reservation and transfer screens make, each checked
// by the same rules inside its own transaction. Several run at once on one
// file; the test that starts them checks the file afterwards.
//
//   desk_worker FILE DESK ROUNDS
//   desk_worker --server=CONNINFO DESK ROUNDS   (on a PostgreSQL server)
//
// Prints "admitted N moved M refused R" (moves: transfers and discharges) and exits 0; 2 when the
// file cannot be opened.
#include "beds/bedcodes.h"
#include "beds/bedtask.h"
#include "data/database.h"
#include "data/occupancy.h"
#include "data/recordset.h"
#include "movement/moverules.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QThread>

#include <cstdio>

using namespace wardlyn;
using movement::Bed;

namespace {

// The connection, the rule checkers and the random source that one desk uses for its whole run.
// admit, transfer and discharge each make several writes, each a transaction of its own, so other
// desks can see and act on a half-done step. Nothing rolls back across writes: a flag already set
// is put back by another setFlag call.
struct Desk
{
    Desk(data::Database &database, quint32 seed)
        : db(database), occupancy(database), rules(database), random(seed)
    {
    }
    data::Database &db;
    data::Occupancy occupancy;
    movement::MoveRules rules;
    QRandomGenerator random;

    // Sets the bed's flag for the task, checked as the reservation screens
    // check it; true when it was written.
    bool setFlag(const Bed &bed, const char *flag, beds::BedTask task)
    {
        data::RecordSet beds(db, QStringLiteral("Availability"));
        beds.setSource(QStringLiteral("Availability"), {{QStringLiteral("BedCode"), bed.code},
                                                        {QStringLiteral("BedNo"), bed.number}});
        if (!beds.refresh() || !beds.hasCurrent() || !beds.edit())
            return false;
        beds.setValue(QStringLiteral("Reserved"), QString::fromLatin1(flag));
        // The bed may have changed hands since it was read above, so the task is judged as part of
        // update(). The lambda borrows locals that live until update() has returned.
        beds.setWriteRule([&] {
            return beds::refusal(occupancy, task, {bed.code, bed.number}, false);
        });
        return beds.update();
    }
    // Adds one row and returns whether it was written. QVariantMap is sorted, so columns are set
    // in the order of their names and not as the caller lists them.
    bool writeRow(const QString &table, const QVariantMap &values,
                  const data::RecordSet::WriteRule &rule,
                  std::optional<data::Numbering> numbering = std::nullopt)
    {
        data::RecordSet rows(db, table);
        rows.setNumbering(numbering);
        rows.addNew();
        for (auto it = values.begin(); it != values.end(); ++it)
            rows.setValue(it.key(), it.value());
        rows.setWriteRule(rule);
        return rows.update();
    }
    // A snapshot that holds no bed: another desk may take one before the caller acts, and
    // setFlag's rule then decides.
    QList<Bed> vacantBeds()
    {
        data::RecordSet beds(db, QStringLiteral("Availability"));
        beds.setSource(QStringLiteral("Availability"),
                       {{QStringLiteral("Reserved"), QStringLiteral("FALSE")}});
        beds.refresh();
        QList<Bed> out;
        for (; beds.hasCurrent(); beds.moveNext())
            out << Bed{beds.text(QStringLiteral("BedCode")), beds.text(QStringLiteral("BedNo"))};
        return out;
    }
    std::optional<Bed> pickVacant()
    {
        const QList<Bed> vacant = vacantBeds();
        // bounded() needs a range above zero, so the empty list is dealt with first. With five
        // vacant beds the index drawn is 0 or 1, with one bed it is 0.
        if (vacant.isEmpty())
            return std::nullopt;
        // Two desks often pick the same bed: the first of the list, mostly.
        return vacant.at(random.bounded(qMin<qsizetype>(2, vacant.size())));
    }
    // A short pause, so the desks' steps interleave.
    void pause() { QThread::usleep(random.bounded(2000)); }

    // Sets the bed's flag, then writes the admission, then the first movement row. With the bed
    // claimed before anything else, a desk that loses the race for it stops with no patient
    // written.
    bool admit()
    {
        const std::optional<Bed> bed = pickVacant();
        if (!bed)
            return false;
        pause();
        if (!setFlag(*bed, beds::kTaken, {beds::BedTask::Kind::Incoming, {}, false, {}}))
            return false;
        pause();
        data::RecordSet admissions(db, QStringLiteral("AInt"));
        admissions.setNumbering(data::Numbering{QStringLiteral("PatientID"), {}, 1});
        admissions.addNew();
        admissions.setValue(QStringLiteral("EntryType"), QStringLiteral("Admit"));
        admissions.setValue(QStringLiteral("BedCode"), bed->code);
        admissions.setValue(QStringLiteral("BedNo"), bed->number);
        admissions.setWriteRule([&] { return rules.admission(*bed, *bed); });
        if (!admissions.update()) {
            // No patient came of the flag set above, so the bed is given back; otherwise it would
            // stay flagged with nobody in it.
            setFlag(*bed, beds::kVacant, {beds::BedTask::Kind::GivenUp, {}, true, {}});
            return false;
        }
        // PatientID is not set by this code but comes from the numbering, so it is read only after
        // update() has succeeded.
        const QString patient = admissions.text(QStringLiteral("PatientID"));
        pause();
        return writeRow(QStringLiteral("TransferIntimation"),
                        {{QStringLiteral("PatientID"), patient},
                         {QStringLiteral("FromBedCode"), QStringLiteral("--")},
                         {QStringLiteral("FromBedNo"), QStringLiteral("--")},
                         {QStringLiteral("ToBedCode"), bed->code},
                         {QStringLiteral("ToBedNo"), bed->number},
                         {QStringLiteral("Charge"), QStringLiteral("0")}},
                        [&] { return rules.firstMove(patient, *bed); });
    }

    // A patient's current bed, when he is in one.
    std::optional<std::pair<QString, Bed>> anyPatientInABed()
    {
        const std::optional<data::Database::TableSize> size = db.tableSize(QStringLiteral("AInt"));
        if (!size || size->rows == 0)
            return std::nullopt;
        // Patient numbers are taken to run from 1 to the row count: with 7 rows the draw is 0 to 6
        // and the patient 1 to 7. A discharge here rewrites the AInt row and does not delete it,
        // so the count stays in step.
        const QString patient = QString::number(random.bounded(int(size->rows)) + 1);
        const std::optional<data::Occupancy::Place> place = occupancy.placeOf(patient);
        // One draw only: a patient who is in no bed gives nothing, though others may still be in
        // theirs.
        if (!place || !place->isBed())
            return std::nullopt;
        return std::pair{patient, Bed{place->code, place->number}};
    }

    // Frees the bed's flag, then changes the AInt entry, then writes the movement out of the bed.
    // The place found may be out of date after a pause, so patient and bed are handed to the rule
    // of each write.
    bool discharge()
    {
        const auto found = anyPatientInABed();
        if (!found)
            return false;
        const auto &[patient, from] = *found;
        pause();
        if (!setFlag(from, beds::kVacant, {beds::BedTask::Kind::Leaving, patient, false, {}}))
            return false;
        pause();
        data::RecordSet admission(db, QStringLiteral("AInt"));
        admission.setSource(QStringLiteral("AInt"), {{QStringLiteral("PatientID"), patient}});
        if (!admission.refresh() || !admission.edit())
            return false;
        admission.setValue(QStringLiteral("EntryType"), QStringLiteral("Discharge"));
        admission.setWriteRule([&] { return rules.discharge(patient, from, true); });
        if (!admission.update()) {
            // The patient stays after all, so his bed is flagged as taken again, under a task that
            // names him.
            setFlag(from, beds::kTaken, {beds::BedTask::Kind::BackToOwn, patient, false, {}});
            return false;
        }
        // Dashes on the To side mark that he left; admit puts the same pair on the From side for a
        // patient who came from no bed.
        const Bed out{QStringLiteral("--"), QStringLiteral("--")};
        return writeRow(QStringLiteral("TransferIntimation"),
                        {{QStringLiteral("PatientID"), patient},
                         {QStringLiteral("FromBedCode"), from.code},
                         {QStringLiteral("FromBedNo"), from.number},
                         {QStringLiteral("ToBedCode"), out.code},
                         {QStringLiteral("ToBedNo"), out.number},
                         {QStringLiteral("Charge"), QStringLiteral("300")}},
                        [&] { return rules.move(patient, from, out, {}); });
    }

    // Claims the new bed before letting go of the old one, so a refusal at the first flag leaves
    // the patient's place as it was. The movement row comes last, once both flags are written.
    bool transfer()
    {
        const auto found = anyPatientInABed();
        if (!found)
            return false;
        const auto &[patient, from] = *found;
        const std::optional<Bed> to = pickVacant();
        if (!to)
            return false;
        pause();
        if (!setFlag(*to, beds::kTaken, {beds::BedTask::Kind::Incoming, patient, false, {}}))
            return false;
        pause();
        if (!setFlag(from, beds::kVacant, {beds::BedTask::Kind::Leaving, patient, false, {}})) {
            setFlag(*to, beds::kVacant, {beds::BedTask::Kind::GivenUp, {}, true, {}});
            return false;
        }
        pause();
        if (writeRow(QStringLiteral("TransferIntimation"),
                     {{QStringLiteral("PatientID"), patient},
                      {QStringLiteral("FromBedCode"), from.code},
                      {QStringLiteral("FromBedNo"), from.number},
                      {QStringLiteral("ToBedCode"), to->code},
                      {QStringLiteral("ToBedNo"), to->number},
                      {QStringLiteral("Charge"), QStringLiteral("300")}},
                     [&] { return rules.move(patient, from, *to, *to); }))
            return true;
        // Let go, as the transfer screen lets a move go.
        setFlag(from, beds::kTaken, {beds::BedTask::Kind::BackToOwn, patient, false, {}});
        setFlag(*to, beds::kVacant, {beds::BedTask::Kind::GivenUp, {}, true, {}});
        return false;
    }
};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 4)
        return 2;
    QString error;
    const QString where = QString::fromLocal8Bit(argv[1]);
    const QString server = QStringLiteral("--server=");
    auto db = where.startsWith(server)
                  ? data::Database::openServer(where.mid(server.size()), &error)
                  : data::Database::open(where, &error);
    if (!db) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 2;
    }
    // The desk's number is the seed, so desks with different numbers draw different sequences, and
    // the same number draws the same one in the next run. How the desks interleave still varies.
    Desk desk(*db, quint32(QByteArray(argv[2]).toInt()));
    const int rounds = QByteArray(argv[3]).toInt();
    int admitted = 0, moved = 0, refused = 0;
    for (int i = 0; i < rounds; ++i) {
        // Of ten equal draws, 0 to 3 admit, 4 to 7 transfer, and 8 and 9 discharge, so admissions
        // are tried twice as often as discharges.
        const int pick = desk.random.bounded(10);
        const bool admitting = pick < 4;
        // Refused also covers rounds that found no vacant bed or no patient in one, not just
        // writes that a rule turned down.
        if (admitting ? desk.admit() : pick < 8 ? desk.transfer() : desk.discharge())
            ++(admitting ? admitted : moved);
        else
            ++refused;
    }
    std::printf("admitted %d moved %d refused %d\n", admitted, moved, refused);
    return 0;
}
