/*
 * Builds a glow in three stages: a bright pass over the input, a blur of its result, and a final
 * shader that joins the blur with the input. setInputTexture() links the stages, and process()
 * runs them in that order. The inner passes hold the threshold and radius, while the other four
 * settings are kept both as doubles and as floats in the shader's constants.
 */
#include "gpu/image/effects/FxBloomEffect.h"

#include "gpu/image/filters/FxBrightPass.h"
#include "gpu/image/filters/FxGaussianBlur.h"

namespace {

const std::string PROGRAM =
    FxFilter::fragmentProgram("uniform sampler2D fs1;\nuniform vec4 fc[2];", R"(
    vec4 bl = texture(fs0, uv);
    vec4 o = texture(fs1, uv);
    float l1 = dot(bl.rgb, fc[0].rgb);
    vec3 bloom = ((bl.rgb - l1) * fc[1].z + l1) * fc[1].x;
    float l2 = dot(o.rgb, fc[0].rgb);
    vec3 base = ((o.rgb - l2) * fc[1].w + l2) * fc[1].y;
    color = vec4(bloom + base * (1.0 - clamp(bloom, 0.0, 1.0)), bl.a + o.a);
)");

struct Preset {
    const std::string& name;
    double brightThresh, blurRadius, bloomIntensity, baseIntensity, bloomSaturation, baseSaturation;
};

const Preset PRESETS[] = {
    {FxBloomEffect::PRESET_DEFAULT, 0.25, 4, 1.25, 1, 1, 1},
    {FxBloomEffect::PRESET_SOFT, 0, 3, 1, 1, 1, 1},
    {FxBloomEffect::PRESET_DESATURATED, 0.5, 8, 2, 1, 0, 1},
    {FxBloomEffect::PRESET_SATURATED, 0.25, 4, 2, 1, 2, 0},
    {FxBloomEffect::PRESET_BLURRY, 0, 2, 1, 0.1, 1, 1},
    {FxBloomEffect::PRESET_SUBTLE, 0.5, 2, 1, 1, 1, 1},
};

}  // namespace

FxBloomEffect::FxBloomEffect(const std::string& preset, int blurQuality)
    : _brightPass(std::make_shared<FxBrightPass>(0.25)),
      _blur(std::make_shared<FxGaussianBlur>(4, blurQuality)),
      _blurQuality(blurQuality) {
    addInnerPass(_brightPass);
    addInnerPass(_blur);
    _fragmentShader = PROGRAM;
    // Replaces the starting threshold and radius given above, so both inner passes must exist by
    // now.
    initPreset(preset);
}

void FxBloomEffect::initPreset(const std::string& preset) {
    const Preset* chosen = &PRESETS[0];
    for (const Preset& p : PRESETS) {
        if (p.name == preset) chosen = &p;
    }
    setBrightThresh(chosen->brightThresh);
    setBlurRadius(chosen->blurRadius);
    setBloomIntensity(chosen->bloomIntensity);
    setBaseIntensity(chosen->baseIntensity);
    setBloomSaturation(chosen->bloomSaturation);
    setBaseSaturation(chosen->baseSaturation);
}

double FxBloomEffect::brightThresh() const {
    return _brightPass->threshold();
}

void FxBloomEffect::setBrightThresh(double value) {
    _brightPass->setThreshold(value);
}

double FxBloomEffect::blurRadius() const {
    return _blur->blurSize();
}

void FxBloomEffect::setBlurRadius(double value) {
    _blur->setBlurSize(value);
}

void FxBloomEffect::setBloomIntensity(double value) {
    _bloomIntensity = value;
    // The shader reads the float copy, the getter and clone() the double, so both must be set
    // together.
    _params[4] = float(value);
}

void FxBloomEffect::setBaseIntensity(double value) {
    _baseIntensity = value;
    _params[5] = float(value);
}

void FxBloomEffect::setBloomSaturation(double value) {
    _bloomSaturation = value;
    _params[6] = float(value);
}

void FxBloomEffect::setBaseSaturation(double value) {
    _baseSaturation = value;
    _params[7] = float(value);
}

void FxBloomEffect::setInputTexture(const gpu::TexturePtr& texture) {
    _inputTexture = texture;
    // The bright pass gets its input before its output is passed on to the blur.
    _brightPass->setInputTexture(texture);
    _blur->setInputTexture(_brightPass->outputTexture());
    _texture0 = _blur->outputTexture();
    _texture1 = texture;
}

void FxBloomEffect::process(const gpu::IndexBufferPtr& indices,
                            const gpu::TexturePtr& sourceTexture) {
    _brightPass->process(indices, sourceTexture);
    _blur->process(indices);
    // A given source also replaces the input here, so the glow and the image beneath it come from
    // the same texture.
    drawFinal(indices, _texture0, inputOr(sourceTexture, _texture1), _params);
}

// The blur goes before the bright pass, the reverse of their creation.
void FxBloomEffect::dispose() {
    FxFilter::dispose();
    _blur->dispose();
    _brightPass->dispose();
}

IFxProcessorPtr FxBloomEffect::clone() const {
    // The blur quality can be passed only through the constructor; the six settings then overwrite
    // the default preset. The copy makes inner passes of its own.
    auto copy = std::make_shared<FxBloomEffect>(PRESET_DEFAULT, _blurQuality);
    copy->setBrightThresh(brightThresh());
    copy->setBlurRadius(blurRadius());
    copy->setBloomIntensity(_bloomIntensity);
    copy->setBaseIntensity(_baseIntensity);
    copy->setBloomSaturation(_bloomSaturation);
    copy->setBaseSaturation(_baseSaturation);
    return copy;
}
