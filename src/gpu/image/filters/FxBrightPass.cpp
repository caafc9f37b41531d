/*
 * Subtracts the threshold from the colour and scales what is left; setThreshold works out the gain
 * and activate uploads it. Alpha is clamped but neither shifted nor scaled.
 */
#include "gpu/image/filters/FxBrightPass.h"

#include "gpu/image/FxDraw.h"

namespace {

const std::string PROGRAM = FxFilter::fragmentProgram("uniform vec4 fc[1];", R"(
    vec4 c = texture(fs0, uv);
    c.rgb = (c.rgb - fc[0].x) * fc[0].y;
    color = clamp(c, 0.0, 1.0);
)");

}  // namespace

FxBrightPass::FxBrightPass(double threshold) {
    _fragmentShader = PROGRAM;
    setThreshold(threshold);
}

void FxBrightPass::setThreshold(double value) {
    _threshold = value;
    _params[0] = float(value);
    // At 0.75 the gain is 4, so 0.875 becomes 0.5 and 1 stays 1.
    _params[1] = float(1.0 / (1.0 - value));
}

void FxBrightPass::activate() {
    fxdraw::useProgram(context("FxBrightPass::activate"), _program, _params);
}

IFxProcessorPtr FxBrightPass::clone() const {
    return std::make_shared<FxBrightPass>(_threshold);
}
