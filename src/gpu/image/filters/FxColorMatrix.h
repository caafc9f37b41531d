#pragma once

#include <array>
#include <span>
#include <string>

#include "gpu/image/FxFilter.h"

// A 4 by 4 colour matrix, rows for red, green, blue and alpha, each holding
// the coefficients of (r, g, b, a); the fourth coefficient multiplies alpha,
// 1 for opaque images, so it acts as the row's offset. The alpha row is not
// applied: alpha passes through.
//
// The four properties each own a part matrix; changing one rebuilds the
// matrix as brightness x contrast x saturation x hue (hue applied first),
// replacing any matrix given by setColorMatrix.
class FxColorMatrix : public FxFilter {
  public:
    using Matrix = std::array<float, 16>;

    FxColorMatrix();

    // Takes the first 16 numbers; fewer raise std::invalid_argument.
    void setColorMatrix(std::span<const float> matrixData);
    const Matrix& colorMatrix() const { return _matrix; }
    void activate() override;

    double saturation() const { return _saturation; }
    void setSaturation(double value);
    double contrast() const { return _contrast; }
    void setContrast(double value);
    double brightness() const { return _brightness; }
    void setBrightness(double value);
    // Degrees; +120 turns pure red into pure blue.
    double hue() const { return _hue; }
    void setHue(double value);

    IFxProcessorPtr clone() const override;
    std::string toString() const override { return "ColorMatrix Filter"; }

  protected:
    void updateMatrix();

    static constexpr Matrix IDENTITY{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    Matrix _hue_data = IDENTITY;
    Matrix _saturation_data = IDENTITY;
    Matrix _contrast_data = IDENTITY;
    Matrix _brightness_data = IDENTITY;
    double _saturation = 1;
    double _contrast = 1;
    double _brightness = 1;
    double _hue = 0;
    Matrix _matrix = IDENTITY;
    Matrix _temp = IDENTITY;
};
