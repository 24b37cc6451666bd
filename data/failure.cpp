#include "data/failure.h"

namespace wardlyn::data {

QString plainWords(Failure failure)
{
    switch (failure) {
    case Failure::Busy:
        return QStringLiteral("The database file is in use by another program. Please try again "
                              "in a moment.");
    case Failure::Damaged:
        return QStringLiteral("The database file is damaged. Nothing more is written to it: "
                              "please close the program and restore the file from a backup.");
    case Failure::DiskFull:
        return QStringLiteral("The disk that holds the database file is full. Please free some "
                              "space and try again.");
    case Failure::ReadOnly:
        return QStringLiteral("The database file cannot be written to. Please check that it is "
                              "not read-only.");
    case Failure::Duplicate:
        return QStringLiteral("The file already holds such a record, and it may be there only "
                              "once.");
    case Failure::Unreachable:
        return QStringLiteral("The database server cannot be reached. What was being saved is "
                              "not saved: please try again when the server is back.");
    case Failure::None:
    case Failure::Misuse:
    case Failure::Other:
        break;
    }
    return QStringLiteral("The database could not carry out the step.");
}

} // namespace wardlyn::data
