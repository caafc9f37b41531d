#pragma once

#include <array>
#include <memory>

#include "gpu/image/FxFilter.h"
#include "gpu/image/effects/FxComposite.h"

class FxGaussianBlur;

// Local contrast: each pixel is pushed away from its blurred neighbourhood
// around mid-grey, and its colour saturated by `saturation`. Owns the blur of
// its input.
class FxHDREffect final : public FxComposite<FxFilter> {
  public:
    explicit FxHDREffect(double saturation = 1.3, double blurSize = 7);

    double saturation() const { return _saturation; }
    void setSaturation(double value);
    double blurSize() const;
    void setBlurSize(double value);

    void setInputTexture(const gpu::TexturePtr& texture) override;
    void process(const gpu::IndexBufferPtr& indices,
                 const gpu::TexturePtr& sourceTexture = nullptr) override;
    IFxProcessorPtr clone() const override;
    std::string toString() const override { return "HDR Filter"; }

  private:
    std::shared_ptr<FxGaussianBlur> _blur;
    double _saturation = 0;
    // 0.2125, 0.7154, 0.0721, 1; saturation, 0.5, 0, 0.
    std::array<float, 8> _params{0.2125f, 0.7154f, 0.0721f, 1.0f, 0.0f, 0.5f, 0.0f, 0.0f};
    // Slot 0 reads the blur, slot 1 the input.
    gpu::TexturePtr _texture0;
    gpu::TexturePtr _texture1;
};
