#pragma once

#include <QString>

class QDialog;

namespace wardlyn::test {

// The offer to change the default start-up password after the login (a
// real modal dialog), answered as the operator answers it: once it is on
// the screen with the keyboard (or after a while where no window manager
// gives it), the entries typed key by key, the button clicked with the mouse.

// The open offer; nullptr when none comes within ms.
QDialog *passwordOffer(int ms = 10000);
// Types the two entries and presses Change; false when no offer came.
bool changeAtTheOffer(const QString &first, const QString &second);
// Presses Later; false when no offer came.
bool declineTheOffer();

} // namespace wardlyn::test
