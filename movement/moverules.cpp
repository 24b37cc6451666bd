/*
 * Decides whether an admission, a move or a discharge may be written, by comparing the beds the
 * screen names with what the occupancy reads from the file. Each public check first resets the
 * refused part, then returns at the first rule that fails. Refusals pass through refuse(), which
 * stores the part beside the text, so refusedPart() belongs to the latest check only. Checks that
 * put a patient into a bed end in intoBed().
 */
#include "movement/moverules.h"

#include "beds/bedcodes.h"

namespace wardlyn::movement {

namespace {

// Converts a screen's bed so that sameBed() and isBed() can be used on it. The
// m_occupancy.placeOf() calls below are something else: they look up where a patient is.
data::Occupancy::Place placeOf(const Bed &bed)
{
    return {bed.code, bed.number};
}

QString named(const Bed &bed)
{
    return QStringLiteral("Bed %1 %2").arg(bed.code, bed.number);
}

} // namespace

MoveRules::MoveRules(data::Database &database) : m_occupancy(database) {}

QString MoveRules::refuse(Part part, const QString &text)
{
    m_part = part;
    return text;
}

// The part is None because choosing another bed would not help: the transfer screen restarts the
// bed choice only for ToBed.
QString MoveRules::unreadable()
{
    return refuse(Part::None,
                  QStringLiteral("The bed register cannot be read: %1").arg(m_occupancy.error()));
}

QString MoveRules::intoBed(const QString &patientId, const Bed &bed, const QString &notReserved)
{
    const std::optional<QStringList> occupants = m_occupancy.occupantsOf(placeOf(bed));
    const std::optional<QString> flag = m_occupancy.flagOf(placeOf(bed));
    if (!occupants || !flag)
        return unreadable();
    QStringList others = *occupants;
    // The patient himself may already count as an occupant. With occupants 12 and 15, a move of
    // patient 12 leaves 15, who is named in the refusal.
    others.removeAll(patientId);
    if (!others.isEmpty())
        return refuse(Part::ToBed, QStringLiteral("%1 is the bed of patient %2. Please choose "
                                                  "the bed again.")
                                       .arg(named(bed), others.first()));
    // The bed must read taken, not vacant, because reserving it has set the flag before this
    // write.
    if (flag->compare(QLatin1String(beds::kTaken), Qt::CaseInsensitive) != 0)
        return refuse(Part::ToBed, notReserved);
    return {};
}

QString MoveRules::admission(const Bed &bed, const Bed &reserved)
{
    m_part = Part::None;
    const QString notReserved =
        QStringLiteral("%1 is not reserved for this admission. Please choose the bed again.")
            .arg(named(bed));
    // A taken flag does not tell for whom the bed is held, so the screen's own reservation is
    // compared first.
    if (!placeOf(reserved).sameBed(placeOf(bed)))
        return refuse(Part::ToBed, notReserved);
    // A new admission has no patient ID here, so no occupant is excused as the patient himself.
    return intoBed({}, bed, notReserved);
}

QString MoveRules::firstMove(const QString &patientId, const Bed &to)
{
    m_part = Part::None;
    const std::optional<bool> moves = m_occupancy.hasMoves(patientId);
    const std::optional<data::Occupancy::Place> place = m_occupancy.placeOf(patientId);
    if (!moves || !place)
        return unreadable();
    // Without this, a second save would put another admission move into the chain.
    if (*moves)
        return refuse(Part::None, QStringLiteral("Patient %1 has a bed move already: his "
                                                 "first move is not written again.")
                                      .arg(patientId));
    // He has no moves at this point, so his place can only come from his admission.
    if (!place->sameBed(placeOf(to)))
        return refuse(Part::ToBed, QStringLiteral("%1 is not the bed patient %2 was admitted into.")
                                       .arg(named(to), patientId));
    return intoBed(patientId, to,
                   QStringLiteral("%1 is not reserved for patient %2.").arg(named(to), patientId));
}

QString MoveRules::move(const QString &patientId, const Bed &from, const Bed &to,
                        const Bed &reserved)
{
    m_part = Part::None;
    // The chain of his moves: the one before leads into the bed this one
    // leaves, and the first, his admission move, comes first.
    const std::optional<bool> moves = m_occupancy.hasMoves(patientId);
    const std::optional<data::Occupancy::Place> place = m_occupancy.placeOf(patientId);
    if (!moves || !place)
        return unreadable();
    // Tested before the place: a patient just admitted already has a bed that could match the
    // from-bed, and his chain would then start without its admission move.
    if (!*moves)
        return refuse(Part::FromBed, QStringLiteral("Patient %1 has no bed move yet: his "
                                                    "admission move comes first.")
                                         .arg(patientId));
    if (!place->sameBed(placeOf(from))) {
        // If his last move led to A 3 and the screen says A 2, the refusal adds that his bed now
        // is A 3. The addition is left out when he is in no bed.
        const QString now =
            place->isBed()
                ? QStringLiteral(" (his bed now is %1 %2)").arg(place->code, place->number)
                : QString();
        return refuse(Part::FromBed,
                      QStringLiteral("Patient %1 is not in bed %2 %3 now%4: the move is not "
                                     "written.")
                          .arg(patientId, from.code, from.number, now));
    }
    // Tested after the from-bed, so a discharge move must still leave the bed he is in, while the
    // reservation and occupant rules are skipped.
    if (!placeOf(to).isBed())
        return {};
    const QString notReserved =
        QStringLiteral("%1 is not reserved for this transfer. Please choose the bed again.")
            .arg(named(to));
    if (!placeOf(reserved).sameBed(placeOf(to)))
        return refuse(Part::ToBed, notReserved);
    return intoBed(patientId, to, notReserved);
}

QString MoveRules::discharge(const QString &patientId, const Bed &bed, bool releasedHere)
{
    m_part = Part::None;
    const std::optional<data::Occupancy::Place> place = m_occupancy.placeOf(patientId);
    const std::optional<QString> flag = m_occupancy.flagOf(placeOf(bed));
    if (!place || !flag)
        return unreadable();
    // His place comes before the flag, since the flag of a bed that is not his says nothing about
    // his discharge.
    if (!place->sameBed(placeOf(bed)))
        return refuse(Part::FromBed,
                      QStringLiteral("Patient %1 is not in bed %2 %3 now: the discharge is not "
                                     "written.")
                          .arg(patientId, bed.code, bed.number));
    // Suppose this entry released B 4 and the bed was then reserved for someone else: the flag
    // reads taken again, yet the discharge passes because releasedHere skips the test. The
    // separate part lets a caller tell a bed still to be released from a wrong bed.
    if (!releasedHere && flag->compare(QLatin1String(beds::kVacant), Qt::CaseInsensitive) != 0)
        return refuse(Part::NotReleased,
                      QStringLiteral("%1 has not been released yet: the discharge is not "
                                     "written until it is.")
                          .arg(named(bed)));
    return {};
}

} // namespace wardlyn::movement
