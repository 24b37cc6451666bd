#pragma once

#include "data/engine.h"

#include <memory>
#include <unordered_set>

struct sqlite3;
struct sqlite3_stmt;

namespace wardlyn::data {

class SqliteCursor;

// The statements prepared on the connection. The engine finalizes them all
// before it closes the connection; a statement that outlives the engine then
// fails at its next step.
class SqliteStatements
{
public:
    explicit SqliteStatements(sqlite3 *handle) : connection(handle) {}
    // The connection closes: every statement goes with it.
    void finalizeAll();

    sqlite3 *connection; // null once closed
    std::unordered_set<SqliteCursor *> live;
};

// A cursor over a statement prepared on the registry's connection, which
// finalizes it should the connection close first.
std::unique_ptr<Cursor> makeSqliteCursor(std::shared_ptr<SqliteStatements> registry,
                                         sqlite3_stmt *statement);

} // namespace wardlyn::data
