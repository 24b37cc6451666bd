#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include <vector>

namespace wardlyn::data {

// Who is in which bed, worked out from the bed register and the ledger as
// the file holds them, and the loose ends a road cut short leaves behind: a
// bed reserved with nobody in it, an admission without a bed move, a
// patient's bed marked vacant. Pure: the rows are read elsewhere (see
// housestate.h); nothing here writes or repairs anything.

// One row of the bed register.
struct RegisterBed
{
    qint64 key = 0;
    QString ward, gender, code, number, flag, rate;
    bool operator==(const RegisterBed &) const = default;
};

// An admitted patient (his admission row does not say "Discharge") and his
// last bed move; moveKey 0: he has none.
struct AdmittedPatient
{
    qint64 key = 0;
    QString id, name, admissionDate;
    QString admittedCode, admittedNumber; // the bed his admission row names
    qint64 moveKey = 0;
    QString placeCode, placeNumber, placeDate; // where his last move leads, and when
    bool operator==(const AdmittedPatient &) const = default;
};

// A bed is vacant when its flag reads "FALSE" (in any letter case), as the
// vacancy searches find it; any other flag holds it.
bool isVacantFlag(const QString &flag);

enum class BedState {
    Vacant,        // free, nobody in it
    Occupied,      // the current bed of an admitted patient, and held
    ReservedEmpty, // held, but nobody's current bed
    MarkedVacant,  // the current bed of an admitted patient, but free
};

struct BedLook
{
    BedState state = BedState::Vacant;
    QList<int> occupants; // indexes of the patients whose current bed it is
    bool needsLook() const;
};

// Each bed's state, in register order, and the patients no bed of the
// register holds.
struct HouseMap
{
    std::vector<BedLook> beds;
    QList<int> withoutMove; // admitted, no bed move at all
    QList<int> outside;     // the last move leads to no bed of the register
};

HouseMap mapHouse(const std::vector<RegisterBed> &beds,
                  const std::vector<AdmittedPatient> &patients);

// The bed's state in words, as the bed board's tooltip and accessible text
// give it: "AGA 12: vacant", "AGA 12: Ravi Kumar (ID 41), 3 days, 500 a
// day", "AGA 12: reserved, no patient", "AGA 12: Ravi Kumar (ID 41) but
// marked vacant". The days are counted from the day of the last move.
QString bedStateText(const RegisterBed &bed, const BedLook &look,
                     const std::vector<AdmittedPatient> &patients, const QDate &today);
// Whole days from a stored date (yyyy-MM-dd, or the system's short form of
// an older file) to today; -1 when the text is no date.
int daysSince(const QString &stored, const QDate &today);

// One thing that needs a look, named for a human to decide on.
struct LooseEnd
{
    enum Kind {
        ReservedEmpty,
        MarkedVacant,
        SharedBed,
        WithoutMove,
        Outside,
    };
    Kind kind;
    QString text;
};

QList<LooseEnd> looseEnds(const std::vector<RegisterBed> &beds,
                          const std::vector<AdmittedPatient> &patients, const HouseMap &map);

} // namespace wardlyn::data
