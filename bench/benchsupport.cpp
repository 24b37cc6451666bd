/*
 * Supports benchmark programs that time record sets against hand-written SQL: it strips a
 * program's own options, starts Google Benchmark, finds or builds the databases, draws test
 * patients and prints the closing table. takeOption has to run before the leftover arguments are
 * checked, or a program's own options would be reported as unrecognized. ComparisonReporter
 * gathers times by benchmark name as runs are reported and pairs them only in Finalize. Figures
 * from a separate process travel as text, written by printFigures in the child and parsed by
 * measureInFreshProcess in the parent.
 */
#include "benchsupport.h"

#include "bench/hospitalgenerator.h"
#include "data/database.h"
#include "data/pgcopy.h"
#include "data/quotednames.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include <libpq-fe.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace wardlyn::bench {

data::Statement handWritten(const data::Database &db, const QString &sql)
{
    // Bare names as SQLite reads them; quoted, the same on a server.
    data::Statement statement(db.onServer() ? data::quoteSchemaNames(sql) : sql);
    if (!statement.on(db).isPrepared()) {
        std::fprintf(stderr, "cannot prepare %s\n", qPrintable(sql));
        std::exit(1);
    }
    return statement;
}

void run(data::Statement &statement)
{
    if (statement.exec())
        return;
    std::fprintf(stderr, "cannot run %s: engine result %d\n", qPrintable(statement.sql),
                 statement.errorCode());
    std::exit(1);
}

Picks::Picks(Side side)
{
    // Static because the benchmark functions make new Picks whenever they are called: a generator
    // held in the object would start again from its seed each time.
    static std::mt19937 recordSet{4711};
    static std::mt19937 handWritten{1913};
    m_rng = side == Side::RecordSet ? &recordSet : &handWritten;
}

unsigned Picks::below(unsigned n)
{
    // n must be above 0, as a remainder by 0 is undefined.
    return (*m_rng)() % n;
}

benchmark::internal::Benchmark *warmed(benchmark::internal::Benchmark *b)
{
    return b->MinWarmUpTime(kWarmUpSeconds);
}

void initialize(int &argc, char **argv)
{
    static const char kInterleave[] = "--benchmark_enable_random_interleaving";
    static std::vector<char *> args;
    // A copy, since the caller's argv has no room for one more flag. It is static, like the flag's
    // text, because pointers into that text may stay in use after the return.
    args.assign(argv, argv + argc);
    bool given = false;
    // Compares the flag's name only, without the terminating zero, so "=false" counts as given too
    // and is left to stand.
    for (int i = 1; i < argc; ++i)
        given = given || std::strncmp(argv[i], kInterleave, sizeof kInterleave - 1) == 0;
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    if (!given)
        args.insert(args.begin() + 1, interleave);
    int n = int(args.size());
    args.push_back(nullptr);
    // Takes out the flags it knows and lowers n. The inserted flag is among them, so what remains
    // fits the caller's argv again.
    benchmark::Initialize(&n, args.data());
    // What Google Benchmark left, back into the caller's arguments.
    for (int i = 0; i < n; ++i)
        argv[i] = args[size_t(i)];
    argc = n;
}

std::map<std::string, double> measureInFreshProcess(const QStringList &args, QString *error)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), args);
    std::map<std::string, double> figures;
    // No time limit, as a measurement may take long. A child that never started, crashed or
    // returned a nonzero code is a failure, and its output is not read.
    if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit ||
        child.exitCode() != 0) {
        *error = QStringLiteral("the measuring process failed: %1 %2")
                     .arg(QCoreApplication::applicationFilePath(), args.join(QLatin1Char(' ')));
        return figures;
    }
    for (const QByteArray &line : child.readAllStandardOutput().split('\n')) {
        // Only lines of the form "name number" count, so other output is skipped. A name must
        // therefore hold no space.
        const QList<QByteArray> parts = line.trimmed().split(' ');
        bool ok = false;
        if (parts.size() == 2) {
            const double value = parts[1].toDouble(&ok);
            if (ok)
                figures[parts[0].toStdString()] = value;
        }
    }
    if (figures.empty())
        *error = QStringLiteral("the measuring process printed no figures");
    return figures;
}

