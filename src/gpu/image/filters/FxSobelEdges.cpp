/*
 * Finds edges with two programs: the first writes grey, the second reads the eight neighbours of a
 * pixel and turns their gradient into a brightness. The edge constants share one array, filled in
 * separate slots by the constructor, setThreshold and setup. The threshold can therefore change
 * without a new setup, while another texture size needs one.
 */
#include "gpu/image/filters/FxSobelEdges.h"

#include "gpu/image/FxDraw.h"

namespace {

const std::string GREY_PROGRAM = FxFilter::fragmentProgram("uniform vec4 fc[1];", R"(
    vec4 c = texture(fs0, uv);
    float l = dot(c.rgb, fc[0].rgb);
    color = vec4(l, l, l, c.a);
)");

// The centre is not read; its alpha comes from the last neighbour, (1, 1).
const std::string EDGE_PROGRAM = FxFilter::fragmentProgram("uniform vec4 fc[3];", R"(
    vec2 right = fc[0].xy;
    vec2 down = fc[0].zw;
    vec2 downRight = fc[1].xy;
    vec2 upRight = fc[1].zw;
    float tl = texture(fs0, uv - downRight).r;
    float t = texture(fs0, uv - down).r;
    float tr = texture(fs0, uv + upRight).r;
    float l = texture(fs0, uv - right).r;
    float r = texture(fs0, uv + right).r;
    float bl = texture(fs0, uv - upRight).r;
    float b = texture(fs0, uv + down).r;
    vec4 brSample = texture(fs0, uv + downRight);
    float br = brSample.r;
    float two = fc[2].x;
    float gy = bl + two * b + br - tl - two * t - tr;
    float gx = tr + two * r + br - tl - two * l - bl;
    float e = (sqrt(gx * gx + gy * gy) - fc[2].y) * fc[2].z;
    color = vec4(e, e, e, brSample.a);
)");

}  // namespace

FxSobelEdges::FxSobelEdges(double threshold) {
    _fragmentShader = GREY_PROGRAM;
    _fragmentShader2 = EDGE_PROGRAM;
    _edgeParams[8] = 2.0f;
    setThreshold(threshold);
}

// The shader subtracts t and multiplies by 1 / (1 - t): with t = 0.1 the factor is about 1.111, so
// m = 0.55 gives 0.5. The value has to stay below 1 for a finite, positive factor.
void FxSobelEdges::setThreshold(double value) {
    _threshold = value;
    _edgeParams[9] = float(value);
    _edgeParams[10] = float(1.0 / (1.0 - value));
}

void FxSobelEdges::setup(gpu::Context3D* context, int textureWidth, int textureHeight) {
    FxTwoPassFilter::setup(context, textureWidth, textureHeight);
    const float du = 1.0f / float(textureWidth), dv = 1.0f / float(textureHeight);
    // One-texel steps for slots 0 to 7; the threshold slots behind them stay untouched.
    const std::array<float, 8> steps{du, 0, 0, dv, du, dv, du, -dv};
    std::copy(steps.begin(), steps.end(), _edgeParams.begin());
}

void FxSobelEdges::activate() {
    fxdraw::useProgram(context("FxSobelEdges::activate"), _program, _greyWeights);
}

void FxSobelEdges::activateSecondPass() {
    fxdraw::useProgram(context("FxSobelEdges::activateSecondPass"), _secondPassProgram,
                       _edgeParams);
}

IFxProcessorPtr FxSobelEdges::clone() const {
    return std::make_shared<FxSobelEdges>(_threshold);
}
