/*
 * Turns the engine-neutral failure kinds into the sentences an operator reads, and picks out the
 * kinds after which the file is not to be written any more. Engines sort their own result codes
 * into Failure beforehand, so no engine's code is handled here. Both functions depend on their
 * argument alone and keep no state. They are tied by meaning, though: the sentences for Damaged
 * and DiskError say that writing has stopped, and meansDamage answers true for the same two kinds.
 */
#include "data/failure.h"

namespace wardlyn::data {

// Each sentence is returned straight from its case, and the switch has no default, so a compiler
// that warns about unhandled enumerators can point here when Failure gains a kind. Without a case
// of its own, a new kind would get the general sentence after the switch.
QString plainWords(Failure failure)
{
    switch (failure) {
    case Failure::Busy:
        return QStringLiteral("The database file is in use by another program. Please try again "
                              "in a moment.");
    case Failure::Locked:
        return QStringLiteral("Another step of this program is still using the same records. "
                              "Please try again in a moment.");
    case Failure::Damaged:
        return QStringLiteral("The database file is damaged. Nothing more is written to it: "
                              "please close the program and restore the file from a backup.");
    // The command in this text has to stay one the program accepts, since the operator is told to
    // use it.
    case Failure::DiskError:
        return QStringLiteral("The disk that holds the database file could not read or write it. "
                              "Nothing more is written to the file: please close the program and "
                              "have the disk and the file checked (wardlyn --check).");
    case Failure::DiskFull:
        return QStringLiteral("The disk that holds the database file is full. Please free some "
                              "space and try again.");
    case Failure::FileTooLarge:
        return QStringLiteral("The database file has grown larger than its disk allows for one "
                              "file. Please move it to a disk that takes larger files.");
    case Failure::ReadOnly:
        return QStringLiteral("The database file cannot be written to. Please check that it is "
                              "not read-only.");
    // Kept apart from ReadOnly, where a look at the file's permissions may help: here the program
    // itself opened the file without writing, so the words lead back to the reason given at the
    // start.
    case Failure::OpenedReadOnly:
        return QStringLiteral("The database file is open for reading only, so nothing can be "
                              "saved. The message at the start of the program says why and what "
                              "to do.");
    case Failure::FileMoved:
        return QStringLiteral("The database file was moved or removed while the program had it "
                              "open. Please close the program and start it again.");
    case Failure::CannotOpen:
        return QStringLiteral("The database file or its folder cannot be opened. Please check "
                              "that they are there and that you may use them.");
    case Failure::NoPermission:
        return QStringLiteral("You are not allowed to use the database file in this way. Please "
                              "check its permissions.");
    case Failure::Duplicate:
        return QStringLiteral("The file already holds such a record, and it may be there only "
                              "once.");
    case Failure::NotNull:
        return QStringLiteral("A value the database file requires is missing from the record.");
    case Failure::CheckRule:
        return QStringLiteral("A value of the record breaks a check the database file holds for "
                              "it.");
    case Failure::TriggerRule:
        return QStringLiteral("A rule stored in the database file (a trigger) refused the record.");
    case Failure::ForeignKey:
        return QStringLiteral("The record refers to another record that the file does not hold, "
                              "or other records refer to it.");
    case Failure::Constraint:
        return QStringLiteral("A rule of the database file refused the record.");
    case Failure::TooBig:
        return QStringLiteral("A value of the record is too large for the database file.");
    case Failure::Mismatch:
        return QStringLiteral("A value of the record is not of the kind the database file takes "
                              "there.");
    case Failure::NoMemory:
        return QStringLiteral("The computer has run out of memory for the step. Please close other "
                              "programs and try again.");
    case Failure::Interrupted:
        return QStringLiteral("The step was stopped before it ended; nothing of it was saved.");
    case Failure::SchemaChanged:
        return QStringLiteral("Another program changed the tables of the database file meanwhile. "
                              "Please try again.");
    case Failure::Unreachable:
        return QStringLiteral("The database server cannot be reached. What was being saved is "
                              "not saved: please try again when the server is back.");
    case Failure::Misuse:
        return QStringLiteral("The database connection is closed. Please close the program and "
                              "start it again.");
    // None gets the same words as Other, not an empty text, so a caller must test for success
    // before asking for a sentence.
    case Failure::None:
    case Failure::Other:
        break;
    }
    return QStringLiteral("The database could not carry out the step.");
}

// Busy or DiskFull answer false, so the operator can clear the cause and try again. A kind added
// here also needs a sentence above that says writing has stopped.
bool meansDamage(Failure failure)
{
    return failure == Failure::Damaged || failure == Failure::DiskError;
}

} // namespace wardlyn::data
