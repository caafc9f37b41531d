#include "gpu/image/filters/FxUnsharpMask.h"

#include "gpu/image/filters/FxGaussianBlur.h"

namespace {

const std::string PROGRAM =
    FxFilter::fragmentProgram("uniform sampler2D fs1;\nuniform vec4 fc[1];", R"(
    vec4 b = texture(fs0, uv);
    vec4 o = texture(fs1, uv);
    color = vec4(o.rgb + (o.rgb - b.rgb) * fc[0].x, o.a);
)");

}  // namespace

FxUnsharpMask::FxUnsharpMask(double blurSize, double intensity)
    : _blur(std::make_shared<FxGaussianBlur>(blurSize, 4)) {
    addInnerPass(_blur);
    _fragmentShader = PROGRAM;
    setIntensity(intensity);
}

void FxUnsharpMask::setIntensity(double value) {
    _intensity = value;
    _params[0] = float(value);
}

double FxUnsharpMask::blurSize() const {
    return _blur->blurSize();
}

void FxUnsharpMask::setBlurSize(double value) {
    _blur->setBlurSize(value);
}

void FxUnsharpMask::setInputTexture(const gpu::TexturePtr& texture) {
    _inputTexture = texture;
    _blur->setInputTexture(texture);
    _texture0 = _blur->outputTexture();
    _texture1 = texture;
}

void FxUnsharpMask::process(const gpu::IndexBufferPtr& indices,
                            const gpu::TexturePtr& sourceTexture) {
    _blur->process(indices, sourceTexture);
    drawFinal(indices, _texture0, inputOr(sourceTexture, _texture1), _params);
}

IFxProcessorPtr FxUnsharpMask::clone() const {
    return std::make_shared<FxUnsharpMask>(blurSize(), _intensity);
}
