#pragma once

#include <QString>

#include <memory>
#include <optional>

namespace wardlyn::data {
class Database;
class RecordSet;
} // namespace wardlyn::data

namespace wardlyn::movement {

// The bed-move ledger (TransferIntimation): one row per move of a patient.
// A patient's rows in stored order form a chain, each row leaving the bed
// the one before it took; the last row tells where he is now.

// What the ledger holds where a move has no bed: the bed left by an
// admission move, the bed taken by a discharge move, the days of an
// admission move.
inline constexpr const char *kNoBed = "--";

// A bed as the screens address it.
struct Bed
{
    QString code;
    QString number;
    bool operator==(const Bed &) const = default;
};

// The bed the current row of a set of bed moves leads to (its ToBedCode
// and ToBedNo); empty when the set has no current row. On a patient's
// moves moved to the last row this is his current place.
Bed placeAfter(const data::RecordSet &moves);

// A patient is discharged when his last move leads to no bed.
bool isDischarged(const Bed &place);

// The charge for a stay: the day rate times the days, both read by the
// numeric reading (an empty or "--" text reads 0), as plain decimal text.
QString stayCharge(const QString &rate, const QString &days);
// The question the operator answers before a stay is charged at a day rate
// that is not a number in digits (written into the register by another
// program: "1,000" reads as 1 a day, "Rs 500" as 0, "-500" as -500): it
// shows the rate and what it charges. Empty for a rate of digits.
QString oddRateQuestion(const QString &code, const QString &rate, const QString &days);

// What the movement screens read from the bed register. It keeps one
// record set over the register for as long as its owner lives; every read
// sees the file as it is now.
class BedRegister
{
public:
    explicit BedRegister(data::Database &database);
    ~BedRegister();
    BedRegister(const BedRegister &) = delete;
    BedRegister &operator=(const BedRegister &) = delete;

    // The day rate of a bed code: the Charge of the last register row, in
    // stored order, whose BedCode is that code (without regard to case);
    // nothing when no row has the code.
    std::optional<QString> rate(const QString &code);
    // True when the bed is in the register and its flag reads vacant
    // ("FALSE" in any letter case).
    bool isVacant(const Bed &bed);
    // Sets the bed's flag to `flag` while the file holds `holding` (in any
    // letter case); true when it wrote. A bed that is not in the register,
    // or that holds another flag by now, is left as it is.
    bool turnFlag(const Bed &bed, const char *holding, const char *flag);

private:
    std::unique_ptr<data::RecordSet> m_register;
};

// The place a patient's bed moves lead to now: the to-bed of his last row
// in the ledger as the file holds it; empty when he has no row.
class Ledger
{
public:
    explicit Ledger(data::Database &database);
    ~Ledger();
    Ledger(const Ledger &) = delete;
    Ledger &operator=(const Ledger &) = delete;

    Bed placeOf(const QString &patientId);
    // True when the patient has at least one bed move.
    bool hasMoves(const QString &patientId);

private:
    std::unique_ptr<data::RecordSet> m_moves;
};

// The patient ID a new admission gets: the number of admissions plus 1;
// when that number is already held by an admission (a row was removed by
// hand, or another program saved first), the next free number.
class PatientNumbers
{
public:
    explicit PatientNumbers(data::Database &database);
    ~PatientNumbers();
    PatientNumbers(const PatientNumbers &) = delete;
    PatientNumbers &operator=(const PatientNumbers &) = delete;

    // The number as the file stands now, in decimal digits.
    QString next();

private:
    std::unique_ptr<data::RecordSet> m_admissions;
};

} // namespace wardlyn::movement
