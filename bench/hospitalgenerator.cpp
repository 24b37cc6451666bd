/*
 * Fills a new database with invented beds, patients, moves, tests and bills, or accepts an
 * existing file whose row counts fit the wanted size. ensureHospital decides between the two and
 * for a new file calls fill, which writes one table after another, each through its own Inserter.
 * Later tables depend on values kept in memory from earlier ones: bed codes and rates feed
 * admissions and moves, and the sums of moves and tests become the bills. The random values come
 * from a single generator, so the order of the draws is part of the result.
 */
#include "bench/hospitalgenerator.h"

#include "data/database.h"
#include "data/schema.h"
#include "data/textnumbers.h"

#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

#include <array>
#include <cmath>
#include <random>
#include <vector>

namespace wardlyn::bench {

// Scales just the patients and their final bills; beds, moves per patient and tests per patient
// keep their defaults. With 200,000 admissions and 100,000 bills, a scale of 0.01 gives 2,000 and
// 1,000.
HospitalSize HospitalSize::scaled(double scale)
{
    HospitalSize size;
    size.admissions = int(std::llround(size.admissions * scale));
    size.finalBills = int(std::llround(size.finalBills * scale));
    return size;
}

// Takes both spellings of the option out of argv by moving the other arguments forward in place,
// then shortens argc. A bad value does not stop the loop, so the remaining arguments are still
// compacted; of several good values the last one counts. A bare --scale at the very end has no
// value and stays in argv like an ordinary argument.
bool takeScale(int &argc, char **argv, double *scale, QString *error)
{
    *scale = 1;
    int out = 1;
    bool ok = true;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        QString value;
        if (arg == QLatin1String("--scale") && i + 1 < argc)
            value = QString::fromLocal8Bit(argv[++i]);
        else if (arg.startsWith(QLatin1String("--scale=")))
            value = arg.mid(8);
        else {
            argv[out++] = argv[i];
            continue;
        }
        bool number = false;
        const double x = value.toDouble(&number);
        // Written as !(x > 0) rather than x <= 0 so that NaN, which compares false with
        // everything, is refused too.
        if (!number || !(x > 0)) {
            *error = QStringLiteral("--scale takes a positive number, not \"%1\".").arg(value);
            ok = false;
        } else {
            *scale = x;
        }
    }
    argc = out;
    return ok;
}

namespace {

using data::Database;
using data::quoted;

constexpr int kRowsPerCommit = 100000;

// Shares its index with kTreatmentCharges: entry t of one belongs to entry t of the other, so both
// must change together. Its size is also the row count expected of TestDescription, and fill draws
// the index with a literal 6.
const std::array<const char *, 6> kTreatments{"Blood Test", "Urine Test", "X_Ray",
                                              "Scaning",    "SonoGraphy", "Daily"};
// "--" stands for a treatment without a fixed price; fill draws an amount for it instead of
// converting the text.
const std::array<const char *, 6> kTreatmentCharges{"200", "150", "500", "3000", "1200", "--"};
// The name and doctor lists are indexed with literal bounds in fill (12, 10 and 6). A longer list
// needs a larger bound there to be used in full, a shorter one a smaller bound to stay inside the
// array.
const std::array<const char *, 12> kFirstNames{"Asha",   "Ravi",  "Meena", "Sunil",
                                               "Kavita", "Arjun", "Leela", "Vikram",
                                               "Nisha",  "Mohan", "Priya", "Gopal"};
const std::array<const char *, 10> kLastNames{"Sharma", "Patil", "Iyer",  "Khan",  "Das",
                                              "Nair",   "Joshi", "Menon", "Reddy", "Bose"};
const std::array<const char *, 6> kDoctors{"Dr. Mehta", "Dr. Rao",       "Dr. Kulkarni",
                                           "Dr. Singh", "Dr. Fernandes", "Dr. Ghosh"};

// The 36 ward codes "AGA".."DCC" followed by "ICU".
QStringList bedCodes()
{
    QStringList codes;
    for (char ward : {'A', 'B', 'C', 'D'})
        for (char section : {'G', 'L', 'C'})
            for (char group : {'A', 'B', 'C'})
                codes << QString::fromLatin1(std::array<char, 3>{ward, section, group}.data(), 3);
    // ICU comes last so that it receives the short final block of beds in fill.
    codes << QStringLiteral("ICU");
    return codes;
}

// Any letter other than G and L counts as Children, so callers pass just the section letters G, L
// and C.
QString sectionWord(QChar letter)
{
    if (letter == QLatin1Char('G'))
        return QStringLiteral("Gents");
    if (letter == QLatin1Char('L'))
        return QStringLiteral("Ladies");
    return QStringLiteral("Children");
}

// One prepared INSERT of every column of a table, in table order, inside a
// transaction that is committed every kRowsPerCommit rows.
class Inserter
{
public:
    // Starts the transaction and prepares the statement, keeping a failure in m_ok for finish to
    // report. The table name must be one findTable knows, because its result is used at once. The
    // row buffer is sized even after a failure, so set() still has valid cells to write to.
    Inserter(Database &db, const char *table) : m_db(db.connection()), m_query(m_db)
    {
        m_table = data::findTable(QLatin1String(table));
        QStringList cols, marks;
        for (const QString &c : m_table->columnNames()) {
            cols << quoted(c);
            marks << QStringLiteral("?");
        }
        m_ok =
            m_db.transaction() &&
            m_query.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                .arg(quoted(QLatin1String(table)), cols.join(QStringLiteral(", ")),
                                     marks.join(QStringLiteral(", "))));
        if (!m_ok)
            m_error = m_query.lastError().text();
        m_row.resize(m_table->columnCount());
    }

