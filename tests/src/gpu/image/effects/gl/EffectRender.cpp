/*
 * Runs a picture through one effect on the GPU and hands back plain pixels for the tests to probe.
 * render puts the effect in a chain, with a recolouring pass ahead of it when levels are given,
 * and draws at the picture's own size. If there is no GPU context, the caller gets an opaque black
 * bitmap of that size.
 */
#include "EffectRender.h"

#include <array>

#include "gpu/image/FxFilter.h"
#include "gpu/image/FxFilterGroup.h"
#include "support/GpuTestContext.h"
#include "support/PipelineRender.h"

namespace fxtest {
namespace {

// out = black + (white - black) * in.r, written at 8 bits.
class LevelsPass final : public FxFilter {
  public:
    explicit LevelsPass(const Levels& levels) {
        _fragmentShader = R"(#version 300 es
precision highp float;
uniform sampler2D fs0;
uniform vec4 fc[2];
in vec2 uv;
out vec4 color;
void main() {
    vec4 c = texture(fs0, uv);
    color = vec4(mix(fc[0].rgb, fc[1].rgb, c.r), 1.0);
})";
        // Two vec4 constants in the order the shader indexes them: fc[0] is black, fc[1] is white.
        // Red 0 picks the first and red 1 the second, so a two-colour picture never depends on the
        // blend between them.
        _params = {float(levels.black.r), float(levels.black.g), float(levels.black.b), 1.0f,
                   float(levels.white.r), float(levels.white.g), float(levels.white.b), 1.0f};
    }
    void activate() override {
        _context->setProgram(_program);
        _context->setProgramConstants(gpu::Context3D::ProgramType::Fragment, 0, _params);
    }

  private:
    std::array<float, 8> _params{};
};

}  // namespace

raster::BitmapData pattern(int width, int height, const std::function<bool(int, int)>& white) {
    raster::BitmapData picture(width, height, false, 0xFF000000);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (white(x, y)) picture.setPixel32(x, y, 0xFFFFFFFF);
        }
    }
    return picture;
}

raster::BitmapData render(const IFxProcessorPtr& effect, const raster::BitmapData& picture,
                          const std::optional<Levels>& levels) {
    gpu::Context3D* ctx = testing_support::gpuContext();
    const int width = picture.width(), height = picture.height();
    raster::BitmapData result(width, height, false, 0xFF000000);
    if (!ctx) return result;

    IFxProcessorPtr chain = effect;
    if (levels) {
        // The group lets both passes travel as one chain entry. The levels pass is added first
        // because the effect has to sample the recoloured picture.
        auto group = std::make_shared<FxFilterGroup>();
        group->addProcessor(std::make_shared<LevelsPass>(*levels));
        group->addProcessor(effect);
        chain = group;
    }
    testing_support::renderThroughPipeline(*ctx, picture, {chain}, result);
    return result;
}

Rgb colourAt(const raster::BitmapData& bitmap, int x, int y) {
    // Alpha is dropped. For example 0xFF804020 gives 128, 64 and 32 of 255, about 0.502, 0.251 and
    // 0.125.
    const std::uint32_t argb = bitmap.getPixel32(x, y);
    return {((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0, (argb & 0xFF) / 255.0};
}

}  // namespace fxtest
