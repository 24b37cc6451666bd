/*
 * Judges whether a task may write its flag on a bed, by setting the register as it stands now
 * against what the task needs. The reservation screen installs refusal() as the write rule of its
 * flag, so the occupants, the flag and the patient's place are read afresh at each write instead
 * of being taken from the screen. The tests run from general to particular: a readable register,
 * then the patient's own bed, then the rule of the task's kind.
 */
#include "beds/bedtask.h"

#include "beds/bedcodes.h"

namespace wardlyn::beds {

namespace {

using Place = data::Occupancy::Place;

QString bedName(const Place &bed)
{
    // Both values go into one arg() call, so a percent sign in a code is not taken for a place
    // marker.
    return QStringLiteral("Bed %1 %2").arg(bed.code, bed.number);
}

bool reads(const QString &flag, const char *value)
{
    // Blanks around the flag and letter case are ignored: " true " reads as TRUE.
    return flag.trimmed().compare(QLatin1String(value), Qt::CaseInsensitive) == 0;
}

QString unreadable(const data::Occupancy &occupancy)
{
    return QStringLiteral("The bed register cannot be read: %1").arg(occupancy.error());
}

} // namespace

QString refusal(data::Occupancy &occupancy, const BedTask &task, const Place &bed, bool written)
{
    // A plain flag is guarded by the condition on its old value in the screen's update, so
    // occupancy is not consulted.
    if (task.kind == BedTask::Kind::Flag)
        return {};
    const std::optional<QStringList> occupants = occupancy.occupantsOf(bed);
    const std::optional<QString> flag = occupancy.flagOf(bed);
    // No value means the reading failed, which differs from an empty list of occupants; going on
    // would take an unreadable bed for a free one.
    if (!occupants || !flag)
        return unreadable(occupancy);
    QStringList others = *occupants;
    // The patient himself is no obstacle: occupants 7 and 9 with patient 7 leave only 9.
    others.removeAll(task.patientId);
    std::optional<Place> place;
    if (task.kind == BedTask::Kind::Leaving || task.kind == BedTask::Kind::BackToOwn) {
        place = occupancy.placeOf(task.patientId);
        if (!place)
            return unreadable(occupancy);
        if (!place->sameBed(bed)) {
            const QString now =
                place->isBed()
                    ? QStringLiteral(" (his bed now is %1 %2)").arg(place->code, place->number)
                    : QString();
            return QStringLiteral("%1 is not the bed of patient %2 now%3: it is left as it is.")
                .arg(bedName(bed), task.patientId, now);
        }
    }
    switch (task.kind) {
    case BedTask::Kind::Flag:
        break;
    case BedTask::Kind::Incoming:
        if (!others.isEmpty())
            return QStringLiteral("%1 is the bed of patient %2. Please choose another bed.")
                .arg(bedName(bed), others.first());
        // TRUE passes only after this screen's own write; before it, TRUE means somebody else
        // holds the bed.
        if (!reads(*flag, kVacant) && !(written && reads(*flag, kTaken)))
            return QStringLiteral("Another program has reserved this bed in the meantime. Please "
                                  "choose another bed.");
        break;
    case BedTask::Kind::Leaving:
        if (!others.isEmpty())
            return QStringLiteral("%1 is also the bed of patient %2: it is left as it is.")
                .arg(bedName(bed), others.first());
        break;
    case BedTask::Kind::GivenUp:
        if (!others.isEmpty())
            return QStringLiteral("%1 is the bed of patient %2: it is left as it is.")
                .arg(bedName(bed), others.first());
        if (!task.ours && !reads(*flag, kVacant))
            return QStringLiteral("%1 was not reserved for this admission: it is left as it is.")
                .arg(bedName(bed));
        break;
    case BedTask::Kind::BackToOwn:
        if (!others.isEmpty() || (!written && !reads(*flag, kVacant)))
            return QStringLiteral("%1 has been given to another patient meanwhile. Please "
                                  "transfer this patient to another bed.")
                .arg(bedName(bed));
        break;
    }
    return {};
}

} // namespace wardlyn::beds
