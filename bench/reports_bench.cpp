// Speed of the record lookup and the three reports on generated hospitals of
// three sizes (2,000, 20,000 and 200,000 admissions, each with five bed moves
// and five test rows a patient: 10,000 to 1,000,000 child rows), so each
// figure shows how the cost grows with the file.
//
//   wardlyn_reports_bench [--folder DIR] [--sizes N,N,...] [benchmark flags]
//
// DIR (default /tmp/wardlyn-bench) holds Hospital.mdb (the large file the
// other benchmarks use) and reports-N.mdb for N admissions of the other
// sizes (--sizes, 2000,20000,200000 by default); missing files are generated
// first. The report windows are measured in a fresh process each.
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
#include <QToolButton>

#include <algorithm>
#include <cstdio>
#include <map>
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

// The same counting written by hand on the same connection, with the kind
// of statement the program steps (data::Statement): the grouped count of
// the child table, then the parent keys with their relate values up to the
// table's largest key, fed to the same paginator. Each parent finds its
// count by its ID as the fold collation compares it: a plainly numbered ID
// (digits, no leading zero) by its number, any other by its case-folded text.
class ChildCounts
{
public:
    void store(QByteArrayView id, int children)
    {
        const qint64 n = number(id);
        if (n < 0) {
            m_byText.insert(QString::fromUtf8(id).toCaseFolded(), children);
            return;
        }
        if (size_t(n) >= m_byNumber.size())
            m_byNumber.resize(std::max(size_t(n) + 1, m_byNumber.size() * 2));
        m_byNumber[size_t(n)] = children;
    }
    int of(QByteArrayView id) const
    {
        const qint64 n = number(id);
        if (n < 0)
            return m_byText.value(QString::fromUtf8(id).toCaseFolded(), 0);
        return size_t(n) < m_byNumber.size() ? m_byNumber[size_t(n)] : 0;
    }

private:
    static qint64 number(QByteArrayView id)
    {
        const bool plain =
            !id.isEmpty() && id.size() <= 12 && (id[0] != '0' || id.size() == 1) &&
            std::all_of(id.begin(), id.end(), [](char c) { return c >= '0' && c <= '9'; });
        return plain ? id.toLongLong() : -1;
    }
    std::vector<int> m_byNumber;
    QHash<QString, int> m_byText;
};

