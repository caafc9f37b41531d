#include "utils/ExportImage.h"

#include "display/Display.h"
#include "display/DisplayObjectContainer.h"
#include "gpu/Context3D.h"
#include "log.h"

raster::BitmapDataPtr ExportImage::copyAsBitmapData(display::DisplayObject* sprite) {
    if (!sprite) return nullptr;
    const int width = static_cast<int>(sprite->width());
    const int height = static_cast<int>(sprite->height());
    // A fraction of a pixel makes no bitmap.
    if (width <= 0 || height <= 0) return nullptr;
    display::Display* display = display::Display::current();
    gpu::Context3D* context = display ? display->context() : nullptr;
    if (!context) {
        log("ExportImage.copyAsBitmapData: no display to draw with");
        return nullptr;
    }

    // The object's own transformation, its position taken out, then its
    // parent's placement in the grandparent.
    raster::Matrix matrix = sprite->transformationMatrix().then(
        raster::Matrix::translation(-sprite->x(), -sprite->y()));
    if (sprite->parent()) matrix = matrix.then(sprite->parent()->transformationMatrix());

    // The back buffer has the full-screen size in the display's normal state;
    // the projection is one unit a pixel over it.
    display->drawObject(*sprite, matrix, 0x00000000);
    raster::BitmapData capture(context->backBufferWidth(), context->backBufferHeight(), false,
                               0xFF000000);
    context->drawToBitmapData(capture);

    auto result = std::make_shared<raster::BitmapData>(width, height, true, 0x00000000);
    result->draw(capture, {}, true);
    capture.dispose();
    return result;
}
