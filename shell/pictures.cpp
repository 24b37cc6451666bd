/*
 * Paints the two pictures in code, so no image file has to be loaded. Each starts from canvas(),
 * which sizes the pixmap in device pixels while the painter works in device-independent ones, and
 * both add their red cross with drawCross(). Lengths are fractions of the requested size, so the
 * drawing follows whatever size the caller passes; only the building's outline has a fixed width.
 */
#include "shell/pictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace wardlyn::shell {

namespace {

// Both bars are a third of the width thick, 18 in a rect 54 wide. The rect must be square, as the
// arm is taken from the width alone.
void drawCross(QPainter &p, const QRectF &r, const QColor &color)
{
    const qreal arm = r.width() / 3.0;
    QPainterPath path;
    path.addRoundedRect(QRectF(r.left() + arm, r.top(), arm, r.height()), arm / 6, arm / 6);
    path.addRoundedRect(QRectF(r.left(), r.top() + arm, r.width(), arm), arm / 6, arm / 6);
    // The bars overlap in the middle; the default odd-even rule would leave a hole there.
    path.setFillRule(Qt::WindingFill);
    p.fillPath(path, color);
}

// A picture of size (device-independent pixels) with the device pixels a
// screen of that ratio shows; a painter on it draws in the former.
QPixmap canvas(const QSize &size, qreal devicePixelRatio)
{
    // A size of 120 x 120 at a ratio of 1.5 gives 180 x 180 pixels. Their contents are undefined
    // until the caller fills them.
    QPixmap pm(size * devicePixelRatio);
    pm.setDevicePixelRatio(devicePixelRatio);
    return pm;
}

} // namespace

QPixmap emblemPicture(const QSize &size, qreal devicePixelRatio)
{
    QPixmap pm = canvas(size, devicePixelRatio);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF all(0, 0, size.width(), size.height());
    // The tenth left over makes room for the outline, half of which lies outside the badge: at 120
    // the side is 108 and the pen 3.6.
    const qreal side = qMin(all.width(), all.height()) * 0.9;
    const QRectF badge(all.center().x() - side / 2, all.center().y() - side / 2, side, side);
    QRadialGradient g(badge.center(), side / 2);
    g.setColorAt(0, QColor(255, 255, 255));
    g.setColorAt(1, QColor(200, 225, 245));
    p.setBrush(g);
    p.setPen(QPen(QColor(40, 90, 140), side / 30));
    p.drawEllipse(badge);
    const qreal c = side * 0.5;
    drawCross(p, QRectF(badge.center().x() - c / 2, badge.center().y() - c / 2, c, c),
              QColor(200, 30, 40));
    return pm;
}

QPixmap backgroundPicture(const QSize &size, qreal devicePixelRatio)
{
    QPixmap pm = canvas(size, devicePixelRatio);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, size.height());
    sky.setColorAt(0, QColor(205, 228, 245));
    sky.setColorAt(1, QColor(245, 250, 252));
    p.fillRect(QRect(QPoint(0, 0), size), sky);

    // A hospital building: a wide block, rows of windows and a cross.
    const qreal w = size.width(), h = size.height();
    const QRectF building(w * 0.2, h * 0.35, w * 0.6, h * 0.5);
    p.fillRect(QRectF(0, h * 0.85, w, h * 0.15), QColor(190, 215, 180));
    p.fillRect(building, QColor(236, 236, 230));
    p.setPen(QPen(QColor(170, 170, 160), 2));
    p.drawRect(building);
    const int cols = 10, rows = 4;
    // Dividing by rows + 1 keeps a strip below the windows: a building 400 high has rows of 80.
    const qreal cw = building.width() / cols, rh = building.height() / (rows + 1);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            // The two middle columns of the lowest row stay free, because the door is two columns
            // wide and, at 1.2 rows high, reaches up into that row.
            if (r == rows - 1 && (c == cols / 2 || c == cols / 2 - 1))
                continue;
            p.fillRect(QRectF(building.left() + c * cw + cw * 0.2,
                              building.top() + r * rh + rh * 0.4, cw * 0.6, rh * 0.55),
                       QColor(150, 185, 215));
        }
    }
    p.fillRect(QRectF(building.center().x() - cw, building.bottom() - rh * 1.2, cw * 2, rh * 1.2),
               QColor(120, 90, 70));
    // The cross stands above the roof with a gap of a fifth of its own height.
    const qreal cross = qMin(w, h) * 0.12;
    drawCross(p,
              QRectF(building.center().x() - cross / 2, building.top() - cross * 1.2, cross, cross),
              QColor(200, 30, 40));
    return pm;
}

} // namespace wardlyn::shell
