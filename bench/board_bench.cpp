// Speed and memory of the bed board on generated hospitals of 10,000,
// 100,000 and 1,000,000 bed moves (a fifth as many admissions, a fortieth of
// them still in, 2,000 beds). Each operation runs twice: as the board does
// it (the house read by data::HouseState, the board's model and its view laid
// out), and as the same reads made by hand-written statements prepared once
// on the same connection, with the same words made for every bed.
//
//   wardlyn_board_bench [--folder DIR] [--sizes N,N,...] [benchmark flags]
//
// DIR (default /tmp/wardlyn-movement-bench, the movement benchmarks' files)
// holds the files; missing ones are generated first.
#include "bench/benchsupport.h"
#include "bench/hospitalgenerator.h"

#include "beds/bedboardmodel.h"
#include "beds/bedboardview.h"
#include "data/database.h"
#include "data/looseends.h"
#include "data/textnumbers.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QHash>
#include <QSqlQuery>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace wardlyn;
using data::Database;

namespace {

// Times two ways of opening a bed board and keeping it current, and measures the memory the first
// one takes. main opens two connections to each generated file and stores them in files under the
// move count, which every benchmark gets back as its Arg. The open benchmarks build a side from
// nothing in each iteration; the update benchmarks keep one side alive while OtherDesk writes
// through the second connection with the clock stopped. HandBoard keeps the rows of its last read,
// so an update copies out only what differs. kPairs drives both the registration and the closing
// comparison, so the two use the same names.
std::vector<int> kMoves = {10000, 100000, 1000000};

// Integer division drops any remainder. At five moves a patient, 10,000 moves give 2,000
// admissions and 1,000 final bills.
bench::HospitalSize sizeFor(int moves)
{
    bench::HospitalSize size;
    size.admissions = moves / size.movesPerPatient;
    size.finalBills = size.admissions / 2;
    return size;
}

// One generated file and two separate connections to it, so that what one writes reaches the other
// only through the file, as between two programs.
struct Files
{
    QString path;
    std::unique_ptr<Database> db;    // the board's connection
    std::unique_ptr<Database> other; // another desk's
};
std::map<int, Files> files;

// The key is the benchmark's Arg. at() throws for a size main has not opened, so each Arg must
// come from kMoves.
Database &db(const benchmark::State &state)
{
    return *files.at(int(state.range(0))).db;
}

// What the board reads, by hand: the ledger's end, the register, the
// admitted patients and each one's last move; then the same words for
// every bed.
struct HandBoard
{
    // The patients' condition keeps every row whose EntryType is not 'Discharge', NULL included,
    // which a plain inequality would drop. It is written as two ranges because SQLite can search
    // an index for < and > but not for <>. That query promises no row order, so readPatients sorts
    // afterwards. lastMove takes the highest rowid of a patient as the latest move, whatever its
    // Date says.
    explicit HandBoard(Database &database)
        : maxMove(bench::handWritten(database,
                                     QStringLiteral("SELECT max(rowid) FROM TransferIntimation"))),
          bedRows(bench::handWritten(
              database, QStringLiteral("SELECT rowid, Wards, Gender, BedCode, BedNo, Reserved, "
                                       "Charge FROM Availability ORDER BY rowid"))),
          patientRows(bench::handWritten(
              database,
              QStringLiteral("SELECT rowid, PatientID, Name, AdmissionDate, BedCode, BedNo FROM "
                             "AInt WHERE EntryType < 'Discharge' OR EntryType > 'Discharge' OR "
                             "EntryType IS NULL"))),
          lastMove(bench::handWritten(
              database, QStringLiteral("SELECT rowid, ToBedCode, ToBedNo, Date FROM "
                                       "TransferIntimation WHERE PatientID = ? ORDER BY rowid "
                                       "DESC LIMIT 1"))),
          movesAfter(bench::handWritten(
              database, QStringLiteral("SELECT rowid, PatientID, ToBedCode, ToBedNo, Date FROM "
                                       "TransferIntimation WHERE rowid > ? ORDER BY rowid")))
    {
    }

