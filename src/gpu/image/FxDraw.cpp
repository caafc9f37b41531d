/*
 * Issues a composite's closing draw as a fixed sequence of context calls, with program selection
 * and constant loading kept as a step of its own.
 */
#include "gpu/image/FxDraw.h"

namespace fxdraw {

void useProgram(gpu::Context3D& context, const gpu::ProgramPtr& program,
                std::span<const float> constants) {
    context.setProgram(program);
    context.setProgramConstants(gpu::Context3D::ProgramType::Fragment, 0, constants);
}

void drawCombined(gpu::Context3D& context, const CombinedDraw& draw, const gpu::ProgramPtr& program,
                  std::span<const float> constants, const gpu::IndexBufferPtr& indices) {
    context.setRenderToTexture(draw.target, draw.enableDepthAndStencil, draw.antiAlias, 0);
    // The clear acts on the target just selected, so it has to follow setRenderToTexture.
    context.clear(0, 0, 0, 1);
    context.setTextureAt(0, draw.slot0);
    useProgram(context, program, constants);
    context.setTextureAt(1, draw.slot1);
    context.drawTriangles(indices, 0, 2);
    context.setTextureAt(1, nullptr);
}

}  // namespace fxdraw
