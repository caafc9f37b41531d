/*
 * Runs the inner blur first and then the combining draw, which reads the textures that
 * setInputTexture has wired.
 */
#include "gpu/image/FxBlurCombine.h"

#include "gpu/image/filters/FxGaussianBlur.h"

FxBlurCombine::FxBlurCombine(double blurSize, const std::string& fragmentShader)
    : _blur(std::make_shared<FxGaussianBlur>(blurSize, 4)) {
    addInnerPass(_blur);
    _fragmentShader = fragmentShader;
}

double FxBlurCombine::blurSize() const {
    return _blur->blurSize();
}

void FxBlurCombine::setBlurSize(double value) {
    _blur->setBlurSize(value);
}

void FxBlurCombine::setInputTexture(const gpu::TexturePtr& texture) {
    _inputTexture = texture;
    _blur->setInputTexture(texture);
    // This handle is taken once, so the input has to be wired again after a setup that replaces
    // the blur's output texture.
    _texture0 = _blur->outputTexture();
    _texture1 = texture;
}

void FxBlurCombine::process(const gpu::IndexBufferPtr& indices,
                            const gpu::TexturePtr& sourceTexture) {
    _blur->process(indices, sourceTexture);
    drawFinal(indices, _texture0, inputOr(sourceTexture, _texture1), combineConstants());
}
