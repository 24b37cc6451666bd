/*
 * Scales twips by the widget's DPI on each axis and rounds to the nearest pixel: 9075 twips at 96
 * DPI make 605.
 */
#include "shell/twips.h"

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

} // namespace wardlyn::shell
