// Speed of the patient-movement screens' reads on generated hospitals of
// 10,000, 100,000 and 1,000,000 bed moves (a fifth as many admissions, 2,000
// beds). Each operation runs twice: as the screens do it (record sets, the
// grid model, the ledger and register readers of movement/), and as the same
// work done by hand-written prepared statements on the same connection,
// prepared once outside the timed loop.
//
//   wardlyn_movement_bench [--folder DIR] [--sizes N,N,...] [--server CONNINFO]
//                          [benchmark flags]
//
// With --server, the same on a PostgreSQL server: each file is copied (once)
// into a database of its own there (see bench::onServer), and both sides of
// every pair run on that database's connection.
//
// DIR (default /tmp/wardlyn-movement-bench) holds the three files; missing
// ones are generated first, the largest one in about 20 s.
#include "bench/benchsupport.h"
#include "bench/hospitalgenerator.h"

#include "beds/bedcodes.h"
#include "data/database.h"
#include "data/recordset.h"
#include "data/recordsetmodel.h"
#include "data/schema.h"
#include "movement/ledger.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace wardlyn;
using data::Database;
using data::RecordSet;

namespace {

// The bed moves of each hospital; --sizes 10000,...,10000000 adds larger
// ones (10,000,000 is the generator's --scale 10).
std::vector<int> kMoves = {10000, 100000, 1000000};

bench::HospitalSize sizeFor(int moves)
{
    bench::HospitalSize size;
    size.admissions = moves / size.movesPerPatient;
    size.finalBills = size.admissions / 2;
    return size;
}

std::map<int, std::unique_ptr<Database>> databases;

Database &db(const benchmark::State &state)
{
    return *databases.at(int(state.range(0)));
}
int admissions(const benchmark::State &state)
{
    return sizeFor(int(state.range(0))).admissions;
}

// A pseudo-random patient (or bed code) per iteration, from the side's own
// sequence, so no cache flatters a figure.
class Picks
{
public:
    explicit Picks(bench::Side side) : m_picks(side) {}
    QString patient(int admissions) { return m_picks.patient(admissions); }
    QString code()
    {
        const QStringList &codes = beds::wardCodes();
        return codes.at(int(m_picks.below(unsigned(codes.size()))));
    }

private:
    bench::Picks m_picks;
};

constexpr auto kScreens = bench::Side::RecordSet;
constexpr auto kHandWritten = bench::Side::HandWritten;

QString columnsOf(const char *table)
{
    QStringList cols;
    for (const QString &c : data::findTable(QLatin1String(table))->columnNames())
        cols << data::quoted(c);
    return cols.join(QStringLiteral(", "));
}

// Steps through a prepared query's rows, reading every column of each.
int readAll(data::Statement &q, QVector<QVariant> &last)
{
    int rows = 0;
    while (q.next()) {
        for (int c = 0; c < last.size(); ++c)
            last[c] = q.value(c);
        ++rows;
    }
    q.finish();
    return rows;
}

// Steps through a prepared query's rows and keeps them all, every column of
// each, as a grid holds the rows it shows.
using Rows = QVector<QVector<QVariant>>;
void keepAll(data::Statement &q, int columns, Rows &rows)
{
    rows.clear();
    while (q.next()) {
        QVector<QVariant> row(columns);
        for (int c = 0; c < columns; ++c)
            row[c] = q.value(c);
        rows << std::move(row);
    }
    q.finish();
}

// ---------------------------------------------------------------------------
// Find on the transfer screen: the patient's rows into the record set, onto
// his last row (its eight columns read by the bound fields), and into the
// grid (a model over the set; every cell of his rows read, as the grid shows
// them). Both sides make one statement: the record set's refresh onto the
// last row reads all his rows, and the grid takes them from it; by hand the
// rows are read and kept for the grid, the last one current, and the same
// values read from them.

void findPatientScreen(benchmark::State &state)
{
    Picks picks(kScreens);
    RecordSet set(db(state), QStringLiteral("TransferIntimation"));
    data::RecordSetModel model(&set);
    const int n = admissions(state);
    int shown = 0;
    for (auto _ : state) {
        set.setSource(QStringLiteral("TransferIntimation"),
                      {{QStringLiteral("PatientID"), picks.patient(n)}});
        set.refreshOnLast(); // the model reloads with it
        for (int c = 0; c < 8; ++c)
            benchmark::DoNotOptimize(set.value(c));
        shown = model.rowCount();
        for (int r = 0; r < shown; ++r)
            for (int c = 0; c < model.columnCount(); ++c)
                benchmark::DoNotOptimize(model.data(model.index(r, c)));
    }
    if (shown != 5)
        state.SkipWithError("the patient's rows were not found");
}

void findPatientPrepared(benchmark::State &state)
{
    Picks picks(kHandWritten);
    data::Statement rows =
        bench::handWritten(db(state), QStringLiteral("SELECT rowid, %1 FROM TransferIntimation "
                                                     "WHERE PatientID = ? ORDER BY rowid")
                                          .arg(columnsOf("TransferIntimation")));
    const int n = admissions(state);
    Rows grid;
    int shown = 0;
    for (auto _ : state) {
        rows.bindValue(0, picks.patient(n));
        bench::run(rows);
        keepAll(rows, 9, grid);
        shown = int(grid.size());
        if (grid.isEmpty())
            break;
        for (int c = 1; c < 9; ++c) // the current row's columns, after the key
            benchmark::DoNotOptimize(grid.constLast()[c]);
        for (const QVector<QVariant> &row : std::as_const(grid))
            for (int c = 1; c < 9; ++c)
                benchmark::DoNotOptimize(row[c]);
    }
    if (shown != 5)
        state.SkipWithError("the patient's rows were not found");
}

// ---------------------------------------------------------------------------
// The from-bed of a transfer: the to-bed of the patient's last move, which
// the screen reads from the last line of its grid, the patient's moves since
// the find. Both sides time the find and the fill: the screen's find onto
// his last move (the grid takes his rows from it), then the grid's last
// line; by hand, his rows with every column kept (as the grid holds them),
// then the last row's bed.

void fromBedScreen(benchmark::State &state)
{
    Picks picks(kScreens);
    RecordSet set(db(state), QStringLiteral("TransferIntimation"));
    data::RecordSetModel grid(&set);
    const int n = admissions(state);
    QString code, number;
    for (auto _ : state) {
        set.setSource(QStringLiteral("TransferIntimation"),
                      {{QStringLiteral("PatientID"), picks.patient(n)}});
        set.refreshOnLast(); // the grid reloads with it
        const int last = grid.rowCount() - 1;
        code = grid.data(grid.index(last, 5)).toString();
        number = grid.data(grid.index(last, 6)).toString();
        benchmark::DoNotOptimize(code);
    }
    if (number.isEmpty())
        state.SkipWithError("no place found");
}

void fromBedPrepared(benchmark::State &state)
{
    Picks picks(kHandWritten);
    data::Statement q =
        bench::handWritten(db(state), QStringLiteral("SELECT rowid, %1 FROM TransferIntimation "
                                                     "WHERE PatientID = ? ORDER BY rowid")
                                          .arg(columnsOf("TransferIntimation")));
    const int n = admissions(state);
    Rows grid;
    QString code, number;
    for (auto _ : state) {
        q.bindValue(0, picks.patient(n));
        bench::run(q);
        keepAll(q, 9, grid);
        if (grid.isEmpty())
            break;
        code = grid.constLast()[6].toString(); // ToBedCode, after the key
        number = grid.constLast()[7].toString();
        benchmark::DoNotOptimize(code);
    }
    if (number.isEmpty())
        state.SkipWithError("no place found");
}

// ---------------------------------------------------------------------------
// The day rate of a code: the charge of its last register row.

void rateScreen(benchmark::State &state)
{
    Picks picks(kScreens);
    movement::BedRegister beds(db(state));
    std::optional<QString> rate;
    for (auto _ : state)
        benchmark::DoNotOptimize(rate = beds.rate(picks.code()));
    if (!rate)
        state.SkipWithError("no rate found");
}

void ratePrepared(benchmark::State &state)
{
    Picks picks(kHandWritten);
    data::Statement q =
        bench::handWritten(db(state), QStringLiteral("SELECT Charge FROM Availability WHERE "
                                                     "BedCode = ? ORDER BY rowid DESC LIMIT 1"));
    QVector<QVariant> rate(1);
    for (auto _ : state) {
        q.bindValue(0, picks.code());
        bench::run(q);
        readAll(q, rate);
    }
    if (!rate[0].isValid())
        state.SkipWithError("no rate found");
}

// ---------------------------------------------------------------------------
// The vacant-bed list of a code, each number once, in stored order.

void vacantScreen(benchmark::State &state)
{
    Picks picks(kScreens);
    beds::VacantBedList list(db(state));
    qint64 listed = 0;
    for (auto _ : state)
        listed += list.of(picks.code()).size();
    state.counters["beds"] = benchmark::Counter(double(listed), benchmark::Counter::kAvgIterations);
}

void vacantPrepared(benchmark::State &state)
{
    Picks picks(kHandWritten);
    data::Statement q = bench::handWritten(
        db(state), QStringLiteral("SELECT BedNo FROM Availability WHERE "
                                  "BedCode = ? AND Reserved = ? ORDER BY rowid"));
    qint64 listed = 0;
    for (auto _ : state) {
        q.bindValue(0, picks.code());
        q.bindValue(1, QStringLiteral("FALSE"));
        bench::run(q);
        QStringList numbers;
        while (q.next()) {
            const QString number = q.value(0).toString();
            if (!numbers.contains(number))
                numbers << number;
        }
        q.finish();
        listed += numbers.size();
    }
    state.counters["beds"] = benchmark::Counter(double(listed), benchmark::Counter::kAvgIterations);
}

// ---------------------------------------------------------------------------
// The next patient ID: the admissions counted (after a write, as between two
// admissions, so no count is kept from before) plus 1, the next free number
// when that one is held.

void nextIdScreen(benchmark::State &state)
{
    movement::PatientNumbers numbers(db(state));
    QString id;
    for (auto _ : state) {
        db(state).noteWrite(QStringLiteral("AInt"));
        benchmark::DoNotOptimize(id = numbers.next());
    }
    if (id.toInt() != admissions(state) + 1)
        state.SkipWithError("wrong number");
}

void nextIdPrepared(benchmark::State &state)
{
    // The count the file keeps, as the screens' numbering reads it.
    data::Statement count = bench::handWritten(
        db(state), QStringLiteral("SELECT rows FROM WardlynRowCount WHERE name = 'AInt'"));
    data::Statement held = bench::handWritten(
        db(state), QStringLiteral("SELECT 1 FROM AInt WHERE PatientID = ? LIMIT 1"));
    qint64 id = 0;
    for (auto _ : state) {
        db(state).noteWrite(QStringLiteral("AInt"));
        bench::run(count);
        id = count.next() ? count.value(0).toLongLong() + 1 : 1;
        count.finish();
        for (;;) {
            held.bindValue(0, QString::number(id));
            bench::run(held);
            const bool taken = held.next();
            held.finish();
            if (!taken)
                break;
            ++id;
        }
        benchmark::DoNotOptimize(id);
    }
    if (id != admissions(state) + 1)
        state.SkipWithError("wrong number");
}

// ---------------------------------------------------------------------------
// The discharge lookup: the patient's treatment bill, his bed moves with the
// last one current (its bed read), his admission row read.

void dischargeScreen(benchmark::State &state)
{
    Picks picks(kScreens);
    RecordSet bill(db(state), QStringLiteral("TreatBill"));
    RecordSet moves(db(state), QStringLiteral("TransferIntimation"));
    RecordSet admission(db(state), QStringLiteral("AInt"));
    const int n = admissions(state);
    for (auto _ : state) {
        const data::Conditions patient{{QStringLiteral("PatientID"), picks.patient(n)}};
        bill.setSource(QStringLiteral("TreatBill"), patient);
        bill.refresh();
        benchmark::DoNotOptimize(bill.hasCurrent());
        moves.setSource(QStringLiteral("TransferIntimation"), patient);
        moves.refreshOnLast();
        benchmark::DoNotOptimize(moves.value(5));
        benchmark::DoNotOptimize(moves.value(6));
        admission.setSource(QStringLiteral("AInt"), patient);
        admission.refresh();
        for (int c = 0; c < 12; ++c)
            benchmark::DoNotOptimize(admission.value(c));
    }
    if (!admission.hasCurrent())
        state.SkipWithError("no admission found");
}

void dischargePrepared(benchmark::State &state)
{
    Picks picks(kHandWritten);
    data::Statement bill =
        bench::handWritten(db(state), QStringLiteral("SELECT rowid, %1 FROM TreatBill WHERE "
                                                     "PatientID = ? ORDER BY rowid LIMIT 1")
                                          .arg(columnsOf("TreatBill")));
    data::Statement moves =
        bench::handWritten(db(state), QStringLiteral("SELECT rowid, %1 FROM TransferIntimation "
                                                     "WHERE PatientID = ? ORDER BY rowid "
                                                     "DESC LIMIT 1")
                                          .arg(columnsOf("TransferIntimation")));
    data::Statement admission =
        bench::handWritten(db(state), QStringLiteral("SELECT rowid, %1 FROM AInt WHERE "
                                                     "PatientID = ? ORDER BY rowid LIMIT 1")
                                          .arg(columnsOf("AInt")));
    const int n = admissions(state);
    QVector<QVariant> billRow(6), moveRow(9), admissionRow(13);
    int found = 0;
    for (auto _ : state) {
        const QString patient = picks.patient(n);
        bill.bindValue(0, patient);
        bench::run(bill);
        readAll(bill, billRow);
        moves.bindValue(0, patient);
        bench::run(moves);
        readAll(moves, moveRow);
        admission.bindValue(0, patient);
        bench::run(admission);
        found = readAll(admission, admissionRow);
    }
    if (found != 1)
        state.SkipWithError("no admission found");
}

// ---------------------------------------------------------------------------

struct Pair
{
    const char *name;
    const char *label;
    void (*screen)(benchmark::State &);
    void (*prepared)(benchmark::State &);
};

constexpr Pair kPairs[] = {
    {"find_patient", "find a patient (record set, grid, last)", findPatientScreen,
     findPatientPrepared},
    {"from_bed", "from-bed fill", fromBedScreen, fromBedPrepared},
    {"rate", "rate of a bed code", rateScreen, ratePrepared},
    {"vacant_beds", "vacant-bed list of a code", vacantScreen, vacantPrepared},
    {"next_patient_id", "next patient ID", nextIdScreen, nextIdPrepared},
    {"discharge_lookup", "discharge lookup", dischargeScreen, dischargePrepared},
};

// The closing table: each pair at each size.
std::vector<bench::Comparison> comparisons()
{
    std::vector<bench::Comparison> lines;
    for (const Pair &p : kPairs) {
        for (int moves : kMoves) {
            const std::string size = std::to_string(moves);
            lines.push_back({std::string(p.label) + ", " + size + " moves",
                             std::string(p.name) + "/screens/" + size,
                             std::string(p.name) + "/prepared/" + size});
        }
    }
    return lines;
}

} // namespace