    static QString text(const data::Statement &s, int column) { return s.value(column).toString(); }
    // A row read again is compared where the engine holds it, as the board
    // does, and copied out only when it changed.
    static bool holds(const data::Statement &s, int column, const QString &kept)
    {
        const QByteArrayView bytes = s.utf8(column);
        return QAnyStringView::compare(QUtf8StringView(bytes.data(), bytes.size()), kept) == 0;
    }
    // Old and new rows are paired by position, with the key checked first. With keys 1, 2, 3 and
    // bed 2 deleted, the second row read has key 3 where beds[1] has 2, so it and the rows after
    // it are copied out afresh. An unchanged register costs only comparisons and shared QString
    // copies.
    void readBeds()
    {
        std::vector<data::RegisterBed> read;
        read.reserve(beds.size());
        bench::run(bedRows);
        do {
            const size_t at = read.size();
            if (at < beds.size() && beds[at].key == bedRows.int64(0) &&
                holds(bedRows, 1, beds[at].ward) && holds(bedRows, 2, beds[at].gender) &&
                holds(bedRows, 3, beds[at].code) && holds(bedRows, 4, beds[at].number) &&
                holds(bedRows, 5, beds[at].flag) && holds(bedRows, 6, beds[at].rate)) {
                read.push_back(beds[at]);
                continue;
            }
            read.push_back({bedRows.int64(0), text(bedRows, 1), text(bedRows, 2), text(bedRows, 3),
                            text(bedRows, 4), text(bedRows, 5), text(bedRows, 6)});
        } while (bedRows.next());
        bedRows.finish();
        beds = std::move(read);
    }
    // Works in two passes: the first takes the admitted rows, the second gives a place to each row
    // that still lacks one. With everyLastMove set nothing is reused and each patient's last move
    // is queried; otherwise only patients unknown by id cost a query, and readNewMoves must follow
    // to bring the others up to date. Discharged patients drop out because the new list replaces
    // the old.
    void readPatients(bool everyLastMove)
    {
        std::vector<data::AdmittedPatient> read;
        bench::run(patientRows);
        do {
            // byKey and byId still index the old patients vector here, which is why that vector is
            // replaced and the two are rebuilt only at the end.
            const auto known = byKey.constFind(patientRows.int64(0));
            if (!everyLastMove && known != byKey.cend()) {
                const data::AdmittedPatient &old = patients[size_t(*known)];
                if (holds(patientRows, 1, old.id) && holds(patientRows, 2, old.name) &&
                    holds(patientRows, 3, old.admissionDate) &&
                    holds(patientRows, 4, old.admittedCode) &&
                    holds(patientRows, 5, old.admittedNumber)) {
                    // The copy brings its last move and place along, so the second pass passes it
                    // over unless it has never moved.
                    read.push_back(old);
                    continue;
                }
            }
            data::AdmittedPatient p;
            p.key = patientRows.int64(0);
            p.id = text(patientRows, 1);
            p.name = text(patientRows, 2);
            p.admissionDate = text(patientRows, 3);
            p.admittedCode = text(patientRows, 4);
            p.admittedNumber = text(patientRows, 5);
            read.push_back(std::move(p));
        } while (patientRows.next());
        patientRows.finish();
        for (data::AdmittedPatient &p : read) {
            // A moveKey of 0 means no move is known, which relies on a new AdmittedPatient
            // starting at 0.
            if (p.moveKey != 0)
                continue;
            const auto known = byId.constFind(p.id);
            // Reached by a patient whose row was edited, say a corrected name: the row is new but
            // the id is known, so the place is carried over without a query. If the id itself was
            // changed to an unknown one, the last move is looked up below.
            if (!everyLastMove && known != byId.cend()) {
                const data::AdmittedPatient &old = patients[size_t(*known)];
                p.moveKey = old.moveKey;
                p.placeCode = old.placeCode;
                p.placeNumber = old.placeNumber;
                p.placeDate = old.placeDate;
                continue;
            }
            lastMove.bindText(0, p.id);
            // A patient without moves keeps moveKey 0 and no place from the ledger.
            if (lastMove.exec() && lastMove.next()) {
                p.moveKey = lastMove.int64(0);
                p.placeCode = text(lastMove, 1);
                p.placeNumber = text(lastMove, 2);
                p.placeDate = text(lastMove, 3);
            }
            lastMove.finish();
        }
        // Key order makes the list the same however the engine chose to walk the table.
        std::sort(read.begin(), read.end(),
                  [](const data::AdmittedPatient &a, const data::AdmittedPatient &b) {
                      return a.key < b.key;
                  });
        patients = std::move(read);
        byId.clear();
        byKey.clear();
        for (size_t i = 0; i < patients.size(); ++i) {
            byId.insert(patients[i].id, int(i));
            byKey.insert(patients[i].key, int(i));
        }
    }
    // Applies the ledger rows beyond movesSeen to the patients they concern. It needs byId to
    // match patients, so it runs after readPatients. Rows come in rowid order, so of two new moves
    // of one patient the later one stands. A move that lastMove has already found for a new
    // patient is simply applied again.
    void readNewMoves()
    {
        movesAfter.bindValue(0, movesSeen);
        if (!movesAfter.exec())
            return;
        while (movesAfter.next()) {
            // Advanced before the lookup, so moves of patients who are not admitted are not read
            // again at the next update.
            movesSeen = std::max(movesSeen, movesAfter.int64(0));
            const auto found = byId.constFind(text(movesAfter, 1));
            if (found == byId.cend())
                continue;
            data::AdmittedPatient &p = patients[size_t(*found)];
            p.moveKey = movesAfter.int64(0);
            p.placeCode = text(movesAfter, 2);
            p.placeNumber = text(movesAfter, 3);
            p.placeDate = text(movesAfter, 4);
        }
        movesAfter.finish();
    }
    // The words of every bed.
    int words()
    {
        // map.beds runs parallel to beds, and texts is kept parallel to both by the resize; a bed
        // added at the end starts with an empty text and so counts as changed. The words depend on
        // today's date too, so they can change at midnight without any write.
        const data::HouseMap map = data::mapHouse(beds, patients);
        const QDate today = QDate::currentDate();
        texts.resize(beds.size());
        int changed = 0;
        for (size_t b = 0; b < beds.size(); ++b) {
            QString t = data::bedStateText(beds[b], map.beds[b], patients, today);
            if (t != texts[b]) {
                texts[b] = std::move(t);
                ++changed;
            }
        }
        // Counted on every pass so that this work is part of the time measured.
        looseEnds = data::looseEnds(beds, patients, map).size();
        return changed;
    }
    void open()
    {
        // The ledger's end is noted before the patients are read. A move written in between then
        // has a higher rowid and is picked up by the next readNewMoves; noted afterwards, it could
        // be skipped for good.
        bench::run(maxMove);
        movesSeen = maxMove.int64(0);
        maxMove.finish();
        readBeds();
        readPatients(true);
        texts.clear();
        words();
    }
    // Returns the number of beds whose words changed. The order matters: readNewMoves writes into
    // the patients that readPatients has just rebuilt, and words() reads the result of all three.
    int update()
    {
        readBeds();
        readPatients(false);
        readNewMoves();
        return words();
    }

