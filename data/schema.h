#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <span>

namespace wardlyn::data {

enum class ColumnKind { Text, Number, Date };

struct Column
{
    const char *name;
    ColumnKind kind;
};

struct Index
{
    const char *name;
    const char *columns; // comma-separated, already quoted where needed
    bool unique = false;
};

struct Table
{
    const char *name;
    std::span<const Column> columns; // in table order: the position is the index
    std::span<const Index> indexes;

    int columnCount() const { return int(columns.size()); }
    // Position of a column by name (exact), or -1.
    int position(const QString &column) const;
    QString columnName(int position) const;
    QStringList columnNames() const;
};

// The eight tables of the hospital database, in a fixed order.
std::span<const Table> tables();
// The table of that name (exact), or nullptr.
const Table *findTable(const QString &name);

// Quotes an identifier of the schema for use in SQL text ("PHONE NUMBER").
QString quoted(const QString &identifier);

struct PriceEntry
{
    const char *treatment;
    const char *charge; // decimal digits, or "--": typed at each entry
};
// The price list (TestDescription) a new database starts with. An existing
// file's price list is never changed.
std::span<const PriceEntry> startingPriceList();

// SQL that creates the tables and indexes on an empty file, and gives it the
// starting price list.
QStringList createStatements();
// SQL that adds any index an existing file lacks.
QStringList indexStatements();

// Every table's row count and largest key, kept in the file by triggers in
// the transaction of each insert and delete, whoever writes: a count after
// another program's write is one indexed read instead of a walk of the
// table. The largest key only grows.
inline constexpr const char *kRowCountTable = "WardlynRowCount";
// The table of the counts (if it is missing).
QString rowCountTableStatement();
// The names of the two triggers that keep a table's count.
QStringList rowCountTriggerNames(const Table &table);
// Counts the table anew and (re)creates its triggers.
QStringList rowCountStatements(const Table &table);
// The kept count and largest key of the table named by the one parameter.
QString keptRowCountQuery();

// The number of rows of a child table per value of the column that relates
// it to its parent (a patient's bed moves and tests per patient ID), kept in
// the file by triggers as rows are written, so a banded report counts its
// children by walking one narrow table. Values that differ only in letter
// case count as one, as the fold collation compares them; NULL counts as an
// empty text.
inline constexpr const char *kChildCountTable = "WardlynChildCount";
struct ChildCount
{
    const Table *table;
    const char *column;
};
// The child tables and columns whose counts are kept.
QList<ChildCount> keptChildCounts();
// Whether the rows of the table are counted per value of the column.
bool keepsChildCounts(const Table &table, const QString &column);
QString childCountTableStatement();
QStringList childCountTriggerNames(const Table &table);
// Counts the table's rows per value anew and (re)creates its triggers.
QStringList childCountStatements(const ChildCount &counted);
// The kept values and counts of the child table named by the one parameter.
QString keptChildCountQuery();

// The fixed positions of the columns the screens read by position; the
// schema declares each column there (a test checks every one).
namespace position {
inline constexpr int kAIntPatientId = 1;
inline constexpr int kAIntEntryType = 4;
inline constexpr int kAvailabilityBedNo = 2;
inline constexpr int kAvailabilityCharge = 4;
inline constexpr int kLedgerPatientId = 0;
inline constexpr int kLedgerToBedCode = 5;
inline constexpr int kLedgerToBedNo = 6;
inline constexpr int kLedgerCharge = 7;
inline constexpr int kTestPatientId = 1;
inline constexpr int kTestTreatment = 2;
inline constexpr int kTestCharge = 4;
inline constexpr int kTestReceived = 5;
inline constexpr int kTestBalance = 6;
inline constexpr int kPriceCharge = 1;
inline constexpr int kContactName = 4;
} // namespace position

// Name of the collation every text column is declared with: equality and order
// without regard to letter case in every script.
inline constexpr const char *kFoldCollation = "WFOLD";

} // namespace wardlyn::data
