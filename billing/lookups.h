#pragma once

#include <QString>
#include <QStringList>

namespace wardlyn::data {
class RecordSet;
}

// The reads the billing screens make, on the record sets they own. Each
// function re-opens or walks the set it is given exactly as the screen's
// step does; the benchmarks time the same functions. No widgets here.
namespace wardlyn::billing {

// The state of a patient's admission row (the first one with his ID).
enum class Admission { None, Admitted, Discharged };
// Re-opens `aint` (on AInt) on the patient's rows and reads the entry type
// (position 4) of the first.
Admission admissionOf(data::RecordSet &aint, const QString &patientId);

// Re-opens `tests` (on TestTransaction) on the patient's rows; their number.
int testRowCount(data::RecordSet &tests, const QString &patientId);

// The charge of a treatment in the price list `prices` (on TestDescription):
// the second column (position 1) of the last row of that name in stored
// order, found by find first and find next; `current` when none matches.
QString priceOf(data::RecordSet &prices, const QString &treatment, const QString &current);

// Re-opens `tests` on the row with the patient ID and treatment number; true
// when it exists (it is then current).
bool findTestRow(data::RecordSet &tests, const QString &patientId, const QString &treatNo);

// A patient's test rows, in stored order, with their totals.
struct TestListing
{
    QStringList treatments, charges, received, balances; // positions 2, 4, 5, 6
    QString totalCharge, totalReceived, totalBalance;
    bool isEmpty() const { return treatments.isEmpty(); }
};
// Re-opens `tests` on the patient's rows and walks them.
TestListing listTests(data::RecordSet &tests, const QString &patientId);

// Re-opens `set` on the rows of its table with that patient ID; true when
// there is one (TreatBill, FinalBill).
bool hasRowOf(data::RecordSet &set, const QString &table, const QString &patientId);

// A patient's bed moves, in stored order, with the total of their charges.
struct BedMoves
{
    QStringList first, bedCodes, charges; // positions 0, 5 (ToBedCode), 7 (Charge)
    QString total;
};
// Refreshes `ledger` (on the whole TransferIntimation, so moves written
// since are seen) and walks the patient's rows with find first / find next.
BedMoves listBedMoves(data::RecordSet &ledger, const QString &patientId);

} // namespace wardlyn::billing
