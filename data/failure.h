#pragma once

#include <QString>

namespace wardlyn::data {

// What went wrong with a step of the database engine, in the terms the
// program acts on. Each engine sorts its own result codes into these.
enum class Failure {
    None,
    // Another program holds what the step needs; it may succeed later.
    Busy,
    // A part of the database cannot be read or written as stored.
    Damaged,
    DiskFull,
    // The database may not be written to.
    ReadOnly,
    // A row would break a rule of the schema (a value that may be there once).
    Duplicate,
    // The step was taken where it cannot be (a closed connection).
    Misuse,
    // The database server cannot be reached (it is down, or the network
    // between is): what the step did is not known to have been done.
    Unreachable,
    Other,
};

// The operator's words for a failure of a step that reads or writes.
QString plainWords(Failure failure);

} // namespace wardlyn::data
