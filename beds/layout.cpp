/*
 * Sets a widget's geometry from twips, converting x and width by the horizontal scale, y and
 * height by the vertical.
 */
#include "beds/layout.h"

#include "shell/twips.h"

#include <QWidget>

namespace wardlyn::beds {

void placeTwips(QWidget *child, const QRect &twips)
{
    child->setGeometry(
        shell::twipsToPixelsX(twips.x(), child), shell::twipsToPixelsY(twips.y(), child),
        shell::twipsToPixelsX(twips.width(), child), shell::twipsToPixelsY(twips.height(), child));
}

} // namespace wardlyn::beds
