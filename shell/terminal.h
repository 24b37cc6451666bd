#pragma once

#include <QString>

#include <optional>

namespace wardlyn::shell {

// Reads one line from the terminal without echoing it (from standard input
// as it is when that is not a terminal). Empty optional at end of input.
// The echo comes back on every way out, also when a signal (Ctrl+C) ends
// the program at the prompt. No copy of the line is left behind but the
// returned text, which the caller wipes with wipe(). A line that is not
// text in UTF-8 (the terminal's encoding) sets *undecodable and reads as an
// empty text.
std::optional<QString> readSecret(const QString &prompt, bool *undecodable = nullptr);
void printLine(const QString &text, bool error = false);
// Overwrites the characters of a text that holds a secret, then empties it.
void wipe(QString &secret);
void wipe(QByteArray &secret);

} // namespace wardlyn::shell
