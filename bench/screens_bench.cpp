// How long each menu screen takes to open, as the operator feels it: the
// main window with its menus and screen host, the screen opened through its
// menu item with every real widget (grids with their views and headers),
// laid out and painted once, in a fresh process for every measurement, on
// hospitals of 10,000, 1,000,000 and 10,000,000 bed moves and test rows.
//
//   wardlyn_screens_bench [--folder DIR] [--scales 0.01,1,10] [Google Benchmark flags]
//
// The hospitals are made in DIR (default /tmp/wardlyn-bench) when missing.
//
// Each measurement runs this program again as a child (--child) that opens
// one screen, closes it as End does and opens it again, and prints both
// times and what the screen's first open added to the resident set.
#include "bench/benchsupport.h"
#include "bench/hospitalgenerator.h"

#include "data/database.h"
#include "shell/menuroutes.h"
#include "shell/record.h"
#include "toolkit/screen.h"
#include "toolkit/services.h"

#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>

#include <cmath>
#include <cstdio>

using namespace wardlyn;

namespace {

struct MenuScreen
{
    const char *item;
    const char *label;
};

// Every menu item that opens a screen of the main window.
constexpr MenuScreen kScreens[] = {
    {"mnuAvailable", "Availability"}, {"mnuAdInt", "AdmissionInt"},
    {"mnuTransInt", "TransferInt"},   {"mnuDisInt", "DischargeInt"},
    {"mnuOther", "TestTransaction"},  {"tbill", "TreatmentBill"},
    {"mnuDisBill", "DischargeBill"},  {"mnuRecord", "Oldrecord"},
    {"mnuContact", "Contact"},        {"mnuFacilities", "Facilities"},
    {"mnuFaculies", "Faculty"},       {"mnuHelp", "Help"},
};

// --- the child: one screen, opened twice

// Runs the event loop until the screen has been laid out and painted.
void settle(QWidget *screen)
{
    QApplication::processEvents();
    if (screen)
        screen->grab();
    QApplication::processEvents();
}

shell::Screen *currentScreen(shell::Record &record)
{
    QMdiSubWindow *sub = record.area()->currentSubWindow();
    return sub ? qobject_cast<shell::Screen *>(sub->widget()) : nullptr;
}

int child(const QString &path, const QString &item)
{
    QString error;
    auto db = data::Database::open(path, &error);
    if (!db) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    shell::DatabaseServices services(*db);
    shell::Record record(services);
    shell::connectMenuRoutes(record);
    record.setGeometry(0, 0, 1280, 1024);
    record.show();
    settle(&record);
    QAction *action = record.action(item);
    if (!action) {
        std::fprintf(stderr, "no menu item %s\n", qPrintable(item));
        return 1;
    }
    const double residentBefore = bench::residentBytes();
    QElapsedTimer clock;
    clock.start();
    action->trigger();
    settle(currentScreen(record));
    const double first = double(clock.nsecsElapsed()) / 1e6;
    const double added = bench::residentBytes() - residentBefore;
    shell::Screen *screen = currentScreen(record);
    if (!screen) {
        std::fprintf(stderr, "%s opened no screen\n", qPrintable(item));
        return 1;
    }
    // Closed as End closes it, then opened again.
    record.host().unload(screen);
    settle(&record);
    clock.restart();
    action->trigger();
    settle(currentScreen(record));
    const double again = double(clock.nsecsElapsed()) / 1e6;
    // WARDLYN_SCREEN_SHOT=FILE keeps a picture of the main window with the
    // screen open again, to look at what the figures are of.
    if (const QString shot = qEnvironmentVariable("WARDLYN_SCREEN_SHOT"); !shot.isEmpty())
        record.grab().save(shot);
    std::printf("%.3f %.3f %.0f\n", first, again, added);
    record.host().closeAll();
    return 0;
}

// --- the parent: Google Benchmark over fresh children

QString self;

void openScreen(benchmark::State &state, QString path, QString item)
{
    double first = 0, again = 0, added = 0;
    int runs = 0;
    for (auto _ : state) {
        QProcess p;
        p.start(self, {QStringLiteral("--child"), path, item});
        if (!p.waitForFinished(120000) || p.exitCode() != 0) {
            state.SkipWithError(
                qPrintable(QString::fromLocal8Bit(p.readAllStandardError()).trimmed()));
            return;
        }
        const QStringList figures =
            QString::fromLatin1(p.readAllStandardOutput()).trimmed().split(QLatin1Char(' '));
        if (figures.size() != 3) {
            state.SkipWithError("the child printed no figures");
            return;
        }
        state.SetIterationTime(figures[0].toDouble() / 1e3);
        first += figures[0].toDouble();
        again += figures[1].toDouble();
        added += figures[2].toDouble();
        ++runs;
    }
    if (runs > 0) {
        state.counters["reopen_ms"] = again / runs;
        state.counters["first_open_rss_MB"] = added / runs / (1024.0 * 1024.0);
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 4 && std::string(argv[1]) == "--child") {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        QApplication app(argc, argv);
        return child(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    }
    const QString folder =
        bench::takeOption(argc, argv, "folder", QStringLiteral("/tmp/wardlyn-bench"));
    const QString scales = bench::takeOption(argc, argv, "scales", QStringLiteral("0.01,1,10"));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 2;
    QCoreApplication app(argc, argv);
    self = QCoreApplication::applicationFilePath();
    const std::vector<bench::ScaledHospital> hospitals = bench::hospitalsAt(folder, scales);
    if (hospitals.empty())
        return 1;
    for (const auto &[scale, path] : hospitals) {
        const qint64 rows = qint64(std::llround(1000000 * scale));
        for (const MenuScreen &s : kScreens) {
            benchmark::RegisterBenchmark(QStringLiteral("open/%1/%2")
                                             .arg(QLatin1String(s.label))
                                             .arg(rows)
                                             .toStdString()
                                             .c_str(),
                                         openScreen, path, QString::fromLatin1(s.item))
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond)
                ->Iterations(3);
        }
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
