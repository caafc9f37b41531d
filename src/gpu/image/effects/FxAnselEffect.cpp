/*
 * Turns each pixel into a weighted grey and steepens it with an overlay curve, keeping its alpha.
 */
#include "gpu/image/effects/FxAnselEffect.h"

#include "gpu/image/FxDraw.h"

namespace {

// With the split at 0.5, a grey of 0.25 falls to 0.125 and one of 0.75 rises to 0.875.
const std::string PROGRAM = FxFilter::fragmentProgram("uniform vec4 fc[2];", R"(
    vec4 c = texture(fs0, uv);
    float l = dot(c.rgb, fc[0].rgb);
    float g = l >= fc[1].z ? 1.0 - 2.0 * (1.0 - l) * (1.0 - l) : 2.0 * l * l;
    color = vec4(g, g, g, c.a);
)");

}  // namespace

FxAnselEffect::FxAnselEffect() {
    _fragmentShader = PROGRAM;
}

void FxAnselEffect::activate() {
    fxdraw::useProgram(context("FxAnselEffect::activate"), _program, _params);
}

IFxProcessorPtr FxAnselEffect::clone() const {
    return std::make_shared<FxAnselEffect>();
}
