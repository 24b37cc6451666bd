#pragma once

#include "data/recordset.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

// The reads the billing screens make, on the record sets they own. Each
// function re-opens or walks the set it is given exactly as the screen's
// step does; the benchmarks time the same functions. No widgets here.
namespace wardlyn::billing {

// A record set over a whole table that is refreshed only when its table may
// have gained rows since its last refresh (the set's source is no longer
// current: this program wrote to that table, or another connection changed
// the file). It always holds every row stored so far (values are read from
// the file, so edits show at once), and a walk over one patient's rows is
// one find, not a refresh and a find.
class WholeTable
{
public:
    explicit WholeTable(data::RecordSet &recordSet) : set(recordSet) {}
    WholeTable(const WholeTable &) = delete;
    WholeTable &operator=(const WholeTable &) = delete;

    data::RecordSet &set;
    // Find first over every row stored so far: when the table may have
    // gained rows, the refresh and the find are one read.
    bool findFirst(const data::Conditions &criterion);
};

// The state of a patient's admission row (the first one with his ID).
enum class Admission { None, Admitted, Discharged };
// Finds the patient's first row in `aint` (on all of AInt) and reads its
// entry type (position 4).
Admission admissionOf(WholeTable &aint, const QString &patientId);

// The number of the patient's rows in `tests` (on all of TestTransaction).
int testRowCount(WholeTable &tests, const QString &patientId);

// The charge of a treatment in the price list `prices` (on all of
// TestDescription, a row added since the set was opened included): the
// second column (position 1) of the last row of that name in stored order,
// found by find first and find next; `current` when none matches.
QString priceOf(WholeTable &prices, const QString &treatment, const QString &current);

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
// The patient's rows of `tests` (on all of TestTransaction), in stored order.
TestListing listTests(WholeTable &tests, const QString &patientId);

// True when `bills` (on all of TreatBill) holds a treatment bill of the
// patient: his tests are then settled.
bool billSettled(WholeTable &bills, const QString &patientId);

// Re-opens `set` on the rows of its table with that patient ID; true when
// there is one (TreatBill, FinalBill).
bool hasRowOf(data::RecordSet &set, const QString &table, const QString &patientId);

// A patient's bed moves, in stored order, with the total of their charges.
struct BedMoves
{
    QStringList first, bedCodes, charges; // positions 0, 5 (ToBedCode), 7 (Charge)
    QString total;
};
// Brings `ledger` (on all of TransferIntimation) up to date, so moves
// written since are seen, and walks the patient's rows with find first /
// find next.
BedMoves listBedMoves(WholeTable &ledger, const QString &patientId);

} // namespace wardlyn::billing
