#pragma once

#include <memory>

#include "display/TextureSource.h"
#include "raster/BitmapData.h"
#include "raster/Geometry.h"

namespace display {

// A picture to draw: the whole of a TextureSource or a region of it (an
// atlas entry). Sizes are in points: pixels divided by the scale factor.
class Texture {
  public:
    // A new texture holding a copy of `bitmap`'s pixels. `mipMapping` and
    // `optimizeForRenderToTexture` are kept as asked; the GPU draws every
    // texture from a single level.
    static std::shared_ptr<Texture> fromBitmapData(const raster::BitmapData& bitmap,
                                                   bool mipMapping = false,
                                                   bool optimizeForRenderToTexture = false,
                                                   double scale = 1);
    // The part `region` (in points of `parent`) of `parent`, sharing its pixels.
    static std::shared_ptr<Texture> fromTexture(const std::shared_ptr<Texture>& parent,
                                                const raster::Rect& region);
    // The whole of `texture` at another scale (pixels per point), sharing its
    // pixels: releasing it frees nothing of them.
    static std::shared_ptr<Texture> atScale(const std::shared_ptr<Texture>& texture, double scale);

    double width() const { return region_.width / scale_; }
    double height() const { return region_.height / scale_; }
    int nativeWidth() const { return static_cast<int>(region_.width); }
    int nativeHeight() const { return static_cast<int>(region_.height); }
    double scale() const { return scale_; }
    bool mipMapping() const { return source_->mipMapping(); }
    bool optimizedForRenderTexture() const { return source_->renderTarget(); }
    // The region in texture coordinates of the source (0..1).
    raster::Rect uvRect() const;
    TextureSource& source() const { return *source_; }
    const std::shared_ptr<Texture>& parent() const { return parent_; }

    // A whole texture frees its pixels; a region frees nothing of the
    // source it shares. Safe to repeat.
    void dispose();
    bool disposed() const { return disposed_ || source_->disposed(); }

  private:
    Texture(std::shared_ptr<TextureSource> source, std::shared_ptr<Texture> parent,
            raster::Rect region, double scale);

    std::shared_ptr<TextureSource> source_;
    std::shared_ptr<Texture> parent_;
    raster::Rect region_;  // pixels of the source
    double scale_;
    bool disposed_ = false;
};

using TexturePtr = std::shared_ptr<Texture>;

}  // namespace display
