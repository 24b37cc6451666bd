#pragma once

#include <QString>

namespace wardlyn::data {

// What went wrong with a step of the database engine, in the terms the
// program acts on. Each engine sorts its own result codes into these; each
// has its own sentence for the operator (plainWords).
enum class Failure {
    None,
    // Another program holds what the step needs; it may succeed later.
    Busy,
    // Another step of this program holds the table the step needs.
    Locked,
    // A part of the database cannot be read or written as stored.
    Damaged,
    // The disk (or the connection to it) failed to read or write.
    DiskError,
    DiskFull,
    // The file has grown past what its file system allows.
    FileTooLarge,
    // The database may not be written to.
    ReadOnly,
    // The program opened the database for reading only (it is damaged, or
    // holds objects the program did not make): nothing is written to it.
    OpenedReadOnly,
    // The database file was moved or removed while it was open.
    FileMoved,
    // The file or its folder cannot be opened.
    CannotOpen,
    // The system or the database refuses the program access.
    NoPermission,
    // A row would break a rule of the schema (a value that may be there once).
    Duplicate,
    // A value that must be given is missing.
    NotNull,
    // A value breaks a check the database holds for its column or row.
    CheckRule,
    // A trigger in the database refused the step.
    TriggerRule,
    // A row names another row that is not there, or is named by others.
    ForeignKey,
    // Some other rule of the database refused the row.
    Constraint,
    // A text or value is larger than the database stores.
    TooBig,
    // A value is not of the kind its column takes.
    Mismatch,
    NoMemory,
    // The step was stopped before it ended.
    Interrupted,
    // Another program changed the tables meanwhile.
    SchemaChanged,
    // The step was taken where it cannot be (a closed connection).
    Misuse,
    // The database server cannot be reached (it is down, or the network
    // between is): what the step did is not known to have been done.
    Unreachable,
    Other,
};

// The operator's words for a failure of a step that reads or writes.
QString plainWords(Failure failure);

// Whether the failure means the file itself cannot be trusted any more:
// nothing more is written to it.
bool meansDamage(Failure failure);

} // namespace wardlyn::data