void printFigures(const std::map<std::string, double> &figures)
{
    // 17 significant digits bring a double back unchanged when the parent parses it.
    for (const auto &[name, value] : figures)
        std::printf("%s %.17g\n", name.c_str(), value);
    std::fflush(stdout);
}

namespace {

double toMicroseconds(benchmark::TimeUnit unit)
{
    // The factor that turns a time in the run's own unit into microseconds: 2.5 ms times 1e3 is
    // 2500 us.
    switch (unit) {
    case benchmark::kNanosecond:
        return 1e-3;
    case benchmark::kMicrosecond:
        return 1.0;
    case benchmark::kMillisecond:
        return 1e3;
    case benchmark::kSecond:
        return 1e6;
    }
    return 1.0;
}

} // namespace

ComparisonReporter::ComparisonReporter(std::vector<Comparison> lines)
    : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular),
      m_lines(std::move(lines))
{
}

void ComparisonReporter::ReportRuns(const std::vector<Run> &runs)
{
    // One figure per benchmark: the median when it ran repeatedly.
    for (const Run &run : runs) {
        if (run.error_occurred)
            continue;
        const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
        if (run.run_type != Run::RT_Iteration && !median)
            continue;
        // Named without the warm-up, which every pair has.
        benchmark::BenchmarkName key = run.run_name;
        // Left in, the warm-up would become part of the name, and Finalize would not find it under
        // the plain names the comparisons hold.
        key.min_warmup_time.clear();
        const std::string name = key.str();
        // Single runs overwrite one another until a median arrives; from then on only another
        // median may replace the figure.
        if (median || !m_medians.count(name))
            m_times[name] = run.GetAdjustedRealTime() * toMicroseconds(run.time_unit);
        if (median)
            m_medians.insert(name);
    }
    ConsoleReporter::ReportRuns(runs);
}

void ComparisonReporter::Finalize()
{
    std::ostream &out = GetOutputStream();
    out << "\noperation                                record set   hand-written   ratio   "
           "target\n";
    for (const Comparison &c : m_lines) {
        const auto a = m_times.find(c.recordSet);
        const auto b = m_times.find(c.handWritten);
        // A pair is left out unless both sides ran, for example when a filter chose one of them.
        if (a == m_times.end() || b == m_times.end())
            continue;
        const double ratio = a->second / b->second;
        const bool fast = a->second < c.limitUs;
        // With the default limit of 5000 us, 3000 against 2400 gives 1.25 and is met; 3000 against
        // 1500 gives 2.00, "ratio missed" if the ratio counts; 6000 is "missed" whatever the
        // ratio.
        const bool met = fast && (!c.ratioCounts || ratio <= 1.5);
        char line[256];
        std::snprintf(line, sizeof line, "%-40s %9.1f us %11.1f us %7.2f   %s\n", c.label.c_str(),
                      a->second, b->second, ratio,
                      met ? "met" : (fast ? "ratio missed" : "missed"));
        out << line;
    }
    ConsoleReporter::Finalize();
}

QString takeOption(int &argc, char **argv, const std::string &name, const QString &fallback)
{
    const std::string flag = "--" + name;
    const std::string prefix = flag + "=";
    QString value = fallback;
    // Arguments that are kept move down over those taken out; out never passes i, so nothing
    // unread is overwritten. A bare flag at the very end has no value and stays in argv. If an
    // option is repeated, the last one wins.
    int out = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == flag && i + 1 < argc)
            value = QString::fromLocal8Bit(argv[++i]);
        else if (arg.rfind(prefix, 0) == 0)
            value = QString::fromLocal8Bit(arg.substr(prefix.size()).c_str());
        else
            argv[out++] = argv[i];
    }
    argc = out;
    return value;
}

