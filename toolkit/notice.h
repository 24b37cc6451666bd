#pragma once

#include <QString>

class QWidget;

namespace wardlyn::shell {

// A short note beside a field, shown at once and without a message box:
// what the field did not take and why. It stays until the field takes
// text again or loses the focus, or another note replaces it. It lies over
// the screen next to the field (right of it where there is room, else
// under it) and takes no clicks.
void showNotice(QWidget *field, const QString &text);
void hideNotice(QWidget *field);
// The note shown beside the field now; empty when none is.
QString noticeShown(const QWidget *field);

} // namespace wardlyn::shell
