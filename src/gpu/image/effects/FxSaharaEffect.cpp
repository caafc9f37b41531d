/*
 * Draws in three steps that depend on each other: tone the source into _secondPassTexture, blur
 * that texture, then overlay the blur on it. setInputTexture wires the blur to _secondPassTexture
 * rather than to the input, and keeps the blur's output for the last draw. The constants are fixed
 * in the constructor, so clone needs no arguments.
 */
#include "gpu/image/effects/FxSaharaEffect.h"

#include <cmath>

#include "gpu/image/FxDraw.h"
#include "gpu/image/filters/FxGaussianBlur.h"

namespace {

// Gain and offset sum to about 1 for red and for blue (0.8431 + 40/255), so white stays white
// while darker values rise. The luma weights also sum to 1, so the last step keeps 65 percent of
// each channel's distance from l and leaves greys alone.
const std::string TONE_PROGRAM = FxFilter::fragmentProgram("uniform vec4 fc[3];", R"(
    vec4 c = texture(fs0, uv);
    vec3 x = c.rgb + (1.0 - c.rgb) * fc[0].x;
    x = min((x - fc[0].z) * fc[0].y + fc[0].z, 1.0);
    x.r = x.r * fc[1].x + fc[1].y;
    x.b = x.b * fc[1].z + fc[1].w;
    float l = dot(x, fc[2].yzw);
    x = (x - l) * fc[2].x + l;
    color = vec4(x, c.a);
)");

// Slot 0 holds the toned image P, slot 1 its blur.
const std::string OVERLAY_PROGRAM =
    FxFilter::fragmentProgram("uniform sampler2D fs1;\nuniform vec4 fc[2];", R"(
    vec4 p = texture(fs0, uv);
    vec3 bl = texture(fs1, uv).rgb;
    vec3 screen = 1.0 - 2.0 * (1.0 - bl) * (1.0 - p.rgb);
    vec3 multiply = 2.0 * bl * p.rgb;
    vec3 ov = mix(multiply, screen, step(fc[1].w, p.rgb));
    color = vec4(ov * fc[0].rgb, p.a);
)");

}  // namespace

FxSaharaEffect::FxSaharaEffect() : _blur(addInnerPass(std::make_shared<FxGaussianBlur>(1, 4))) {
    _fragmentShader = TONE_PROGRAM;
    _fragmentShader2 = OVERLAY_PROGRAM;
    // Contrast factor tan(1.1 * pi / 4), a slope of 49.5 degrees.
    const double k = std::tan(1.1 * M_PI / 4.0);
    // One register of four a row.
    // clang-format off
    _toneParams = {0.225f, float(k), 0.5f, 1.0f,
                   0.8431f, float(40.0 / 255.0), 0.8823f, float(30.0 / 255.0),
                   0.65f, 0.2125f, 0.7154f, 0.0721f};
    // clang-format on
    _overlayParams = {1.0f, float(227.0 / 255.0), float(187.0 / 255.0), 1.0f, 0, 0, 0, 0.5f};
}

void FxSaharaEffect::setInputTexture(const gpu::TexturePtr& texture) {
    _inputTexture = texture;
    _blur->setInputTexture(_secondPassTexture);
    _blurTexture = _blur->outputTexture();
}

void FxSaharaEffect::process(const gpu::IndexBufferPtr& indices,
                             const gpu::TexturePtr& sourceTexture) {
    gpu::Context3D& ctx = context("FxSaharaEffect::process");
    ctx.setRenderToTexture(_secondPassTexture, _enableDepthAndStencil, _antiAlias, 0);
    ctx.clear(0, 0, 0, 1);
    fxdraw::useProgram(ctx, _program, _toneParams);
    ctx.setTextureAt(0, inputOr(sourceTexture, _inputTexture));
    ctx.drawTriangles(indices, 0, 2);

    // Has to follow the draw above, as it reads the texture just toned.
    _blur->process(indices, _secondPassTexture);

    // Overlay switches on the toned value p, channel by channel: with a blur of 0.4, p = 0.25
    // gives 0.2 by multiply and p = 0.75 gives 0.7 by screen.
    drawFinal(indices, _secondPassTexture, _blurTexture, _overlayParams, _secondPassProgram);
}

IFxProcessorPtr FxSaharaEffect::clone() const {
    return std::make_shared<FxSaharaEffect>();
}
