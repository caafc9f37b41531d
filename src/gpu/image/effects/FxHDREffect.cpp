#include "gpu/image/effects/FxHDREffect.h"

#include "gpu/image/effects/FxCompositeDraw.h"
#include "gpu/image/filters/FxGaussianBlur.h"

namespace {

const char* const PROGRAM = R"(#version 300 es
precision highp float;
uniform sampler2D fs0;
uniform sampler2D fs1;
uniform vec4 fc[2];
in vec2 uv;
out vec4 color;
void main() {
    vec4 b = texture(fs0, uv);
    vec4 o = texture(fs1, uv);
    float half_ = fc[1].y;
    vec3 a = clamp(o.rgb + (1.0 - b.rgb) - half_, 0.0, 1.0);
    float l = dot(o.rgb, fc[0].rgb);
    vec3 s = (o.rgb - l) * fc[1].x + l;
    color = vec4(a + s - half_, b.a);
}
)";

}  // namespace

FxHDREffect::FxHDREffect(double saturation, double blurSize)
    : _blur(std::make_shared<FxGaussianBlur>(blurSize, 4)) {
    _inner.add(_blur);
    _fragmentShader = PROGRAM;
    setSaturation(saturation);
}

void FxHDREffect::setSaturation(double value) {
    _saturation = value;
    _params[4] = float(value);
}

double FxHDREffect::blurSize() const {
    return _blur->blurSize();
}

void FxHDREffect::setBlurSize(double value) {
    _blur->setBlurSize(value);
}

void FxHDREffect::setup(gpu::Context3D* context, int textureWidth, int textureHeight) {
    FxFilter::setup(context, textureWidth, textureHeight);
    _inner.setup(context, textureWidth, textureHeight);
}

void FxHDREffect::setInputTexture(const gpu::TexturePtr& texture) {
    _inputTexture = texture;
    _blur->setInputTexture(texture);
    _texture0 = _blur->outputTexture();
    _texture1 = texture;
}

void FxHDREffect::setAntiAlias(int value) {
    FxFilter::setAntiAlias(value);
    _inner.setAntiAlias(value);
}

void FxHDREffect::setEnableDepthAndStencil(bool value) {
    FxFilter::setEnableDepthAndStencil(value);
    _inner.setEnableDepthAndStencil(value);
}

void FxHDREffect::process(const gpu::IndexBufferPtr& indices,
                          const gpu::TexturePtr& sourceTexture) {
    gpu::Context3D& ctx = context("FxHDREffect::process");
    _blur->process(indices, sourceTexture);
    fxdraw::drawCombined(ctx,
                         {_outputTexture, _enableDepthAndStencil, _antiAlias, _texture0,
                          sourceTexture ? sourceTexture : _texture1},
                         _program, _params, indices);
}

void FxHDREffect::dispose() {
    FxFilter::dispose();
    _inner.dispose();
}

IFxProcessorPtr FxHDREffect::clone() const {
    return std::make_shared<FxHDREffect>(_saturation, blurSize());
}
