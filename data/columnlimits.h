#pragma once

#include <QString>

namespace wardlyn::data {

struct Table;

// How many characters each column of the schema holds, and what else its
// text must be, in one table (columnlimits.cpp): the fields bound to a
// column take no more while typing or pasting, a write refuses a longer
// value, and a longer value another program wrote is shown cut.
struct ColumnLimit
{
    const char *table;
    const char *column;
    int characters;
    bool digitsOnly = false; // every character 0-9 (empty passes)
};

// The limit of a column of the schema; nullptr (0 characters) for a column
// the table does not list (there is none: a test checks every column).
const ColumnLimit *columnLimit(const Table &table, const QString &column);
int characterLimit(const Table &table, const QString &column);
// The longest limit of any column: what a view that does not know the
// column shows of a value at most.
int longestLimit();

// Why `value` may not be written into the column at `position`, in words
// for the operator; empty when it may.
QString limitRefusal(const Table &table, int position, const QString &value);

// A text as a view that holds `limit` characters shows it: whole when it
// fits, otherwise its first limit - 1 characters and the mark (no limit:
// whole).
QString cutForShowing(const QString &text, int limit);
// The mark that ends a text shown cut.
inline constexpr char16_t kCutMark = u'\u2026';

} // namespace wardlyn::data
