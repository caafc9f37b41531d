#include "utils/ExportImage.h"

#include <LogoPng.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <string_view>

#include "AppStatics.h"
#include "BezierSurface/BezierSurface.h"
#include "BezierSurface/WarpData.h"
#include "display/Display.h"
#include "display/DisplayObjectContainer.h"
#include "ext/FxProcessors.h"
#include "gpu/Context3D.h"
#include "gpu/image/FxPipeline.h"
#include "log.h"
#include "morph/FaceData.h"
#include "runtime/NativeApplication.h"
#include "runtime/PictureLoader.h"

namespace {

using raster::BitmapData;
using raster::BitmapDataPtr;

void requestGarbageCollection() {
    runtime::NativeApplication::instance().requestGarbageCollection();
}

// `source` over opaque white.
std::uint32_t overWhite(std::uint32_t source) {
    const std::uint32_t a = source >> 24;
    if (a == 0xFF) return source;
    std::uint32_t out = 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        const std::uint32_t c = (source >> shift) & 0xFF;
        out |= ((c * a + 255 * (255 - a) + 127) / 255) << shift;
    }
    return out;
}

// Draws `sprite` as copyAsBitmapData places it, scaled by `scale`, into the
// back buffer cleared to transparent black, and reads the whole back buffer
// into a new opaque bitmap. Null when no display draws.
BitmapDataPtr captureBackBuffer(display::DisplayObject& sprite, double scale, const char* where) {
    display::Display* display = display::Display::current();
    gpu::Context3D* context = display ? display->context() : nullptr;
    if (!context) {
        log(where, ": no display to draw with");
        return nullptr;
    }
    // The object's own transformation, its position taken out, then its
    // parent's placement in the grandparent.
    raster::Matrix matrix =
        sprite.transformationMatrix().then(raster::Matrix::translation(-sprite.x(), -sprite.y()));
    if (sprite.parent()) matrix = matrix.then(sprite.parent()->transformationMatrix());
    if (scale != 1) matrix = matrix.then(raster::Matrix::scaling(scale, scale));

    // The back buffer has the full-screen size in the display's normal state;
    // the projection is one unit a pixel over it.
    display->drawObject(sprite, matrix, 0x00000000);
    auto capture = std::make_shared<BitmapData>(context->backBufferWidth(),
                                                context->backBufferHeight(), false, 0xFF000000);
    context->drawToBitmapData(*capture);
    return capture;
}

// One effect run's GPU objects, released in the order the pipeline asks for
// (pipeline, then its chain, then the table), on the way out of a run that
// succeeded or threw.
class EffectRun {
  public:
    EffectRun() = default;
    EffectRun(const EffectRun&) = delete;
    EffectRun& operator=(const EffectRun&) = delete;
    ~EffectRun() {
        // Only reached with work left after a throw: the first error is the
        // one the caller hears of, so later ones are only logged.
        try {
            finish();
        } catch (const std::exception& error) {
            log("ExportImage::getfullImage: releasing the effect run:", error.what());
        }
    }

    FxPipeline& pipeline() { return pipeline_; }
    FxProcessors& table() { return table_; }

    void finish() {
        if (finished_) return;
        finished_ = true;
        pipeline_.dispose();
        pipeline_.removeAllProcessors();
        table_.dispose();
        requestGarbageCollection();
    }

  private:
    FxPipeline pipeline_;
    FxProcessors table_;
    bool finished_ = false;
};

}  // namespace

