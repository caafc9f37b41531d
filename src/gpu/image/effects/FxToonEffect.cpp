#include "gpu/image/effects/FxToonEffect.h"

#include "gpu/image/filters/FxGaussianBlur.h"
#include "gpu/image/filters/FxSobelEdges.h"

namespace {

// A level count of 0 or less would divide by zero; such a count leaves the
// blurred colour unstepped.
//
// The blur is stored in 8 bits, but a stored value may be read back a little
// below it (on llvmpipe by up to an eighth of a level), and one that lies
// exactly on a step (51 of 255 is 0.2 of ten steps) would then drop to the
// step below. So the read is first put back on its 8-bit level, and the
// product with the level count, which float division may still leave a unit
// or two short of a whole number, is raised by a 1024th before the floor:
// for whole level counts any 8-bit value off a step lies at least a 255th
// away from it.
const std::string PROGRAM =
    FxFilter::fragmentProgram("uniform sampler2D fs1;\nuniform vec4 fc[3];", R"(
    const float STORED_LEVELS = 255.0;
    const float ON_STEP = 1.0 / 1024.0;
    vec4 e = texture(fs0, uv);
    vec4 b = texture(fs1, uv);
    float levels = fc[2].x;
    vec3 q = b.rgb;
    if (levels > 0.0) {
        vec3 x = round(q * STORED_LEVELS) * levels / STORED_LEVELS + ON_STEP;
        q = (x - fract(x)) / levels;
    }
    q += fc[1].x;
    q = (q - fc[0].w) * fc[1].y + fc[0].w;
    float g = dot(q, fc[0].rgb);
    q = g * fc[1].z + q * fc[1].w;
    color = vec4((1.0 - e.rgb) * q, e.a);
)");

}  // namespace

FxToonEffect::FxToonEffect(double blurSize, double quantizationLevels, double edgesThreshold,
                           double brightness, double contrast, double grayscale)
    : _blur(std::make_shared<FxGaussianBlur>(blurSize, 4)),
      _edges(std::make_shared<FxSobelEdges>(edgesThreshold)),
      _blurSize(blurSize),
      _edgesThreshold(edgesThreshold) {
    addInnerPass(_blur);
    addInnerPass(_edges);
    _fragmentShader = PROGRAM;
    setQuantizationLevels(quantizationLevels);
    setBrightness(brightness);
    setContrast(contrast);
    setGrayscale(grayscale);
}

void FxToonEffect::setBlurSize(double value) {
    _blurSize = value;
    _blur->setBlurSize(value);
}

void FxToonEffect::setEdgesThreshold(double value) {
    _edgesThreshold = value;
    _edges->setThreshold(value);
}

void FxToonEffect::setQuantizationLevels(double value) {
    _quantizationLevels = value;
    _params[8] = float(value);
}

void FxToonEffect::setBrightness(double value) {
    _brightness = value;
    _params[4] = float(value);
}

void FxToonEffect::setContrast(double value) {
    _contrast = value;
    _params[5] = float(value + 1.0);
}

void FxToonEffect::setGrayscale(double value) {
    _grayscale = value;
    _params[6] = float(value);
    _params[7] = float(1.0 - value);
}

void FxToonEffect::setInputTexture(const gpu::TexturePtr& texture) {
    _inputTexture = texture;
    _blur->setInputTexture(texture);
    _edges->setInputTexture(texture);
    _texture0 = _edges->outputTexture();
    _texture1 = _blur->outputTexture();
}

void FxToonEffect::process(const gpu::IndexBufferPtr& indices,
                           const gpu::TexturePtr& sourceTexture) {
    _blur->process(indices, sourceTexture);
    _edges->process(indices, sourceTexture);
    drawFinal(indices, _texture0, _texture1, _params);
}

IFxProcessorPtr FxToonEffect::clone() const {
    return std::make_shared<FxToonEffect>(_blurSize, _quantizationLevels, _edgesThreshold,
                                          _brightness, _contrast, _grayscale);
}
