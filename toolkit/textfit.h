#pragma once

#include <QString>
#include <QStringList>

class QFont;
class QPaintDevice;

namespace wardlyn::shell {

// A text laid into a box of `maxLines` lines of `width` (in the device's
// pixels, for the font on `device`; none: the screen): wrapped at word
// boundaries (within a word only where the word alone is too wide), and
// when it needs more lines than the box has, its last line ends with "…"
// where the rest no longer fits. Whole letters only: nothing is cut through
// a letter. One line per entry, empty for an empty text.
QStringList fitLines(const QString &text, const QFont &font, double width, int maxLines,
                     QPaintDevice *device = nullptr);

// The same for one line: the text, or its start that fits with "…".
QString fitLine(const QString &text, const QFont &font, double width,
                QPaintDevice *device = nullptr);

} // namespace wardlyn::shell
