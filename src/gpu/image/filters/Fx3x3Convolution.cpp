/*
 * Weighs a pixel and its eight neighbours by a kernel held in the first three registers of
 * _fragmentParams, with the texel offsets in the last two. setConvolutionMatrix writes only the
 * former and setup only the latter, so either may run again without the other; activate uploads
 * both.
 */
#include "gpu/image/filters/Fx3x3Convolution.h"

#include <stdexcept>

namespace {

// fc[3].xy = one texel right, fc[3].zw = one texel down; fc[4].xy = down
// right, fc[4].zw = up right.
const char* const BODY = R"(    vec2 dx = fc[3].xy;
    vec2 dy = fc[3].zw;
    color = fc[0].x * texture(fs0, uv - fc[4].xy)
          + fc[0].y * texture(fs0, uv - dy)
          + fc[0].z * texture(fs0, uv + fc[4].zw)
          + fc[1].x * texture(fs0, uv - dx)
          + fc[1].y * texture(fs0, uv)
          + fc[1].z * texture(fs0, uv + dx)
          + fc[2].x * texture(fs0, uv - fc[4].zw)
          + fc[2].y * texture(fs0, uv + dy)
          + fc[2].z * texture(fs0, uv + fc[4].xy);
)";

}  // namespace

Fx3x3Convolution::Fx3x3Convolution(std::span<const float> convolutionMatrix) {
    setConvolutionMatrix(convolutionMatrix);
    _fragmentShader = fragmentProgram("uniform vec4 fc[5];", BODY);
}

void Fx3x3Convolution::setConvolutionMatrix(std::span<const float> matrix) {
    if (matrix.size() < 9) {
        throw std::invalid_argument("Fx3x3Convolution::setConvolutionMatrix: 9 numbers needed, " +
                                    std::to_string(matrix.size()) + " given");
    }
    // Each row of three is padded to a register of four: i = 5 lands at 1 * 4 + 2 = 6, which is
    // fc[1].z. The size check comes first, so a short matrix leaves the old kernel whole.
    for (std::size_t i = 0; i < 9; ++i) {
        _inputMatrix[i] = matrix[i];
        _fragmentParams[(i / 3) * 4 + i % 3] = matrix[i];
    }
}

void Fx3x3Convolution::setup(gpu::Context3D* context, int textureWidth, int textureHeight) {
    FxFilter::setup(context, textureWidth, textureHeight);
    _invW = 1.0 / textureWidth;
    _invH = 1.0 / textureHeight;
    const float w = float(_invW), h = float(_invH);
    // At 200 by 100, fc[4] is (0.005, 0.01, 0.005, -0.01); the shader subtracts its .zw to reach
    // the pixel down left.
    const float offsets[] = {w, 0, 0, h, w, h, w, -h};
    std::copy(std::begin(offsets), std::end(offsets), _fragmentParams.begin() + 12);
}

void Fx3x3Convolution::activate() {
    gpu::Context3D& ctx = context("Fx3x3Convolution::activate");
    ctx.setProgram(_program);
    ctx.setProgramConstants(gpu::Context3D::ProgramType::Fragment, 0, _fragmentParams);
}

// _inputMatrix holds the nine weights without padding, the form the constructor expects.
IFxProcessorPtr Fx3x3Convolution::clone() const {
    return std::make_shared<Fx3x3Convolution>(_inputMatrix);
}
