/*
 * Transforms each pixel's colour by _matrix, which activate uploads as it stands. A property
 * setter rebuilds its own part matrix and calls updateMatrix, which multiplies the four parts into
 * _matrix. setColorMatrix writes _matrix directly and leaves the parts alone, so the next property
 * change starts again from the parts.
 */
#include "gpu/image/filters/FxColorMatrix.h"

#include <cmath>
#include <stdexcept>

namespace {

// a x b for row-form 4 by 4 matrices.
FxColorMatrix::Matrix multiply(const FxColorMatrix::Matrix& a, const FxColorMatrix::Matrix& b) {
    // A separate result lets updateMatrix pass _temp in and assign the product back to it.
    FxColorMatrix::Matrix out{};
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            float sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += a[std::size_t(r * 4 + k)] * b[std::size_t(k * 4 + c)];
            out[std::size_t(r * 4 + c)] = sum;
        }
    }
    return out;
}

}  // namespace

FxColorMatrix::FxColorMatrix() {
    _fragmentShader = fragmentProgram("uniform vec4 fc[4];",
                                      "    vec4 c = texture(fs0, uv);\n"
                                      "    color = vec4(dot(fc[0], c), dot(fc[1], c), "
                                      "dot(fc[2], c), c.a);\n");
}

void FxColorMatrix::setColorMatrix(std::span<const float> matrixData) {
    if (matrixData.size() < 16) {
        throw std::invalid_argument("FxColorMatrix::setColorMatrix: 16 numbers needed, " +
                                    std::to_string(matrixData.size()) + " given");
    }
    std::copy(matrixData.begin(), matrixData.begin() + 16, _matrix.begin());
}

void FxColorMatrix::activate() {
    gpu::Context3D& ctx = context("FxColorMatrix::activate");
    ctx.setProgram(_program);
    ctx.setProgramConstants(gpu::Context3D::ProgramType::Fragment, 0, _matrix);
}

void FxColorMatrix::setSaturation(double value) {
    // An unchanged value returns before the rebuild, so it does not disturb a matrix given by
    // setColorMatrix.
    if (value == _saturation) return;
    _saturation = value;
    const float s = float(value), l = float(1 - value);
    // The weights sum to 1, so each colour row sums to l + s = 1 and greys keep their value. At 0
    // the three rows are equal and the result is grey; at 2, l is -1 and the red row starts with
    // 1.6914.
    const float r = 0.3086f * l, g = 0.6094f * l, b = 0.082f * l;
    _saturation_data = {r + s, g, b, 0, r, g + s, b, 0, r, g, b + s, 0, 0, 0, 0, 1};
    updateMatrix();
}

void FxColorMatrix::setContrast(double value) {
    if (value == _contrast) return;
    _contrast = value;
    const float k = float(value);
    _contrast_data = {k, 0, 0, 0, 0, k, 0, 0, 0, 0, k, 0, 0, 0, 0, 1};
    // The mid-grey offset sits in the alpha row, which is never applied:
    // contrast scales about black, like brightness.
    const float offset = (1 - k) * 0.5f;
    _contrast_data[12] = _contrast_data[13] = _contrast_data[14] = offset;
    updateMatrix();
}

void FxColorMatrix::setBrightness(double value) {
    if (value == _brightness) return;
    _brightness = value;
    const float b = float(value);
    _brightness_data = {b, 0, 0, 0, 0, b, 0, 0, 0, 0, b, 0, 0, 0, 0, 1};
    updateMatrix();
}

void FxColorMatrix::setHue(double value) {
    if (value == _hue) return;
    _hue = value;
    const double angle = value * M_PI / 180;
    const float c = float(std::cos(angle)), sn = float(std::sin(angle));
    // This rotates colour about the grey axis: each row sums to 3k + c = 1, so greys stay. At 120
    // degrees c = -0.5 and k = q = 0.5, which makes the red row (0, 1, 0) and the blue row (1, 0,
    // 0).
    const float k = (1 - c) / 3, q = sn / float(std::sqrt(3.0));
    _hue_data = {k + c, k + q, k - q, 0, k - q, k + c, k + q, 0,
                 k + q, k - q, k + c, 0, 0,     0,     0,     1};
    updateMatrix();
}

void FxColorMatrix::updateMatrix() {
    // The colour rows of each part hold 0 in the fourth column, so what contrast writes in the
    // alpha row stays out of the colour rows of the product.
    _temp = multiply(_brightness_data, _contrast_data);
    _temp = multiply(_temp, _saturation_data);
    _matrix = multiply(_temp, _hue_data);
}

IFxProcessorPtr FxColorMatrix::clone() const {
    auto copy = std::make_shared<FxColorMatrix>();
    // Copying the finished matrix also carries over one given by setColorMatrix.
    copy->setColorMatrix(_matrix);
    return copy;
}
