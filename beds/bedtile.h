#pragma once

#include <QFont>
#include <QPalette>

class QModelIndex;
class QPainter;
class QRect;

namespace wardlyn::beds {

// How a tile of the bed board stands in its view.
struct TileLook
{
    bool selected;
    bool current; // the current tile of a view that has the focus
    const QPalette &palette;
    const QFont &font;
};

// One bed as the bed board draws it: its ground's colour and its mark tell
// the state (green: vacant; blue with a dot: a patient; amber with a ring:
// held, nobody in it; red with a warning sign: a patient in a bed marked
// vacant), a red edge that it needs a look; the code and number above, the
// patient's name (or "vacant", "no patient") below.
void paintBedTile(QPainter &painter, const QModelIndex &index, const QRect &rect,
                  const TileLook &how);

} // namespace wardlyn::beds
