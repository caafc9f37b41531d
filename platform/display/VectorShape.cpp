/*
 * Records shapes together with the line and fill style in force when they were drawn, and later
 * replays the list to measure it or to paint it. The drawing calls only append; no pixel is
 * touched until rasterize. Clearing the list leaves the current style as it was.
 */
#include "display/VectorShape.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace display {

namespace {
QColor color(std::uint32_t rgb, double alpha) {
    // Bits above the low 24 are dropped, so 0xFF87D1FF and 0x87D1FF give the same colour.
    QColor c = QColor::fromRgb(rgb & 0xFFFFFF);
    c.setAlphaF(float(std::clamp(alpha, 0.0, 1.0)));
    return c;
}
}  // namespace

void VectorShape::beginFill(std::uint32_t rgb, double alpha) {
    style_.filled = true;
    style_.fill = rgb;
    style_.fillAlpha = alpha;
}

void VectorShape::endFill() {
    style_.filled = false;
}

void VectorShape::lineStyle(double width, std::uint32_t rgb, double alpha) {
    style_.lineWidth = width;
    style_.line = rgb;
    style_.lineAlpha = alpha;
}

void VectorShape::drawRect(double x, double y, double width, double height) {
    // The style is copied in, so later style changes leave this shape as it is.
    shapes_.push_back({Kind::Rect, {x, y, width, height}, 0, 0, style_});
}

void VectorShape::drawEllipse(double x, double y, double width, double height) {
    shapes_.push_back({Kind::Ellipse, {x, y, width, height}, 0, 0, style_});
}

void VectorShape::drawRoundRect(double x, double y, double width, double height,
                                double ellipseWidth, double ellipseHeight) {
    shapes_.push_back(
        {Kind::RoundRect, {x, y, width, height}, ellipseWidth, ellipseHeight, style_});
}

raster::Rect VectorShape::bounds() const {
    if (shapes_.empty()) return {};
    double l = 1e300, t = 1e300, r = -1e300, b = -1e300;
    for (const auto& s : shapes_) {
        // An outline straddles the edge, half of it outside: a 20 by 20 rectangle at (10, 10) with
        // a line of 4 gives (8, 8, 24, 24).
        const double half = s.style.lineWidth > 0 ? s.style.lineWidth / 2 : 0;
        l = std::min(l, s.area.left() - half), t = std::min(t, s.area.top() - half);
        r = std::max(r, s.area.right() + half), b = std::max(b, s.area.bottom() + half);
    }
    return {l, t, r - l, b - t};
}

void VectorShape::rasterize(raster::BitmapData& target, double scale) const {
    if (target.disposed()) return;
    QPainter painter(&target.image());
    painter.setRenderHint(QPainter::Antialiasing);
    // Scales pen widths as well: a line of 2 at scale 3 is 6 pixels wide.
    painter.scale(scale, scale);
    for (const auto& s : shapes_) {
        const QRectF area(s.area.x, s.area.y, s.area.width, s.area.height);
        painter.setBrush(s.style.filled ? QBrush(color(s.style.fill, s.style.fillAlpha))
                                        : QBrush(Qt::NoBrush));
        if (s.style.lineWidth > 0) {
            QPen pen(color(s.style.line, s.style.lineAlpha));
            pen.setWidthF(s.style.lineWidth);
            painter.setPen(pen);
        } else {
            // Has to be said for a shape without outline, because the painter would otherwise keep
            // the previous shape's pen.
            painter.setPen(Qt::NoPen);
        }
        switch (s.kind) {
            case Kind::Rect:
                painter.drawRect(area);
                break;
            case Kind::Ellipse:
                painter.drawEllipse(area);
                break;
            case Kind::RoundRect:
                // The corner ellipse's size, halved: Qt takes radii.
                painter.drawRoundedRect(area, s.ellipseWidth / 2, s.ellipseHeight / 2);
                break;
        }
    }
}

}  // namespace display