    data::Statement maxMove, bedRows, patientRows, lastMove, movesAfter;
    std::vector<data::RegisterBed> beds;
    std::vector<data::AdmittedPatient> patients;
    // Both hashes give positions in patients and are valid only until that vector is replaced.
    QHash<QString, int> byId;
    QHash<qint64, int> byKey;
    std::vector<QString> texts;
    // The highest ledger rowid already taken into account.
    qint64 movesSeen = 0;
    qsizetype looseEnds = 0;
};

// Every item's words, as the view asks for them when it paints and a screen
// reader when it reads.
qsizetype readItems(const QAbstractItemModel &m)
{
    qsizetype chars = 0;
    for (int r = 0; r < m.rowCount(); ++r) {
        const QModelIndex i = m.index(r, 0);
        chars +=
            i.data(Qt::DisplayRole).toString().size() + i.data(Qt::ToolTipRole).toString().size();
    }
    return chars;
}

// The model, filter and view are made inside the loop, so their construction and destruction are
// timed as well. They are declared in that order so that the view goes first and the model last.
void openBoard(benchmark::State &state)
{
    qsizetype chars = 0;
    for (auto _ : state) {
        beds::BedBoardModel model(db(state));
        beds::BedBoardFilter filter;
        filter.setSourceModel(&model);
        beds::BedBoardView view;
        view.resize(1000, 600);
        view.setModel(&filter);
        if (!model.load())
            state.SkipWithError("the board cannot be read");
        view.doItemsLayout();
        chars = readItems(filter);
    }
    state.counters["items_chars"] = double(chars);
}

// The statements are made anew in each iteration, as the model is on the other side, so making
// them is part of the time.
void openHand(benchmark::State &state)
{
    qsizetype chars = 0;
    for (auto _ : state) {
        HandBoard hand(db(state));
        hand.open();
        // Reset in each iteration, so the counter describes one board and not the sum of all. A
        // bed with code AGA and number 7 adds 3 + 1 + 1 = 5 characters to its state text, the 1
        // being for a separator.
        chars = 0;
        for (size_t b = 0; b < hand.beds.size(); ++b)
            chars +=
                hand.texts[b].size() + hand.beds[b].code.size() + 1 + hand.beds[b].number.size();
    }
    state.counters["items_chars"] = double(chars);
}

// Another desk's write before each update, outside the timing: a patient
// moved into a bed, whose flag it sets.
class OtherDesk
{
public:
    // Notes the ledger's end so that the destructor can delete the moves added since. In an empty
    // ledger max(rowid) is NULL, which reads as 0, and all later rows go.
    explicit OtherDesk(Database &other) : m_db(other.connection())
    {
        QSqlQuery q(m_db);
        q.exec(QStringLiteral("SELECT max(rowid) FROM TransferIntimation"));
        q.next();
        m_start = q.value(0).toLongLong();
        q.exec(QStringLiteral("SELECT PatientID FROM AInt WHERE EntryType = 'Admit'"));
        while (q.next())
            m_admitted << q.value(0).toString();
    }
    ~OtherDesk()
    {
        QSqlQuery q(m_db);
        q.exec(QStringLiteral("DELETE FROM TransferIntimation WHERE rowid > %1").arg(m_start));
    }
    OtherDesk(const OtherDesk &) = delete;
    OtherDesk &operator=(const OtherDesk &) = delete;
    // Needs at least one row with EntryType 'Admit' to pick from. The INSERT takes code and number
    // from the register itself, so it adds one move for each bed with that number and none if
    // there is no such bed.
    void write(bench::Picks &picks)
    {
        const QString patient = m_admitted.at(int(picks.below(unsigned(m_admitted.size()))));
        const QString bed = QString::number(1 + picks.below(2000));
        QSqlQuery q(m_db);
        q.prepare(QStringLiteral("INSERT INTO TransferIntimation (PatientID, FromBedCode, "
                                 "FromBedNo, ToBedCode, ToBedNo, Charge, Date) SELECT ?, '--', "
                                 "'--', BedCode, BedNo, '0', ? FROM Availability WHERE BedNo = ?"));
        q.addBindValue(patient);
        q.addBindValue(data::todayStored());
        q.addBindValue(bed);
        q.exec();
        // The flag is flipped rather than set: 'TRUE' becomes 'FALSE' and anything else, NULL
        // included, becomes 'TRUE'. Picking the same bed twice therefore still changes the
        // register each time.
        q.prepare(QStringLiteral("UPDATE Availability SET Reserved = CASE WHEN Reserved = 'TRUE' "
                                 "THEN 'FALSE' ELSE 'TRUE' END WHERE BedNo = ?"));
        q.addBindValue(bed);
        q.exec();
    }

private:
    QSqlDatabase m_db;
    qint64 m_start = 0;
    QStringList m_admitted;
};

void updateBoard(benchmark::State &state)
{
    bench::Picks picks(bench::Side::RecordSet);
    beds::BedBoardModel model(db(state));
    beds::BedBoardFilter filter;
    filter.setSourceModel(&model);
    beds::BedBoardView view;
    view.resize(1000, 600);
    view.setModel(&filter);
    model.load();
    view.doItemsLayout();
    // Declared after the model, so its rows are deleted before the model is destroyed.
    OtherDesk desk(*files.at(int(state.range(0))).other);
    int changed = 0;
    // Connected after load(), so only the updates are counted. It counts signals, and one signal
    // may span several items, whereas updateHand counts beds.
    QObject::connect(&model, &QAbstractItemModel::dataChanged, [&changed] { ++changed; });
    for (auto _ : state) {
        state.PauseTiming();
        desk.write(picks);
        state.ResumeTiming();
        if (!model.refresh())
            state.SkipWithError("no change seen");
        // The board lays its tiles out again once, as the event loop would.
        view.doItemsLayout();
    }
    state.counters["beds_told"] =
        benchmark::Counter(double(changed), benchmark::Counter::kAvgIterations);
}

void updateHand(benchmark::State &state)
{
    bench::Picks picks(bench::Side::HandWritten);
    HandBoard hand(db(state));
    hand.open();
    OtherDesk desk(*files.at(int(state.range(0))).other);
    int changed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        desk.write(picks);
        state.ResumeTiming();
        changed += hand.update();
    }
    state.counters["beds_told"] =
        benchmark::Counter(double(changed), benchmark::Counter::kAvgIterations);
}

