/*
 * Runs one photo through each effect of the table on the GPU, reads the results back as images,
 * and draws such an image as a framed thumbnail. One context, pipeline and effect table serve the
 * whole loop, so each pass has to take its processors out again before the next.
 */
#include "EffectThumbnails.h"

#include <QPainterPath>
#include <memory>
#include <stdexcept>
#include <string>

#include "Palette.h"
#include "ext/FxProcessors.h"
#include "gpu/Context3D.h"
#include "gpu/FeatureLevel.h"
#include "gpu/GpuError.h"
#include "gpu/image/FxPipeline.h"
#include "raster/BitmapData.h"

namespace artwork {

namespace {

// Turns a GpuError into a std::runtime_error that also says how to run without a display.
std::unique_ptr<gpu::Context3D> headlessContext() {
    try {
        return gpu::Context3D::createRichest();
    } catch (const gpu::GpuError& error) {
        throw std::runtime_error("artwork::effectPictures: no GPU context (" +
                                 std::string(error.what()) +
                                 "); run under xvfb-run with LIBGL_ALWAYS_SOFTWARE=1");
    }
}

// The editor's preview shows effect 6 as its colour negative.
constexpr int INVERTED_EFFECT = 6;

void invert(raster::BitmapData& bitmap) {
    for (int y = 0; y < bitmap.height(); ++y) {
        std::uint32_t* row = bitmap.scanLine(y);
        // Flips the three colour bytes and forces alpha to opaque: 0xFF204060 becomes 0xFFDFBF9F.
        for (int x = 0; x < bitmap.width(); ++x) row[x] = 0xFF000000u | (~row[x] & 0xFFFFFFu);
    }
}

}  // namespace

std::vector<QImage> effectPictures(const QImage& photo) {
    const std::unique_ptr<gpu::Context3D> context = headlessContext();
    const int w = photo.width(), h = photo.height();
    const raster::BitmapData source(photo, false);
    FxPipeline pipeline;
    FxProcessors table;
    context->configureBackBuffer(w, h, 0, false);
    pipeline.init(context.get(), 0, false, w, h, w, h);
    std::vector<QImage> pictures;
    for (int id = 0; id < FxProcessors::EFFECT_COUNT; ++id) {
        pipeline.uploadBitmap(source);
        pipeline.addProcessor(table.getImgProc(id));
        context->clear(0, 0, 0, 1);
        raster::BitmapData result(w, h, false, 0xFF000000u);
        pipeline.renderToBitmapData(result);
        // Without this the next effect would be added to the chain of this one.
        pipeline.removeAllProcessors();
        if (id == INVERTED_EFFECT) invert(result);
        // The copy owns its pixels, so it outlives `result`, which ends with this pass.
        pictures.push_back(result.image().copy());
    }
    pipeline.dispose();
    table.dispose();
    context->dispose();
    return pictures;
}

void drawEffectThumbnail(QPainter& p, QSizeF size, const QImage& picture) {
    // A shade short of opaque, like the preset icons: the strip never hides
    // the picture under it.
    const QRectF tile(1, 1, size.width() - 2, size.height() - 2);
    QPainterPath clip;
    clip.addRoundedRect(tile, 9, 9);
    p.save();
    p.setClipPath(clip);
    p.setOpacity(STRIP_ART_OPACITY);
    p.drawImage(tile, picture);
    // Back to full opacity, or the rim's alpha of 200 would drop to 170.
    p.setOpacity(1);
    p.setClipping(false);
    p.setPen(QPen(QColor(255, 255, 255, STRIP_RIM_ALPHA), 1.5));
    p.setBrush(Qt::NoBrush);
    // Half the pen width inwards, with the radius cut from 9 to 8.25 to match, so the rim's outer
    // edge lies on the tile's edge.
    p.drawRoundedRect(tile.adjusted(0.75, 0.75, -0.75, -0.75), 8.25, 8.25);
    p.restore();
}

}  // namespace artwork