BitmapDataPtr ExportImage::getfullImage(const EditRecord& tmpObj, bool addlogo) {
    const BitmapDataPtr& photo = AppStatics::_statImage;
    if (!photo || photo->disposed()) {
        throw std::logic_error("ExportImage::getfullImage: there is no working photo");
    }
    const auto& faces = AppStatics::staticfaces;
    if (tmpObj.warps.size() != faces.size()) {
        throw std::invalid_argument("ExportImage::getfullImage: " + std::to_string(faces.size()) +
                                    " faces but " + std::to_string(tmpObj.warps.size()) + " warps");
    }
    for (std::size_t i = 0; i < faces.size(); ++i) {
        const int id = tmpObj.warps[i];
        if (id < 0 || id >= WarpData::COUNT) {
            throw std::invalid_argument("ExportImage::getfullImage: no preset " +
                                        std::to_string(id));
        }
        if (!faces[i] || !faces[i]->bitmapData() || faces[i]->bitmapData()->disposed()) {
            throw std::invalid_argument("ExportImage::getfullImage: face " + std::to_string(i) +
                                        " has no crop");
        }
    }
    if (tmpObj.filterID >= FxProcessors::EFFECT_COUNT) {
        throw std::invalid_argument("ExportImage::getfullImage: no effect " +
                                    std::to_string(tmpObj.filterID));
    }

    const int width = photo->width(), height = photo->height();
    // The copy shares the photo's pixels until either side would write to
    // them, which neither does: the working photo stays as it is and costs
    // no second full-size bitmap.
    BitmapDataPtr composite = applyToOriginal(std::make_shared<BitmapData>(*photo), tmpObj.filterID,
                                              tmpObj.warps, tmpObj.sliderS);

    // The composite is opaque, so copying its top-left W by H is drawing it
    // over the white result; what lies beyond the photo is cut off.
    auto result = std::make_shared<BitmapData>(width, height, true, 0xFFFFFFFF);
    result->copyPixels(*composite, result->rect(), {0, 0});
    composite->dispose();
    composite.reset();

    if (addlogo) {
        BitmapDataPtr logo = Logo();
        const raster::Point corner = logoCorner(width, height, logo->width(), logo->height());
        result->draw(*logo, raster::Matrix::translation(corner.x, corner.y), false);
        logo->dispose();
    }
    requestGarbageCollection();
    return result;
}

BitmapDataPtr ExportImage::applyToOriginal(BitmapDataPtr timg, int currentFilter,
                                           const std::vector<int>& currentWarps, double sliderS) {
    const WarpData warpData;
    std::vector<Placed> sprite;
    sprite.reserve(AppStatics::staticfaces.size() + 1);
    sprite.push_back({std::move(timg), 0, 0});
    for (std::size_t i = 0; i < AppStatics::staticfaces.size(); ++i) {
        const std::shared_ptr<FaceData>& face = AppStatics::staticfaces[i];
        // Preset 0 is warped as well: "none" redraws the crop in place.
        BezierSurface surface(*face->bitmapData(), face, 1, false);
        surface.warp(warpData.getWarpData(currentWarps[i]), sliderS, 1);
        // A copy that keeps the pixels when the renderer releases its own.
        sprite.push_back(
            {std::make_shared<BitmapData>(*surface.bitmapData()), face->x(), face->y()});
        surface.disposeAssets();
    }

    BitmapDataPtr composite = copySprite(sprite);
    for (Placed& placed : sprite) placed.bitmap->dispose();
    sprite.clear();
    requestGarbageCollection();

    if (currentFilter < 0) return composite;
    return runEffect(std::move(composite), currentFilter);
}

BitmapDataPtr ExportImage::runEffect(BitmapDataPtr composite, int currentFilter) {
    display::Display* display = display::Display::current();
    gpu::Context3D* context = display ? display->context() : nullptr;
    if (!context) {
        throw std::logic_error("ExportImage::getfullImage: no display to run effect " +
                               std::to_string(currentFilter) + " on");
    }
    // A wide composite runs unturned like any other: the back buffer takes
    // any size the composite has, and a chain that depends on direction (the
    // emboss) then lights the picture from the same side as the editor's
    // preview does.
    const int w = composite->width(), h = composite->height();
    try {
        EffectRun run;
        run.pipeline().init(context, 0, false, w, h, w, h);
        run.pipeline().uploadBitmap(*composite);
        // One upload is all the run makes: the staging bitmap goes with the
        // composite.
        run.pipeline().disposeTextureBitmap();
        composite->dispose();
        composite.reset();
        requestGarbageCollection();
        // The same run as the editor's preview, so the picture saved is the
        // one shown.
        BitmapDataPtr rendered = run.table().render(currentFilter, run.pipeline(), *display);
        run.finish();
        return rendered;
    } catch (const std::exception& error) {
        throw std::runtime_error("ExportImage::getfullImage: effect " +
                                 std::to_string(currentFilter) + " failed: " + error.what());
    }
}

BitmapDataPtr ExportImage::copySprite(const std::vector<Placed>& sprite) {
    int width = 1, height = 1;
    for (const Placed& placed : sprite) {
        width = std::max(width, placed.x + placed.bitmap->width());
        height = std::max(height, placed.y + placed.bitmap->height());
    }
    auto flat = std::make_shared<BitmapData>(width, height, false, 0xFF000000);
    for (const Placed& placed : sprite) {
        flat->draw(*placed.bitmap, raster::Matrix::translation(placed.x, placed.y), false);
    }
    return flat;
}

