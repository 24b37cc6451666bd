#pragma once

#include <QString>

class QWidget;

namespace wardlyn::shell {
class TextField;
}

namespace wardlyn::test {

// Whether the tests run on a real X server (the xcb platform), where the
// activation of windows is the server's and, without a window manager,
// nobody's but the program's own.
bool onX11();

// On a real X server: whether the server's keyboard focus is on `window`'s
// own X window (`xdotool getwindowfocus`), which is where the operator's keys
// go. `why` receives what was found instead. Elsewhere: true.
bool hasX11InputFocus(const QWidget *window, QString *why);

// The operator is back in `window`, on `field`, after a message box or a slip
// closed: the window is active, the window server's keyboard focus is on it,
// and after the pause of an operator who reads what he was told it still is;
// the next Tab then runs the field's lost-focus check and `next`'s got-focus.
// Fails the running test otherwise (check QTest::currentTestFailed()).
void expectBackOn(QWidget *window, shell::TextField *field, shell::TextField *next);

} // namespace wardlyn::test
