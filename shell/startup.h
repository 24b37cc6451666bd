#pragma once

#include <QStringList>

#include <optional>

namespace wardlyn {

// Runs what the command line asks for at the terminal, before any window
// exists and without a display: --help, --version, --set-password, the
// maintenance of the database file (--check, --backup PATH) and command-line
// errors. Returns the process's exit code when the program ends
// here, nothing when it goes on to the windows (wardlyn::start). Options of
// the windowing system (-platform, -style, ...) are left to QApplication.
std::optional<int> runWithoutGui(int argc, char *argv[]);

// Parses the command line (--database PATH, --settings PATH, --set-password,
// --check, --backup PATH, --help, --version), opens the settings and the
// database and shows the start-up screen. Returns false when the program is
// not to go on: after one of the terminal's options, or after telling the operator why it
// cannot start; startExitCode() then gives the process's exit code.
bool start(const QStringList &arguments);
int startExitCode();

} // namespace wardlyn
