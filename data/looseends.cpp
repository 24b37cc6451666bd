/*
 * Joins the bed register with the admitted patients to find who lies where, and words the result
 * for people. mapHouse matches the patients' last moves to register rows and gives each bed a
 * state; bedStateText and looseEnds turn that map into sentences. The map holds positions in the
 * two vectors, not copies of the rows, so it is only valid together with the same vectors in the
 * same order. Nothing is kept between calls.
 */
#include "data/looseends.h"

#include <QHash>
#include <QLocale>

#include <algorithm>

namespace wardlyn::data {

namespace {

// A bed as the file compares it: codes and numbers without regard to
// letter case, blanks around them ignored.
QString placeKey(const QString &code, const QString &number)
{
    // The line feed keeps the two parts apart: without it, code "A1" with number "2" and code "A"
    // with number "12" would share one key.
    return code.trimmed().toCaseFolded() + QLatin1Char('\n') + number.trimmed().toCaseFolded();
}

// Both parts must be filled in and neither may be "--": a code without a number is no bed.
bool isBed(const QString &code, const QString &number)
{
    const QString none = QStringLiteral("--");
    return !code.trimmed().isEmpty() && !number.trimmed().isEmpty() && code.trimmed() != none &&
           number.trimmed() != none;
}

QString bedName(const QString &code, const QString &number)
{
    // Both parts go in by one arg call, so a "%2" inside a code is printed as it stands.
    return QStringLiteral("%1 %2").arg(code, number);
}

QString patientName(const AdmittedPatient &p)
{
    return QStringLiteral("patient %1, %2").arg(p.id, p.name);
}

} // namespace

// The text is not trimmed, and whatever is not "FALSE", an empty flag included, counts as held.
bool isVacantFlag(const QString &flag)
{
    return flag.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0;
}

// The count is tested besides the state because a bed that is properly held, and so Occupied, may
// still have two patients.
bool BedLook::needsLook() const
{
    return state == BedState::ReservedEmpty || state == BedState::MarkedVacant ||
           occupants.size() > 1;
}

HouseMap mapHouse(const std::vector<RegisterBed> &beds,
                  const std::vector<AdmittedPatient> &patients)
{
    HouseMap map;
    map.beds.resize(beds.size());
    // The register may list one bed in several rows. A plain hash would keep only the last of
    // them, and the others would look empty; here the patient is entered in each.
    QMultiHash<QString, int> byPlace;
    byPlace.reserve(qsizetype(beds.size()));
    for (size_t b = 0; b < beds.size(); ++b)
        byPlace.insert(placeKey(beds[b].code, beds[b].number), int(b));
    for (size_t p = 0; p < patients.size(); ++p) {
        const AdmittedPatient &patient = patients[p];
        // The bed named by the admission row is not counted as taken here. If that bed is held and
        // nobody else is in it, it comes out as ReservedEmpty, and the patient is listed in
        // withoutMove.
        if (patient.moveKey == 0) {
            map.withoutMove << int(p);
            continue;
        }
        bool found = false;
        if (isBed(patient.placeCode, patient.placeNumber)) {
            const QString key = placeKey(patient.placeCode, patient.placeNumber);
            // Equal keys lie next to each other in the multi-hash, so the walk ends at the first
            // different key.
            for (auto it = byPlace.constFind(key); it != byPlace.cend() && it.key() == key; ++it) {
                map.beds[size_t(it.value())].occupants << int(p);
                found = true;
            }
        }
        if (!found)
            map.outside << int(p);
    }
    for (size_t b = 0; b < beds.size(); ++b) {
        BedLook &look = map.beds[b];
        // A multi-hash hands out the latest insert first: the patients in
        // the order of their admissions.
        std::sort(look.occupants.begin(), look.occupants.end());
        // Flag and occupants together decide the state: "FALSE" gives Vacant without a patient and
        // MarkedVacant with one; any other flag gives ReservedEmpty or Occupied.
        const bool vacant = isVacantFlag(beds[b].flag);
        if (look.occupants.isEmpty())
            look.state = vacant ? BedState::Vacant : BedState::ReservedEmpty;
        else
            look.state = vacant ? BedState::MarkedVacant : BedState::Occupied;
    }
    return map;
}

// The ISO form is tried first because it reads the same everywhere; the short form depends on the
// system's locale. A date three days back gives 3, today gives 0. A date still to come gives a
// negative number, so -1 can also mean tomorrow.
int daysSince(const QString &stored, const QDate &today)
{
    QDate day = QDate::fromString(stored.trimmed(), Qt::ISODate);
    if (!day.isValid())
        day = QLocale::system().toDate(stored.trimmed(), QLocale::ShortFormat);
    if (!day.isValid())
        return -1;
    return int(day.daysTo(today));
}

QString bedStateText(const RegisterBed &bed, const BedLook &look,
                     const std::vector<AdmittedPatient> &patients, const QDate &today)
{
    const QString name = bedName(bed.code, bed.number);
    // The states without a patient return here, so first() below has an occupant to take.
    switch (look.state) {
    case BedState::Vacant:
        return QStringLiteral("%1: vacant").arg(name);
    case BedState::ReservedEmpty:
        return QStringLiteral("%1: reserved, no patient").arg(name);
    case BedState::Occupied:
    case BedState::MarkedVacant:
        break;
    }
    const AdmittedPatient &first = patients[size_t(look.occupants.first())];
    QString text = QStringLiteral("%1: %2 (ID %3)").arg(name, first.name, first.id);
    if (look.state == BedState::MarkedVacant) {
        text += QStringLiteral(" but marked vacant");
    } else {
        // Any negative count, from an unreadable date or one still to come, is shown as "?".
        const int days = daysSince(first.placeDate, today);
        text += QStringLiteral(", %1 days, %2 a day")
                    .arg(days < 0 ? QStringLiteral("?") : QString::number(days), bed.rate);
    }
    for (qsizetype i = 1; i < look.occupants.size(); ++i) {
        const AdmittedPatient &also = patients[size_t(look.occupants.at(i))];
        text += QStringLiteral("; also %1 (ID %2)").arg(also.name, also.id);
    }
    return text;
}

// Beds come first, in register order, then patients without a move, then those outside. One bed
// can give two entries: marked vacant with two patients, it yields MarkedVacant naming the first
// and SharedBed naming both.
QList<LooseEnd> looseEnds(const std::vector<RegisterBed> &beds,
                          const std::vector<AdmittedPatient> &patients, const HouseMap &map)
{
    QList<LooseEnd> ends;
    for (size_t b = 0; b < beds.size(); ++b) {
        const BedLook &look = map.beds[b];
        const QString bed = bedName(beds[b].code, beds[b].number);
        if (look.state == BedState::ReservedEmpty)
            ends.append({LooseEnd::ReservedEmpty,
                         QStringLiteral("Bed %1 is reserved, but nobody is in it.").arg(bed)});
        if (look.state == BedState::MarkedVacant) {
            const AdmittedPatient &p = patients[size_t(look.occupants.first())];
            ends.append({LooseEnd::MarkedVacant,
                         QStringLiteral("Bed %1 is marked vacant, but it is the bed of patient "
                                        "%2, %3.")
                             .arg(bed, p.id, p.name)});
        }
        if (look.occupants.size() > 1) {
            QStringList who;
            for (int i : look.occupants)
                who << QStringLiteral("%1, %2").arg(patients[size_t(i)].id,
                                                    patients[size_t(i)].name);
            ends.append(
                {LooseEnd::SharedBed, QStringLiteral("Bed %1 is the bed of %2 patients: %3.")
                                          .arg(bed)
                                          .arg(look.occupants.size())
                                          .arg(who.join(QStringLiteral("; ")))});
        }
    }
    for (int i : map.withoutMove) {
        const AdmittedPatient &p = patients[size_t(i)];
        QString text = QStringLiteral("The admission of %1, has no bed move").arg(patientName(p));
        // The bed is added only as a clue for the reader; mapHouse did not place the patient in
        // it.
        if (isBed(p.admittedCode, p.admittedNumber))
            text +=
                QStringLiteral(" (it names bed %1)").arg(bedName(p.admittedCode, p.admittedNumber));
        ends.append({LooseEnd::WithoutMove, text + QLatin1Char('.')});
    }
    // The quotes keep the place visible when its parts are blank or "--", which mapHouse counts as
    // outside too.
    for (int i : map.outside) {
        const AdmittedPatient &p = patients[size_t(i)];
        ends.append({LooseEnd::Outside,
                     QStringLiteral("The last bed move of %1, leads to \"%2\", which is no bed of "
                                    "the register, though the patient is not discharged.")
                         .arg(patientName(p), bedName(p.placeCode, p.placeNumber))});
    }
    return ends;
}

} // namespace wardlyn::data
