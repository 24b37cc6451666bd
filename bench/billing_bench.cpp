// Speed of the billing screens' reads on hospitals of three sizes (10,000,
// 100,000 and 1,000,000 test rows and as many bed moves). Each step runs
// through the same function the screen calls (billing/lookups.h) and as the
// same work done by hand-written statements on the same connection, prepared
// once outside the timed loop. The summary puts each pair side by side.
//
//   wardlyn_billing_bench [--database PATH] [--server CONNINFO] [benchmark flags]
//
// PATH (or $WARDLYN_BENCH_DB, default /tmp/wardlyn-bench/Hospital.mdb) is the
// large hospital; the two smaller ones are made beside it on first use.
// With --server, each of the three files is copied (once) into a database of
// its own on that PostgreSQL server (see bench::onServer), and both sides of
// every pair run on that database's one connection.
#include "bench/benchsupport.h"
#include "bench/hospitalgenerator.h"

#include "billing/lookups.h"
#include "data/database.h"
#include "data/recordset.h"
#include "data/schema.h"
#include "data/textnumbers.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

using namespace wardlyn;
using data::Database;
using data::RecordSet;

namespace {

// The three hospitals: test rows (and bed moves) 10,000, 100,000, 1,000,000.
bench::HospitalSize sizeOf(int k)
{
    bench::HospitalSize s;
    if (k == 0) {
        s.admissions = 2000;
        s.finalBills = 1000;
    } else if (k == 1) {
        s.admissions = 20000;
        s.finalBills = 10000;
    }
    return s;
}
constexpr int kSizes = 3;
std::array<std::unique_ptr<Database>, kSizes> databases;

int testRows(int k)
{
    const bench::HospitalSize s = sizeOf(k);
    return s.admissions * s.testsPerPatient;
}

// A pseudo-random patient (and treatment number) per iteration, from the
// side's own sequence.
class Patients
{
public:
    Patients(int k, bench::Side side) : m_count(sizeOf(k).admissions), m_picks(side) {}
    QString next() { return m_picks.patient(m_count); }
    QString treatNo() { return QString::number(1 + m_picks.below(5)); }

private:
    int m_count;
    bench::Picks m_picks;
};

// The patients still admitted (the generated file discharges most): the
// patient check of a new test row goes its whole way only for them. Read
// once, before any timing.
class AdmittedPatients
{
public:
    AdmittedPatients(int k, bench::Side side) : m_picks(side)
    {
        data::Statement q = bench::handWritten(
            *databases[k], QStringLiteral("SELECT PatientID FROM AInt WHERE EntryType = 'Admit'"));
        bench::run(q);
        while (q.next())
            m_ids << q.value(0).toString();
        q.finish();
    }
    QString next() { return m_ids.at(int(m_picks.below(unsigned(m_ids.size())))); }

private:
    QStringList m_ids;
    bench::Picks m_picks;
};

// The rows a listing read per iteration, shown beside its time: both sides
// of a pair must read the same.
void showRows(benchmark::State &state, double rows)
{
    state.counters["rows"] = benchmark::Counter(rows, benchmark::Counter::kAvgIterations);
}

// ---------------------------------------------------------------------------
// Patient check of a new test row: the admission's entry type, whether his
// treatment bill is settled, then the number of his test rows, which gives
// the treatment number.

void checkRecordSet(benchmark::State &state, int k, bool afterWrite)
{
    AdmittedPatients patients(k, bench::Side::RecordSet);
    RecordSet admissions(*databases[k], QStringLiteral("AInt"));
    billing::WholeTable aint(admissions);
    RecordSet testRows(*databases[k], QStringLiteral("TestTransaction"));
    billing::WholeTable tests(testRows);
    RecordSet billRows(*databases[k], QStringLiteral("TreatBill"));
    billing::WholeTable bills(billRows);
    for (auto _ : state) {
        if (afterWrite)
            databases[k]->noteWrite(QStringLiteral("TestTransaction"));
        const QString id = patients.next();
        if (billing::admissionOf(aint, id) == billing::Admission::Admitted &&
            !billing::billSettled(bills, id))
            benchmark::DoNotOptimize(billing::testRowCount(tests, id) + 1);
    }
}

void checkPrepared(benchmark::State &state, int k, bool afterWrite)
{
    AdmittedPatients patients(k, bench::Side::HandWritten);
    data::Statement entry =
        bench::handWritten(*databases[k], QStringLiteral("SELECT EntryType FROM AInt WHERE "
                                                         "PatientID = ? ORDER BY rowid LIMIT 1"));
    data::Statement bill = bench::handWritten(
        *databases[k], QStringLiteral("SELECT 1 FROM TreatBill WHERE PatientID = ? LIMIT 1"));
    data::Statement count = bench::handWritten(
        *databases[k], QStringLiteral("SELECT COUNT(*) FROM TestTransaction WHERE PatientID = ?"));
    for (auto _ : state) {
        if (afterWrite)
            databases[k]->noteWrite(QStringLiteral("TestTransaction"));
        const QString id = patients.next();
        // Each statement is reset once read, as the reads are separate: one
        // left running would hold its read of the file open for the next
        // ones, which the screens' reads never do.
        entry.bindValue(0, id);
        bench::run(entry);
        const bool admitted = entry.next() && entry.value(0).toString().compare(
                                                  QLatin1String("Discharge"), Qt::CaseInsensitive);
        entry.finish();
        if (!admitted)
            continue;
        bill.bindValue(0, id);
        bench::run(bill);
        const bool settled = bill.next();
        bill.finish();
        if (settled)
            continue;
        count.bindValue(0, id);
        bench::run(count);
        count.next();
        benchmark::DoNotOptimize(count.value(0).toInt() + 1);
        count.finish();
    }
}

// ---------------------------------------------------------------------------
// Charge lookup: the last price-list row of a treatment.

const std::array<QString, 6> kTreatments{QStringLiteral("Blood Test"), QStringLiteral("Urine Test"),
                                         QStringLiteral("X_Ray"),      QStringLiteral("Scaning"),
                                         QStringLiteral("SonoGraphy"), QStringLiteral("Daily")};

void chargeRecordSet(benchmark::State &state, int k, bool)
{
    // As the screen holds it: every row stored so far, a row added since
    // included.
    RecordSet priceRows(*databases[k], QStringLiteral("TestDescription"));
    billing::WholeTable prices(priceRows);
    size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            billing::priceOf(prices, kTreatments[i++ % kTreatments.size()], QString()));
}