    // Position of a column, looked up once by the caller.
    int column(const char *name) const { return m_table->position(QLatin1String(name)); }
    void set(int position, const QString &value) { m_row[position] = value; }

    // Writes the row collected by set(). After the first failure it does nothing, so the loops in
    // fill need no check per row and the first error text survives until finish.
    void insert()
    {
        if (!m_ok)
            return;
        for (int i = 0; i < m_row.size(); ++i)
            m_query.bindValue(i, m_row[i]);
        if (!m_query.exec()) {
            m_ok = false;
            m_error = m_query.lastError().text();
            return;
        }
        // Clears every cell so that a column left unset does not repeat the preceding row's value.
        // Without this the first patient still admitted would get the discharge date of the
        // patient before.
        m_row.fill(QString());
        // For 250,000 rows this commits after 100,000 and 200,000, and finish commits the last
        // 50,000. A new transaction is opened straight after each commit, so finish has one to
        // close even when no rows are pending.
        if (++m_pending == kRowsPerCommit) {
            m_pending = 0;
            m_ok = m_db.commit() && m_db.transaction();
            if (!m_ok)
                m_error = m_db.lastError().text();
        }
    }

    // Must be called once after the last insert: nothing else commits the remainder, and the next
    // Inserter on this connection could not begin its transaction while this one is open. The
    // rollback undoes just the rows since the last commit; earlier batches stay until
    // ensureHospital deletes the file.
    bool finish(QString *error)
    {
        if (m_ok && !m_db.commit()) {
            m_ok = false;
            m_error = m_db.lastError().text();
        }
        if (!m_ok) {
            m_db.rollback();
            *error =
                QStringLiteral("Writing %1 failed: %2").arg(QLatin1String(m_table->name), m_error);
        }
        return m_ok;
    }

private:
    // Declared before m_query, which is constructed from it.
    QSqlDatabase m_db;
    QSqlQuery m_query;
    const data::Table *m_table = nullptr;
    // One cell per table column, in the order of the placeholders, reused for every row.
    QVector<QVariant> m_row;
    int m_pending = 0;
    bool m_ok = false;
    QString m_error;
};

// Returns -1 with the error text when the query fails, a value no real count can have.
qint64 countRows(QSqlDatabase db, const QString &table, QString *error)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT COUNT(*) FROM %1").arg(quoted(table))) || !q.next()) {
        *error = q.lastError().text();
        return -1;
    }
    return q.value(0).toLongLong();
}

// Stops at the first table that differs. A failed count gives -1, which also differs from the
// expected number, and then the query's own error becomes the reason.
bool hasExpectedCounts(Database &db, const HospitalSize &size, QString *why)
{
    for (const TableCount &expected : expectedCounts(size)) {
        QString error;
        const qint64 n = countRows(db.connection(), expected.table, &error);
        if (n != expected.rows) {
            *why = n < 0 ? error
                         : QStringLiteral("%1 holds %2 rows, not %3")
                               .arg(expected.table)
                               .arg(n)
                               .arg(expected.rows);
            return false;
        }
    }
    return true;
}

bool exec(QSqlDatabase db, const QString &sql, QString *error)
{
    QSqlQuery q(db);
    if (q.exec(sql))
        return true;
    *error = q.lastError().text();
    return false;
}

