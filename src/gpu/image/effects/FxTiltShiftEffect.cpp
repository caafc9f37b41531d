/*
 * Blends a sharp image with its blur by a weight that depends only on uv.y. The focus setters
 * store their value and rerun updateFocus, which turns the levels into the ramp constants of
 * fc[0]; the blur radius goes straight to the inner blur. process runs the blur first, because the
 * final draw samples its output.
 */
#include "gpu/image/effects/FxTiltShiftEffect.h"

#include "gpu/image/filters/FxGaussianBlur.h"

namespace {

// s1 climbs from 0 to 1 just above the band and s2 just below it, both smoothed, so w is 1 far
// outside and 0 within. With the default levels, uv.y = 0.3 gives a = 0.5, s1 = 0.5 and w = 0.5,
// while uv.y = 0.5 gives w = 0.
const std::string PROGRAM =
    FxFilter::fragmentProgram("uniform sampler2D fs1;\nuniform vec4 fc[2];", R"(
    vec4 b = texture(fs0, uv);
    vec4 o = texture(fs1, uv);
    float two = fc[1].y;
    float three = fc[1].z;
    float a = clamp((uv.y - fc[0].x) * fc[0].y, 0.0, 1.0);
    float s1 = a * a * (three - two * a);
    float c = clamp((uv.y - fc[0].z) * fc[0].w, 0.0, 1.0);
    float s2 = c * c * (three - two * c);
    float w = (fc[1].x - s1) + s2;
    color = o + (b - o) * w;
)");

}  // namespace

FxTiltShiftEffect::FxTiltShiftEffect(double blurRadius, double topFocusLevel,
                                     double bottomFocusLevel, double focusFallOffRate)
    : _blur(std::make_shared<FxGaussianBlur>(blurRadius, 4)),
      _blurRadius(blurRadius),
      _topFocusLevel(topFocusLevel),
      _bottomFocusLevel(bottomFocusLevel),
      _focusFallOffRate(focusFallOffRate) {
    addInnerPass(_blur);
    _fragmentShader = PROGRAM;
    updateFocus();
}

void FxTiltShiftEffect::setBlurRadius(double value) {
    _blurRadius = value;
    _blur->setBlurSize(value);
}

void FxTiltShiftEffect::setTopFocusLevel(double value) {
    _topFocusLevel = value;
    updateFocus();
}

void FxTiltShiftEffect::setBottomFocusLevel(double value) {
    _bottomFocusLevel = value;
    updateFocus();
}

void FxTiltShiftEffect::setFocusFallOffRate(double value) {
    _focusFallOffRate = value;
    updateFocus();
}

// The defaults 0.4, 0.6 and 0.2 put the fade start at 0.2 and make fc[0] (0.2, 5, 0.6, 5), so each
// ramp spans 0.2.
void FxTiltShiftEffect::updateFocus() {
    const double fadeStart = _topFocusLevel - _focusFallOffRate;
    _params[0] = float(fadeStart);
    _params[1] = float(1.0 / (_topFocusLevel - fadeStart));
    _params[2] = float(_bottomFocusLevel);
    _params[3] = float(1.0 / _focusFallOffRate);
}

void FxTiltShiftEffect::setInputTexture(const gpu::TexturePtr& texture) {
    _inputTexture = texture;
    _blur->setInputTexture(texture);
    _texture0 = _blur->outputTexture();
    _texture1 = texture;
}

void FxTiltShiftEffect::process(const gpu::IndexBufferPtr& indices,
                                const gpu::TexturePtr& sourceTexture) {
    _blur->process(indices, sourceTexture);
    // The sharp slot is given the same sourceTexture as the blur, so both layers show one image.
    drawFinal(indices, _texture0, inputOr(sourceTexture, _texture1), _params);
}

IFxProcessorPtr FxTiltShiftEffect::clone() const {
    return std::make_shared<FxTiltShiftEffect>(_blurRadius, _topFocusLevel, _bottomFocusLevel,
                                               _focusFallOffRate);
}
