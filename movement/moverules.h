#pragma once

#include "data/occupancy.h"
#include "movement/ledger.h"

#include <QString>

namespace wardlyn::data {
class Database;
}

namespace wardlyn::movement {

// The rules that keep a patient in a bed of his own, checked where the
// movement screens write their rows, inside the write's own transaction:
// each gives the refusal in the operator's words, or an empty text when the
// write may go ahead as the file stands now.
//
// A bed is the current bed of at most one admitted patient; an admission
// or a move is written only into a bed reserved for it; a move leaves only
// the bed the patient is in.
class MoveRules
{
public:
    explicit MoveRules(data::Database &database);

    // A new admission into `bed`; `reserved` is the bed the reservation
    // screen reserved for it by its own write (empty: none).
    QString admission(const Bed &bed, const Bed &reserved);
    // The first move of a patient just admitted, into the bed his admission
    // names.
    QString firstMove(const QString &patientId, const Bed &to);
    // A move of an admitted patient from `from` (his current bed) to `to`,
    // reserved for the move (`reserved`); an empty to-bed takes him nowhere
    // yet and needs no reservation. A discharge move goes to "--".
    QString move(const QString &patientId, const Bed &from, const Bed &to, const Bed &reserved);
    // The discharge of a patient from `bed`: his current bed, released
    // unless `releasedHere` (then a flag set since is another patient's).
    QString discharge(const QString &patientId, const Bed &bed, bool releasedHere);

    // What the last refusal was about.
    enum class Part { None, FromBed, ToBed, NotReleased };
    Part refusedPart() const { return m_part; }

private:
    QString refuse(Part part, const QString &text);
    // Refuses a bed that holds another patient than `patientId`, or whose
    // flag does not read taken.
    QString intoBed(const QString &patientId, const Bed &bed, const QString &notReserved);
    QString unreadable();

    data::Occupancy m_occupancy;
    Part m_part = Part::None;
};

} // namespace wardlyn::movement
