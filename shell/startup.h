#pragma once

#include <QStringList>

namespace wardlyn {

// Parses the command line (--database PATH, --settings PATH, --set-password,
// --help, --version), opens the settings and the database and shows the
// start-up screen. Returns false when the program is not to go on: after
// --help, --version or --set-password, or after telling the operator why it
// cannot start; startExitCode() then gives the process's exit code.
bool start(const QStringList &arguments);
int startExitCode();

// True when the command line asks for maintenance work (--check, --backup
// PATH), which runs at a terminal: QCoreApplication is all it needs, no
// display and no window.
bool isMaintenance(const QStringList &arguments);
// Does that work on the database (--database PATH, or the one the settings
// name, --settings PATH) and returns the process's exit code.
int runMaintenance(const QStringList &arguments);

} // namespace wardlyn