// What the open board holds: heap and resident set with the board open,
// less the same before it was made.
void boardMemory(benchmark::State &state)
{
    double heap = 0, resident = 0;
    for (auto _ : state) {
        const double heapBefore = bench::heapBytes(), residentBefore = bench::residentBytes();
        auto model = std::make_unique<beds::BedBoardModel>(db(state));
        auto filter = std::make_unique<beds::BedBoardFilter>();
        filter->setSourceModel(model.get());
        auto view = std::make_unique<beds::BedBoardView>();
        view->resize(1000, 600);
        view->setModel(filter.get());
        model->load();
        view->doItemsLayout();
        readItems(*filter);
        // Taken while model, filter and view are still alive; they are freed at the end of the
        // iteration.
        heap = bench::heapBytes() - heapBefore;
        resident = bench::residentBytes() - residentBefore;
    }
    state.counters["heap_MB"] = heap / 1e6;
    state.counters["resident_MB"] = resident / 1e6;
}

// One operation with both its sides. name starts the benchmarks' names, label is for the reader,
// and limitUs is in microseconds: 100000 is 100 ms.
struct Pair
{
    const char *name;
    const char *label;
    void (*board)(benchmark::State &);
    void (*hand)(benchmark::State &);
    double limitUs;
};

constexpr Pair kPairs[] = {
    {"open", "open with every item filled", openBoard, openHand, 100000},
    {"update", "update after another desk's write", updateBoard, updateHand, 20000},
};

