#pragma once

#include <QRect>

class QWidget;

namespace wardlyn::beds {

// Places a child of a screen at a rectangle given in twips.
void placeTwips(QWidget *child, const QRect &twips);

} // namespace wardlyn::beds
