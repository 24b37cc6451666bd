#pragma once

#include "data/statement.h"

#include <benchmark/benchmark.h>

#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace wardlyn::bench {

// A record-set figure beside the hand-written statement that does the same
// work, as one line of a benchmark program's closing table.
struct Comparison
{
    std::string label;
    std::string recordSet; // benchmark names
    std::string handWritten;
    double limitUs = 5000;   // the record set's target
    bool ratioCounts = true; // whether it must also stay within 1.5x
};

// Google Benchmark's console output, then a table of the comparisons that
// ran: both times (the median where a benchmark was repeated), their ratio
// and whether the targets were met.
class ComparisonReporter : public benchmark::ConsoleReporter
{
public:
    explicit ComparisonReporter(std::vector<Comparison> lines);

    void ReportRuns(const std::vector<Run> &runs) override;
    void Finalize() override;

    // Microseconds by benchmark name.
    const std::map<std::string, double> &times() const { return m_times; }

private:
    std::vector<Comparison> m_lines;
    std::map<std::string, double> m_times;
    std::set<std::string> m_medians;
};

// The hand-written side of a pair: a statement prepared once on the
// database's connection, of the same kind the record sets step, so the pair
// compares the work done above the engine. A statement that cannot be
// prepared or run stops the program.
data::Statement handWritten(const data::Database &db, const QString &sql);
void run(data::Statement &statement);

// Which side of a pair a benchmark times.
enum class Side { RecordSet, HandWritten };

// Pseudo-random picks (patients, bed codes) for one side of a pair. Each side
// draws from its own seeded sequence, so the two sides read different
// patients and neither finds the pages the other just read in the cache; and
// a side's sequence goes on across Google Benchmark's runs of its functions
// (the trial runs, the warm-up, the repetitions), so no timed run replays
// picks an earlier run warmed.
class Picks
{
public:
    explicit Picks(Side side);
    // 0 .. n-1.
    unsigned below(unsigned n);
    // A patient ID "1" .. "n".
    QString patient(int n) { return QString::number(1 + below(unsigned(n))); }

private:
    std::mt19937 *m_rng;
};

// Seconds each benchmark of a pair runs untimed before it is measured, so
// both sides meet the page cache equally warmed by their own picks.
constexpr double kWarmUpSeconds = 0.1;
benchmark::internal::Benchmark *warmed(benchmark::internal::Benchmark *b);

// benchmark::Initialize, with the benchmarks of every repetition run in
// random order (--benchmark_enable_random_interleaving) unless the flag is
// given: the two sides of a pair then alternate which runs first.
void initialize(int &argc, char **argv);

// A figure measured in a fresh process: the program runs itself again with
// `args` (its flag for one measurement) and reads back the figures the
// child printed with printFigures. Empty, with error, when the child failed.
std::map<std::string, double> measureInFreshProcess(const QStringList &args, QString *error);
void printFigures(const std::map<std::string, double> &figures);

// Takes "--NAME VALUE" or "--NAME=VALUE" out of the arguments; `fallback`
// when it is not given.
QString takeOption(int &argc, char **argv, const std::string &name, const QString &fallback = {});

// The generated hospitals of the scales given as "0.01,1,10" (--scales), in
// folder: Hospital.mdb at scale 1 (the data-layer benchmarks' own),
// Hospital-x<scale>.mdb otherwise, each made when missing. Empty, with the
// reason printed, when a scale is not a positive number or a file cannot be
// made.
struct ScaledHospital
{
    double scale;
    QString path;
};
std::vector<ScaledHospital> hospitalsAt(const QString &folder, const QString &scales);

// The same hospital on a PostgreSQL server: the generated file at path
// copied (once) into a database of its own on the server the connection
// string names (as a role that may make databases), then opened there.
// Null, with error, when it cannot be.
std::unique_ptr<data::Database> onServer(const QString &path, const QString &server,
                                         QString *error);

// Bytes the process has taken from the heap (after handing back what it
// can), and its resident set.
double heapBytes();
double residentBytes();

} // namespace wardlyn::bench
