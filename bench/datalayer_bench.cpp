// Speed of the data layer on a large hospital database. Each interactive
// operation runs twice: through the record set (or grid model), and as the
// same work done by one hand-written prepared statement on the same
// connection, prepared once outside the timed loop. The summary at the end
// puts each pair side by side.
//
//   wardlyn_bench [--database PATH] [--server CONNINFO] [benchmark flags]
//
// PATH (or $WARDLYN_BENCH_DB, default /tmp/wardlyn-bench/Hospital.mdb) is
// generated on first use. With --server, the file is copied (once) into a
// database of its own on that PostgreSQL server (see bench::onServer) and
// the pairs that mean the same there run on that database's connection.
#include "bench/benchsupport.h"
#include "bench/hospitalgenerator.h"

#include "beds/bedcodes.h"

#include "data/database.h"
#include "data/recordset.h"
#include "data/recordsetmodel.h"
#include "data/schema.h"
#include "data/sqliteengine.h"

#include "toolkit/datacontrol.h"
#include "toolkit/fields.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using namespace wardlyn;
using data::Condition;
using data::Conditions;
using data::Database;
using data::RecordSet;
using data::RecordSetModel;

namespace {

// The generated hospital's size: the default, or --scale X times it.
bench::HospitalSize kSize;

struct Environment
{
    std::unique_ptr<Database> db;    // the generated hospital
    QTemporaryDir emptyDir;          // holds a database with empty tables
    std::unique_ptr<Database> empty; // for the grid's baseline
    std::unique_ptr<Database> small; // 10,000 contacts, for the row count
    std::unique_ptr<Database> other; // a second connection, as another program
    std::unique_ptr<Database> smallOther;
};

Environment *env = nullptr;

Database &db()
{
    return *env->db;
}

// A pseudo-random patient per iteration, from the side's own sequence, so
// no cache flatters a figure.
class Patients
{
public:
    explicit Patients(bench::Side side) : m_picks(side) {}
    QString next() { return m_picks.patient(kSize.admissions); }

private:
    bench::Picks m_picks;
};

constexpr auto kRecordSet = bench::Side::RecordSet;
constexpr auto kHandWritten = bench::Side::HandWritten;

data::Statement prepared(const QString &sql)
{
    return bench::handWritten(db(), sql);
}

// Every column of a table, quoted, in table order: what a record set reads.
QString allColumns(const char *table)
{
    QStringList cols;
    for (const QString &c : data::findTable(QLatin1String(table))->columnNames())
        cols << data::quoted(c);
    return cols.join(QStringLiteral(", "));
}

void fail(benchmark::State &state, const QString &why)
{
    state.SkipWithError(qPrintable(why));
}

// ---------------------------------------------------------------------------
// Refresh of one patient's rows: the record source is TransferIntimation with
// a PatientID condition; refresh makes his first row current.

// Both sides read the row's key and its eight columns.

void refreshRecordSet(benchmark::State &state)
{
    Patients patients(kRecordSet);
    RecordSet set(db(), QStringLiteral("TransferIntimation"));
    for (auto _ : state) {
        set.setSource(QStringLiteral("TransferIntimation"),
                      {{QStringLiteral("PatientID"), patients.next()}});
        set.refresh();
        benchmark::DoNotOptimize(set.currentKey());
        for (int c = 0; c < 8; ++c)
            benchmark::DoNotOptimize(set.value(c));
    }
    if (!set.hasCurrent())
        fail(state, QStringLiteral("no row found"));
}

void refreshPrepared(benchmark::State &state)
{
    Patients patients(kHandWritten);
    data::Statement q = prepared(QStringLiteral("SELECT rowid, %1 FROM TransferIntimation "
                                                "WHERE PatientID = ? ORDER BY rowid LIMIT 1")
                                     .arg(allColumns("TransferIntimation")));
    QVector<QVariant> row(9);
    for (auto _ : state) {
        q.bindValue(0, patients.next());
        q.exec();
        if (q.next())
            for (int c = 0; c < row.size(); ++c)
                row[c] = q.value(c);
        q.finish();
        benchmark::DoNotOptimize(row[1]);
    }
    if (row[1].toString().isEmpty())
        fail(state, QStringLiteral("no row found"));
}

// ---------------------------------------------------------------------------
// Row count of the whole AInt table (the next patient ID is this plus 1).

void rowCountRecordSet(benchmark::State &state)
{
    RecordSet set(db(), QStringLiteral("AInt"));
    set.refresh();
    int n = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(n = set.rowCount());
    if (n != kSize.admissions)
        fail(state, QStringLiteral("counted %1 rows").arg(n));
}

void rowCountPrepared(benchmark::State &state)
{
    data::Statement q = prepared(QStringLiteral("SELECT COUNT(*) FROM AInt"));
    int n = 0;
    for (auto _ : state) {
        q.exec();
        if (q.next())
            n = q.value(0).toInt();
        q.finish();
        benchmark::DoNotOptimize(n);
    }
    if (n != kSize.admissions)
        fail(state, QStringLiteral("counted %1 rows").arg(n));
}

// ---------------------------------------------------------------------------
// Find first plus find next through one patient's rows of the whole
// TransferIntimation table, reading the charge of each (the bed charges of a
// discharge bill).

void findLoopRecordSet(benchmark::State &state)
{
    Patients patients(kRecordSet);
    RecordSet set(db(), QStringLiteral("TransferIntimation"));
    set.refresh();
    qint64 found = 0;
    for (auto _ : state) {
        const Conditions criterion{{QStringLiteral("PatientID"), patients.next()}};
        for (bool hit = set.findFirst(criterion); hit; hit = set.findNext(criterion)) {
            benchmark::DoNotOptimize(set.value(7));
            ++found;
        }
    }
    state.counters["rows"] = benchmark::Counter(double(found), benchmark::Counter::kAvgIterations);
}

void findLoopPrepared(benchmark::State &state)
{
    Patients patients(kHandWritten);
    data::Statement q = prepared(
        QStringLiteral("SELECT Charge FROM TransferIntimation WHERE PatientID = ? ORDER BY rowid"));
    qint64 found = 0;
    for (auto _ : state) {
        q.bindValue(0, patients.next());
        q.exec();
        while (q.next()) {
            benchmark::DoNotOptimize(q.value(0));
            ++found;
        }
        q.finish();
    }
    state.counters["rows"] = benchmark::Counter(double(found), benchmark::Counter::kAvgIterations);
}

// ---------------------------------------------------------------------------
// The vacant-bed list of one code: the BedNo of every bed of the code whose
// Reserved is "FALSE" (in any letter case), in stored order.

QStringList codes()
{
    QStringList list;
    for (const char *ward : {"A", "B", "C", "D"})
        for (const char *section : {"G", "L", "C"})
            for (const char *group : {"A", "B", "C"})
                list << QLatin1String(ward) + QLatin1String(section) + QLatin1String(group);
    list << QStringLiteral("ICU");
    return list;
}

// One walk of each side is a function of its own, so that an instruction
// count can take each side's walks alone:
//   valgrind --tool=callgrind --toggle-collect='*vacantWalk*' ...
// gives the walks' instructions and their number of calls.
[[gnu::noinline]] QStringList vacantWalkRecordSet(RecordSet &set, const QString &code)
{
    const Conditions criterion{{QStringLiteral("BedCode"), code},
                               {QStringLiteral("Reserved"), QStringLiteral("FALSE")}};
    QStringList beds;
    for (bool hit = set.findFirst(criterion); hit; hit = set.findNext(criterion))
        beds << set.text(QStringLiteral("BedNo"));
    return beds;
}

[[gnu::noinline]] QStringList vacantWalkPrepared(data::Statement &q, const QString &code, bool once)
{
    q.bindValue(0, code);
    q.bindValue(1, QStringLiteral("FALSE"));
    q.exec();
    QStringList beds;
    while (q.next()) {
        const QString number = q.value(0).toString();
        if (!once || !beds.contains(number))
            beds << number;
    }
    q.finish();
    return beds;
}

void vacantBedsRecordSet(benchmark::State &state)
{
    const QStringList all = codes();
    bench::Picks picks(kRecordSet);
    RecordSet set(db(), QStringLiteral("Availability"));
    set.refresh();
    qint64 found = 0;
    for (auto _ : state) {
        const QStringList beds =
            vacantWalkRecordSet(set, all[int(picks.below(unsigned(all.size())))]);
        found += beds.size();
        benchmark::DoNotOptimize(beds);
    }
    state.counters["beds"] = benchmark::Counter(double(found), benchmark::Counter::kAvgIterations);
}

// The bed rules' own vacant-bed list, kept by a screen for its lifetime.
void vacantBedsFunction(benchmark::State &state)
{
    const QStringList all = codes();
    bench::Picks picks(kRecordSet);
    qint64 found = 0;
    beds::VacantBedList list(db());
    for (auto _ : state) {
        const QStringList beds = list.of(all[int(picks.below(unsigned(all.size())))]);
        found += beds.size();
        benchmark::DoNotOptimize(beds);
    }
    state.counters["beds"] = benchmark::Counter(double(found), benchmark::Counter::kAvgIterations);
}

// By hand; `once` lists each number once, as the bed rules' list does.
void vacantBedsPrepared(benchmark::State &state, bool once)
{
    const QStringList all = codes();
    bench::Picks picks(kHandWritten);
    data::Statement q =
        prepared(QStringLiteral("SELECT BedNo FROM Availability "
                                "WHERE BedCode = ? AND Reserved = ? ORDER BY rowid"));
    qint64 found = 0;
    for (auto _ : state) {
        const QStringList beds =
            vacantWalkPrepared(q, all[int(picks.below(unsigned(all.size())))], once);
        found += beds.size();
        benchmark::DoNotOptimize(beds);
    }
    state.counters["beds"] = benchmark::Counter(double(found), benchmark::Counter::kAvgIterations);
}

// ---------------------------------------------------------------------------
// Value by position: positions 5, 6 and 7 of TransferIntimation (bed code and
// number taken, charge) of a current row. "after write": something was
// written since the row was read, so the row is read from the file again.
// "held": nothing changed since.

constexpr int kPositioned = 64;

struct PositionedSets
{
    std::vector<std::unique_ptr<RecordSet>> sets;
    std::vector<qint64> keys;

