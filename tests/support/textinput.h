#pragma once

#include <QString>

class QWidget;

namespace wardlyn::test {

// The ways besides typing that text reaches a field, as the operator uses
// them on a text box, a combo box or a text box of several lines. Each
// returns false when the field offers no such way (no menu with a Paste
// item, nothing that takes the focus).

// Right-clicks the field and chooses Paste in the menu that appears, when
// that item is enabled; the menu is closed afterwards.
[[nodiscard]] bool pasteFromMenu(QWidget *field);
// Drags text over the field and drops it past the end of its text, as far
// as the field accepts the drag.
void dropText(QWidget *field, const QString &text);
// An input method commits text to the field that has the focus.
[[nodiscard]] bool commitText(const QString &text);

} // namespace wardlyn::test
