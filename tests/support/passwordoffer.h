#pragma once

#include <QString>

class QDialog;
class QPushButton;

namespace wardlyn::test {

// The offer to change the default start-up password after the login: a
// notice at the foot of the main window whose button opens a real modal
// dialog, answered as the operator answers it: once it is on the screen with
// the keyboard (or after a while where no window manager gives it), the
// entries typed key by key, the buttons clicked with the mouse.

// The notice's button while the notice is shown within ms; nullptr otherwise.
QPushButton *passwordNotice(int ms = 10000);
// The open dialog; nullptr when none comes within ms.
QDialog *passwordOffer(int ms = 10000);
// Opens the dialog from the notice where it is not open yet, types the two
// entries and presses Change; false when there was no offer.
bool changeAtTheOffer(const QString &first, const QString &second);
// Opens the dialog from the notice and presses Later; false when there was
// no offer.
bool declineTheOffer();

} // namespace wardlyn::test
