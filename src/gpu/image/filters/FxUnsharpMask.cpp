/*
 * Gives the blur-and-combine base its program and constant: fs0 holds the blurred B, fs1 the
 * original O, whose alpha is kept. An intensity of 0 yields O unchanged.
 */
#include "gpu/image/filters/FxUnsharpMask.h"

namespace {

const std::string PROGRAM =
    FxFilter::fragmentProgram("uniform sampler2D fs1;\nuniform vec4 fc[1];", R"(
    vec4 b = texture(fs0, uv);
    vec4 o = texture(fs1, uv);
    color = vec4(o.rgb + (o.rgb - b.rgb) * fc[0].x, o.a);
)");

}  // namespace

FxUnsharpMask::FxUnsharpMask(double blurSize, double intensity) : FxBlurCombine(blurSize, PROGRAM) {
    setIntensity(intensity);
}

void FxUnsharpMask::setIntensity(double value) {
    _intensity = value;
    _params[0] = float(value);
}

IFxProcessorPtr FxUnsharpMask::clone() const {
    return std::make_shared<FxUnsharpMask>(blurSize(), _intensity);
}
