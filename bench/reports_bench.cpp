// Speed of the record lookup and the three reports on generated hospitals of
// three sizes (2,000, 20,000 and 200,000 admissions, each with five bed moves
// and five test rows a patient: 10,000 to 1,000,000 child rows), so each
// figure shows how the cost grows with the file.
//
//   wardlyn_reports_bench [--folder DIR] [benchmark flags]
//
// DIR (default /tmp/wardlyn-bench) holds Hospital.mdb (the large file the
// other benchmarks use) and reports-2000.mdb, reports-20000.mdb; missing
// files are generated first.
#include "bench/benchsupport.h"
#include "bench/hospitalgenerator.h"

#include "data/database.h"
#include "data/recordset.h"
#include "records/oldrecord.h"
#include "records/reportengine.h"
#include "records/reportlayout.h"
#include "records/reportwindow.h"
#include "toolkit/controls.h"
#include "toolkit/fields.h"
#include "toolkit/flexgrid.h"
#include "toolkit/screen.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QKeyEvent>
#include <QMdiArea>
#include <QPainter>
#include <QPdfWriter>
#include <QRadioButton>
#include <QSqlQuery>
#include <QToolButton>

#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace wardlyn;

namespace {

struct Hospital
{
    int admissions;
    QString path;
    std::unique_ptr<data::Database> db;
};
std::vector<Hospital> hospitals;

const std::array<const char *, 12> kFirst{"Asha",  "Ravi",   "Meena", "Sunil", "Kavita", "Arjun",
                                          "Priya", "Vikram", "Lata",  "Mohan", "Neha",   "Imran"};
const std::array<const char *, 10> kLast{"Sharma", "Patil", "Iyer", "Khan",  "Das",
                                         "Nair",   "Gupta", "Rao",  "Singh", "Joshi"};

// The record lookup on a screen host of its own, as the main window holds it.
struct Lookup
{
    explicit Lookup(data::Database &db)
        : area(new QMdiArea), host(db, area.get()), screen(host.show<records::Oldrecord>())
    {
        area->resize(1280, 1000);
        area->show();
        QApplication::processEvents();
        text = shell::control<shell::TextField>(screen, QStringLiteral("Text1"));
        list = shell::control<shell::ListField>(screen, QStringLiteral("List1"));
        moves = shell::control<shell::FlexGrid>(screen, QStringLiteral("MSFlexGrid1"));
        tests = shell::control<shell::FlexGrid>(screen, QStringLiteral("MSFlexGrid2"));
    }
    std::unique_ptr<QMdiArea> area;
    shell::ScreenHost host;
    records::Oldrecord *screen;
    shell::TextField *text;
    shell::ListField *list;
    shell::FlexGrid *moves;
    shell::FlexGrid *tests;
};

// Leaving Text1 with a name: the screen's own search, list filled.
void lookupSearch(benchmark::State &state, Hospital *h, bool old, bool known)
{
    Lookup lookup(*h->db);
    shell::control<QRadioButton>(lookup.screen, QLatin1String(old ? "Option1" : "Option2"))
        ->setChecked(true);
    std::mt19937 rng(11);
    qint64 found = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString name = known ? QStringLiteral("%1 %2").arg(QLatin1String(kFirst[rng() % 12]),
                                                                 QLatin1String(kLast[rng() % 10]))
                                   : QStringLiteral("Nobody %1").arg(rng() % 1000);
        lookup.text->setText(name);
        state.ResumeTiming();
        QMetaObject::invokeMethod(lookup.screen, "onText1LostFocus");
        found += lookup.list->count();
    }
    state.counters["ids"] = benchmark::Counter(double(found), benchmark::Counter::kAvgIterations);
}

