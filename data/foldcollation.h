#pragma once

class QString;

namespace wardlyn::data {

// Compares two texts as the fold collation does: equal when they differ only
// in letter case, in any script.
int foldCompare(const QString &a, const QString &b);

// The fold collation in SQLite's form (sqlite3_create_collation, UTF-8):
// the program registers it on its connection, and the loadable extension
// registers the same function in other tools.
int foldCollation(void *, int n1, const void *p1, int n2, const void *p2);

} // namespace wardlyn::data