// Fills an empty database. Every patient's rows of TransferIntimation and
// TestTransaction are written in rounds over all patients, so one patient's
// rows lie far apart in the file, as they do after years of daily work.
bool fill(Database &db, const HospitalSize &size, QString *error,
          const std::function<void(const QString &)> &say)
{
    // The seed is fixed, so runs do not differ by chance. Each call of below() advances this one
    // generator: adding, removing or moving a draw changes the values drawn after it.
    std::mt19937 rng(20240611);
    // Gives 0 to n - 1; n must be above zero because it is the divisor.
    auto below = [&rng](int n) { return int(rng() % unsigned(n)); };
    const QDate firstDay(2015, 1, 1);

    // Bed register: the codes in blocks, as wards are set up one after another.
    const QStringList codes = bedCodes();
    // Both lists are indexed by bed, counted from 0, and are read again for admissions and moves.
    // The stored BedNo is that index plus 1.
    std::vector<int> bedCode(size.beds);
    std::vector<int> bedRate(size.beds);
    {
        Inserter beds(db, "Availability");
        const int wards = beds.column("Wards"), gender = beds.column("Gender"),
                  code = beds.column("BedCode"), number = beds.column("BedNo"),
                  charge = beds.column("Charge"), reserved = beds.column("Reserved");
        // Rounded up so that b / perCode stays inside the code list. 2,000 beds over 37 codes give
        // 55 per code: the 36 ward codes take 1,980 beds and ICU the last 20. Rounded down to 54,
        // bed index 1,998 would ask for code 37, one past the end.
        const int perCode = (size.beds + int(codes.size()) - 1) / int(codes.size());
        for (int b = 0; b < size.beds; ++b) {
            const int c = b / perCode;
            const QString &text = codes[c];
            const bool icu = text == QLatin1String("ICU");
            bedCode[b] = c;
            // Ward rates run from 300 to 700 in steps of 50 and repeat in each ward, which has
            // nine codes: index 35 gives 35 % 9 = 8, so 700.
            bedRate[b] = icu ? 2500 : 300 + 50 * (c % 9);
            // The code ICU carries no ward or section letter, so those beds are dealt in turn to
            // wards A to D and, below, to the three sections.
            beds.set(wards, icu ? QString(QChar(u'A' + b % 4)) : text.left(1));
            beds.set(gender, icu ? sectionWord(QChar(u"GLC"[b % 3])) : sectionWord(text[1]));
            beds.set(code, text);
            beds.set(number, QString::number(b + 1));
            beds.set(charge, QString::number(bedRate[b]));
            // A single draw decides the cell: 60 in 100 beds are TRUE on average, 38 FALSE, and
            // one each False and false, so readers meet several spellings.
            const int roll = below(100);
            beds.set(reserved, roll < 60   ? QStringLiteral("TRUE")
                               : roll < 61 ? QStringLiteral("False")
                               : roll < 62 ? QStringLiteral("false")
                                           : QStringLiteral("FALSE"));
            beds.insert();
        }
        if (!beds.finish(error))
            return false;
    }
    say(QStringLiteral("Availability: %1 beds").arg(size.beds));

    // Admissions. The last few patients are still in; the others are discharged.
    const int admitted = size.admissions / 40;
    // Patients with an index below this are discharged, the others still admitted. Of 200,000
    // admissions 5,000 are still in and 195,000 discharged; fewer than 40 admissions leave nobody
    // in.
    const int discharged = size.admissions - admitted;
    // Sixty patients arrive per day, so patient index 125 is admitted two days after firstDay.
    // More patients lengthen the period instead of crowding the days.
    auto admissionDay = [&](int p) { return firstDay.addDays(p / 60); };
    // Eight beds per patient are drawn in advance so that the admission and all rounds of moves
    // agree on them. The move loop wraps with % 8, which must match this array size.
    std::vector<std::array<int, 8>> beds(size.admissions);
    for (auto &list : beds)
        for (int &b : list)
            b = below(size.beds);
    {
        Inserter ins(db, "AInt");
        const int date = ins.column("AdmissionDate"), id = ins.column("PatientID"),
                  name = ins.column("Name"), gender = ins.column("Gender"), age = ins.column("Age"),
                  address = ins.column("Address"), phone = ins.column("PhoneNo"),
                  code = ins.column("BedCode"), number = ins.column("BedNo"),
                  entry = ins.column("EntryType"), dischargeDate = ins.column("DischargeDate"),
                  status = ins.column("DischargeStatus");
        for (int p = 0; p < size.admissions; ++p) {
            // The same entry is the destination of round 0 in TransferIntimation, so the admission
            // row and the first move name the same bed.
            const int bed = beds[p][0];
            ins.set(date, data::storedDate(admissionDay(p)));
            ins.set(id, QString::number(p + 1));
            ins.set(name, QStringLiteral("%1 %2").arg(QLatin1String(kFirstNames[below(12)]),
                                                      QLatin1String(kLastNames[below(10)])));
            ins.set(gender, below(2) ? QStringLiteral("Male") : QStringLiteral("Fmale"));
            ins.set(age, QString::number(1 + below(90)));
            ins.set(address, QStringLiteral("%1 Station Road\nPune").arg(1 + below(400)));
            ins.set(phone, QString::number(9800000000LL + p));
            ins.set(code, codes[bedCode[bed]]);
            ins.set(number, QString::number(bed + 1));
            if (p < discharged) {
                ins.set(entry, QStringLiteral("Discharge"));
                // Twelve days is also when the bills below are dated and, with five moves three
                // days apart, when the last move falls (3 * 4).
                ins.set(dischargeDate, data::storedDate(admissionDay(p).addDays(12)));
                ins.set(status, QStringLiteral("Recovered.\nFollow-up in two weeks."));
            } else {
                ins.set(entry, QStringLiteral("Admit"));
            }
            ins.insert();
        }
        if (!ins.finish(error))
            return false;
    }
    say(QStringLiteral("AInt: %1 admissions").arg(size.admissions));

    // Bed moves: admission from "--", transfers, and the discharge to "--"
    // for a discharged patient. Each move charges the stay in the bed it ends.
    std::vector<double> bedCharges(size.admissions, 0.0);
    {
        Inserter ins(db, "TransferIntimation");
        const int id = ins.column("PatientID"), date = ins.column("Date"),
                  doctor = ins.column("RefDoctor"), fromCode = ins.column("FromBedCode"),
                  fromNo = ins.column("FromBedNo"), toCode = ins.column("ToBedCode"),
                  toNo = ins.column("ToBedNo"), charge = ins.column("Charge");
        const QString none = QStringLiteral("--");
        for (int round = 0; round < size.movesPerPatient; ++round) {
            // The last round is the discharge, but just for patients below discharged; the others
            // move to one more bed and remain there.
            const bool last = round == size.movesPerPatient - 1;
            for (int p = 0; p < size.admissions; ++p) {
                ins.set(id, QString::number(p + 1));
                ins.set(date, data::storedDate(admissionDay(p).addDays(3 * round)));
                ins.set(doctor, QLatin1String(kDoctors[below(6)]));
                const int to = beds[p][round % 8];
                if (round == 0) {
                    ins.set(fromCode, none);
                    ins.set(fromNo, none);
                    ins.set(charge, QStringLiteral("0"));
                } else {
                    // The bed left now is the one the preceding round moved to, so each patient's
                    // moves form an unbroken chain.
                    const int from = beds[p][(round - 1) % 8];
                    // Charges 1 to 10 days at the rate of the bed being left: a rate of 450 and a
                    // draw of 3 give 450 * 4 = 1,800.
                    const double amount = double(bedRate[from]) * (1 + below(10));
                    // The running sum per patient becomes the total of the final bill, so the
                    // moves have to be written before FinalBill.
                    bedCharges[p] += amount;
                    ins.set(fromCode, codes[bedCode[from]]);
                    ins.set(fromNo, QString::number(from + 1));
                    ins.set(charge, data::formatAmount(amount));
                }
                if (last && p < discharged) {
                    ins.set(toCode, none);
                    ins.set(toNo, none);
                } else {
                    ins.set(toCode, codes[bedCode[to]]);
                    ins.set(toNo, QString::number(to + 1));
                }
                ins.insert();
            }
            say(QStringLiteral("TransferIntimation: round %1 of %2")
                    .arg(round + 1)
                    .arg(size.movesPerPatient));
        }
        if (!ins.finish(error))
            return false;
    }

    // Tests and treatments with their payments.
    struct Totals
    {
        // Sums over one patient's test rows, copied into TreatBill; balance stays charge minus
        // received because each row adds all three.
        double charge = 0, received = 0, balance = 0;
    };
    std::vector<Totals> tests(size.admissions);
    {
        Inserter ins(db, "TestTransaction");
        const int date = ins.column("Date"), id = ins.column("PatientID"),
                  treatment = ins.column("Treatment"), treatNo = ins.column("TreatNo"),
                  charge = ins.column("Charge"), received = ins.column("Received"),
                  balance = ins.column("Balance"), doctor = ins.column("RefDoc"),
                  cause = ins.column("Cause"), report = ins.column("TestReport");
        for (int round = 0; round < size.testsPerPatient; ++round) {
            for (int p = 0; p < size.admissions; ++p) {
                const int t = below(6);
                const QString listed = QLatin1String(kTreatmentCharges[t]);
                // Without a fixed price the amount is a multiple of 100 from 100 to 2,000. The
                // extra draw happens just in this case.
                const double amount = listed == QLatin1String("--") ? 100.0 * (1 + below(20))
                                                                    : data::numericValue(listed);
                // About one test in three is paid in full, the others by half: of 500, 250 is
                // received and 250 remains as balance.
                const double paid = below(3) == 0 ? amount : amount / 2;
                tests[p].charge += amount;
                tests[p].received += paid;
                tests[p].balance += amount - paid;
                ins.set(date, data::storedDate(admissionDay(p).addDays(round)));
                ins.set(id, QString::number(p + 1));
                ins.set(treatment, QLatin1String(kTreatments[t]));
                ins.set(treatNo, QString::number(round + 1));
                ins.set(charge, data::formatAmount(amount));
                ins.set(received, data::formatAmount(paid));
                ins.set(balance, data::formatAmount(amount - paid));
                ins.set(doctor, QLatin1String(kDoctors[below(6)]));
                ins.set(cause, QStringLiteral("Routine"));
                ins.set(report, QStringLiteral("Normal"));
                ins.insert();
            }
            say(QStringLiteral("TestTransaction: round %1 of %2")
                    .arg(round + 1)
                    .arg(size.testsPerPatient));
        }
        if (!ins.finish(error))
            return false;
    }

    // A new file starts with the program's own price list; an older build
    // made it empty.
    if (countRows(db.connection(), QStringLiteral("TestDescription"), error) == 0) {
        Inserter ins(db, "TestDescription");
        for (size_t t = 0; t < kTreatments.size(); ++t) {
            // Positions 0 and 1 are used directly instead of column names, so this relies on the
            // treatment and its charge being the table's first two columns.
            ins.set(0, QLatin1String(kTreatments[t]));
            ins.set(1, QLatin1String(kTreatmentCharges[t]));
            ins.insert();
        }
        if (!ins.finish(error))
            return false;
    }

    // Settled treatment bills and final bills of discharged patients, spread
    // evenly over them.
    std::vector<int> billed(size.finalBills);
    // Multiplies before dividing to spread the bills: with 195,000 discharged and 100,000 bills, k
    // = 1, 2 and 99,999 give patients 1, 3 and 194,998. The product, about 19.5 billion at the
    // end, needs the 64-bit type. The patients are distinct as long as there are no more bills
    // than discharged patients.
    for (int k = 0; k < size.finalBills; ++k)
        billed[k] = int(qint64(k) * discharged / qMax(1, size.finalBills));
    {
        Inserter ins(db, "TreatBill");
        const int date = ins.column("date"), id = ins.column("PatientID"),
                  charge = ins.column("Charge"), received = ins.column("Received"),
                  balance = ins.column("balance");
        // Uses the same patients as FinalBill below, so each billed patient has one row in both
        // tables.
        for (int p : billed) {
            ins.set(date, data::storedDate(admissionDay(p).addDays(12)));
            ins.set(id, QString::number(p + 1));
            ins.set(charge, data::formatAmount(tests[p].charge));
            ins.set(received, data::formatAmount(tests[p].received));
            ins.set(balance, data::formatAmount(tests[p].balance));
            ins.insert();
        }
        if (!ins.finish(error))
            return false;
    }
    {
        Inserter ins(db, "FinalBill");
        const int number = ins.column("BillNo"), date = ins.column("Date"),
                  id = ins.column("PatientID"), total = ins.column("TotalCharge"),
                  balance = ins.column("Balance");
        for (int k = 0; k < size.finalBills; ++k) {
            const int p = billed[k];
            // Bill numbers start at 0, unlike patient and bed numbers, which start at 1.
            ins.set(number, QString::number(k));
            ins.set(date, data::storedDate(admissionDay(p).addDays(12)));
            ins.set(id, QString::number(p + 1));
            ins.set(total, data::formatAmount(bedCharges[p]));
            ins.set(balance, data::formatAmount(bedCharges[p]));
            ins.insert();
        }
        if (!ins.finish(error))
            return false;
    }
    say(QStringLiteral("TreatBill and FinalBill: %1 bills each").arg(size.finalBills));

    {
        Inserter ins(db, "Contact");
        const int category = ins.column("CATAGORY"), address = ins.column("ADDRESS"),
                  phone = ins.column("PHONE NUMBER"), name = ins.column("NAME");
        const std::array<const char *, 3> categories{"BLOOD BANKS", "FARMACUITICALS", "HOSPITALS"};
        // Category and name use the same c % 3, so a name ends in its own category. Names repeat
        // after 30 entries; address and phone number differ in all 60.
        for (int c = 0; c < 60; ++c) {
            ins.set(category, QLatin1String(categories[c % 3]));
            ins.set(address, QStringLiteral("%1 MG Road\nPune").arg(c + 1));
            ins.set(phone, QString::number(2024000000LL + c));
            ins.set(name, QStringLiteral("%1 %2").arg(QLatin1String(kLastNames[c % 10]),
                                                      QLatin1String(categories[c % 3])));
            ins.insert();
        }
        if (!ins.finish(error))
            return false;
    }
    return true;
}

} // namespace

