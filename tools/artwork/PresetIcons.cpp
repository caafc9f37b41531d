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
    // The strip lies over the bottom of the picture: its tile is a light
    // veil and the face itself a shade short of opaque, so the picture under
    // it always shows through.
    const QRectF tile(1, 1, size.width() - 2, size.height() - 2);
    QLinearGradient g(tile.topLeft(), tile.bottomLeft());
    g.setColorAt(0, QColor(0xE3, 0xF4, 0xFF, STRIP_VEIL_ALPHA));
    g.setColorAt(1, QColor(0xA9, 0xDC, 0xFF, STRIP_VEIL_ALPHA));
    p.save();
    p.setPen(QPen(QColor(255, 255, 255, STRIP_RIM_ALPHA), 1.5));
    p.setBrush(g);
    p.drawRoundedRect(tile.adjusted(0.75, 0.75, -0.75, -0.75), 9, 9);
    p.setOpacity(STRIP_ART_OPACITY);
    p.drawImage(tile.adjusted(3, 3, -3, -3), face);
    p.restore();
}

}  // namespace artwork
