#pragma once

class QRect;
class QWidget;

namespace wardlyn::shell {

// Sizes are given in twips, 1/1440 inch, turned into pixels through the
// widget's logical DPI.
int twipsToPixelsX(int twips, const QWidget *widget);
int twipsToPixelsY(int twips, const QWidget *widget);
// Places a child of a screen at a rectangle given in twips.
void placeTwips(QWidget *child, const QRect &twips);

} // namespace wardlyn::shell
