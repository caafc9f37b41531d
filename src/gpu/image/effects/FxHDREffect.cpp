/*
 * Combines the blur in slot 0 with the input in slot 1; setSaturation rewrites just the one
 * constant that combineConstants hands to the base class.
 */
#include "gpu/image/effects/FxHDREffect.h"

namespace {

// Where blur and input agree, a is 0.5 and the last subtraction cancels it, leaving the saturated
// colour alone.
const std::string PROGRAM =
    FxFilter::fragmentProgram("uniform sampler2D fs1;\nuniform vec4 fc[2];", R"(
    vec4 b = texture(fs0, uv);
    vec4 o = texture(fs1, uv);
    float half_ = fc[1].y;
    vec3 a = clamp(o.rgb + (1.0 - b.rgb) - half_, 0.0, 1.0);
    float l = dot(o.rgb, fc[0].rgb);
    vec3 s = (o.rgb - l) * fc[1].x + l;
    color = vec4(a + s - half_, b.a);
)");

}  // namespace

FxHDREffect::FxHDREffect(double saturation, double blurSize) : FxBlurCombine(blurSize, PROGRAM) {
    setSaturation(saturation);
}

void FxHDREffect::setSaturation(double value) {
    _saturation = value;
    _params[4] = float(value);
}

IFxProcessorPtr FxHDREffect::clone() const {
    return std::make_shared<FxHDREffect>(_saturation, blurSize());
}
