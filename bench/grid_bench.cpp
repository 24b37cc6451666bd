// A grid over a whole table of years of bed moves, as the operator uses it:
// a FlexGrid with its real view and headers, shown (offscreen) at a fixed
// size over every row of TransferIntimation, on hospitals of 10,000,
// 1,000,000 and 10,000,000 bed moves.
//
//   wardlyn_grid_bench [--folder DIR] [--scales 0.01,1,10] [Google Benchmark flags]
//
// The hospitals are made in DIR (default /tmp/wardlyn-bench) when missing.
// Every timed step ends with the grid painted. The jumps start from the
// other end of the set (or another position), so no step finds its rows
// already read.
#include "bench/benchsupport.h"
#include "bench/hospitalgenerator.h"

#include "data/database.h"
#include "data/recordset.h"
#include "toolkit/flexgrid.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QScrollBar>
#include <QSqlQuery>

#include <cmath>
#include <cstdio>
#include <memory>
#include <random>

using namespace wardlyn;

namespace {

const QString kTable = QStringLiteral("TransferIntimation");

// One hospital: its database and a shown grid over the whole table.
struct Desk
{
    std::unique_ptr<data::Database> db;
    std::unique_ptr<data::RecordSet> set;
    std::unique_ptr<shell::FlexGrid> grid;
};

void paint(shell::FlexGrid &grid)
{
    QApplication::processEvents();
    grid.viewport()->grab();
}

// A grid bound before its set's first refresh, as a screen's controls are
// made before its load step refreshes them.
std::unique_ptr<shell::FlexGrid> openGrid(data::RecordSet &set)
{
    auto grid = std::make_unique<shell::FlexGrid>();
    grid->setGeometry(0, 0, 1000, 600);
    grid->bindTo(&set);
    set.refresh();
    grid->show();
    paint(*grid);
    return grid;
}

void pressKey(shell::FlexGrid &grid, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(&grid, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers);
    QApplication::sendEvent(&grid, &release);
}

// Where the scroll bar's thumb is dragged to: as the mouse drags it.
void drag(shell::FlexGrid &grid, int value)
{
    QScrollBar *bar = grid.verticalScrollBar();
    bar->setSliderDown(true);
    bar->setSliderPosition(value);
    bar->setSliderDown(false);
}

void openBench(benchmark::State &state, Desk *desk)
{
    for (auto _ : state) {
        data::RecordSet set(*desk->db, kTable);
        auto grid = openGrid(set);
        benchmark::DoNotOptimize(grid->rows());
        state.PauseTiming();
        grid.reset();
        state.ResumeTiming();
    }
}

enum class Jump { Top, Middle, End, Dragged, PageDown };

void jumpBench(benchmark::State &state, Desk *desk, Jump jump)
{
    shell::FlexGrid &grid = *desk->grid;
    const int last = grid.verticalScrollBar()->maximum();
    std::mt19937 random(7);
    for (auto _ : state) {
        state.PauseTiming();
        // From the other end, or from anywhere for a drag; a page down from
        // the first row.
        grid.setFocus();
        if (jump == Jump::PageDown)
            pressKey(grid, Qt::Key_Home, Qt::ControlModifier);
        else
            drag(grid, jump == Jump::Top       ? last
                       : jump == Jump::Dragged ? int(random() % (last + 1))
                                               : 0);
        paint(grid);
        state.ResumeTiming();
        switch (jump) {
        case Jump::Top:
            pressKey(grid, Qt::Key_Home, Qt::ControlModifier);
            break;
        case Jump::Middle:
            drag(grid, last / 2);
            break;
        case Jump::End:
            pressKey(grid, Qt::Key_End, Qt::ControlModifier);
            break;
        case Jump::Dragged:
            drag(grid, int(random() % (last + 1)));
            break;
        case Jump::PageDown:
            pressKey(grid, Qt::Key_PageDown);
            break;
        }
        paint(grid);
    }
    state.counters["first_row"] = grid.firstShownRow();
}

// What the process holds once the grid has been shown at many positions:
// dragged across the set, paged through, at both ends.
void memoryBench(benchmark::State &state, Desk *desk, double heapBefore, double residentBefore)
{
    shell::FlexGrid &grid = *desk->grid;
    const int last = grid.verticalScrollBar()->maximum();
    for (auto _ : state) {
        for (int i = 0; i <= 400; ++i) {
            drag(grid, int(qint64(last) * i / 400));
            paint(grid);
        }
        for (int i = 0; i < 200; ++i) {
            pressKey(grid, Qt::Key_PageDown);
            paint(grid);
        }
        pressKey(grid, Qt::Key_End, Qt::ControlModifier);
        paint(grid);
        for (int i = 0; i < 200; ++i) {
            pressKey(grid, Qt::Key_PageUp);
            paint(grid);
        }
    }
    constexpr double MB = 1024.0 * 1024.0;
    state.counters["heap_MB"] = (bench::heapBytes() - heapBefore) / MB;
    state.counters["resident_MB"] = (bench::residentBytes() - residentBefore) / MB;
    // What is left once the connection's page cache (the database's own,
    // capped by its cache_size, shared by every reader) is handed back: what
    // the grid keeps.
    QSqlQuery shrink(desk->db->connection());
    if (!shrink.exec(QStringLiteral("PRAGMA shrink_memory")))
        state.SkipWithError("the page cache could not be released");
    state.counters["grid_heap_MB"] = (bench::heapBytes() - heapBefore) / MB;
    state.counters["grid_resident_MB"] = (bench::residentBytes() - residentBefore) / MB;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const QString folder =
        bench::takeOption(argc, argv, "folder", QStringLiteral("/tmp/wardlyn-bench"));
    const QString scales = bench::takeOption(argc, argv, "scales", QStringLiteral("0.01,1,10"));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 2;
    QApplication app(argc, argv);
    std::vector<std::unique_ptr<Desk>> desks;
    const std::vector<bench::ScaledHospital> hospitals = bench::hospitalsAt(folder, scales);
    if (hospitals.empty())
        return 1;
    for (const auto &[scale, path] : hospitals) {
        QString error;
        auto desk = std::make_unique<Desk>();
        desk->db = data::Database::open(path, &error);
        if (!desk->db) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
        const double heapBefore = bench::heapBytes();
        const double residentBefore = bench::residentBytes();
        desk->set = std::make_unique<data::RecordSet>(*desk->db, kTable);
        desk->grid = openGrid(*desk->set);
        const std::string rows = std::to_string(std::llround(1000000 * scale));
        Desk *d = desk.get();
        const auto add = [&](const std::string &name, auto &&fn) {
            return benchmark::RegisterBenchmark((name + "/" + rows).c_str(), fn)
                ->Unit(benchmark::kMillisecond);
        };
        add("grid_open", [d](benchmark::State &s) { openBench(s, d); })->Iterations(5);
        const std::pair<const char *, Jump> jumps[] = {{"grid_top", Jump::Top},
                                                       {"grid_middle", Jump::Middle},
                                                       {"grid_end", Jump::End},
                                                       {"grid_dragged", Jump::Dragged},
                                                       {"grid_pagedown", Jump::PageDown}};
        for (const auto &[name, jump] : jumps)
            add(name, [d, jump = jump](benchmark::State &s) {
                jumpBench(s, d, jump);
            })->Iterations(20);
        add("grid_memory_after_scrolling", [d, heapBefore, residentBefore](benchmark::State &s) {
            memoryBench(s, d, heapBefore, residentBefore);
        })->Iterations(1);
        desks.push_back(std::move(desk));
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
