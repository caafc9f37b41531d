#include "Brand.h"

#include <QPainterPath>
#include <QRadialGradient>

#include "Canvas.h"
#include "Palette.h"

namespace artwork {

void drawEmblem(QPainter& p, QPointF centre, double radius, const QImage& face) {
    p.save();
    p.setPen(Qt::NoPen);
    QRadialGradient glow(centre, radius * 1.45);
    glow.setColorAt(0.6, QColor(0x87, 0xD1, 0xFF, 90));
    glow.setColorAt(1, QColor(0x87, 0xD1, 0xFF, 0));
    p.setBrush(glow);
    p.drawEllipse(centre, radius * 1.45, radius * 1.45);
    QRadialGradient disc(centre - QPointF(0, radius * 0.4), radius * 1.4);
    disc.setColorAt(0, palette::white);
    disc.setColorAt(1, palette::sky);
    p.setBrush(disc);
    p.drawEllipse(centre, radius, radius);
    QPen ring(palette::orange);
    ring.setWidthF(radius * 0.07);
    p.setPen(ring);
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(centre, radius, radius);
    const double side = radius * 1.62;
    p.drawImage(QRectF(centre.x() - side / 2, centre.y() - side / 2 + radius * 0.04, side, side),
                face);
    p.restore();
}

void drawBrandScene(QPainter& p, QSizeF size, double unit, double emblemY, double wordY,
                    const QImage& face) {
    const QRectF area(QPointF(0, 0), size);
    fillStageGradient(p, area);
    drawBokeh(p, area, 20130611, 18, unit);
    const double cx = size.width() / 2;
    drawEmblem(p, QPointF(cx, emblemY * unit), 46 * unit, face);
    drawWordmark(p, QPointF(cx, wordY * unit), int(52 * unit));
    drawText(p, QRectF(0, (wordY + 30) * unit, size.width(), 20 * unit),
             "Funny faces from your photos", int(14 * unit), false, palette::skyPale,
             Qt::AlignCenter, true);
}

}  // namespace artwork
