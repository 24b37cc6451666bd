#include "billing/lookups.h"

#include "data/recordset.h"
#include "data/textnumbers.h"

namespace wardlyn::billing {

namespace {

const QString kPatientId = QStringLiteral("PatientID");
const QString kDischarge = QStringLiteral("Discharge");

void reopen(data::RecordSet &set, const QString &table, const data::Conditions &conditions)
{
    set.setSource(table, conditions);
    set.refresh();
}

} // namespace

Admission admissionOf(data::RecordSet &aint, const QString &patientId)
{
    reopen(aint, QStringLiteral("AInt"), {{kPatientId, patientId}});
    if (!aint.hasCurrent())
        return Admission::None;
    // The entry type is compared as the screens compare text: without
    // regard to letter case.
    return aint.text(4).compare(kDischarge, Qt::CaseInsensitive) == 0 ? Admission::Discharged
                                                                      : Admission::Admitted;
}

int testRowCount(data::RecordSet &tests, const QString &patientId)
{
    reopen(tests, QStringLiteral("TestTransaction"), {{kPatientId, patientId}});
    return tests.rowCount();
}

QString priceOf(data::RecordSet &prices, const QString &treatment, const QString &current)
{
    QString charge = current;
    // Find first searches from the first row.
    const data::Conditions criterion{{QStringLiteral("Treatment"), treatment}};
    if (!prices.findFirst(criterion))
        return charge;
    do
        charge = prices.text(1);
    while (prices.findNext(criterion));
    return charge;
}

bool findTestRow(data::RecordSet &tests, const QString &patientId, const QString &treatNo)
{
    reopen(tests, QStringLiteral("TestTransaction"),
           {{kPatientId, patientId}, {QStringLiteral("TreatNo"), treatNo}});
    return tests.hasCurrent();
}

TestListing listTests(data::RecordSet &tests, const QString &patientId)
{
    TestListing l;
    reopen(tests, QStringLiteral("TestTransaction"), {{kPatientId, patientId}});
    for (; tests.hasCurrent(); tests.moveNext()) {
        l.treatments << tests.text(2);
        l.charges << tests.text(4);
        l.received << tests.text(5);
        l.balances << tests.text(6);
    }
    l.totalCharge = data::sumAmounts(l.charges);
    l.totalReceived = data::sumAmounts(l.received);
    l.totalBalance = data::sumAmounts(l.balances);
    return l;
}

bool hasRowOf(data::RecordSet &set, const QString &table, const QString &patientId)
{
    reopen(set, table, {{kPatientId, patientId}});
    return set.hasCurrent();
}

BedMoves listBedMoves(data::RecordSet &ledger, const QString &patientId)
{
    BedMoves m;
    // The refresh makes the first row current; find first searches from it.
    ledger.refresh();
    const data::Conditions criterion{{kPatientId, patientId}};
    // Each find moves forward, so the walk ends at the first miss.
    for (bool found = ledger.findFirst(criterion); found; found = ledger.findNext(criterion)) {
        m.first << ledger.text(0);
        m.bedCodes << ledger.text(5);
        m.charges << ledger.text(7);
    }
    m.total = data::sumAmounts(m.charges);
    return m;
}

} // namespace wardlyn::billing
