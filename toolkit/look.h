#pragma once

#include <QColor>
#include <QString>

class QFrame;
class QLabel;
class QLineEdit;
class QWidget;

namespace wardlyn::shell::look {

inline const QColor kGround{255, 192, 192}; // window ground, light red
inline const QColor kFrame{255, 224, 192};  // frames, light orange
inline const QColor kButton{255, 192, 255}; // buttons, light magenta
inline const QColor kLocked = kFrame;       // ground of a locked field

// Gives a screen the shared look: its ground, frames, buttons and bold labels,
// and locked fields set apart from the editable ones. Message boxes get it too.
void apply(QWidget *screen);
// The centred bold 12-point title of a screen.
QLabel *title(const QString &text, QWidget *parent);
// A line of asterisks under a title or between hints.
QLabel *asterisks(QWidget *parent, int count = 60);
// An orange frame with a border (or without, for borderless frames).
QFrame *frame(QWidget *parent, bool border = true);
// Sets the text of a one-line box smaller when it is too long for the box,
// down to `smallest` points, rather than cut at the box's edge; a text that
// fits gets the size its window's style gives back. It owns the box's own
// style sheet, which it replaces. Call after each change of the text.
void fitText(QLineEdit *line, double smallest = 6.0);

} // namespace wardlyn::shell::look
