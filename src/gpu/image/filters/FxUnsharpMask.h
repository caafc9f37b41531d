#pragma once

#include <array>
#include <memory>

#include "gpu/image/FxFilter.h"
#include "gpu/image/effects/FxComposite.h"

class FxGaussianBlur;

// Sharpening: each pixel moves away from its blurred neighbourhood by
// `intensity` times their difference, rgb = O + (O - B) * intensity.
// Owns the blur of its input.
class FxUnsharpMask : public FxComposite<FxFilter> {
  public:
    explicit FxUnsharpMask(double blurSize = 1, double intensity = 0.2);

    double intensity() const { return _intensity; }
    void setIntensity(double value);
    double blurSize() const;
    void setBlurSize(double value);

    void setInputTexture(const gpu::TexturePtr& texture) override;
    void process(const gpu::IndexBufferPtr& indices,
                 const gpu::TexturePtr& sourceTexture = nullptr) override;
    IFxProcessorPtr clone() const override;
    std::string toString() const override { return "Unsharp Mask Filter"; }

  private:
    std::shared_ptr<FxGaussianBlur> _blur;
    double _intensity = 0;
    // intensity, 0, 0, 0.
    std::array<float, 4> _params{};
    // Slot 0 reads the blur, slot 1 the input.
    gpu::TexturePtr _texture0;
    gpu::TexturePtr _texture1;
};
