#pragma once

#include <QStringList>

class QWidget;

namespace wardlyn::shell {
class ScreenHost;
}

namespace wardlyn::test {

// Every text shown under `window` that is wider (or taller) than the place
// it has: labels, buttons, option buttons, navigator captions, a child
// window's caption in its title bar, and grid cells and headers. Each entry
// reads "objectName: text (needs N, has M)"; empty when everything fits.
QStringList clippedTexts(const QWidget *window);

// Every shown child screen whose frame does not lie fully inside the main
// window's area, as "Screen: frame geometry outside area size".
QStringList screensOutsideArea(const shell::ScreenHost &host);

} // namespace wardlyn::test
