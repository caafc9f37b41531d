#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRectF>
#include <QString>
#include <functional>

#include "Icons.h"

// Drawing helpers shared by every picture of the artwork: pictures are drawn
// in points and rendered at a pixel scale (1 or 2), so the 2x set is the same
// drawing at twice the pixel size.
namespace artwork {

using DrawFn = std::function<void(QPainter&, QSizeF)>;

// A transparent picture of points × scale pixels (rounded), antialiased.
QImage render(QSizeF points, double scale, const DrawFn& draw);

// Registers Liberation Sans, the app's stand-in for "Helvetica". Throws
// std::runtime_error when the font files are missing, so the artwork is
// never drawn with a fallback font.
void loadFonts();
QFont appFont(int pixelSize, bool bold);

// The stage background: a gentle vertical gradient from navy to deep navy.
void fillStageGradient(QPainter& p, const QRectF& area);
// Soft light discs over a background, placed by a fixed seed.
void drawBokeh(QPainter& p, const QRectF& area, unsigned seed, int count, double unit);

enum class ButtonStyle { Sky, Warm, Slate };
// A rounded, gradient-filled button face with a light rim and a soft shadow.
void drawTile(QPainter& p, const QRectF& face, double radius, ButtonStyle style);

// Text in a box, optionally with a soft dark shadow under it.
void drawText(QPainter& p, const QRectF& box, const QString& text, int pixelSize, bool bold,
              const QColor& colour, int flags = Qt::AlignCenter, bool shadow = false);

// The app's name set as its wordmark, centred on `centre`, `pixelSize` high.
void drawWordmark(QPainter& p, QPointF centre, int pixelSize);

// A button of a short label under an icon, filling `size` less a margin.
void drawIconButton(QPainter& p, QSizeF size, double margin, ButtonStyle style,
                    const QString& label, int labelSize, icons::Icon icon, double iconSize);

}  // namespace artwork
