/*
 * Turns one intensity into a convolution kernel; kernel is static, so the constructor can call it
 * before the base class exists. Intensity 2 gives -4, -2, 0, -2, 1, 2, 0, 2, 4.
 */
#include "gpu/image/filters/FxEmboss.h"

std::array<float, 9> FxEmboss::kernel(double intensity) {
    const float i = float(intensity);
    return {-2 * i, -i, 0, -i, 1, i, 0, i, 2 * i};
}

FxEmboss::FxEmboss(double intensity) : Fx3x3Convolution(kernel(intensity)), _intensity(intensity) {}

void FxEmboss::setIntensity(double value) {
    _intensity = value;
    setConvolutionMatrix(kernel(value));
}

IFxProcessorPtr FxEmboss::clone() const {
    return std::make_shared<FxEmboss>(_intensity);
}
