/*
 * Scales twips by the widget's logical DPI, separately across and down, and rounds to the nearest
 * pixel: at 96 DPI, 1440 twips give 96 pixels and 100 twips (6.67) give 7.
 */
#include "toolkit/twips.h"

#include <QRect>
#include <QWidget>

#include <cmath>

namespace wardlyn::shell {

int twipsToPixelsX(int twips, const QWidget *widget)
{
    return int(std::lround(twips * double(widget->logicalDpiX()) / 1440.0));
}

int twipsToPixelsY(int twips, const QWidget *widget)
{
    return int(std::lround(twips * double(widget->logicalDpiY()) / 1440.0));
}

void placeTwips(QWidget *child, const QRect &twips)
{
    child->setGeometry(twipsToPixelsX(twips.x(), child), twipsToPixelsY(twips.y(), child),
                       twipsToPixelsX(twips.width(), child), twipsToPixelsY(twips.height(), child));
}

} // namespace wardlyn::shell