void chargePrepared(benchmark::State &state, int k, bool)
{
    data::Statement q =
        bench::handWritten(*databases[k], QStringLiteral("SELECT Charge FROM TestDescription "
                                                         "WHERE Treatment = ? ORDER BY rowid"));
    size_t i = 0;
    for (auto _ : state) {
        q.bindValue(0, kTreatments[i++ % kTreatments.size()]);
        bench::run(q);
        QString charge;
        while (q.next())
            charge = q.value(0).toString();
        benchmark::DoNotOptimize(charge);
    }
}

// ---------------------------------------------------------------------------
// Find of one test row by patient ID and treatment number, reading the row
// the entry fields show.

void findRecordSet(benchmark::State &state, int k, bool)
{
    Patients patients(k, bench::Side::RecordSet);
    RecordSet tests(*databases[k], QStringLiteral("TestTransaction"));
    for (auto _ : state) {
        const QString id = patients.next();
        if (billing::findTestRow(tests, id, patients.treatNo()))
            for (int c = 0; c < 10; ++c)
                benchmark::DoNotOptimize(tests.value(c));
    }
}

void findPrepared(benchmark::State &state, int k, bool)
{
    Patients patients(k, bench::Side::HandWritten);
    const QString columns =
        data::findTable(QStringLiteral("TestTransaction"))->columnNames().join(QLatin1Char(','));
    data::Statement q = bench::handWritten(
        *databases[k], QStringLiteral("SELECT rowid, %1 FROM TestTransaction WHERE PatientID "
                                      "= ? AND TreatNo = ? ORDER BY rowid LIMIT 1")
                           .arg(columns));
    for (auto _ : state) {
        q.bindValue(0, patients.next());
        q.bindValue(1, patients.treatNo());
        bench::run(q);
        if (q.next())
            for (int c = 1; c <= 10; ++c)
                benchmark::DoNotOptimize(q.value(c));
        q.finish();
    }
}

