#pragma once

#include "data/statement.h"

#include <benchmark/benchmark.h>

#include <QString>

#include <map>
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

// Takes "--NAME VALUE" or "--NAME=VALUE" out of the arguments; `fallback`
// when it is not given.
QString takeOption(int &argc, char **argv, const std::string &name, const QString &fallback = {});

// Bytes the process has taken from the heap (after handing back what it
// can), and its resident set.
double heapBytes();
double residentBytes();

} // namespace wardlyn::bench
