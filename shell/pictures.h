#pragma once

#include <QPixmap>
#include <QSize>

namespace wardlyn::shell {

// The pictures the program shows, drawn by the program itself: the hospital
// emblem of the start-up screen and the main window's background.
QPixmap emblemPicture(const QSize &size);
QPixmap backgroundPicture(const QSize &size);

} // namespace wardlyn::shell