// ---------------------------------------------------------------------------
// Treatment bill: one patient's test rows listed, and their three totals.

void treatmentBillRecordSet(benchmark::State &state, int k, bool afterWrite)
{
    double rows = 0;
    Patients patients(k, bench::Side::RecordSet);
    RecordSet testRows(*databases[k], QStringLiteral("TestTransaction"));
    billing::WholeTable tests(testRows);
    for (auto _ : state) {
        if (afterWrite)
            databases[k]->noteWrite(QStringLiteral("TestTransaction"));
        const billing::TestListing l = billing::listTests(tests, patients.next());
        benchmark::DoNotOptimize(l.totalBalance);
        rows += l.treatments.size();
    }
    showRows(state, rows);
}

void treatmentBillPrepared(benchmark::State &state, int k, bool afterWrite)
{
    double rows = 0;
    Patients patients(k, bench::Side::HandWritten);
    data::Statement q = bench::handWritten(
        *databases[k], QStringLiteral("SELECT Treatment, Charge, Received, Balance FROM "
                                      "TestTransaction WHERE PatientID = ? ORDER BY rowid"));
    for (auto _ : state) {
        if (afterWrite)
            databases[k]->noteWrite(QStringLiteral("TestTransaction"));
        q.bindValue(0, patients.next());
        bench::run(q);
        QStringList treatments, charges, received, balances;
        while (q.next()) {
            treatments << q.value(0).toString();
            charges << q.value(1).toString();
            received << q.value(2).toString();
            balances << q.value(3).toString();
        }
        const QString totals[] = {data::sumAmounts(charges), data::sumAmounts(received),
                                  data::sumAmounts(balances)};
        benchmark::DoNotOptimize(totals);
        rows += treatments.size();
    }
    showRows(state, rows);
}

// ---------------------------------------------------------------------------
// Discharge bill: the patient's bed moves, found by find first / find next
// on the whole refreshed ledger, and their total.

void dischargeBillRecordSet(benchmark::State &state, int k, bool afterWrite)
{
    double rows = 0;
    Patients patients(k, bench::Side::RecordSet);
    RecordSet ledgerRows(*databases[k], QStringLiteral("TransferIntimation"));
    billing::WholeTable ledger(ledgerRows);
    for (auto _ : state) {
        if (afterWrite)
            databases[k]->noteWrite(QStringLiteral("TransferIntimation"));
        const billing::BedMoves m = billing::listBedMoves(ledger, patients.next());
        benchmark::DoNotOptimize(m.total);
        rows += m.charges.size();
    }
    showRows(state, rows);
}

void dischargeBillPrepared(benchmark::State &state, int k, bool afterWrite)
{
    double rows = 0;
    Patients patients(k, bench::Side::HandWritten);
    data::Statement q = bench::handWritten(
        *databases[k], QStringLiteral("SELECT PatientID, ToBedCode, Charge FROM "
                                      "TransferIntimation WHERE PatientID = ? ORDER BY rowid"));
    for (auto _ : state) {
        if (afterWrite)
            databases[k]->noteWrite(QStringLiteral("TransferIntimation"));
        q.bindValue(0, patients.next());
        bench::run(q);
        QStringList first, codes, charges;
        while (q.next()) {
            first << q.value(0).toString();
            codes << q.value(1).toString();
            charges << q.value(2).toString();
        }
        benchmark::DoNotOptimize(data::sumAmounts(charges));
        rows += charges.size();
    }
    showRows(state, rows);
}

