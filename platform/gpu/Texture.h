#pragma once

#include <cstddef>
#include <memory>

#include "gpu/GlCore.h"
#include "raster/BitmapData.h"
#include "raster/Geometry.h"

namespace gpu {

enum class TextureFormat {
    // 32-bit colour with alpha, blue-green-red-alpha as a bitmap holds it;
    // stored premultiplied, as the GPU blends it.
    Bgra,
    // 16-bit colour without alpha: 5 bits red, 6 green, 5 blue.
    Rgb565,
};

// One 2D texture of a Context3D, made by Context3D::createTexture. One level,
// no mipmaps; every sample is bilinear with coordinates clamped to the edge.
// Texture coordinates run from (0, 0) at the top-left texel to (1, 1) at the
// bottom right, for uploaded pictures and for rendered ones alike.
//
// Move-only; shared through TexturePtr. dispose() releases the GL objects and
// is safe to repeat; the destructor disposes. A disposed texture (or one whose
// context is gone) raises GpuError when uploaded to or bound.
class Texture {
  public:
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;
    Texture(Texture&& other) noexcept;
    Texture& operator=(Texture&& other) noexcept;
    ~Texture();

    int width() const { return width_; }
    int height() const { return height_; }
    TextureFormat format() const { return format_; }
    bool isRenderTarget() const { return renderTarget_; }
    bool disposed() const { return name_ == 0; }

    // Uploads a whole bitmap of exactly the texture's size, top row first.
    void uploadFromBitmapData(const raster::BitmapData& bitmap);
    // Uploads the part `sourceArea` of `bitmap` (whole pixels, clipped to the
    // bitmap) into the texture with its top-left corner at (destX, destY);
    // the part must fit into the texture.
    void uploadFromBitmapData(const raster::BitmapData& bitmap, const raster::Rect& sourceArea,
                              int destX, int destY);
    // Uploads raw texels in the texture's own format (Rgb565: one 16-bit
    // value per texel, red in the high bits; Bgra: bytes b, g, r, a,
    // premultiplied), top row first, read from data + offset. The bytes
    // from offset must cover the whole texture.
    void uploadFromBytes(const void* data, std::size_t size, std::size_t offset = 0);

    void dispose();

    // GL names for Context3D.
    unsigned glName() const { return name_; }

  private:
    friend class Context3D;
    Texture(GlCorePtr core, int width, int height, TextureFormat format, bool renderTarget);
    void uploadTexels(int x, int y, int width, int height, const void* pixels, int rowLength);
    void release() noexcept;

    GlCorePtr core_;
    int width_ = 0;
    int height_ = 0;
    TextureFormat format_ = TextureFormat::Bgra;
    bool renderTarget_ = false;
    unsigned name_ = 0;
    // Made on first use as a render target.
    unsigned framebuffer_ = 0;
    unsigned depthStencil_ = 0;
};

using TexturePtr = std::shared_ptr<Texture>;

}  // namespace gpu
