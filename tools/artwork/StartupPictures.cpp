/*
 * Renders the startup picture for a fixed list of screen sizes and writes each to a folder as PNG
 * or JPEG, and draws a small logo pill. The sizes share one brand scene, fitted to each screen by
 * a unit scale and a layout height.
 */
#include "StartupPictures.h"

#include <QImageWriter>
#include <QPainter>
#include <algorithm>
#include <stdexcept>
#include <string>

#include "Brand.h"
#include "Canvas.h"
#include "Palette.h"
#include "TextureAtlas.h"

namespace artwork {

namespace {

// `png` picks the file format; the rest are written as JPEG.
struct Screen {
    int longSide, shortSide;
    bool png;
};

constexpr Screen SCREENS[] = {
    {480, 320, true},    {800, 480, false},   {854, 480, false},   {960, 640, false},
    {1024, 600, false},  {1024, 768, false},  {1136, 640, false},  {1280, 720, false},
    {1280, 768, false},  {1280, 800, false},  {1920, 1080, false}, {1920, 1200, false},
    {2048, 1536, false}, {2560, 1600, false},
};

}  // namespace

void writeStartupPictures(const std::filesystem::path& folder, const QImage& emblemFace) {
    std::filesystem::create_directories(folder);
    for (const Screen& s : SCREENS) {
        const QSizeF size(s.shortSide, s.longSide);
        // The layout of the 320 by 480 stage, scaled to fit the narrower way,
        // keeping its heights as fractions of the picture's own height.
        const double unit = std::min(size.width() / 320, size.height() / 480);
        // The picture's height in stage units. For 480 by 800, unit is min(1.5, 1.67) = 1.5 and
        // this is 533.3, so the two heights passed below are 192 and 280.
        const double layoutHeight = size.height() / unit;
        const QImage picture = render(size, 1, [&](QPainter& p, QSizeF area) {
            drawBrandScene(p, area, unit, layoutHeight * 0.36, layoutHeight * 0.36 + 88,
                           emblemFace);
        });
        // The name has the long side first although the picture is upright: preloader_800_480.jpg
        // is 480 wide.
        const std::string name = "preloader_" + std::to_string(s.longSide) + "_" +
                                 std::to_string(s.shortSide) + (s.png ? ".png" : ".jpg");
        if (s.png) {
            savePng(picture.convertToFormat(QImage::Format_RGB32), folder / name);
            continue;
        }
        QImageWriter writer(QString::fromStdString((folder / name).string()), "jpeg");
        writer.setQuality(90);
        writer.setOptimizedWrite(true);
        // A failed write stops the loop; pictures written before it stay in the folder.
        if (!writer.write(picture.convertToFormat(QImage::Format_RGB32))) {
            throw std::runtime_error("artwork::writeStartupPictures: cannot write " + name + ": " +
                                     writer.errorString().toStdString());
        }
    }
}

QImage drawLogo() {
    return render(QSizeF(100, 24), 1, [](QPainter& p, QSizeF size) {
        // Inset by half the 1-unit pen, so the rim fills whole pixels and isn't cut off at the
        // picture's edge.
        const QRectF pill(0.5, 0.5, size.width() - 1, size.height() - 1);
        p.setPen(QPen(QColor(255, 255, 255, 90), 1));
        p.setBrush(QColor(0x0A, 0x15, 0x2B, 120));
        p.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
        p.setPen(Qt::NoPen);
        p.setBrush(palette::orange);
        p.drawEllipse(QPointF(13, size.height() / 2), 5, 5);
        // The disc ends at x 18; the text is centred between 22 and 96, not in the whole pill.
        drawText(p, QRectF(22, 0, size.width() - 26, size.height()), "Quorvel", 15, true,
                 palette::white, Qt::AlignCenter, true);
    });
}

}  // namespace artwork
