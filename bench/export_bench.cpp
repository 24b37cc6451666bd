// Export CSV... of a grid over a whole table of bed moves, as the operator
// runs it: every row of TransferIntimation read through the record set a
// chunk at a time and written to a CSV file (with its progress dialog,
// offscreen), on hospitals of 10,000, 100,000 and 1,000,000 bed moves.
// Beside it, the same file written from one hand-written statement that
// steps the whole table: the same rows, the same columns, the same writer.
// And the treatment report's Save as CSV... of its rows on the same files.
//
//   wardlyn_export_bench [--folder DIR] [--scales 0.01,0.1,1] [Google Benchmark flags]
//
// Each run reports the time per row and the most heap the export took above
// what the process held before it, sampled after every chunk: all of it
// (heap_peak_MB, which includes SQLite's page cache of the connection,
// bounded by its cache_size of 64 MB), and what is left outside SQLite
// (own_peak_MB), the export's own: flat from 10,000 to 1,000,000 rows, since
// no more than a chunk is ever held.
#include "bench/benchsupport.h"

#include "data/database.h"
#include "data/recordset.h"
#include "data/schema.h"
#include "records/reportengine.h"
#include "records/reportlayout.h"
#include "records/reportrows.h"
#include "toolkit/csvwriter.h"
#include "toolkit/rowsource.h"
#include "toolkit/tableexport.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

using namespace wardlyn;

namespace {

const QString kTable = QStringLiteral("TransferIntimation");
constexpr double MB = 1024.0 * 1024.0;

// The heap in use outside SQLite's own allocations (its page cache above all).
double ownBytes()
{
    return bench::heapBytes() - double(sqlite3_memory_used());
}

// The most heap seen above a base, all of it and outside SQLite.
struct Peak
{
    double heap = 0, own = 0;
    double heapBase = bench::heapBytes(), ownBase = ownBytes();
    void sample()
    {
        heap = std::max(heap, bench::heapBytes() - heapBase);
        own = std::max(own, ownBytes() - ownBase);
    }
};

void report(benchmark::State &state, qint64 rows, double us, const Peak &peak)
{
    state.counters["rows"] = double(rows);
    state.counters["us_per_row"] = us / double(state.iterations()) / double(rows);
    state.counters["heap_peak_MB"] = peak.heap / MB;
    state.counters["own_peak_MB"] = peak.own / MB;
}

// A row source that samples the heap after each chunk.
class Sampled : public shell::RowSource
{
public:
    Sampled(shell::RowSource &inner, Peak &peak) : m_inner(inner), m_peak(peak) {}
    QStringList header() const override { return m_inner.header(); }
    qint64 size() const override { return m_inner.size(); }
    bool read(int limit, QList<QStringList> *rows) override
    {
        const bool ok = m_inner.read(limit, rows);
        m_peak.sample();
        return ok;
    }

private:
    shell::RowSource &m_inner;
    Peak &m_peak;
};

struct Desk
{
    std::unique_ptr<data::Database> db;
    std::unique_ptr<data::RecordSet> set;
    qint64 rows = 0;
    QString out;
    // The treatment report, counted: its rows are a line per test row of
    // each patient, or one for a patient with none.
    std::unique_ptr<records::Report> report;
};

void exportBench(benchmark::State &state, Desk *d)
{
    Peak peak;
    double us = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        shell::RecordSetRows rows(d->set.get());
        Sampled sampled(rows, peak);
        if (shell::writeCsv(nullptr, sampled, d->out) != shell::ExportResult::Written)
            state.SkipWithError("the export failed");
        us += double(clock.nsecsElapsed()) / 1000.0;
    }
    report(state, d->rows, us, peak);
    state.counters["file_MB"] = double(QFile(d->out).size()) / MB;
}

// Save as CSV... of the treatment report: its rows read a chunk of
// patients at a time and each patient's test rows by his ID.
void reportBench(benchmark::State &state, Desk *d)
{
    Peak peak;
    double us = 0;
    qint64 rows = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        records::ReportRows reportRows(*d->report);
        rows = reportRows.size();
        Sampled sampled(reportRows, peak);
        if (shell::writeCsv(nullptr, sampled, d->out) != shell::ExportResult::Written)
            state.SkipWithError("the report's export failed");
        us += double(clock.nsecsElapsed()) / 1000.0;
    }
    report(state, rows, us, peak);
    state.counters["patients"] = double(d->report->parentCount());
}

// The same file from one statement over the whole table, written through
// the same writer into the same kind of file, the heap sampled as often.
void handWrittenBench(benchmark::State &state, Desk *d)
{
    const QStringList names = d->set->table().columnNames();
    data::Statement q =
        bench::handWritten(*d->db, QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid")
                                       .arg(names.join(QStringLiteral(", ")), kTable));
    Peak peak;
    double us = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        QSaveFile file(d->out);
        const bool opened = file.open(QIODevice::WriteOnly);
        shell::CsvWriter writer(file);
        writer.write(names);
        q.exec();
        qint64 n = 0;
        while (q.next()) {
            QStringList row;
            row.reserve(names.size());
            for (int c = 0; c < names.size(); ++c)
                row << q.value(c).toString();
            writer.write(row);
            if (++n % 1000 == 0)
                peak.sample();
        }
        q.finish();
        if (!opened || !writer.ok() || !file.commit() || n != d->rows)
            state.SkipWithError("the hand-written export failed");
        us += double(clock.nsecsElapsed()) / 1000.0;
    }
    report(state, d->rows, us, peak);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const QString folder =
        bench::takeOption(argc, argv, "folder", QStringLiteral("/tmp/wardlyn-bench"));
    const QString scales = bench::takeOption(argc, argv, "scales", QStringLiteral("0.01,0.1,1"));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 2;
    QApplication app(argc, argv);
    const std::vector<bench::ScaledHospital> hospitals = bench::hospitalsAt(folder, scales);
    if (hospitals.empty())
        return 1;
    std::vector<std::unique_ptr<Desk>> desks;
    for (const auto &[scale, path] : hospitals) {
        QString error;
        auto desk = std::make_unique<Desk>();
        desk->db = data::Database::open(path, &error);
        if (!desk->db) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
        desk->set = std::make_unique<data::RecordSet>(*desk->db, kTable);
        desk->set->refresh();
        desk->rows = desk->set->rowCount();
        desk->out = QDir(folder).filePath(QStringLiteral("export-x%1.csv").arg(scale));
        const std::string rows = std::to_string(desk->rows);
        Desk *d = desk.get();
        benchmark::RegisterBenchmark(("export_csv/" + rows).c_str(),
                                     [d](benchmark::State &s) { exportBench(s, d); })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3);
        benchmark::RegisterBenchmark(("export_csv_handwritten/" + rows).c_str(),
                                     [d](benchmark::State &s) { handWrittenBench(s, d); })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3);
        desk->report = std::make_unique<records::Report>(*desk->db, records::dataReport2());
        if (!desk->report->begin() || desk->report->run() != records::Report::State::Complete) {
            std::fprintf(stderr, "the report cannot be counted\n");
            return 1;
        }
        benchmark::RegisterBenchmark(("report_csv/" + rows).c_str(),
                                     [d](benchmark::State &s) { reportBench(s, d); })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
        desks.push_back(std::move(desk));
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const auto &d : desks)
        QFile::remove(d->out);
    return 0;
}