// ---------------------------------------------------------------------------

struct Pair
{
    const char *name;
    const char *label;
    void (*recordSet)(benchmark::State &, int, bool);
    void (*handWritten)(benchmark::State &, int, bool);
    bool afterWrite; // a write (noteWrite) before each step: the sets refresh
};
const Pair kPairs[] = {
    {"patient_check", "patient check + treatment number", checkRecordSet, checkPrepared, false},
    {"patient_check_after_write", "  the same after a write", checkRecordSet, checkPrepared, true},
    {"charge", "charge lookup", chargeRecordSet, chargePrepared, false},
    {"find_row", "find by patient ID and TreatNo", findRecordSet, findPrepared, false},
    {"treatment_bill", "treatment bill listing + totals", treatmentBillRecordSet,
     treatmentBillPrepared, false},
    {"treatment_bill_after_write", "  the same after a write", treatmentBillRecordSet,
     treatmentBillPrepared, true},
    {"discharge_bill", "discharge bill walk + total", dischargeBillRecordSet, dischargeBillPrepared,
     false},
    {"discharge_bill_after_write", "  the same after a write", dischargeBillRecordSet,
     dischargeBillPrepared, true},
};

std::string benchmarkName(const Pair &p, const char *side, int k)
{
    return std::string(p.name) + "/" + side + "/" + std::to_string(testRows(k));
}

// The closing table: each pair at each size.
std::vector<bench::Comparison> comparisons()
{
    std::vector<bench::Comparison> lines;
    for (const Pair &p : kPairs) {
        for (int k = 0; k < kSizes; ++k)
            lines.push_back({std::string(p.label) + ", " + std::to_string(testRows(k)) + " rows",
                             benchmarkName(p, "recordset", k), benchmarkName(p, "prepared", k)});
    }
    return lines;
}

// The file of hospital k: the large one at path, the others beside it.
QString pathOf(const QString &large, int k)
{
    if (k == kSizes - 1)
        return large;
    const QFileInfo info(large);
    return info.dir().filePath(QStringLiteral("%1-%2.%3")
                                   .arg(info.completeBaseName())
                                   .arg(testRows(k))
                                   .arg(info.suffix()));
}

} // namespace

int main(int argc, char **argv)
{
    QString path = bench::takeOption(argc, argv, "database");
    const QString server = bench::takeOption(argc, argv, "server");
    bench::initialize(argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 2;
    QCoreApplication app(argc, argv);
    if (path.isEmpty())
        path = qEnvironmentVariable("WARDLYN_BENCH_DB",
                                    QStringLiteral("/tmp/wardlyn-bench/Hospital.mdb"));

    for (int k = 0; k < kSizes; ++k) {
        QString error;
        const QString file = pathOf(path, k);
        if (bench::ensureHospital(file, sizeOf(k), &error,
                                  [](const QString &line) {
                                      std::fprintf(stderr, "%s\n", qPrintable(line));
                                  }) == bench::Outcome::Failed ||
            !(databases[k] = server.isEmpty() ? Database::open(file, &error)
                                              : bench::onServer(file, server, &error))) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
    }

    for (const Pair &p : kPairs) {
        for (int k = 0; k < kSizes; ++k) {
            bench::warmed(benchmark::RegisterBenchmark(benchmarkName(p, "recordset", k).c_str(),
                                                       p.recordSet, k, p.afterWrite))
                ->Unit(benchmark::kMicrosecond);
            bench::warmed(benchmark::RegisterBenchmark(benchmarkName(p, "prepared", k).c_str(),
                                                       p.handWritten, k, p.afterWrite))
                ->Unit(benchmark::kMicrosecond);
        }
    }
    bench::ComparisonReporter reporter(comparisons());
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    for (auto &d : databases)
        d.reset();
    return 0;
}