// The library appends the Arg to a registered name, so open/board with Arg 10000 runs as
// open/board/10000. The names built here must keep that form and the side words used in main.
std::vector<bench::Comparison> comparisons()
{
    std::vector<bench::Comparison> lines;
    for (const Pair &p : kPairs)
        for (int moves : kMoves) {
            const std::string size = std::to_string(moves);
            lines.push_back({std::string(p.label) + ", " + size + " moves",
                             std::string(p.name) + "/board/" + size,
                             std::string(p.name) + "/prepared/" + size, p.limitUs});
        }
    return lines;
}

} // namespace

int main(int argc, char **argv)
{
    // Both options have to be out of argv before ReportUnrecognizedArguments, which refuses
    // whatever the library does not know.
    const QString folder =
        bench::takeOption(argc, argv, "folder", QStringLiteral("/tmp/wardlyn-movement-bench"));
    const QString sizes = bench::takeOption(argc, argv, "sizes");
    if (!sizes.isEmpty()) {
        kMoves.clear();
        for (const QString &n : sizes.split(QLatin1Char(',')))
            kMoves.push_back(n.toInt());
    }
    bench::initialize(argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 2;
    // Must come before QApplication, which picks its platform plugin when constructed. A platform
    // already set in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    for (int moves : kMoves) {
        const QString path = QDir(folder).filePath(QStringLiteral("Hospital-%1.mdb").arg(moves));
        QString error;
        if (bench::ensureHospital(path, sizeFor(moves), &error, [](const QString &line) {
                std::fprintf(stderr, "%s\n", qPrintable(line));
            }) == bench::Outcome::Failed) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
        // The second connection is tried only if the first opened, so error still tells of the
        // first failure.
        Files f{path, Database::open(path, &error), nullptr};
        if (f.db)
            f.other = Database::open(path, &error);
        if (!f.db || !f.other) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
        files[moves] = std::move(f);
    }

    for (const Pair &p : kPairs) {
        for (const char *side : {"board", "prepared"}) {
            auto *b = benchmark::RegisterBenchmark((std::string(p.name) + "/" + side).c_str(),
                                                   side[0] == 'b' ? p.board : p.hand);
            for (int moves : kMoves)
                b->Arg(moves);
            bench::warmed(b)->Unit(benchmark::kMicrosecond);
        }
    }
    auto *memory = benchmark::RegisterBenchmark("memory/board", boardMemory);
    for (int moves : kMoves)
        memory->Arg(moves);
    // One iteration only: a second would find memory the first had freed but the process still
    // held, and show less growth.
    memory->Iterations(1)->Unit(benchmark::kMillisecond);

    bench::ComparisonReporter reporter(comparisons());
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // files is global and would outlive app; clearing it here closes the connections while the
    // application object still exists, as Qt's SQL drivers need.
    files.clear();
    return 0;
}
