#include "gpu/image/filters/FxUnsharpMask.h"

#include "gpu/image/effects/FxCompositeDraw.h"
#include "gpu/image/filters/FxGaussianBlur.h"

namespace {

const char* const PROGRAM = R"(#version 300 es
precision highp float;
uniform sampler2D fs0;
uniform sampler2D fs1;
uniform vec4 fc[1];
in vec2 uv;
out vec4 color;
void main() {
    vec4 b = texture(fs0, uv);
    vec4 o = texture(fs1, uv);
    color = vec4(o.rgb + (o.rgb - b.rgb) * fc[0].x, o.a);
}
)";

}  // namespace

FxUnsharpMask::FxUnsharpMask(double blurSize, double intensity)
    : _blur(std::make_shared<FxGaussianBlur>(blurSize, 4)) {
    _inner.add(_blur);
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

void FxUnsharpMask::setup(gpu::Context3D* context, int textureWidth, int textureHeight) {
    FxFilter::setup(context, textureWidth, textureHeight);
    _inner.setup(context, textureWidth, textureHeight);
}

void FxUnsharpMask::setInputTexture(const gpu::TexturePtr& texture) {
    _inputTexture = texture;
    _blur->setInputTexture(texture);
    _texture0 = _blur->outputTexture();
    _texture1 = texture;
}

void FxUnsharpMask::setAntiAlias(int value) {
    FxFilter::setAntiAlias(value);
    _inner.setAntiAlias(value);
}

void FxUnsharpMask::setEnableDepthAndStencil(bool value) {
    FxFilter::setEnableDepthAndStencil(value);
    _inner.setEnableDepthAndStencil(value);
}

void FxUnsharpMask::process(const gpu::IndexBufferPtr& indices,
                            const gpu::TexturePtr& sourceTexture) {
    gpu::Context3D& ctx = context("FxUnsharpMask::process");
    _blur->process(indices, sourceTexture);
    fxdraw::drawCombined(ctx,
                         {_outputTexture, _enableDepthAndStencil, _antiAlias, _texture0,
                          sourceTexture ? sourceTexture : _texture1},
                         _program, _params, indices);
}

void FxUnsharpMask::dispose() {
    FxFilter::dispose();
    _inner.dispose();
}

IFxProcessorPtr FxUnsharpMask::clone() const {
    return std::make_shared<FxUnsharpMask>(blurSize(), _intensity);
}
