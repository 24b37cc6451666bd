#pragma once

namespace wardlyn::shell {

class Record;

// Connects the main window's menu items to the screens they open. This is
// the one place of the shell that knows the subsystems' screens.
void connectMenuRoutes(Record &record);

} // namespace wardlyn::shell
