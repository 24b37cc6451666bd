#pragma once

#include <QString>

#include <stdexcept>

namespace wardlyn {

// A fault of the program's own code, not of the file or the operator: a
// column, table, control or mode name that does not exist, a step taken out
// of its order. It is found the first time the code runs, in every build
// (never compiled out, as an assertion is), and never shown to the operator
// as a message: it throws std::logic_error, naming where and what.
//
// What the file or the operator can cause (a refused write, a damaged page,
// a name typed wrong) is never such a fault: the data layer reports it as
// words for the operator (lastError(), an error text), and the screen tells
// it with tellRefusedWrite() or a message of its own.
[[noreturn]] inline void codeFault(const char *where, const QString &what)
{
    throw std::logic_error(std::string(where) + ": " + what.toStdString());
}

// Checks a condition the program's code must meet.
inline void expect(bool condition, const char *where, const QString &what)
{
    if (!condition)
        codeFault(where, what);
}

} // namespace wardlyn
