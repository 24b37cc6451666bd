#pragma once

#include <QString>
#include <QStringList>

namespace wardlyn::data::pgschema {

// The hospital database on a PostgreSQL server: the same eight tables with
// the same columns in the same places as the file, each with one more
// column at its end, `rowid`, an identity key that gives the stored order
// (as SQLite's rowid does in the file). Text columns compare with the fold
// collation, made on the server as an ICU nondeterministic collation. The
// kept row and child counts are kept by triggers as in the file, and every
// statement that changes one of the eight tables notifies the other desks
// (LISTEN on kChannel).

inline constexpr const char *kChannel = "wardlyn_changes";

// The SQL that makes the schema on an empty database, in one transaction.
QStringList createStatements();

// The names of the objects a sound server database holds besides its
// tables' columns: indexes, the collation, the triggers.
QStringList indexNames();
QStringList triggerNames();

} // namespace wardlyn::data::pgschema
