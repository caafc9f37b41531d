/*
 * Tints an image in one pass: the constructor packs the tone values into _params, and activate
 * binds them as fc[0] to fc[2] with the program.
 */
#include "gpu/image/effects/FxGeorgiaEffect.h"

#include <cmath>

#include "gpu/image/FxDraw.h"

namespace {

// Black lifts to 0.2362 and contrast brings it to about 0.058, still above 0, so only the top is
// capped. Blue then runs from 143/255 at 0 to about 1 at 1.
const std::string PROGRAM = FxFilter::fragmentProgram("uniform vec4 fc[3];", R"(
    vec4 c = texture(fs0, uv);
    vec3 x = c.rgb + (1.0 - c.rgb) * fc[0].x;
    x = min((x - fc[0].z) * fc[0].y + fc[0].z, 1.0);
    x.g = x.g * fc[1].x + fc[1].y;
    x.b = x.b * fc[1].z + fc[1].w;
    color = vec4(x * fc[2].rgb, c.a);
)");

}  // namespace

FxGeorgiaEffect::FxGeorgiaEffect() {
    _fragmentShader = PROGRAM;
    // Contrast factor tan(1.3149 * pi / 4), a slope of about 59.17 degrees.
    const double k = std::tan(1.3149 * M_PI / 4.0);
    // One register of four a row.
    // clang-format off
    _params = {0.2362f, float(k), 0.5f, 1.0f,
               0.87f, float(33.0 / 255.0), 0.439f, float(143.0 / 255.0),
               float(250.0 / 255.0), float(220.0 / 255.0), float(175.0 / 255.0), 0.0f};
    // clang-format on
}

void FxGeorgiaEffect::activate() {
    fxdraw::useProgram(context("FxGeorgiaEffect::activate"), _program, _params);
}

IFxProcessorPtr FxGeorgiaEffect::clone() const {
    return std::make_shared<FxGeorgiaEffect>();
}
