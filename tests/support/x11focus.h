#pragma once

#include <QString>

class QWidget;

namespace wardlyn::test {

// Whether the tests run on a real X server (the xcb platform), where the
// activation of windows is the server's and, without a window manager,
// nobody's but the program's own.
bool onX11();

// On a real X server: whether the server's keyboard focus is on `window`'s
// own X window (`xdotool getwindowfocus`), which is where the operator's keys
// go. `why` receives what was found instead. Elsewhere: true.
bool hasX11InputFocus(const QWidget *window, QString *why);

} // namespace wardlyn::test
