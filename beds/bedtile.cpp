/*
 * Draws one bed in layers, each over the last: the ground with its edge, the focus line, the
 * state's mark, then two lines of text. All it shows comes from the model index and the TileLook,
 * and nothing is kept between calls. The pen and brush carry over from layer to layer, so each
 * step sets what it needs before it draws. The painter is handed back as it came, through the
 * save() and restore() pair around the drawing.
 */
#include "beds/bedtile.h"

#include "beds/bedboardmodel.h"
#include "data/looseends.h"

#include <QPainter>
#include <QPolygonF>

#include <algorithm>

namespace wardlyn::beds {

using data::BedState;

namespace {

QColor groundOf(BedState state)
{
    switch (state) {
    case BedState::Vacant:
        return {198, 239, 198}; // green: free
    case BedState::Occupied:
        return {190, 212, 250}; // blue: a patient in it
    case BedState::ReservedEmpty:
        return {255, 221, 150}; // amber: held, nobody in it
    case BedState::MarkedVacant:
        return {255, 165, 165}; // red: a patient, but free in the register
    }
    // Reached only by a number outside the enumeration, which is possible because the state is
    // cast from the model's integer.
    return Qt::white;
}

} // namespace

void paintBedTile(QPainter &painter, const QModelIndex &index, const QRect &rect,
                  const TileLook &how)
{
    const auto state = BedState(index.data(BedBoardModel::StateRole).toInt());
    const bool look = index.data(BedBoardModel::NeedsLookRole).toBool();
    const bool selected = how.selected;
    const bool current = how.current;
    const QPalette &palette = how.palette;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(groundOf(state));
    // Selected tiles and those needing a look share the wide edge; only the colour tells them
    // apart.
    QPen edge(selected ? palette.highlight().color() : QColor(120, 120, 120),
              selected || look ? 3 : 1);
    // Selection wins over the red edge, so a selected bed that needs a look shows the highlight
    // colour.
    if (look && !selected)
        edge.setColor(QColor(200, 0, 0));
    painter.setPen(edge);
    // The inset of 1.5 is half the widest pen, 3, so the stroke stays inside the tile instead of
    // spilling onto its neighbour.
    painter.drawRoundedRect(QRectF(rect).adjusted(1.5, 1.5, -1.5, -1.5), 5, 5);
    if (current) {
        QPen focus(palette.text().color(), 1, Qt::DotLine);
        painter.setPen(focus);
        painter.setBrush(Qt::NoBrush);
        // At 4.5 with a pen of 1 the dotted line covers 4 to 5 pixels from the rim, clear of the
        // edge, which ends at 3.
        painter.drawRoundedRect(QRectF(rect).adjusted(4.5, 4.5, -4.5, -4.5), 3, 3);
    }
    // The mark: a dot for a patient, a ring for a held bed nobody is in, a
    // warning sign for a patient in a bed marked free.
    const QRectF mark(rect.right() - 17, rect.top() + 6, 11, 11);
    painter.setPen(QPen(QColor(40, 40, 40), 1.5));
    switch (state) {
    case BedState::Vacant:
        break;
    case BedState::Occupied:
        painter.setBrush(QColor(30, 60, 150));
        painter.drawEllipse(mark);
        break;
    case BedState::ReservedEmpty:
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(mark);
        painter.drawText(mark, Qt::AlignCenter, QStringLiteral("?"));
        break;
    case BedState::MarkedVacant: {
        const QPolygonF triangle{
            {mark.center().x(), mark.top()}, mark.bottomRight(), mark.bottomLeft()};
        painter.setBrush(QColor(230, 40, 40));
        painter.drawPolygon(triangle);
        painter.setPen(Qt::white);
        // Lowering the top by 2 moves the centred sign down by 1, towards the wide part of the
        // triangle.
        painter.drawText(mark.adjusted(0, 2, 0, 0), Qt::AlignCenter, QStringLiteral("!"));
        break;
    }
    }
    painter.setPen(QColor(0, 0, 0));
    QFont bold = how.font;
    bold.setBold(true);
    painter.setFont(bold);
    // The 20 pixels kept free on the right end the text before the mark, which starts 17 from the
    // right.
    const QRect text = rect.adjusted(7, 4, -20, -4);
    painter.drawText(text, Qt::AlignLeft | Qt::AlignTop, index.data(Qt::DisplayRole).toString());
    QFont small = how.font;
    // A 9 point font gives 8. A font sized in pixels reports -1 here, and the floor of 6 keeps the
    // size valid.
    small.setPointSizeF(std::max(6.0, how.font.pointSizeF() - 1));
    painter.setFont(small);
    // The name stands for both states that have a patient in the bed; the other two replace it
    // with fixed words.
    QString second = index.data(BedBoardModel::PatientNameRole).toString();
    if (state == BedState::Vacant)
        second = QStringLiteral("vacant");
    else if (state == BedState::ReservedEmpty)
        second = QStringLiteral("no patient");
    const QRect lower = rect.adjusted(7, rect.height() / 2, -6, -3);
    // The width is measured with the same small font that draws the text, so the shortened name
    // fits its line.
    painter.drawText(lower, Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetrics(small).elidedText(second, Qt::ElideRight, lower.width()));
    painter.restore();
}

} // namespace wardlyn::beds
