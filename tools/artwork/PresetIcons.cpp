#include "PresetIcons.h"

#include <QLinearGradient>

#include "BezierSurface/BezierSurface.h"
#include "BezierSurface/WarpData.h"
#include "CartoonFace.h"
#include "Palette.h"
#include "raster/BitmapData.h"

namespace artwork {

std::vector<QImage> warpedFaces(int side) {
    // A detected face crop has the face with a little room around it; so has
    // this one, which keeps the warped chin and ears inside the picture.
    QImage crop(side, side, QImage::Format_ARGB32_Premultiplied);
    crop.fill(Qt::transparent);
    {
        QPainter p(&crop);
        p.setRenderHints(QPainter::Antialiasing);
        const double inset = side * 0.07;
        drawCartoonFace(p, QRectF(inset, inset, side - 2 * inset, side - 2 * inset));
    }
    const raster::BitmapData source(crop, true);
    const WarpData presets;
    std::vector<QImage> faces;
    for (int id = 1; id < WarpData::COUNT; ++id) {
        BezierSurface surface(source, nullptr, 1, false);
        surface.warp(presets.getWarpData(id), 1, 1);
        faces.push_back(surface.bitmapData()->image().copy());
        surface.disposeAssets();
    }
    return faces;
}

void drawPresetIcon(QPainter& p, QSizeF size, const QImage& face) {
    const QRectF tile(1, 1, size.width() - 2, size.height() - 2);
    QLinearGradient g(tile.topLeft(), tile.bottomLeft());
    g.setColorAt(0, palette::skyPale);
    g.setColorAt(1, QColor(0xA9, 0xDC, 0xFF));
    p.save();
    p.setPen(QPen(palette::white, 1.5));
    p.setBrush(g);
    p.drawRoundedRect(tile.adjusted(0.75, 0.75, -0.75, -0.75), 9, 9);
    p.drawImage(tile.adjusted(3, 3, -3, -3), face);
    p.restore();
}

}  // namespace artwork