void paginatePrepared(benchmark::State &state, Hospital *h)
{
    // The same reads as the report's pass, on the same small page cache:
    // the children per patient the file keeps, then the parents' keys and
    // patient IDs by the patient-ID index, put back in key order.
    data::Statement smallCache =
        bench::handWritten(*h->db, QStringLiteral("PRAGMA cache_size=-2048"));
    data::Statement normalCache =
        bench::handWritten(*h->db, QStringLiteral("PRAGMA cache_size=-65536"));
    data::Statement counts = bench::handWritten(
        *h->db, QStringLiteral("SELECT relate, n FROM \"WardlynChildCount\" WHERE child = "
                               "'TestTransaction'"));
    data::Statement bound =
        bench::handWritten(*h->db, QStringLiteral("SELECT max(rowid) FROM AInt"));
    data::Statement parents = bench::handWritten(
        *h->db, QStringLiteral("SELECT rowid, \"PatientID\" FROM \"AInt\" WHERE +rowid <= ? "
                               "ORDER BY \"PatientID\""));
    int pageCount = 0;
    for (auto _ : state) {
        bench::run(smallCache);
        smallCache.finish();
        ChildCounts byId;
        bench::run(counts);
        while (counts.next())
            byId.store(counts.utf8(0), int(counts.int64(1)));
        counts.finish();
        bench::run(bound);
        const qint64 upper = bound.next() ? bound.int64(0) : 0;
        bound.finish();
        std::vector<int> byKey(size_t(upper) + 1, -1);
        parents.bindValue(0, upper);
        bench::run(parents);
        while (parents.next())
            byKey[size_t(parents.int64(0))] = byId.of(parents.utf8(1));
        parents.finish();
        std::vector<qint64> keys;
        keys.reserve(size_t(upper));
        records::Paginator pages(records::dataReport2(),
                                 records::Report::kPaperHeight - 2 * records::kReportMargin);
        for (size_t key = 0; key < byKey.size(); ++key) {
            if (byKey[key] < 0)
                continue;
            keys.push_back(qint64(key));
            pages.addParent(byKey[key]);
        }
        pages.finish();
        bench::run(normalCache);
        normalCache.finish();
        benchmark::DoNotOptimize(pageCount = pages.pagesBegun());
    }
    state.counters["pages"] = pageCount;
    state.counters["patients"] = h->admissions;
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
// Measured once, in this process: the program runs it in a fresh process
// for every measurement (--window REPORT:ADMISSIONS).
std::map<std::string, double> openReportWindow(Hospital *h, int report)
{
    QWidget owner;
    const double heapBefore = bench::heapBytes();
    const double residentBefore = bench::residentBytes();
    QElapsedTimer clock;
    clock.start();
    auto *w = records::ReportWindow::showReport(*h->db, layoutOf(report), &owner);
    while (w->report().pageCount() == 0 && w->isBusy())
        QApplication::processEvents();
    QApplication::processEvents(); // the page painted
    const double firstMs = double(clock.nsecsElapsed()) / 1e6;
    clock.restart();
    shell::control<QToolButton>(w, QStringLiteral("lastPage"))->click();
    while (w->isBusy() || w->currentPage() != w->report().pageCount() - 1)
        QApplication::processEvents();
    QApplication::processEvents();
    const double lastMs = double(clock.nsecsElapsed()) / 1e6;
    constexpr double MB = 1024.0 * 1024.0;
    std::map<std::string, double> figures{
        {"first_page_ms", firstMs},
        {"then_last_ms", lastMs},
        {"heap_MB", (bench::heapBytes() - heapBefore) / MB},
        {"resident_MB", (bench::residentBytes() - residentBefore) / MB}};
    delete w;
    return figures;
}

QString folder;

// Each iteration starts the program afresh for one window; the figure timed
// is the child's own, from the menu click to the first page shown.
void reportWindow(benchmark::State &state, Hospital *h, int report)
{
    std::map<std::string, double> sum;
    int n = 0;
    for (auto _ : state) {
        QString error;
        const std::map<std::string, double> figures = bench::measureInFreshProcess(
            {QStringLiteral("--folder"), folder, QStringLiteral("--window"),
             QStringLiteral("%1:%2").arg(report).arg(h->admissions)},
            &error);
        if (figures.empty()) {
            state.SkipWithError(qPrintable(error));
            return;
        }
        state.SetIterationTime(figures.at("first_page_ms") / 1e3);
        for (const auto &[name, value] : figures)
            sum[name] += value;
        ++n;
    }
    for (const auto &[name, value] : sum)
        state.counters[name] = value / n;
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
                benchmark::RegisterBenchmark((name + "_paginate_prepared" + size).c_str(),
                                             paginatePrepared, &h)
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
                ->UseManualTime()
                ->Iterations(3);
        }
    }
}

// The closing table: the treatment report's pagination beside the same
// counting written by hand, per size.
std::vector<bench::Comparison> comparisons()
{
    std::vector<bench::Comparison> lines;
    for (const Hospital &h : hospitals) {
        const std::string size = std::to_string(h.admissions);
        lines.push_back({std::string("treatment pagination, ").append(size).append(" patients"),
                         std::string("treatment_paginate/").append(size),
                         std::string("treatment_paginate_prepared/").append(size), 1e9, true});
    }
    return lines;
}

} // namespace

int main(int argc, char **argv)
{
    folder = bench::takeOption(argc, argv, "folder", QStringLiteral("/tmp/wardlyn-bench"));
    const QString sizes =
        bench::takeOption(argc, argv, "sizes", QStringLiteral("2000,20000,200000"));
    // One window in this process: REPORT:ADMISSIONS, its figures printed.
    const QString window = bench::takeOption(argc, argv, "window");
    bench::initialize(argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 2;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!window.isEmpty()) {
        // The notes Qt prints in every measuring process (no runtime
        // folder, the offscreen platform's window features) would bury the
        // parent's table; anything else is passed on.
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &text) {
            if (!text.startsWith(QLatin1String("This plugin does not support")) &&
                !text.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set")))
                std::fprintf(stderr, "%s\n", qPrintable(text));
        });
    }
    QApplication app(argc, argv);

    QList<int> counts;
    for (const QString &n : sizes.split(QLatin1Char(',')))
        counts << n.toInt();
    if (!window.isEmpty())
        counts = {window.section(QLatin1Char(':'), 1).toInt()};
    for (int admissions : counts) {
        if (admissions < 1) {
            std::fprintf(stderr, "--sizes takes admission counts: %s\n", qPrintable(sizes));
            return 2;
        }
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

    if (!window.isEmpty()) {
        bench::printFigures(
            openReportWindow(&hospitals.front(), window.section(':', 0, 0).toInt()));
        hospitals.clear();
        return 0;
    }
    registerBenchmarks();
    bench::ComparisonReporter reporter(comparisons());
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    hospitals.clear();
    return 0;
}
