#pragma once

#include <span>

#include "gpu/Context3D.h"

// Steps shared by the looks and the composite effects, which select their
// program and load their constant block themselves rather than through the
// two-pass hooks.
namespace fxdraw {

// Selects `program` and loads `constants` into fragment registers 0 onward.
void useProgram(gpu::Context3D& context, const gpu::ProgramPtr& program,
                std::span<const float> constants);

// What the final draw of a composite reads and writes.
struct CombinedDraw {
    gpu::TexturePtr target;
    bool enableDepthAndStencil = false;
    int antiAlias = 0;
    gpu::TexturePtr slot0;
    gpu::TexturePtr slot1;
};

// The last draw of a composite: clears `target` to opaque black, binds the two
// slots, draws the quad's two triangles with `program` and unbinds slot 1 so
// that later single-texture passes do not keep it alive.
void drawCombined(gpu::Context3D& context, const CombinedDraw& draw, const gpu::ProgramPtr& program,
                  std::span<const float> constants, const gpu::IndexBufferPtr& indices);

}  // namespace fxdraw
