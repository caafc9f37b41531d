#include "Canvas.h"

#include <QFontDatabase>
#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>
#include <cstdint>
#include <random>
#include <stdexcept>

#include "Palette.h"

namespace artwork {

namespace {

const char* const FAMILY = "Liberation Sans";
const char* const FONT_DIR = "/usr/share/fonts/truetype/liberation/";

// Uniform in [0, 1) from the raw engine output, the same on every library.
double unit(std::mt19937& rng) {
    return rng() / 4294967296.0;
}

}  // namespace

QImage render(QSizeF points, double scale, const DrawFn& draw) {
    QImage image(int(std::lround(points.width() * scale)),
                 int(std::lround(points.height() * scale)), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                     QPainter::SmoothPixmapTransform);
    p.scale(scale, scale);
    draw(p, points);
    p.end();
    return image;
}

void loadFonts() {
    for (const char* file : {"LiberationSans-Regular.ttf", "LiberationSans-Bold.ttf"}) {
        if (QFontDatabase::addApplicationFont(QString(FONT_DIR) + file) < 0) {
            throw std::runtime_error(std::string("artwork::loadFonts: cannot load ") + FONT_DIR +
                                     file + " (install fonts-liberation)");
        }
    }
}

QFont appFont(int pixelSize, bool bold) {
    QFont font(FAMILY);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    // Unhinted outlines keep the 2x text exactly twice the 1x text.
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

void fillStageGradient(QPainter& p, const QRectF& area) {
    QLinearGradient g(area.topLeft(), area.bottomLeft());
    g.setColorAt(0, palette::navyTop);
    g.setColorAt(1, palette::navyBottom);
    p.fillRect(area, g);
    // A wide, faint glow behind the upper middle lifts the flat gradient.
    QRadialGradient glow(QPointF(area.center().x(), area.top() + area.height() * 0.28),
                         area.width() * 0.75);
    glow.setColorAt(0, QColor(0x87, 0xD1, 0xFF, 46));
    glow.setColorAt(1, QColor(0x87, 0xD1, 0xFF, 0));
    p.fillRect(area, glow);
}

void drawBokeh(QPainter& p, const QRectF& area, unsigned seed, int count, double unitSize) {
    std::mt19937 rng(seed);
    p.save();
    p.setPen(Qt::NoPen);
    for (int i = 0; i < count; ++i) {
        const double x = area.left() + unit(rng) * area.width();
        const double y = area.top() + unit(rng) * area.height();
        const double r = (6 + unit(rng) * 26) * unitSize;
        const int alpha = 8 + int(unit(rng) * 16);
        QRadialGradient g(QPointF(x, y), r);
        g.setColorAt(0, QColor(0xFF, 0xFF, 0xFF, alpha));
        g.setColorAt(0.7, QColor(0xFF, 0xFF, 0xFF, alpha / 2));
        g.setColorAt(1, QColor(0xFF, 0xFF, 0xFF, 0));
        p.setBrush(g);
        p.drawEllipse(QPointF(x, y), r, r);
    }
    p.restore();
}

void drawTile(QPainter& p, const QRectF& face, double radius, ButtonStyle style) {
    QColor top, bottom, rim;
    switch (style) {
        case ButtonStyle::Sky:
            top = QColor(0x6C, 0xC4, 0xFF);
            bottom = palette::skyDeep;
            rim = QColor(0xC8, 0xEA, 0xFF);
            break;
        case ButtonStyle::Warm:
            top = QColor(0xFF, 0xBE, 0x2E);
            bottom = palette::orangeDeep;
            rim = QColor(0xFF, 0xE0, 0x9A);
            break;
        case ButtonStyle::Slate:
            top = palette::slate;
            bottom = palette::slateDeep;
            rim = QColor(0x9F, 0xB3, 0xD1);
            break;
    }
    p.save();
    p.setPen(Qt::NoPen);
    // Shadow: the same shape a little lower, dark and faint.
    p.setBrush(QColor(0, 0, 0, 60));
    p.drawRoundedRect(face.translated(0, face.height() * 0.04 + 0.5), radius, radius);
    QLinearGradient g(face.topLeft(), face.bottomLeft());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.setBrush(g);
    p.drawRoundedRect(face, radius, radius);
    // A glossy upper half.
    QPainterPath gloss;
    gloss.addRoundedRect(face.adjusted(1, 1, -1, -face.height() * 0.5), radius - 1, radius - 1);
    QLinearGradient shine(face.topLeft(), QPointF(face.left(), face.center().y()));
    shine.setColorAt(0, QColor(255, 255, 255, 70));
    shine.setColorAt(1, QColor(255, 255, 255, 0));
    p.setBrush(shine);
    p.drawPath(gloss);
    QPen pen(rim);
    pen.setWidthF(1);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(face.adjusted(0.5, 0.5, -0.5, -0.5), radius - 0.5, radius - 0.5);
    p.restore();
}

void drawText(QPainter& p, const QRectF& box, const QString& text, int pixelSize, bool bold,
              const QColor& colour, int flags, bool shadow) {
    p.save();
    p.setFont(appFont(pixelSize, bold));
    if (shadow) {
        p.setPen(QColor(0, 0, 0, 90));
        p.drawText(box.translated(0, std::max(1.0, pixelSize / 14.0)), flags, text);
    }
    p.setPen(colour);
    p.drawText(box, flags, text);
    p.restore();
}

void drawWordmark(QPainter& p, QPointF centre, int pixelSize) {
    const QFont font = appFont(pixelSize, true);
    QPainterPath path;
    path.addText(0, 0, font, "Quorvel");
    const QRectF bounds = path.boundingRect();
    path.translate(centre.x() - bounds.center().x(), centre.y() - bounds.center().y());
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 70));
    p.drawPath(path.translated(0, pixelSize * 0.05));
    QLinearGradient g(path.boundingRect().topLeft(), path.boundingRect().bottomLeft());
    g.setColorAt(0, palette::white);
    g.setColorAt(1, palette::skyPale);
    p.setBrush(g);
    p.drawPath(path);
    // An orange smile under the name.
    const QRectF b = path.boundingRect();
    QPen smile(palette::orange);
    smile.setWidthF(pixelSize * 0.085);
    smile.setCapStyle(Qt::RoundCap);
    p.setPen(smile);
    p.setBrush(Qt::NoBrush);
    const QRectF arc(b.left() + b.width() * 0.18, b.bottom() - pixelSize * 0.42, b.width() * 0.64,
                     pixelSize * 0.55);
    p.drawArc(arc, 200 * 16, 140 * 16);
    p.restore();
}

void drawIconButton(QPainter& p, QSizeF size, double margin, ButtonStyle style,
                    const QString& label, int labelSize, icons::Icon icon, double iconSize) {
    const QRectF face(margin, margin, size.width() - 2 * margin,
                      size.height() - 2 * margin - size.height() * 0.04);
    drawTile(p, face, std::min(face.height(), face.width()) * 0.22, style);
    const double gap = face.height() * 0.06;
    const double block = iconSize + gap + labelSize;
    const double top = face.top() + (face.height() - block) / 2;
    icons::draw(p, icon, QRectF(face.center().x() - iconSize / 2, top, iconSize, iconSize),
                palette::white);
    drawText(
        p,
        QRectF(face.left(), top + iconSize + gap - labelSize * 0.15, face.width(), labelSize * 1.3),
        label, labelSize, true, palette::white, Qt::AlignHCenter | Qt::AlignTop, true);
}

}  // namespace artwork
