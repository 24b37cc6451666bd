#pragma once

class QWidget;

namespace wardlyn::shell {

// Sizes are given in twips, 1/1440 inch, turned into pixels through the
// widget's logical DPI.
int twipsToPixelsX(int twips, const QWidget *widget);
int twipsToPixelsY(int twips, const QWidget *widget);

} // namespace wardlyn::shell