    explicit PositionedSets(bench::Side side)
    {
        Patients patients(side);
        for (int i = 0; i < kPositioned; ++i) {
            auto set = std::make_unique<RecordSet>(db(), QStringLiteral("TransferIntimation"));
            set->refresh();
            set->findFirst({{QStringLiteral("PatientID"), patients.next()}});
            keys.push_back(set->currentKey());
            sets.push_back(std::move(set));
        }
    }
};

void valueAfterWriteRecordSet(benchmark::State &state)
{
    PositionedSets p(kRecordSet);
    int i = 0;
    for (auto _ : state) {
        // What any write through a record set does to the others.
        db().noteWrite(QStringLiteral("Contact"));
        const RecordSet &set = *p.sets[i++ % kPositioned];
        benchmark::DoNotOptimize(set.value(5));
        benchmark::DoNotOptimize(set.value(6));
        benchmark::DoNotOptimize(set.value(7));
    }
}

void valueAfterWritePrepared(benchmark::State &state)
{
    PositionedSets p(kHandWritten);
    data::Statement q = prepared(QStringLiteral(
        "SELECT ToBedCode, ToBedNo, Charge FROM TransferIntimation WHERE rowid = ?"));
    int i = 0;
    for (auto _ : state) {
        q.bindValue(0, p.keys[i++ % kPositioned]);
        q.exec();
        if (q.next()) {
            benchmark::DoNotOptimize(q.value(0));
            benchmark::DoNotOptimize(q.value(1));
            benchmark::DoNotOptimize(q.value(2));
        }
        q.finish();
    }
}

void valueHeldRecordSet(benchmark::State &state)
{
    PositionedSets p(kRecordSet);
    int i = 0;
    for (auto _ : state) {
        const RecordSet &set = *p.sets[i++ % kPositioned];
        benchmark::DoNotOptimize(set.value(5));
        benchmark::DoNotOptimize(set.value(6));
        benchmark::DoNotOptimize(set.value(7));
    }
}

void valueHeldPrepared(benchmark::State &state)
{
    // The values of a row a statement has already stepped onto.
    data::Statement q = prepared(QStringLiteral("SELECT %1 FROM TransferIntimation LIMIT 1")
                                     .arg(allColumns("TransferIntimation")));
    bench::run(q);
    q.next();
    for (auto _ : state) {
        benchmark::DoNotOptimize(q.value(5));
        benchmark::DoNotOptimize(q.value(6));
        benchmark::DoNotOptimize(q.value(7));
    }
}

// ---------------------------------------------------------------------------
// Add plus write of one FinalBill row. Each write is its own durable commit
// (WAL, synchronous=FULL), the hand-written INSERT as well. "unsynced" runs
// the same with synchronous=OFF to show the cost of the layer without the
// disk's flush. The rows written are removed again afterwards.

class WrittenRowsRemover
{
public:
    explicit WrittenRowsRemover(const QString &table = QStringLiteral("FinalBill"))
        : m_table(table), m_before(maxKey())
    {
    }
    ~WrittenRowsRemover()
    {
        QSqlQuery q(db().connection());
        q.prepare(QStringLiteral("DELETE FROM %1 WHERE rowid > ?").arg(m_table));
        q.bindValue(0, m_before);
        q.exec();
        q.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        db().noteWrite(m_table);
    }

private:
    qint64 maxKey() const
    {
        QSqlQuery q(db().connection());
        q.exec(QStringLiteral("SELECT max(rowid) FROM %1").arg(m_table));
        return q.next() ? q.value(0).toLongLong() : 0;
    }
    QString m_table;
    qint64 m_before;
};

class Synchronous
{
public:
    explicit Synchronous(bool full)
    {
        QSqlQuery(db().connection())
            .exec(full ? QStringLiteral("PRAGMA synchronous=FULL")
                       : QStringLiteral("PRAGMA synchronous=OFF"));
    }
    ~Synchronous() { QSqlQuery(db().connection()).exec(QStringLiteral("PRAGMA synchronous=FULL")); }
};

void addWriteRecordSet(benchmark::State &state, bool durable)
{
    Synchronous sync(durable);
    WrittenRowsRemover remover;
    Patients patients(kRecordSet);
    RecordSet set(db(), QStringLiteral("FinalBill"));
    set.refresh();
    int bill = kSize.finalBills;
    for (auto _ : state) {
        set.addNew();
        set.setValue(QStringLiteral("BillNo"), QString::number(bill++));
        set.setValue(QStringLiteral("Date"), QStringLiteral("2024-06-11"));
        set.setValue(QStringLiteral("PatientID"), patients.next());
        set.setValue(QStringLiteral("TotalCharge"), QStringLiteral("4500"));
        set.setValue(QStringLiteral("Balance"), QStringLiteral("4500"));
        if (!set.update()) {
            fail(state, set.lastError());
            break;
        }
    }
}

void addWritePrepared(benchmark::State &state, bool durable)
{
    Synchronous sync(durable);
    WrittenRowsRemover remover;
    Patients patients(kHandWritten);
    data::Statement q = prepared(QStringLiteral("INSERT INTO FinalBill (BillNo, Date, PatientID, "
                                                "TotalCharge, Balance) VALUES (?, ?, ?, ?, ?)"));
    int bill = kSize.finalBills;
    for (auto _ : state) {
        q.bindValue(0, QString::number(bill++));
        q.bindValue(1, QStringLiteral("2024-06-11"));
        q.bindValue(2, patients.next());
        q.bindValue(3, QStringLiteral("4500"));
        q.bindValue(4, QStringLiteral("4500"));
        if (!q.exec()) {
            fail(state, QStringLiteral("SQLite result %1").arg(q.errorCode()));
            break;
        }
        q.finish();
    }
}

// ---------------------------------------------------------------------------
// The row count of a whole table at 10,000 (Contact of a small file made for
// the run), 100,000 (FinalBill) and 1,000,000 rows (TransferIntimation).
// The record set counts once per data version; "after another program's
// write" has a second connection write a row of another table before each
// count (outside the timing), so every count is made anew.

struct CountedTable
{
    Database *database;
    const char *table;
    qint64 rows;
};

// The three counted tables, smallest first; the benchmarks take their rows
// as argument.
std::vector<CountedTable> countedTables()
{
    return {
        {env->small.get(), "Contact", 10000},
        {env->db.get(), "FinalBill", kSize.finalBills},
        {env->db.get(), "TransferIntimation", qint64(kSize.admissions) * kSize.movesPerPatient}};
}

CountedTable countedTable(qint64 rows)
{
    for (const CountedTable &t : countedTables()) {
        if (t.rows == rows)
            return t;
    }
    return countedTables().back();
}

// A write by another connection to the counted table's file, as a second
// desk makes.
void writeElsewhere(Database *database)
{
    QSqlQuery q((database == env->small.get() ? env->smallOther : env->other)->connection());
    q.exec(QStringLiteral("UPDATE Contact SET Notes = ifnull(Notes, 0) + 1 WHERE rowid = "
                          "(SELECT min(rowid) FROM Contact)"));
}

void rowCountSizeRecordSet(benchmark::State &state, bool afterWrite)
{
    const CountedTable t = countedTable(state.range(0));
    RecordSet set(*t.database, QLatin1String(t.table));
    set.refresh();
    qint64 n = 0;
    for (auto _ : state) {
        if (afterWrite) {
            state.PauseTiming();
            writeElsewhere(t.database);
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(n = set.rowCount());
    }
    if (n != t.rows)
        fail(state, QStringLiteral("counted %1 rows").arg(n));
}

void rowCountSizePrepared(benchmark::State &state)
{
    const CountedTable t = countedTable(state.range(0));
    data::Statement q = bench::handWritten(
        *t.database, QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(t.table)));
    qint64 n = 0;
    for (auto _ : state) {
        q.exec();
        if (q.next())
            n = q.value(0).toLongLong();
        q.finish();
        benchmark::DoNotOptimize(n);
    }
    if (n != t.rows)
        fail(state, QStringLiteral("counted %1 rows").arg(n));
}

// ---------------------------------------------------------------------------
// The check whether another program changed the file, as every read from a
// held row makes it: the record set's dataVersion() beside SQLite's own
// PRAGMA data_version.

void fileCheckRecordSet(benchmark::State &state)
{
    quint64 v = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(v += db().dataVersion());
}

void fileCheckPrepared(benchmark::State &state)
{
    data::Statement q = prepared(QStringLiteral("PRAGMA data_version"));
    qint64 v = 0;
    for (auto _ : state) {
        q.exec();
        if (q.next())
            v += q.value(0).toLongLong();
        q.finish();
        benchmark::DoNotOptimize(v);
    }
}

// The same checks with the engine asking PRAGMA data_version every time
// instead of first comparing the WAL index header: what the header saves,
// on the check alone and on a screen's read of a held row.
struct PragmaOnly
{
    PragmaOnly() { engine().setWatchWalIndex(false); }
    ~PragmaOnly() { engine().setWatchWalIndex(true); }
    PragmaOnly(const PragmaOnly &) = delete;
    PragmaOnly &operator=(const PragmaOnly &) = delete;
    static data::SqliteEngine &engine()
    {
        return dynamic_cast<data::SqliteEngine &>(db().engine());
    }
};

void fileCheckPragmaOnly(benchmark::State &state)
{
    PragmaOnly pragma;
    fileCheckRecordSet(state);
}

void valueHeldPragmaOnly(benchmark::State &state)
{
    PragmaOnly pragma;
    valueHeldRecordSet(state);
}

// ---------------------------------------------------------------------------
// The find-next loop of a screen through its data control with eight bound
// fields, over the whole TransferIntimation table: find first, then find
// next as many times as the set has rows plus 2, stopping at the first miss;
// every hit shows its row in the fields. By hand: the patient's rows by one
// statement, each written into the eight fields.

struct EightFields
{
    std::vector<std::unique_ptr<shell::TextField>> fields;
    EightFields()
    {
        for (int i = 0; i < 8; ++i)
            fields.push_back(std::make_unique<shell::TextField>());
    }
};

void findLoopDataControl(benchmark::State &state)
{
    Patients patients(kRecordSet);
    EightFields f;
    shell::DataControl control(db(), QStringLiteral("TransferIntimation"));
    const QStringList columns =
        data::findTable(QStringLiteral("TransferIntimation"))->columnNames();
    for (int i = 0; i < 8; ++i)
        control.bind(f.fields[i].get(), columns[i]);
    control.refresh();
    qint64 found = 0;
    for (auto _ : state) {
        const Conditions criterion{{QStringLiteral("PatientID"), patients.next()}};
        const int limit = control.recordset().rowCount() + 2;
        if (control.findFirst(criterion)) {
            ++found;
            for (int i = 0; i < limit && control.findNext(criterion); ++i)
                ++found;
        }
        benchmark::DoNotOptimize(f.fields[7]->text());
    }
    state.counters["rows"] = benchmark::Counter(double(found), benchmark::Counter::kAvgIterations);
}

void findLoopFieldsPrepared(benchmark::State &state)
{
    Patients patients(kHandWritten);
    EightFields f;
    data::Statement q =
        prepared(QStringLiteral("SELECT %1 FROM TransferIntimation WHERE PatientID = ? "
                                "ORDER BY rowid")
                     .arg(allColumns("TransferIntimation")));
    qint64 found = 0;
    for (auto _ : state) {
        q.bindValue(0, patients.next());
        q.exec();
        while (q.next()) {
            for (int i = 0; i < 8; ++i)
                f.fields[i]->setText(q.value(i).toString());
            ++found;
        }
        q.finish();
        benchmark::DoNotOptimize(f.fields[7]->text());
    }
    state.counters["rows"] = benchmark::Counter(double(found), benchmark::Counter::kAvgIterations);
}

// ---------------------------------------------------------------------------
// Opening the grid on the whole TransferIntimation table: a refreshed record
// set, the model over it, and the first 40 rows of every column as a view
// shows them. The hand-written side reads the same 40 rows.

constexpr int kVisibleRows = 40;

Database &gridDatabase(bool emptyTable)
{
    return emptyTable ? *env->empty : db();
}

void readVisible(const RecordSetModel &model, int firstRow)
{
    const int last = qMin(firstRow + kVisibleRows, model.rowCount());
    for (int r = firstRow; r < last; ++r)
        for (int c = 0; c < model.columnCount(); ++c)
            benchmark::DoNotOptimize(model.data(model.index(r, c)));
}

void gridOpenRecordSet(benchmark::State &state, bool emptyTable)
{
    Database &database = gridDatabase(emptyTable);
    int rows = 0;
    for (auto _ : state) {
        RecordSet set(database, QStringLiteral("TransferIntimation"));
        set.refresh();
        RecordSetModel model(&set);
        readVisible(model, 0);
        rows = model.rowCount();
    }
    state.counters["rows"] = rows;
}

void gridOpenPrepared(benchmark::State &state)
{
    data::Statement q = prepared(QStringLiteral("SELECT rowid, %1 FROM TransferIntimation "
                                                "ORDER BY rowid LIMIT %2")
                                     .arg(allColumns("TransferIntimation"))
                                     .arg(kVisibleRows));
    for (auto _ : state) {
        q.exec();
        while (q.next())
            for (int c = 0; c < 9; ++c)
                benchmark::DoNotOptimize(q.value(c));
        q.finish();
    }
}

// The whole ledger open in a grid, then one bed move saved through the
// screen's own record set and the grid's set refreshed, as the transfer
// screen does: the save, the grid following it and the rows shown again. By
// hand: the same insert, the grid's new bound, and the 40 rows read again.
// Neither side counts the table again: the grid counted it when it opened
// and moves its count by the rows it wrote, and the hand-written side
// counts once before the loop and adds its own inserts.
// One step of each side is a function of its own, for an instruction count
// (callgrind --toggle-collect='*gridWriteStep*').
[[gnu::noinline]] bool gridWriteStepRecordSet(RecordSet &moves, RecordSet &shown,
                                              const RecordSetModel &model, const QString &patient)
{
    moves.addNew();
    moves.setValue(QStringLiteral("PatientID"), patient);
    moves.setValue(QStringLiteral("ToBedCode"), QStringLiteral("AGA"));
    moves.setValue(QStringLiteral("ToBedNo"), QStringLiteral("7"));
    moves.setValue(QStringLiteral("Charge"), QStringLiteral("300"));
    if (!moves.update())
        return false;
    shown.refresh();
    readVisible(model, 0);
    return true;
}

struct GridWriteStatements
{
    data::Statement insert, bound, rows;
    qint64 rowCount = 0, upper = 0;
};

[[gnu::noinline]] bool gridWriteStepPrepared(GridWriteStatements &g, const QString &patient)
{
    g.insert.bindValue(0, patient);
    g.insert.bindValue(1, QStringLiteral("AGA"));
    g.insert.bindValue(2, QStringLiteral("7"));
    g.insert.bindValue(3, QStringLiteral("300"));
    if (!g.insert.exec())
        return false;
    g.insert.finish();
    ++g.rowCount;
    g.bound.exec();
    if (g.bound.next())
        benchmark::DoNotOptimize(g.upper = g.bound.int64(0));
    g.bound.finish();
    g.rows.exec();
    while (g.rows.next())
        for (int c = 0; c < 9; ++c)
            benchmark::DoNotOptimize(g.rows.value(c));
    g.rows.finish();
    return true;
}

void gridWriteRecordSet(benchmark::State &state)
{
    WrittenRowsRemover remover(QStringLiteral("TransferIntimation"));
    Patients patients(kRecordSet);
    RecordSet shown(db(), QStringLiteral("TransferIntimation"));
    shown.refresh();
    RecordSetModel model(&shown);
    readVisible(model, 0);
    RecordSet moves(db(), QStringLiteral("TransferIntimation"));
    moves.refresh();
    for (auto _ : state) {
        if (!gridWriteStepRecordSet(moves, shown, model, patients.next())) {
            fail(state, moves.lastError());
            break;
        }
    }
    state.counters["rows"] = model.rowCount();
}

void gridWritePrepared(benchmark::State &state)
{
    WrittenRowsRemover remover(QStringLiteral("TransferIntimation"));
    Patients patients(kHandWritten);
    GridWriteStatements g{
        prepared(QStringLiteral("INSERT INTO TransferIntimation (PatientID, "
                                "ToBedCode, ToBedNo, Charge) VALUES (?, ?, ?, ?)")),
        // A grid's own step after a save: the new bound. Its row count is kept.
        prepared(QStringLiteral("SELECT max(rowid) FROM TransferIntimation")),
        prepared(QStringLiteral("SELECT rowid, %1 FROM TransferIntimation ORDER BY rowid LIMIT %2")
                     .arg(allColumns("TransferIntimation"))
                     .arg(kVisibleRows))};
    data::Statement count = prepared(QStringLiteral("SELECT COUNT(*) FROM TransferIntimation"));
    bench::run(count);
    g.rowCount = count.next() ? count.int64(0) : 0;
    count.finish();
    for (auto _ : state) {
        if (!gridWriteStepPrepared(g, patients.next())) {
            fail(state, QStringLiteral("SQLite result %1").arg(g.insert.errorCode()));
            break;
        }
    }
    state.counters["rows"] = double(g.rowCount);
}

// A jump from the top to the last rows, as dragging the scroll bar down does.
void gridJumpToEnd(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        {
            auto set = std::make_unique<RecordSet>(db(), QStringLiteral("TransferIntimation"));
            set->refresh();
            auto model = std::make_unique<RecordSetModel>(set.get());
            readVisible(*model, 0);
            state.ResumeTiming();
            readVisible(*model, model->rowCount() - kVisibleRows);
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
}

struct Footprint
{
    double heap = 0, resident = 0;
    static Footprint now() { return {bench::heapBytes(), bench::residentBytes()}; }
    Footprint operator-(const Footprint &o) const { return {heap - o.heap, resident - o.resident}; }
};

// What the grid holds: open with the first rows shown, after a jump to the
// end, and after scrolling page by page through every row. Each is measured
// against the moment before the grid was made, for the million-row table and
// for an empty one.
void gridMemory(benchmark::State &state)
{
    constexpr double MB = 1024.0 * 1024.0;
    struct Held
    {
        Footprint open, end, scrolled;
    };
    auto measure = [](Database &database) {
        Held held;
        const Footprint before = Footprint::now();
        {
            RecordSet set(database, QStringLiteral("TransferIntimation"));
            set.refresh();
            RecordSetModel model(&set);
            readVisible(model, 0);
            held.open = Footprint::now() - before;
            readVisible(model, qMax(0, model.rowCount() - kVisibleRows));
            held.end = Footprint::now() - before;
            for (int r = 0; r < model.rowCount(); r += kVisibleRows)
                readVisible(model, r);
            held.scrolled = Footprint::now() - before;
        }
        return held;
    };
    Held empty, full;
    for (auto _ : state) {
        measure(*env->empty); // warm up the code paths and the empty file's pages
        empty = measure(*env->empty);
        full = measure(db());
    }
    state.counters["open_heap_MB"] = (full.open.heap - empty.open.heap) / MB;
    state.counters["end_heap_MB"] = (full.end.heap - empty.end.heap) / MB;
    state.counters["scrolled_heap_MB"] = (full.scrolled.heap - empty.scrolled.heap) / MB;
    state.counters["open_rss_MB"] = (full.open.resident - empty.open.resident) / MB;
    state.counters["end_rss_MB"] = (full.end.resident - empty.end.resident) / MB;
    state.counters["scrolled_rss_MB"] = (full.scrolled.resident - empty.scrolled.resident) / MB;
}

// ---------------------------------------------------------------------------
// Console output plus a closing table of each record-set figure beside its
// hand-written statement.

std::vector<bench::Comparison> comparisons()
{
    std::vector<bench::Comparison> lines = {
        {"refresh of one patient's rows", "refresh/recordset", "refresh/prepared", 5000, true},
        {"row count of AInt", "rowcount/recordset", "rowcount/prepared", 5000, true},
        {"find first + next, one patient", "findloop/recordset", "findloop/prepared", 5000, true},
        {"vacant-bed list of one code", "vacantbeds/recordset", "vacantbeds/prepared", 5000, true},
        {"VacantBedList::of, one code", "vacantbeds_function/recordset", "vacantbeds_once/prepared",
         5000, true},
        {"value by position, after write", "value_after_write/recordset",
         "value_after_write/prepared", 5000, true},
        {"value by position, held", "value_held/recordset", "value_held/prepared", 5000, true},
        {"add + write (durable)", "addwrite/recordset", "addwrite/prepared", 5000, true},
        {"add + write (unsynced)", "addwrite_unsynced/recordset", "addwrite_unsynced/prepared",
         5000, true},
        {"grid open on the ledger", "gridopen/recordset", "gridopen/prepared", 50000, false},
        {"file-change check", "filecheck/recordset", "filecheck/prepared", 5000, true},
        {"file-change check, pragma only", "filecheck_pragma/recordset", "filecheck/prepared", 5000,
         true},
        {"value held, pragma only", "value_held_pragma/recordset", "value_held/prepared", 5000,
         true},
        {"find loop, data control, 8 fields", "findloop_datacontrol/recordset",
         "findloop_fields/prepared", 5000, true},
        {"grid on the ledger + one write", "grid_write/recordset", "grid_write/prepared", 5000,
         true},
    };
    for (const CountedTable &t : countedTables()) {
        const std::string rows = std::to_string(t.rows);
        lines.push_back({"row count, " + rows + " rows", "rowcount_size/recordset/" + rows,
                         "rowcount_size/prepared/" + rows, 1000, true});
    }
    return lines;
}

// The pairs that read the hospital through statements both engines run.
// The others stay with the file: the durable and unsynced writes and the
// file-change checks are SQLite's own (PRAGMA synchronous, data_version),
// and the row counts, grid and data-control pairs set up files of their own
// (an empty hospital, 10,000 contacts, a second connection) through Qt's
// SQLite connection.
void registerServerBenchmarks()
{
    using benchmark::RegisterBenchmark;
    auto us = [](benchmark::internal::Benchmark *b) {
        bench::warmed(b)->Unit(benchmark::kMicrosecond);
    };
    us(RegisterBenchmark("refresh/recordset", refreshRecordSet));
    us(RegisterBenchmark("refresh/prepared", refreshPrepared));
    us(RegisterBenchmark("rowcount/recordset", rowCountRecordSet));
    us(RegisterBenchmark("rowcount/prepared", rowCountPrepared));
    us(RegisterBenchmark("findloop/recordset", findLoopRecordSet));
    us(RegisterBenchmark("findloop/prepared", findLoopPrepared));
    us(RegisterBenchmark("vacantbeds/recordset", vacantBedsRecordSet));
    us(RegisterBenchmark("vacantbeds/prepared", vacantBedsPrepared, false));
    us(RegisterBenchmark("vacantbeds_function/recordset", vacantBedsFunction));
    us(RegisterBenchmark("vacantbeds_once/prepared", vacantBedsPrepared, true));
    us(RegisterBenchmark("value_after_write/recordset", valueAfterWriteRecordSet));
    us(RegisterBenchmark("value_after_write/prepared", valueAfterWritePrepared));
    us(RegisterBenchmark("value_held/recordset", valueHeldRecordSet));
    us(RegisterBenchmark("value_held/prepared", valueHeldPrepared));
}

void registerBenchmarks()
{
    using benchmark::RegisterBenchmark;
    // The pairs both engines run, then those of the file alone. Both sides
    // of every pair are warmed before they are timed.
    registerServerBenchmarks();
    auto us = [](benchmark::internal::Benchmark *b) {
        bench::warmed(b)->Unit(benchmark::kMicrosecond);
    };
    us(RegisterBenchmark("addwrite/recordset", addWriteRecordSet, true));
    us(RegisterBenchmark("addwrite/prepared", addWritePrepared, true));
    us(RegisterBenchmark("addwrite_unsynced/recordset", addWriteRecordSet, false));
    us(RegisterBenchmark("addwrite_unsynced/prepared", addWritePrepared, false));
    for (const CountedTable &t : countedTables()) {
        const qint64 rows = t.rows;
        us(RegisterBenchmark("rowcount_size/recordset", rowCountSizeRecordSet, false)->Arg(rows));
        us(RegisterBenchmark("rowcount_size/prepared", rowCountSizePrepared)->Arg(rows));
        us(RegisterBenchmark("rowcount_after_other_write/recordset", rowCountSizeRecordSet, true)
               ->Arg(rows));
    }
    us(RegisterBenchmark("filecheck/recordset", fileCheckRecordSet));
    us(RegisterBenchmark("filecheck/prepared", fileCheckPrepared));
    us(RegisterBenchmark("filecheck_pragma/recordset", fileCheckPragmaOnly));
    us(RegisterBenchmark("value_held_pragma/recordset", valueHeldPragmaOnly));
    us(RegisterBenchmark("findloop_datacontrol/recordset", findLoopDataControl));
    us(RegisterBenchmark("findloop_fields/prepared", findLoopFieldsPrepared));
    us(RegisterBenchmark("grid_write/recordset", gridWriteRecordSet));
    us(RegisterBenchmark("grid_write/prepared", gridWritePrepared));
    us(RegisterBenchmark("gridopen/recordset", gridOpenRecordSet, false));
    us(RegisterBenchmark("gridopen/prepared", gridOpenPrepared));
    us(RegisterBenchmark("gridopen_empty/recordset", gridOpenRecordSet, true));
    RegisterBenchmark("grid_jump_to_end/recordset", gridJumpToEnd)
        ->Iterations(5)
        ->Unit(benchmark::kMicrosecond);
    RegisterBenchmark("grid_memory/recordset", gridMemory)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
}

} // namespace

int main(int argc, char **argv)
{
    QString path = bench::takeOption(argc, argv, "database");
    const QString server = bench::takeOption(argc, argv, "server");
    double scale = 1;
    QString error;
    if (!bench::takeScale(argc, argv, &scale, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 2;
    }
    kSize = bench::HospitalSize::scaled(scale);
    bench::initialize(argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 2;
    // The data control's fields are widgets; they need no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    if (path.isEmpty())
        path = qEnvironmentVariable("WARDLYN_BENCH_DB",
                                    QStringLiteral("/tmp/wardlyn-bench/Hospital.mdb"));
    if (bench::ensureHospital(path, kSize, &error, [](const QString &line) {
            std::fprintf(stderr, "%s\n", qPrintable(line));
        }) == bench::Outcome::Failed) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }

    Environment environment;
    if (!server.isEmpty()) {
        environment.db = bench::onServer(path, server, &error);
        if (!environment.db) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
        env = &environment;
        registerServerBenchmarks();
        bench::ComparisonReporter reporter(comparisons());
        benchmark::RunSpecifiedBenchmarks(&reporter);
        benchmark::Shutdown();
        env = nullptr;
        return 0;
    }
    environment.db = Database::open(path, &error);
    if (environment.db && environment.emptyDir.isValid())
        environment.empty =
            Database::open(environment.emptyDir.filePath(QStringLiteral("Hospital.mdb")), &error);
    if (environment.db)
        environment.other = Database::open(path, &error);
    if (environment.db && environment.emptyDir.isValid()) {
        environment.small =
            Database::open(environment.emptyDir.filePath(QStringLiteral("Small.mdb")), &error);
        if (environment.small) {
            QSqlQuery q(environment.small->connection());
            q.exec(QStringLiteral("BEGIN"));
            q.prepare(QStringLiteral("INSERT INTO Contact (NAME, CATAGORY) VALUES (?, ?)"));
            for (int i = 0; i < 10000; ++i) {
                q.bindValue(0, QStringLiteral("Contact %1").arg(i));
                q.bindValue(1, QStringLiteral("HOSPITALS"));
                q.exec();
            }
            q.exec(QStringLiteral("COMMIT"));
            environment.small->noteWrite(QStringLiteral("Contact"));
            environment.smallOther =
                Database::open(environment.emptyDir.filePath(QStringLiteral("Small.mdb")), &error);
        }
    }
    if (!environment.db || !environment.empty || !environment.small || !environment.other ||
        !environment.smallOther) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    env = &environment;

    registerBenchmarks();
    bench::ComparisonReporter reporter(comparisons());
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    env = nullptr;
    return 0;
}
