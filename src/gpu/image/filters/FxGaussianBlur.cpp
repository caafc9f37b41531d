/*
 * Blurs along x in one pass and along y in the next with one generated shader, the passes
 * differing only in their constants. Both use the weights stored by the constructor, while
 * updateSteps fills in direction and spacing whenever the blur size or texture size changes.
 * activateSecondPass has to come after activate, since it replaces the constants and relies on the
 * program already bound.
 */
#include "gpu/image/filters/FxGaussianBlur.h"

#include <algorithm>

FxGaussianBlur::FxGaussianBlur(double blurSize, int quality) : _blurSize(blurSize) {
    _renderQuality = std::clamp(quality, 1, 4);
    for (int i = 0; i < 5; ++i) {
        // Indices 4 to 8 are fc[1].x to fc[2].x, the names getFragmentCode lists in weights.
        _paramsH[std::size_t(4 + i)] = _gaussians[std::size_t(i)];
        _paramsV[std::size_t(4 + i)] = _gaussians[std::size_t(i)];
    }
    _fragmentShader = getFragmentCode();
}

std::string FxGaussianBlur::getFragmentCode() {
    static const char* const weights[] = {"fc[1].x", "fc[1].y", "fc[1].z", "fc[1].w", "fc[2].x"};
    std::string body =
        "    vec2 start = uv - fc[0].xy;\n"
        "    vec2 d = fc[0].zw;\n"
        "    vec4 s = texture(fs0, start);\n"
        "    vec3 rgb = s.rgb * " +
        std::string(weights[0]) +
        ";\n"
        "    float a = s.a;\n";
    for (int k = 1; k < GAUSSIAN_SAMPLES; ++k) {
        // Samples equally far from the middle share a weight, so the index climbs to the centre
        // and comes back down; five weights can serve nine samples this way.
        const std::string weight = weights[std::min(k, GAUSSIAN_SAMPLES - 1 - k)];
        // The added .0 turns the count into a float literal in the shader.
        body += "    s = texture(fs0, start + d * " + std::to_string(k) + ".0);\n";
        if (k < GAUSSIAN_SAMPLES - 1) {
            body += "    rgb += s.rgb * " + weight + ";\n    a += s.a;\n";
        } else {
            // Alpha is summed unweighted, so an opaque image stays opaque.
            body += "    color = vec4(rgb + s.rgb * " + weight + ", a + s.a);\n";
        }
    }
    return fragmentProgram("uniform vec4 fc[3];", body);
}

void FxGaussianBlur::setup(gpu::Context3D* context, int textureWidth, int textureHeight) {
    FxTwoPassFilter::setup(context, textureWidth, textureHeight);
    // Steps in texels of the setup size, not of the shifted output size.
    _invW = 1.0 / textureWidth;
    _invH = 1.0 / textureHeight;
    // Also takes in a blur size that was set before the texture size was known.
    updateSteps();
}

void FxGaussianBlur::setBlurSize(double value) {
    _blurSize = value;
    updateSteps();
}

void FxGaussianBlur::updateSteps() {
    // Sampling starts four steps back, so sample 4 falls on the pixel itself. With blur size 2 and
    // width 200 the step is 0.01 and the offset 0.04.
    _paramsH[0] = float(4 * _blurSize * _invW);
    _paramsH[1] = 0;
    _paramsH[2] = float(_blurSize * _invW);
    _paramsH[3] = 0;
    _paramsV[0] = 0;
    _paramsV[1] = float(4 * _blurSize * _invH);
    _paramsV[2] = 0;
    _paramsV[3] = float(_blurSize * _invH);
}

void FxGaussianBlur::activate() {
    gpu::Context3D& ctx = context("FxGaussianBlur::activate");
    ctx.setProgram(_program);
    ctx.setProgramConstants(gpu::Context3D::ProgramType::Fragment, 0, _paramsH);
}

void FxGaussianBlur::activateSecondPass() {
    context("FxGaussianBlur::activateSecondPass")
        .setProgramConstants(gpu::Context3D::ProgramType::Fragment, 0, _paramsV);
}

IFxProcessorPtr FxGaussianBlur::clone() const {
    return std::make_shared<FxGaussianBlur>(_blurSize, _renderQuality);
}
