#pragma once

#include <QPixmap>
#include <QSize>

namespace wardlyn::shell {

// The pictures the program shows, drawn by the program itself: the hospital
// emblem of the start-up screen and the main window's background. The size
// is in the screen's device-independent pixels; a picture for a screen that
// shows several device pixels to one (devicePixelRatio) is drawn with that
// many, so it stays sharp there.
QPixmap emblemPicture(const QSize &size, qreal devicePixelRatio = 1.0);
QPixmap backgroundPicture(const QSize &size, qreal devicePixelRatio = 1.0);

} // namespace wardlyn::shell
