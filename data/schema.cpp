/*
 * Holds the layout of the database as constant tables and turns it into SQL text; nothing here
 * runs a statement. The same column and index lists answer lookups by name or position and feed
 * the CREATE statements, so layout and lookups cannot drift apart. Beside the data tables stand
 * two tables of kept counts, which triggers hold in step with each insert, delete or change of a
 * counted column. Each returned list must run in its given order: tables before their indexes and
 * triggers, and recounts before the triggers that carry them on.
 */
#include "data/schema.h"

#include <array>

namespace wardlyn::data {

namespace {

using K = ColumnKind;

// Columns with a fixed position keep it; the others fill the remaining places.
constexpr std::array<Column, 12> kAInt{{
    {"AdmissionDate", K::Date},
    {"PatientID", K::Text}, // 1
    {"Name", K::Text},
    {"Gender", K::Text},
    {"EntryType", K::Text}, // 4
    {"Age", K::Number},
    {"Address", K::Text},
    {"PhoneNo", K::Text},
    {"BedCode", K::Text},
    {"BedNo", K::Text},
    {"DischargeDate", K::Date},
    {"DischargeStatus", K::Text},
}};
// The column list of an index goes into the SQL as written, so each name must carry its own double
// quotes here, unlike table and index names.
constexpr std::array<Index, 4> kAIntIdx{{
    {"AInt_PatientID", "\"PatientID\""},
    {"AInt_BedCode_BedNo", "\"BedCode\", \"BedNo\""}, // who is in a bed
    {"AInt_Name_EntryType", "\"Name\", \"EntryType\""},
    {"AInt_EntryType", "\"EntryType\""},
}};

constexpr std::array<Column, 6> kAvailability{{
    {"Wards", K::Text},
    {"Gender", K::Text},
    {"BedNo", K::Text}, // 2
    {"BedCode", K::Text},
    {"Charge", K::Number}, // 4
    {"Reserved", K::Text},
}};
// A search is narrowed by the leading columns of an index. One by Reserved and Gender without
// Wards therefore has its own entry, as the three-column index would narrow it by Reserved alone.
constexpr std::array<Index, 5> kAvailabilityIdx{{
    {"Availability_BedCode_BedNo", "\"BedCode\", \"BedNo\""},
    {"Availability_BedNo", "\"BedNo\""}, // the next free bed number
    {"Availability_BedCode_Reserved", "\"BedCode\", \"Reserved\""},
    {"Availability_Reserved_Wards", "\"Reserved\", \"Wards\", \"Gender\""},
    {"Availability_Reserved_Gender", "\"Reserved\", \"Gender\""},
}};

constexpr std::array<Column, 8> kTransferIntimation{{
    {"PatientID", K::Text},
    {"Date", K::Date},
    {"RefDoctor", K::Text},
    {"FromBedCode", K::Text},
    {"FromBedNo", K::Text},
    {"ToBedCode", K::Text}, // 5
    {"ToBedNo", K::Text},   // 6
    {"Charge", K::Number},  // 7
}};
constexpr std::array<Index, 2> kTransferIntimationIdx{{
    {"TransferIntimation_PatientID", "\"PatientID\""},
    {"TransferIntimation_ToBed", "\"ToBedCode\", \"ToBedNo\""}, // who is in a bed
}};

constexpr std::array<Column, 10> kTestTransaction{{
    {"Date", K::Date},
    {"PatientID", K::Text},
    {"Treatment", K::Text}, // 2
    {"TreatNo", K::Text},
    {"Charge", K::Number},   // 4
    {"Received", K::Number}, // 5
    {"Balance", K::Number},  // 6
    {"RefDoc", K::Text},
    {"Cause", K::Text},
    {"TestReport", K::Text},
}};
// PatientID leads, so this one index also serves a search for all rows of a patient.
constexpr std::array<Index, 1> kTestTransactionIdx{{
    {"TestTransaction_PatientID_TreatNo", "\"PatientID\", \"TreatNo\""},
}};

// The starting prices are inserted without a column list, so this order, treatment then charge,
// must match theirs.
constexpr std::array<Column, 2> kTestDescription{{
    {"Treatment", K::Text}, {"Charge", K::Text}, // 1: decimal digits, or "--"
}};
constexpr std::array<Index, 1> kTestDescriptionIdx{{
    {"TestDescription_Treatment", "\"Treatment\""},
}};

// "date" and "balance" are in lower case here, and position() compares exactly: "Date" finds a
// column in FinalBill but gives -1 in this table.
constexpr std::array<Column, 5> kTreatBill{{
    {"date", K::Date},
    {"PatientID", K::Text},
    {"Charge", K::Number},
    {"Received", K::Number},
    {"balance", K::Number},
}};
// One settled bill per patient: the store refuses a second row.
constexpr std::array<Index, 1> kTreatBillIdx{{
    {"TreatBill_PatientID", "\"PatientID\"", true},
}};

constexpr std::array<Column, 5> kFinalBill{{
    {"BillNo", K::Text},
    {"Date", K::Date},
    {"PatientID", K::Text},
    {"TotalCharge", K::Number},
    {"Balance", K::Number},
}};
constexpr std::array<Index, 2> kFinalBillIdx{{
    {"FinalBill_PatientID", "\"PatientID\""},
    {"FinalBill_BillNo", "\"BillNo\""}, // the next free bill number
}};

constexpr std::array<Column, 5> kContact{{
    {"CATAGORY", K::Text},
    {"ADDRESS", K::Text},
    {"PHONE NUMBER", K::Text},
    {"Notes", K::Text}, // kept for the desk's own use; the screens never touch it
    {"NAME", K::Text},  // 4
}};
constexpr std::array<Index, 2> kContactIdx{{
    {"Contact_CATAGORY", "\"CATAGORY\""},
    {"Contact_NAME_CATAGORY", "\"NAME\", \"CATAGORY\""},
}};

// Pointers to these entries are handed out by findTable() and compared by address, so each table
// must exist only once, here.
const std::array<Table, 8> kTables{{
    {"AInt", kAInt, kAIntIdx},
    {"Availability", kAvailability, kAvailabilityIdx},
    {"TransferIntimation", kTransferIntimation, kTransferIntimationIdx},
    {"TestTransaction", kTestTransaction, kTestTransactionIdx},
    {"TestDescription", kTestDescription, kTestDescriptionIdx},
    {"TreatBill", kTreatBill, kTreatBillIdx},
    {"FinalBill", kFinalBill, kFinalBillIdx},
    {"Contact", kContact, kContactIdx},
}};

// The price list a new database starts with: the treatments the test screen
// offers, "Daily" with its charge typed at each entry.
constexpr std::array<PriceEntry, 6> kStartingPrices{{
    {"Blood Test", "200"},
    {"Urine Test", "150"},
    {"X_Ray", "500"},
    {"Scaning", "3000"},
    {"SonoGraphy", "1200"},
    {"Daily", "--"},
}};

// The optional UNIQUE brings its own trailing space. IF NOT EXISTS lets the statement run again on
// a file that has the index, but an index already there under the same name keeps its old columns.
QString indexStatement(const Table &table, const Index &index)
{
    return QStringLiteral("CREATE %1INDEX IF NOT EXISTS %2 ON %3 (%4)")
        .arg(index.unique ? QStringLiteral("UNIQUE ") : QString(),
             quoted(QString::fromLatin1(index.name)), quoted(QString::fromLatin1(table.name)),
             QString::fromLatin1(index.columns));
}

} // namespace

// Compares letter case exactly, although SQLite itself does not for column names. The result is -1
// for an unknown name, so check it before using it as an index.
int Table::position(const QString &column) const
{
    for (int i = 0; i < columnCount(); ++i) {
        if (column == QLatin1String(columns[i].name))
            return i;
    }
    return -1;
}

// A position outside the table, including the -1 of position(), gives an empty string.
QString Table::columnName(int position) const
{
    if (position < 0 || position >= columnCount())
        return {};
    return QString::fromLatin1(columns[position].name);
}

QStringList Table::columnNames() const
{
    QStringList names;
    for (const Column &c : columns)
        names << QString::fromLatin1(c.name);
    return names;
}

std::span<const Table> tables()
{
    return kTables;
}

// The pointer leads into the constant array and is never to be deleted; it is null for an unknown
// name or one in another letter case.
const Table *findTable(const QString &name)
{
    for (const Table &t : kTables) {
        if (name == QLatin1String(t.name))
            return &t;
    }
    return nullptr;
}

// Makes names with spaces, such as PHONE NUMBER, usable in SQL. A double quote inside is doubled,
// so a"b becomes "a""b".
QString quoted(const QString &identifier)
{
    QString q = identifier;
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

// For an empty database only: CREATE TABLE has no IF NOT EXISTS here, so it fails where a table is
// already present.
QStringList createStatements()
{
    QStringList sql;
    for (const Table &t : kTables) {
        QStringList cols;
        // Every column is TEXT whatever its kind, so numbers are stored as text too. The collation
        // becomes the default for comparisons and indexes on the column, and the connection must
        // know it before these statements run.
        for (const Column &c : t.columns)
            cols << quoted(QString::fromLatin1(c.name)) + QStringLiteral(" TEXT COLLATE ") +
                        QLatin1String(kFoldCollation);
        sql << QStringLiteral("CREATE TABLE %1 (%2)")
                   .arg(quoted(QString::fromLatin1(t.name)), cols.join(QStringLiteral(", ")));
    }
    sql << indexStatements() << rowCountTableStatement() << childCountTableStatement();
    // The counts start at 0 and the triggers exist before the prices go in. The six price rows
    // then count themselves, leaving TestDescription with rows 6 and maxKey 6.
    for (const Table &t : kTables)
        sql << rowCountStatements(t);
    for (const ChildCount &c : keptChildCounts())
        sql << childCountStatements(c);
    // Constants only: nothing typed by an operator reaches this text.
    for (const PriceEntry &p : kStartingPrices)
        sql << QStringLiteral("INSERT INTO %1 VALUES ('%2', '%3')")
                   .arg(quoted(QStringLiteral("TestDescription")), QLatin1String(p.treatment),
                        QLatin1String(p.charge));
    return sql;
}

std::span<const PriceEntry> startingPriceList()
{
    return kStartingPrices;
}

QStringList indexStatements()
{
    QStringList sql;
    for (const Table &t : kTables) {
        for (const Index &i : t.indexes)
            sql << indexStatement(t, i);
    }
    return sql;
}

QString rowCountTableStatement()
{
    return QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (name TEXT PRIMARY KEY, rows INTEGER NOT "
                          "NULL, maxKey INTEGER NOT NULL) WITHOUT ROWID")
        .arg(quoted(QLatin1String(kRowCountTable)));
}

// The order is fixed: rowCountStatements() takes the first as the insert trigger and the second as
// the delete trigger.
QStringList rowCountTriggerNames(const Table &table)
{
    const QString stem =
        QStringLiteral("%1_%2_").arg(QLatin1String(kRowCountTable), QLatin1String(table.name));
    return {stem + QStringLiteral("insert"), stem + QStringLiteral("delete")};
}

// Can be run again to repair or renew a count: old triggers are dropped, the table is counted
// afresh and the triggers are made anew. Run it in one transaction, or a row written between the
// count and the new triggers is missed.
QStringList rowCountStatements(const Table &table)
{
    // Names from the schema only: nothing typed reaches this text.
    const QString counts = quoted(QLatin1String(kRowCountTable));
    const QString name = quoted(QLatin1String(table.name));
    const QString literal = QStringLiteral("'%1'").arg(QLatin1String(table.name));
    const QStringList triggers = rowCountTriggerNames(table);
    // A delete lowers rows but leaves maxKey, which is thus an upper bound: with keys 1 to 3,
    // removing 3 gives rows 2 and maxKey 3. An empty table counts as 0 and 0.
    return {
        QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(quoted(triggers[0])),
        QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(quoted(triggers[1])),
        QStringLiteral("INSERT OR REPLACE INTO %1 (name, rows, maxKey) VALUES (%2, (SELECT "
                       "COUNT(*) FROM %3), (SELECT ifnull(max(rowid), 0) FROM %3))")
            .arg(counts, literal, name),
        QStringLiteral("CREATE TRIGGER %1 AFTER INSERT ON %2 BEGIN UPDATE %3 SET rows = rows + 1, "
                       "maxKey = max(maxKey, new.rowid) WHERE name = %4; END")
            .arg(quoted(triggers[0]), name, counts, literal),
        QStringLiteral("CREATE TRIGGER %1 AFTER DELETE ON %2 BEGIN UPDATE %3 SET rows = rows - 1 "
                       "WHERE name = %4; END")
            .arg(quoted(triggers[1]), name, counts, literal),
    };
}

QString keptRowCountQuery()
{
    return QStringLiteral("SELECT rows, maxKey FROM %1 WHERE name = ?")
        .arg(quoted(QLatin1String(kRowCountTable)));
}

// childCountStatements() follows the table pointer unchecked, so a table named here must be in
// kTables.
QList<ChildCount> keptChildCounts()
{
    return {{findTable(QStringLiteral("TestTransaction")), "PatientID"},
            {findTable(QStringLiteral("TransferIntimation")), "PatientID"}};
}

// The table is matched by address: pass an entry from findTable() or tables(), since a copy gives
// false.
bool keepsChildCounts(const Table &table, const QString &column)
{
    for (const ChildCount &c : keptChildCounts()) {
        if (c.table == &table && column == QLatin1String(c.column))
            return true;
    }
    return false;
}

// The key uses the fold collation, so values it holds equal share one row per child table.
QString childCountTableStatement()
{
    return QStringLiteral(
               "CREATE TABLE IF NOT EXISTS %1 (child TEXT NOT NULL, relate TEXT NOT NULL "
               "COLLATE %2, n INTEGER NOT NULL, PRIMARY KEY (child, relate)) "
               "WITHOUT ROWID")
        .arg(quoted(QLatin1String(kChildCountTable)), QLatin1String(kFoldCollation));
}

QStringList childCountTriggerNames(const Table &table)
{
    const QString stem =
        QStringLiteral("%1_%2_").arg(QLatin1String(kChildCountTable), QLatin1String(table.name));
    return {stem + QStringLiteral("insert"), stem + QStringLiteral("delete"),
            stem + QStringLiteral("update")};
}

QStringList childCountStatements(const ChildCount &counted)
{
    // Names from the schema only: nothing typed reaches this text.
    const QString counts = quoted(QLatin1String(kChildCountTable));
    const QString name = quoted(QLatin1String(counted.table->name));
    const QString literal = QStringLiteral("'%1'").arg(QLatin1String(counted.table->name));
    const QString column = quoted(QLatin1String(counted.column));
    const QStringList triggers = childCountTriggerNames(*counted.table);
    // The first child with a value stores n = 1 and the next raises it to 2. A null value is
    // counted under the empty text, as relate allows no null.
    const QString added =
        QStringLiteral("INSERT INTO %1 (child, relate, n) VALUES (%2, ifnull(new.%3, ''), 1) ON "
                       "CONFLICT (child, relate) DO UPDATE SET n = n + 1;")
            .arg(counts, literal, column);
    // A count that falls to 0 keeps its row, which the next insert raises again.
    const QString removed =
        QStringLiteral("UPDATE %1 SET n = n - 1 WHERE child = %2 AND relate = ifnull(old.%3, '');")
            .arg(counts, literal, column);
    QStringList sql;
    for (const QString &trigger : triggers)
        sql << QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(quoted(trigger));
    // Only this child table's counts are replaced. The GROUP BY names the collation because
    // ifnull() does not pass on the column's own; without it, two spellings that fold alike would
    // form two groups and clash on the primary key. The update trigger takes from the old value
    // and then adds to the new, so an unchanged value ends where it began.
    sql << QStringLiteral("DELETE FROM %1 WHERE child = %2").arg(counts, literal)
        << QStringLiteral("INSERT INTO %1 (child, relate, n) SELECT %2, ifnull(%3, ''), COUNT(*) "
                          "FROM %4 GROUP BY ifnull(%3, '') COLLATE %5")
               .arg(counts, literal, column, name, QLatin1String(kFoldCollation))
        << QStringLiteral("CREATE TRIGGER %1 AFTER INSERT ON %2 BEGIN %3 END")
               .arg(quoted(triggers[0]), name, added)
        << QStringLiteral("CREATE TRIGGER %1 AFTER DELETE ON %2 BEGIN %3 END")
               .arg(quoted(triggers[1]), name, removed)
        << QStringLiteral("CREATE TRIGGER %1 AFTER UPDATE OF %2 ON %3 BEGIN %4 %5 END")
               .arg(quoted(triggers[2]), column, name, removed, added);
    return sql;
}

// Rows with n = 0 are returned too, and no order is asked for.
QString keptChildCountQuery()
{
    return QStringLiteral("SELECT relate, n FROM %1 WHERE child = ?")
        .arg(quoted(QLatin1String(kChildCountTable)));
}

} // namespace wardlyn::data
