#pragma once

#include <QString>

#include <optional>

namespace wardlyn::shell {

// Reads one line from the terminal without echoing it (from standard input
// as it is when that is not a terminal). Empty optional at end of input.
std::optional<QString> readSecret(const QString &prompt);
void printLine(const QString &text, bool error = false);

} // namespace wardlyn::shell
