#pragma once

class QWidget;

namespace wardlyn::shell {

// Makes a top-level window without a title bar (a slip) belong to the window
// it comes from, so that the window manager keeps it above that one: a click
// there cannot bury a window that has no title bar to be found by. The owner
// is the active window, or the window that one belongs to (a slip opened
// while another is active, a message box); with none active, the program's
// main window. The window must be of the dialog kind (Qt::Dialog): only for
// those is the window manager told the owner. Call before it is shown.
void keepAboveOwner(QWidget *window);

} // namespace wardlyn::shell
