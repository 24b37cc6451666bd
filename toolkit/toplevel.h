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

// The program's main window: the visible top-level QMainWindow other than
// `except`, or nullptr when there is none (before the start-up password).
QWidget *mainWindow(const QWidget *except = nullptr);

// The window the operator works in: the active window of the program; with
// none active, the one the activation is being given back to (a box opened
// right after another), else the main window. Can be nullptr.
QWidget *workingWindow();

// A window of the program's own that was active (a message box, a slip) has
// just been hidden. Unless another window of the program is active, the
// activation goes back to `previous`, the window the operator worked in when
// it opened, or, when there was none or it is gone or hidden by now, to the
// working window; the focus then returns to the control that had it there, and the
// next focus move runs the fields' checks again. Without a window manager
// nothing else does it: the keyboard focus would fall back to the root
// window, where keys still reach the fields but no focus event fires. With
// one, the activation can still slip away while the closed window is being
// destroyed; for a moment after the close it is taken back each time.
void giveActivationBack(QWidget *previous);

} // namespace wardlyn::shell
