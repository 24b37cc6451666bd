#include "billing/lookups.h"

#include "data/database.h"
#include "data/recordset.h"
#include "data/textnumbers.h"

namespace wardlyn::billing {

namespace position = data::position;

namespace {

const QString kPatientId = QStringLiteral("PatientID");
const QString kDischarge = QStringLiteral("Discharge");

void reopen(data::RecordSet &set, const QString &table, const data::Conditions &conditions)
{
    set.setSource(table, conditions);
    set.refresh();
}

} // namespace

bool WholeTable::findFirst(const data::Conditions &criterion)
{
    if (set.freshness().sourceCurrent())
        return set.findFirst(criterion);
    return set.refreshAndFind(criterion);
}

namespace {

// Calls `take` on each row of the patient, in stored order.
template <class F> void walkPatient(WholeTable &table, const QString &patientId, F take)
{
    const data::Conditions criterion{{kPatientId, patientId}};
    // Find first searches from the first row; each find moves forward, so
    // the walk ends at the first miss.
    for (bool found = table.findFirst(criterion); found; found = table.set.findNext(criterion))
        take(table.set);
}

} // namespace

Admission admissionOf(WholeTable &aint, const QString &patientId)
{
    if (!aint.findFirst({{kPatientId, patientId}}))
        return Admission::None;
    // The entry type is compared as the screens compare text: without
    // regard to letter case.
    return aint.set.text(position::kAIntEntryType).compare(kDischarge, Qt::CaseInsensitive) == 0
               ? Admission::Discharged
               : Admission::Admitted;
}

int testRowCount(WholeTable &tests, const QString &patientId)
{
    // Each row found is counted by its patient ID: a set asked for one
    // column reads only that column ahead.
    int n = 0;
    walkPatient(tests, patientId,
                [&n](data::RecordSet &row) { n += !row.value(position::kTestPatientId).isNull(); });
    return n;
}

QString priceOf(WholeTable &prices, const QString &treatment, const QString &current)
{
    // Find first searches from the first row.
    const data::Conditions criterion{{QStringLiteral("Treatment"), treatment}};
    if (!prices.findFirst(criterion))
        return current;
    QString charge;
    do
        charge = prices.set.text(position::kPriceCharge);
    while (prices.set.findNext(criterion));
    return charge;
}

bool findTestRow(data::RecordSet &tests, const QString &patientId, const QString &treatNo)
{
    reopen(tests, QStringLiteral("TestTransaction"),
           {{kPatientId, patientId}, {QStringLiteral("TreatNo"), treatNo}});
    return tests.hasCurrent();
}

TestListing listTests(WholeTable &tests, const QString &patientId)
{
    TestListing l;
    walkPatient(tests, patientId, [&l](data::RecordSet &row) {
        l.treatments << row.text(position::kTestTreatment);
        l.charges << row.text(position::kTestCharge);
        l.received << row.text(position::kTestReceived);
        l.balances << row.text(position::kTestBalance);
    });
    l.totalCharge = data::sumAmounts(l.charges);
    l.totalReceived = data::sumAmounts(l.received);
    l.totalBalance = data::sumAmounts(l.balances);
    return l;
}

bool billSettled(WholeTable &bills, const QString &patientId)
{
    return bills.findFirst({{kPatientId, patientId}});
}

bool hasRowOf(data::RecordSet &set, const QString &table, const QString &patientId)
{
    reopen(set, table, {{kPatientId, patientId}});
    return set.hasCurrent();
}

BedMoves listBedMoves(WholeTable &ledger, const QString &patientId)
{
    BedMoves m;
    walkPatient(ledger, patientId, [&m](data::RecordSet &row) {
        m.first << row.text(position::kLedgerPatientId);
        m.bedCodes << row.text(position::kLedgerToBedCode);
        m.charges << row.text(position::kLedgerCharge);
    });
    m.total = data::sumAmounts(m.charges);
    return m;
}

} // namespace wardlyn::billing