int main(int argc, char **argv)
{
    const QString folder =
        bench::takeOption(argc, argv, "folder", QStringLiteral("/tmp/wardlyn-movement-bench"));
    const QString sizes = bench::takeOption(argc, argv, "sizes");
    const QString server = bench::takeOption(argc, argv, "server");
    if (!sizes.isEmpty()) {
        kMoves.clear();
        for (const QString &n : sizes.split(QLatin1Char(','))) {
            if (n.toInt() < 5) {
                std::fprintf(stderr, "--sizes takes bed-move counts: %s\n", qPrintable(sizes));
                return 2;
            }
            kMoves.push_back(n.toInt());
        }
    }
    bench::initialize(argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 2;
    QCoreApplication app(argc, argv);

    for (int moves : kMoves) {
        const QString path = QDir(folder).filePath(QStringLiteral("Hospital-%1.mdb").arg(moves));
        QString error;
        if (bench::ensureHospital(path, sizeFor(moves), &error, [](const QString &line) {
                std::fprintf(stderr, "%s\n", qPrintable(line));
            }) == bench::Outcome::Failed) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
        auto database =
            server.isEmpty() ? Database::open(path, &error) : bench::onServer(path, server, &error);
        if (!database) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
        databases[moves] = std::move(database);
    }

    for (const Pair &p : kPairs) {
        for (const char *side : {"screens", "prepared"}) {
            auto *b = benchmark::RegisterBenchmark((std::string(p.name) + "/" + side).c_str(),
                                                   side[0] == 's' ? p.screen : p.prepared);
            for (int moves : kMoves)
                b->Arg(moves);
            bench::warmed(b)->Unit(benchmark::kMicrosecond);
        }
    }
    bench::ComparisonReporter reporter(comparisons());
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    databases.clear();
    return 0;
}
