#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "display/BlendMode.h"
#include "gpu/IndexBuffer.h"
#include "gpu/Program.h"
#include "gpu/Texture.h"
#include "gpu/VertexBuffer.h"
#include "raster/Geometry.h"

namespace gpu {
class Context3D;
}

namespace display {

class DisplayObject;
class Texture;

// Draws the display tree with the GPU context: an orthographic projection,
// a stack of model-view matrices and blend modes, and a batch of quads that
// goes to the GPU in one draw until the texture or the blend mode changes,
// or flush() is called.
//
// Colours are premultiplied by their alpha, as the context's textures are,
// so Normal blending is (One, OneMinusSourceAlpha).
class Painter {
  public:
    explicit Painter(gpu::Context3D& context);
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;
    ~Painter();

    gpu::Context3D& context() { return context_; }

    // Maps the area (0, 0, width, height) onto the whole render target, y
    // down, or onto `pixels` of it (the viewport the caller has set). Drops
    // any clip left over.
    void setProjection(double width, double height);
    void setProjection(double width, double height, const raster::Rect& pixels);
    const raster::Matrix& modelView() const { return state_.matrix; }
    void setModelView(const raster::Matrix& matrix) { state_.matrix = matrix; }
    BlendMode blendMode() const { return state_.blend; }
    void setBlendMode(BlendMode mode) { state_.blend = mode; }

    // Saves the state, then takes on `object`'s placement and blend mode.
    void pushState(const DisplayObject& object);
    void popState();

    // `area` in the current model-view space.
    void drawTexture(const Texture& texture, const raster::Rect& area, double alpha);
    // Corners: top left, top right, bottom left, bottom right; RGB colours.
    void drawColoredQuad(const raster::Rect& area, const std::array<std::uint32_t, 4>& colors,
                         double alpha);
    // Sends the batch to the GPU.
    void flush();

    // Restricts drawing to `area` (in the current model-view space; a turned
    // area clips to its upright bounds) within the clip already in force,
    // through the GPU's scissor. Each push pairs with a pop.
    void pushClipRect(const raster::Rect& area);
    void popClipRect();

    // While one of these lives, the painter sends nothing to the GPU: every
    // quad (its texture, blend mode, corners, texture coordinates and
    // colours) and every clip is written into `out` instead, so two frames
    // can be compared before either is drawn.
    class Description {
      public:
        Description(Painter& painter, std::vector<std::uint32_t>& out);
        ~Description();
        Description(const Description&) = delete;
        Description& operator=(const Description&) = delete;

      private:
        Painter& painter_;
        std::vector<std::uint32_t>* previous_;
    };

    // GPU draws since the last reset (for benchmarks and tests of batching).
    int drawCount() const { return drawCount_; }
    void resetDrawCount() { drawCount_ = 0; }

    // Frees the programs and buffers; safe to repeat.
    void dispose();

  private:
    struct State {
        raster::Matrix matrix;
        BlendMode blend = BlendMode::Normal;
    };

    void addQuad(const gpu::TexturePtr& texture, std::uint64_t textureId, const raster::Rect& area,
                 const raster::Rect& uv, const std::array<std::uint32_t, 4>& colors, double alpha);
    void describeRect(std::uint32_t tag, const raster::Rect& area);
    void ensureCapacity(int quads);

    gpu::Context3D& context_;
    State state_;
    std::vector<State> stack_;
    raster::Matrix projection_;
    // Where the projection lands on the target, in pixels, and the clips in
    // force in the same pixels (innermost last).
    raster::Rect projectionPixels_;
    double projectionWidth_ = 1;
    double projectionHeight_ = 1;
    std::vector<raster::Rect> clips_;

    gpu::ProgramPtr program_;
    gpu::TexturePtr white_;
    gpu::VertexBufferPtr vertexBuffer_;
    gpu::IndexBufferPtr indexBuffer_;
    int capacity_ = 0;  // quads
    std::vector<float> vertices_;
    int quads_ = 0;
    gpu::TexturePtr batchTexture_;
    BlendMode batchBlend_ = BlendMode::Normal;
    int drawCount_ = 0;
    bool disposed_ = false;
    std::vector<std::uint32_t>* description_ = nullptr;
};

}  // namespace display
