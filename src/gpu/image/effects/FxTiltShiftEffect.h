#pragma once

#include <array>
#include <memory>

#include "gpu/image/FxComposite.h"
#include "gpu/image/FxFilter.h"

class FxGaussianBlur;

// Miniature look: a horizontal band from topFocusLevel to bottomFocusLevel
// (vertical texture coordinates of the pipeline texture) stays sharp, and the
// blur fades in over focusFallOffRate above and below it.
class FxTiltShiftEffect final : public FxComposite<FxFilter> {
  public:
    explicit FxTiltShiftEffect(double blurRadius = 2, double topFocusLevel = 0.4,
                               double bottomFocusLevel = 0.6, double focusFallOffRate = 0.2);

    double blurRadius() const { return _blurRadius; }
    void setBlurRadius(double value);
    double topFocusLevel() const { return _topFocusLevel; }
    void setTopFocusLevel(double value);
    double bottomFocusLevel() const { return _bottomFocusLevel; }
    void setBottomFocusLevel(double value);
    double focusFallOffRate() const { return _focusFallOffRate; }
    void setFocusFallOffRate(double value);

    void setInputTexture(const gpu::TexturePtr& texture) override;
    void process(const gpu::IndexBufferPtr& indices,
                 const gpu::TexturePtr& sourceTexture = nullptr) override;
    IFxProcessorPtr clone() const override;
    std::string toString() const override { return "Tilt-Shift Effect"; }

  private:
    void updateFocus();

    std::shared_ptr<FxGaussianBlur> _blur;
    double _blurRadius;
    double _topFocusLevel;
    double _bottomFocusLevel;
    double _focusFallOffRate;
    // t - f, 1/(t - (t - f)), b, 1/f; 1, 2, 3, 0.
    std::array<float, 8> _params{0, 0, 0, 0, 1.0f, 2.0f, 3.0f, 0};
    // Slot 0 reads the blur, slot 1 the input.
    gpu::TexturePtr _texture0;
    gpu::TexturePtr _texture1;
};
