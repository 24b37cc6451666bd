#pragma once

#include "data/engine.h"

#include <QByteArray>
#include <QHash>

#include <memory>

struct pg_conn;
struct pg_result;

namespace wardlyn::data {

// The connection to the server that the PostgreSQL engine and its cursors
// share, and the statements prepared on it (by text: one server statement
// serves every cursor with that text). A connection made anew (after the
// server was lost) starts with none: cursors prepare theirs again at their
// next run.
struct PgSession
{
    pg_conn *connection = nullptr;                          // null once closed
    QHash<QByteArray, std::pair<QByteArray, int>> prepared; // text -> name, parameters
    int nextName = 0;
    // Set when a step found the connection lost.
    bool lost = false;
    // What other desks wrote meanwhile is not known: the next check of
    // changes says there were some.
    bool assumeChanged = false;
    // When a new connection was last tried (ms since the epoch).
    qint64 lastTry = 0;

    // True when the connection is open; a lost one is made anew (at most
    // once a second), listening again, its statements forgotten.
    bool usable();

    // Prepares the text (in the engine's own placeholders) unless it is
    // prepared; its name and parameter count, or the failed result's SQLSTATE
    // in *state.
    bool ensurePrepared(const QByteArray &text, QByteArray *statementName, int *parameters,
                        QByteArray *state);
};

// SQLite's parameter marks (?, ?N) as PostgreSQL's ($N), outside quoted
// text and names.
QByteArray postgresPlaceholders(const QByteArray &sql);

// The SQLSTATE of a failed result; a connection failure when there is no
// result at all.
QByteArray resultState(const pg_result *result, const pg_conn *connection);

// How PostgreSQL's SQLSTATE codes sort into the program's failures.
Failure failureOfState(const QByteArray &state);

// (PgSession and the functions above are in pgsession.cpp.)

// A cursor over a statement prepared (now or at its first run) on the
// session's connection. It reads a run's rows all at once.
std::unique_ptr<Cursor> makePgCursor(std::shared_ptr<PgSession> session, QByteArray text,
                                     int parameters);

} // namespace wardlyn::data
