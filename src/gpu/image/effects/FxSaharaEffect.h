#pragma once

#include <array>
#include <memory>

#include "gpu/image/FxComposite.h"
#include "gpu/image/FxTwoPassFilter.h"

class FxGaussianBlur;

// Warm, soft, faded look. Pass 1 applies a tone curve (lifted blacks, some
// contrast, red and blue raised, saturation reduced) into the second-pass
// texture P; the inner blur softens P; pass 2 lays the blur over P in overlay
// fashion and tints the result warm.
class FxSaharaEffect final : public FxComposite<FxTwoPassFilter> {
  public:
    FxSaharaEffect();

    void setInputTexture(const gpu::TexturePtr& texture) override;
    void process(const gpu::IndexBufferPtr& indices,
                 const gpu::TexturePtr& sourceTexture = nullptr) override;
    IFxProcessorPtr clone() const override;
    std::string toString() const override { return "Sahara Filter"; }

  private:
    std::shared_ptr<FxGaussianBlur> _blur;
    // 0.225, k, 0.5, 1; 0.8431, 40/255, 0.8823, 30/255; 0.65, 0.2125,
    // 0.7154, 0.0721.
    std::array<float, 12> _toneParams{};
    // 1, 227/255, 187/255, 1; 0, 0, 0, 0.5.
    std::array<float, 8> _overlayParams{};
    gpu::TexturePtr _blurTexture;
};
