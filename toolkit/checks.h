#pragma once

#include <QString>

class QWidget;

namespace wardlyn::shell {

// The checks a field runs when it loses the focus. Each returns true when it
// refused the field's text; the operator has then been told and the focus
// sent back to the field quietly (see focus::refocus).
//
//   void Screen::onNameLostFocus()
//   {
//       shell::refuseEmpty(Text1, "Please Fill The Name") ||
//           shell::refuseNumber(Text1, "Please Enter Your Name");
//   }

// An empty field (a field of blanks is filled): the focus goes back, then
// the message is shown.
bool refuseEmpty(QWidget *field, const QString &message);
// A field whose whole text is a number: the message is shown, the field
// cleared and the focus sent back.
bool refuseNumber(QWidget *field, const QString &message);

} // namespace wardlyn::shell