double heapBytes()
{
    malloc_trim(0);
    const struct mallinfo2 info = mallinfo2();
    // Allocated blocks in the heap plus the large ones mapped on their own; free blocks are not
    // counted.
    return double(info.uordblks + info.hblkhd);
}

double residentBytes()
{
    long pages = 0, resident = 0;
    if (FILE *f = std::fopen("/proc/self/statm", "r")) {
        // The second field is the resident set in pages, hence the page size below. An unreadable
        // file gives 0.
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return double(resident) * double(sysconf(_SC_PAGESIZE));
}

std::vector<ScaledHospital> hospitalsAt(const QString &folder, const QString &scales)
{
    std::vector<ScaledHospital> hospitals;
    // An empty string splits into one empty part, which is refused as not a number.
    for (const QString &text : scales.split(QLatin1Char(','))) {
        bool ok = false;
        const double scale = text.toDouble(&ok);
        if (!ok || scale <= 0) {
            std::fprintf(stderr, "--scales takes positive numbers: %s\n", qPrintable(text));
            return {};
        }
        const QString path =
            QDir(folder).filePath(scale == 1 ? QStringLiteral("Hospital.mdb")
                                             : QStringLiteral("Hospital-x%1.mdb").arg(scale));
        QString error;
        if (ensureHospital(path, HospitalSize::scaled(scale), &error, [](const QString &line) {
                std::fprintf(stderr, "%s\n", qPrintable(line));
            }) == Outcome::Failed) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return {};
        }
        hospitals.push_back({scale, path});
    }
    return hospitals;
}

std::unique_ptr<data::Database> onServer(const QString &path, const QString &server, QString *error)
{
    // One database per generated file, named after it.
    const QString name = QStringLiteral("wardlyn_bench_") +
                         QFileInfo(path).completeBaseName().toLower().replace(
                             QRegularExpression(QStringLiteral("[^a-z0-9]")), QStringLiteral("_"));
    // Even a failed connection yields an object that PQfinish must release.
    PGconn *admin = PQconnectdb(server.toUtf8().constData());
    if (PQstatus(admin) != CONNECTION_OK) {
        *error = QString::fromUtf8(PQerrorMessage(admin));
        PQfinish(admin);
        return nullptr;
    }
    // The name holds only a-z, 0-9 and underscores, so it can stand unescaped here and unquoted in
    // CREATE DATABASE: "Hospital-x0.01.mdb" gives wardlyn_bench_hospital_x0_01.
    PGresult *r = PQexec(
        admin, ("SELECT 1 FROM pg_database WHERE datname = '" + name.toLatin1() + "'").constData());
    const bool exists = PQntuples(r) == 1;
    PQclear(r);
    if (!exists) {
        r = PQexec(admin, ("CREATE DATABASE " + name.toLatin1()).constData());
        PQclear(r);
    }
    PQfinish(admin);
    // Appending works only when server is in keyword=value form, not a URI.
    const QString conninfo = server + QStringLiteral(" dbname=") + name;
    auto db = data::Database::openServer(conninfo, error);
    if (!db)
        return nullptr;
    auto file = data::Database::open(path, error);
    if (!file)
        return nullptr;
    // Copied already when the patients are there.
    const auto there = db->tableSize(QStringLiteral("AInt"));
    const auto here = file->tableSize(QStringLiteral("AInt"));
    // Equal row counts stand for a finished copy; without the test for more than 0, two empty
    // tables would pass as one.
    if (there && here && there->rows == here->rows && here->rows > 0)
        return db;
    // Closes this connection before the copy, which gets the connection string; the caller
    // receives a fresh one.
    db.reset();
    std::fprintf(stderr, "Copying %s to the server database %s\n", qPrintable(path),
                 qPrintable(name));
    QList<data::CopiedTable> copied;
    if (!data::copyToServer(*file, conninfo, &copied, error))
        return nullptr;
    return data::Database::openServer(conninfo, error);
}

} // namespace wardlyn::bench