// Choosing an ID: both grids re-pointed and their rows read as shown.
void lookupChoose(benchmark::State &state, Hospital *h)
{
    Lookup lookup(*h->db);
    std::mt19937 rng(12);
    double shown = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString id = QString::number(1 + rng() % unsigned(h->admissions));
        lookup.list->setItems({id});
        state.ResumeTiming();
        // The operator's choice (Enter on the ID that stands current) runs
        // the screen's Click step; a row made current by code does not.
        lookup.list->setCurrentRow(0, QItemSelectionModel::NoUpdate);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(lookup.list, &enter);
        for (shell::FlexGrid *grid : {lookup.moves, lookup.tests}) {
            shown += grid->rows() - 1;
            for (int r = 0; r < grid->rows(); ++r) {
                for (int c = 1; c < grid->cols(); ++c)
                    benchmark::DoNotOptimize(grid->textMatrix(r, c));
            }
        }
    }
    // Both grids show the chosen patient's rows only.
    state.counters["rows"] = benchmark::Counter(shown, benchmark::Counter::kAvgIterations);
}

const records::ReportLayout &layoutOf(int report)
{
    return *records::reportLayouts()[size_t(report)];
}

void paginate(benchmark::State &state, Hospital *h, int report)
{
    int pages = 0;
    for (auto _ : state) {
        records::Report r(*h->db, layoutOf(report));
        r.begin();
        r.run();
        pages = r.pageCount();
    }
    state.counters["pages"] = pages;
    state.counters["patients"] = h->admissions;
}

// The same counting through Qt's driver, as a hand-written pair: the
// grouped count of the child table, then the parent keys with their relate
// values, each count found by its folded ID in a hash, fed to the same
// paginator.
void paginateThroughQt(benchmark::State &state, Hospital *h)
{
    for (auto _ : state) {
        QHash<QString, int> counts;
        std::vector<std::pair<qint64, int>> parents;
        {
            QSqlQuery q(h->db->connection());
            q.setForwardOnly(true);
            q.exec(QStringLiteral("SELECT \"PatientID\", COUNT(*) FROM \"TestTransaction\" "
                                  "GROUP BY \"PatientID\""));
            while (q.next())
                counts.insert(q.value(0).toString().toCaseFolded(), q.value(1).toInt());
        }
        QSqlQuery q(h->db->connection());
        q.setForwardOnly(true);
        q.exec(QStringLiteral("SELECT rowid, \"PatientID\" FROM \"AInt\" ORDER BY rowid"));
        records::Paginator pages(records::dataReport2(),
                                 records::Report::kPaperHeight - 2 * records::kReportMargin);
        while (q.next()) {
            const int children = counts.value(q.value(1).toString().toCaseFolded());
            parents.emplace_back(q.value(0).toLongLong(), children);
            pages.addParent(children);
        }
        pages.finish();
        benchmark::DoNotOptimize(pages.pagesBegun());
    }
}

// Laying out one page and drawing it as the window shows it (fit width).
void renderPage(benchmark::State &state, Hospital *h, int report, int where)
{
    records::Report r(*h->db, layoutOf(report));
    r.begin();
    r.run();
    const int page = where == 0 ? 0 : where == 1 ? r.pageCount() / 2 : r.pageCount() - 1;
    QImage image(900, 1165, QImage::Format_ARGB32_Premultiplied);
    const double scale = 900.0 / records::Report::kPaperWidth;
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        records::Report::paint(painter, r.page(page), scale);
    }
    state.counters["page"] = page + 1;
}

// PDF output of 300 pages from the middle of the report.
void pdfOutput(benchmark::State &state, Hospital *h, int report)
{
    records::Report r(*h->db, layoutOf(report));
    r.begin();
    r.run();
    const int count = std::min(300, r.pageCount());
    const int from = (r.pageCount() - count) / 2;
    qint64 pages = 0;
    for (auto _ : state) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter pdf(&buffer);
        records::PageWriter::preparePaper(pdf);
        records::PageWriter writer(r, pdf, from, from + count - 1);
        while (writer.step(16)) {
        }
        writer.finish();
        pages += writer.written();
        benchmark::DoNotOptimize(buffer.size());
    }
    state.counters["pages_per_s"] = benchmark::Counter(double(pages), benchmark::Counter::kIsRate);
}

