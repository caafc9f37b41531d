#pragma once

#include <memory>
#include <span>

#include "gpu/image/FxComposite.h"
#include "gpu/image/FxFilter.h"

class FxGaussianBlur;

// A composite of one Gaussian blur of its input and a final draw that
// combines the blur (slot 0) with the input (slot 1). A subclass gives the
// final program and its constant block.
class FxBlurCombine : public FxComposite<FxFilter> {
  public:
    double blurSize() const;
    void setBlurSize(double value);

    void setInputTexture(const gpu::TexturePtr& texture) override;
    void process(const gpu::IndexBufferPtr& indices,
                 const gpu::TexturePtr& sourceTexture = nullptr) override;

  protected:
    FxBlurCombine(double blurSize, const std::string& fragmentShader);
    // The final draw's constant block.
    virtual std::span<const float> combineConstants() const = 0;

  private:
    std::shared_ptr<FxGaussianBlur> _blur;
    // Slot 0 reads the blur, slot 1 the input.
    gpu::TexturePtr _texture0;
    gpu::TexturePtr _texture1;
};