BitmapDataPtr ExportImage::rotateBitmapData(const BitmapData& bitmapData, double degree) {
    const int w = bitmapData.width(), h = bitmapData.height();
    const bool halfTurn = degree == 180;
    auto turned =
        std::make_shared<BitmapData>(halfTurn ? w : h, halfTurn ? h : w, true, 0xFFFFFFFF);
    if (degree == 90 || degree == -90 || degree == 270 || halfTurn) {
        // Quarter and half turns move whole pixels, which smoothing leaves
        // as they are; mapping them directly keeps a turn and its reverse
        // exact.
        for (int y = 0; y < h; ++y) {
            const std::uint32_t* from = bitmapData.scanLine(y);
            for (int x = 0; x < w; ++x) {
                const std::uint32_t pixel =
                    overWhite(bitmapData.transparent() ? from[x] : (from[x] | 0xFF000000u));
                if (degree == 90) {
                    turned->scanLine(x)[h - 1 - y] = pixel;
                } else if (halfTurn) {
                    turned->scanLine(h - 1 - y)[w - 1 - x] = pixel;
                } else {
                    turned->scanLine(w - 1 - x)[y] = pixel;
                }
            }
        }
        return turned;
    }
    turned->draw(bitmapData, raster::Matrix::rotation(degree), true);
    return turned;
}

BitmapDataPtr ExportImage::copyAsBitmapData(display::DisplayObject* sprite) {
    if (!sprite) return nullptr;
    const int width = static_cast<int>(sprite->width());
    const int height = static_cast<int>(sprite->height());
    // A fraction of a pixel makes no bitmap.
    if (width <= 0 || height <= 0) return nullptr;
    BitmapDataPtr capture = captureBackBuffer(*sprite, 1, "ExportImage.copyAsBitmapData");
    if (!capture) return nullptr;
    auto result = std::make_shared<BitmapData>(width, height, true, 0x00000000);
    result->draw(*capture, {}, true);
    capture->dispose();
    return result;
}

BitmapDataPtr ExportImage::copyFullSpriteBD(display::DisplayObject* sprite) {
    if (!sprite) return nullptr;
    display::Display* display = display::Display::current();
    const double factor = display ? display->contentScaleFactor() : 1;
    BitmapDataPtr capture = captureBackBuffer(*sprite, factor, "ExportImage.copyFullSpriteBD");
    if (!capture) return nullptr;
    display->restoreBackBuffer();
    auto result = std::make_shared<BitmapData>(capture->width(), capture->height(), true);
    result->copyPixels(*capture, capture->rect(), {0, 0});
    capture->dispose();
    return result;
}

std::optional<std::vector<raster::Rect>> ExportImage::spliceImage(int maxW, int maxH, int imgW,
                                                                  int imgH) {
    if (imgW <= maxW && imgH <= maxH) return std::nullopt;
    if (maxW < 1 || maxH < 1) {
        throw std::invalid_argument("ExportImage::spliceImage: tiles must be at least 1 by 1");
    }
    const int columns = (imgW + maxW - 1) / maxW, rows = (imgH + maxH - 1) / maxH;
    std::vector<raster::Rect> tiles;
    tiles.reserve(std::size_t(columns) * rows);
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            const int x = column * maxW, y = row * maxH;
            tiles.push_back({double(x), double(y), double(std::min(maxW, imgW - x)),
                             double(std::min(maxH, imgH - y))});
        }
    }
    return tiles;
}

BitmapDataPtr ExportImage::Logo() {
    std::string error;
    BitmapDataPtr logo = runtime::PictureLoader::decode(
        std::string_view(reinterpret_cast<const char*>(LOGO_PNG), sizeof LOGO_PNG), error);
    // The bytes are the app's own; a failure here is a broken build.
    if (!logo) throw std::logic_error("ExportImage::Logo: the watermark does not decode: " + error);
    return logo;
}

raster::Point ExportImage::logoCorner(int width, int height, int logoW, int logoH) {
    return {std::trunc(width / 2.0 - logoW / 2.0 - 1), std::trunc(double(height) - logoH - 1)};
}
