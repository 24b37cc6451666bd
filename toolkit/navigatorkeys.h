#pragma once

class QWidget;

namespace wardlyn::shell {

class DataControl;

// The keyboard's way to a screen's navigator, whose buttons take no focus:
// Ctrl+PgDown and Ctrl+PgUp step to the next and previous record,
// Ctrl+Shift+PgDown and Ctrl+Shift+PgUp to the last and first. A key
// presses the navigator's button, so it runs what a click runs (the
// validate event, the write of a changed row) and does nothing where a
// click would do nothing: on a disabled or hidden navigator.
//
// The keys work while the focus is anywhere inside `screen`.
void installNavigatorKeys(QWidget *screen);

// The navigator the keys move in `screen` while `focus` has the focus: the
// one the field (or the grid) is bound to, else the first one shown, by
// name (Data1 before Data2). nullptr when the field's own navigator is
// hidden, or the screen shows none.
DataControl *navigatorFor(const QWidget *screen, const QWidget *focus);

} // namespace wardlyn::shell