// Has to agree with what fill writes: if a loop there changes its number of rows and this list
// does not, the next run refuses the file. Contact is not listed, so its rows are not compared.
// The casts widen the admissions before the multiplication.
QList<TableCount> expectedCounts(const HospitalSize &size)
{
    return {
        {QStringLiteral("Availability"), size.beds},
        {QStringLiteral("AInt"), size.admissions},
        {QStringLiteral("TransferIntimation"), qint64(size.admissions) * size.movesPerPatient},
        {QStringLiteral("TestTransaction"), qint64(size.admissions) * size.testsPerPatient},
        {QStringLiteral("TestDescription"), qint64(kTreatments.size())},
        {QStringLiteral("TreatBill"), size.finalBills},
        {QStringLiteral("FinalBill"), size.finalBills},
    };
}

// An existing file is either reused or reported, not filled or removed. On Failed, error holds the
// reason; progress may be an empty function, since say checks it before calling.
Outcome ensureHospital(const QString &path, const HospitalSize &size, QString *error,
                       const std::function<void(const QString &)> &progress)
{
    auto say = [&](const QString &line) {
        if (progress)
            progress(line);
    };
    // Has to be asked before the open, which creates a missing file; afterwards a new file could
    // not be told from an old one.
    const bool existed = QFileInfo::exists(path);
    QString why;
    std::unique_ptr<Database> db = Database::open(path, &why);
    if (!db) {
        *error = why;
        return Outcome::Failed;
    }
    if (existed) {
        if (hasExpectedCounts(*db, size, &why))
            return Outcome::Reused;
        *error = QStringLiteral("%1 exists but is not a generated hospital of this size (%2). "
                                "Remove it or choose another path.")
                     .arg(path, why);
        return Outcome::Failed;
    }

    // A half-made file is removed again: it was made here and is of no use.
    auto failed = [&] {
        // The connection is closed before its file is deleted. SQLite's write-ahead log and
        // shared-memory file go too, so that a later run does not find them beside a new database.
        // The caller has already set error.
        db.reset();
        for (const char *suffix : {"", "-wal", "-shm"})
            QFile::remove(path + QLatin1String(suffix));
        return Outcome::Failed;
    };
    QElapsedTimer clock;
    clock.start();
    // Only this connection writes, and a half-made file is of no use anyway:
    // no sync per commit while filling, and a page cache large enough for the
    // index pages.
    if (!exec(db->connection(), QStringLiteral("PRAGMA synchronous=OFF"), error) ||
        !exec(db->connection(), QStringLiteral("PRAGMA cache_size=-262144"), error))
        return failed();
    // The inserters are local to fill, so none of their queries still holds the connection when
    // failed() closes it.
    if (!fill(*db, size, error, say))
        return failed();
    // Moves the contents of the write-ahead log into the main file and empties the log, so the
    // finished hospital is in the one file at path. Full syncing is switched back on after that.
    if (!exec(db->connection(), QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"), error) ||
        !exec(db->connection(), QStringLiteral("PRAGMA synchronous=FULL"), error))
        return failed();
    say(QStringLiteral("Generated %1 in %2 s").arg(path).arg(clock.elapsed() / 1000.0, 0, 'f', 1));
    return Outcome::Generated;
}

} // namespace wardlyn::bench
