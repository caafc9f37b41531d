#pragma once

#include <cstdint>
#include <memory>

#include "gpu/Texture.h"
#include "raster/BitmapData.h"

namespace gpu {
class Context3D;
}

namespace display {

// The pixels behind one or more textures: a GPU texture of the display's
// context. Made while no display draws (as in tests of the tree alone), it
// keeps a copy of its pixels and uploads them on first use.
class TextureSource {
  public:
    TextureSource(const raster::BitmapData& pixels, bool mipMapping, bool renderTarget);
    TextureSource(const TextureSource&) = delete;
    TextureSource& operator=(const TextureSource&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    bool mipMapping() const { return mipMapping_; }
    bool renderTarget() const { return renderTarget_; }
    // A number no other source of this run has, from 1 up: the display tells
    // by it whether a frame shows the same pixels as the last one.
    std::uint64_t id() const { return id_; }

    // The GPU texture, uploaded on first call; null once disposed.
    const gpu::TexturePtr& texture(gpu::Context3D& context);
    // Frees the GPU texture and any kept pixels; safe to repeat.
    void dispose();
    bool disposed() const { return disposed_; }

  private:
    void upload(gpu::Context3D& context);

    std::uint64_t id_;
    int width_;
    int height_;
    bool mipMapping_;
    bool renderTarget_;
    bool disposed_ = false;
    std::shared_ptr<raster::BitmapData> pending_;
    gpu::TexturePtr texture_;
};

}  // namespace display
