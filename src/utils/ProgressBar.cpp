#include "utils/ProgressBar.h"

#include <algorithm>
#include <cmath>

#include "display/Display.h"
#include "display/VectorShape.h"

ProgressBar::ProgressBar(int width, int height) {
    const display::Display* display = display::Display::current();
    const double s = display ? display->contentScaleFactor() : 1;
    const double p = 0.2 * height;

    // Drawn in pixels at the content scale; the texture's scale brings it
    // back to width by height points.
    display::VectorShape shape;
    shape.beginFill(0x000000, 0.6);
    shape.drawRoundRect(0, 0, width * s, height * s, p * s * 2, p * s * 2);
    shape.endFill();
    raster::BitmapData bitmap(std::max(1, static_cast<int>(std::lround(width * s))),
                              std::max(1, static_cast<int>(std::lround(height * s))), true,
                              0x00000000);
    shape.rasterize(bitmap, 1);
    mBackground =
        std::make_shared<display::Image>(display::Texture::fromBitmapData(bitmap, false, false, s));
    bitmap.dispose();
    // At a content scale that is not a whole number (a 601-pixel screen on
    // a 300-point stage) the pixels hold a fraction of a point more or less.
    mBackground->setWidth(width);
    mBackground->setHeight(height);
    addChild(mBackground);

    mBar = std::make_shared<display::Quad>(width - 2 * p, height - 2 * p);
    mBar->setVertexColor(0, 0xEEEEEE);
    mBar->setVertexColor(1, 0xEEEEEE);
    mBar->setVertexColor(2, 0xAAAAAA);
    mBar->setVertexColor(3, 0xAAAAAA);
    mBar->setPosition(p, p);
    mBar->setScaleX(0);
    addChild(mBar);
}

void ProgressBar::setRatio(double value) {
    mBar->setScaleX(std::isnan(value) ? 0 : std::clamp(value, 0.0, 1.0));
}

void ProgressBar::dispose() {
    mBackground->texture()->dispose();
    Sprite::dispose();
}