// The report window as the menu opens it: time to its first page, then to
// the last page after a click on Last, and what the open window holds.
void reportWindow(benchmark::State &state, Hospital *h, int report)
{
    QWidget owner;
    double firstMs = 0, lastMs = 0, heap = 0, resident = 0;
    int n = 0;
    for (auto _ : state) {
        const double heapBefore = bench::heapBytes();
        const double residentBefore = bench::residentBytes();
        QElapsedTimer clock;
        clock.start();
        auto *w = records::ReportWindow::showReport(*h->db, layoutOf(report), &owner);
        while (w->report().pageCount() == 0 && w->isBusy())
            QApplication::processEvents();
        QApplication::processEvents(); // the page painted
        firstMs += double(clock.nsecsElapsed()) / 1e6;
        clock.restart();
        shell::control<QToolButton>(w, QStringLiteral("lastPage"))->click();
        while (w->isBusy() || w->currentPage() != w->report().pageCount() - 1)
            QApplication::processEvents();
        QApplication::processEvents();
        lastMs += double(clock.nsecsElapsed()) / 1e6;
        heap += bench::heapBytes() - heapBefore;
        resident += bench::residentBytes() - residentBefore;
        ++n;
        state.PauseTiming();
        delete w;
        QApplication::processEvents();
        state.ResumeTiming();
    }
    constexpr double MB = 1024.0 * 1024.0;
    state.counters["first_page_ms"] = firstMs / n;
    state.counters["then_last_ms"] = lastMs / n;
    state.counters["heap_MB"] = heap / n / MB;
    state.counters["resident_MB"] = resident / n / MB;
}

void registerBenchmarks()
{
    const char *reports[] = {"details", "treatment", "transaction"};
    const char *places[] = {"first", "middle", "last"};
    for (Hospital &h : hospitals) {
        std::string size(1, '/');
        size += std::to_string(h.admissions);
        benchmark::RegisterBenchmark(("lookup_search_current" + size).c_str(), lookupSearch, &h,
                                     false, true)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("lookup_search_old" + size).c_str(), lookupSearch, &h, true,
                                     true)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("lookup_search_miss" + size).c_str(), lookupSearch, &h, true,
                                     false)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("lookup_choose" + size).c_str(), lookupChoose, &h)
            ->Unit(benchmark::kMicrosecond);
        for (int r = 0; r < 3; ++r) {
            const std::string name = std::string(reports[r]);
            benchmark::RegisterBenchmark((name + "_paginate" + size).c_str(), paginate, &h, r)
                ->Unit(benchmark::kMillisecond);
            if (r == 1)
                benchmark::RegisterBenchmark((name + "_paginate_through_qt" + size).c_str(),
                                             paginateThroughQt, &h)
                    ->Unit(benchmark::kMillisecond);
            for (int p = 0; p < 3; ++p)
                benchmark::RegisterBenchmark((name + "_page_" + places[p] + size).c_str(),
                                             renderPage, &h, r, p)
                    ->Unit(benchmark::kMicrosecond);
            benchmark::RegisterBenchmark((name + "_pdf" + size).c_str(), pdfOutput, &h, r)
                ->Unit(benchmark::kMillisecond)
                ->Iterations(3);
            benchmark::RegisterBenchmark((name + "_window" + size).c_str(), reportWindow, &h, r)
                ->Unit(benchmark::kMillisecond)
                ->Iterations(3);
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    const QString folder =
        bench::takeOption(argc, argv, "folder", QStringLiteral("/tmp/wardlyn-bench"));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 2;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    for (int admissions : {2000, 20000, 200000}) {
        bench::HospitalSize size;
        size.admissions = admissions;
        size.finalBills = admissions / 2;
        const QString path = admissions == 200000
                                 ? folder + QStringLiteral("/Hospital.mdb")
                                 : folder + QStringLiteral("/reports-%1.mdb").arg(admissions);
        QString error;
        if (bench::ensureHospital(path, size, &error, [](const QString &line) {
                std::fprintf(stderr, "%s\n", qPrintable(line));
            }) == bench::Outcome::Failed) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
        auto db = data::Database::open(path, &error);
        if (!db) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
        hospitals.push_back({admissions, path, std::move(db)});
    }

    registerBenchmarks();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    hospitals.clear();
    return 0;
}
