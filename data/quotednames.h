#pragma once

#include <QString>

namespace wardlyn::data {

// SQL written by hand with the schema's table and column names bare (as
// SQLite reads them, whatever their letter case), made to read the same on
// a PostgreSQL server, where a name keeps its letter case only quoted: each
// bare name of the schema outside quotes is quoted. For tools and
// measurements; the program's own statements quote every name.
QString quoteSchemaNames(const QString &sql);

} // namespace wardlyn::data
