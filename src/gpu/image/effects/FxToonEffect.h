#pragma once

#include <array>
#include <memory>

#include "gpu/image/FxComposite.h"
#include "gpu/image/FxFilter.h"

class FxGaussianBlur;
class FxSobelEdges;

// Cartoon look: the blurred image posterised into flat steps, brightened,
// contrasted, partly greyed, and outlined in black where the edge map of the
// input is bright. Owns the blur and the edge map of its input.
class FxToonEffect final : public FxComposite<FxFilter> {
  public:
    explicit FxToonEffect(double blurSize = 1, double quantizationLevels = 10,
                          double edgesThreshold = 0.2, double brightness = 0.13,
                          double contrast = 0.2, double grayscale = 0.15);

    double blurSize() const { return _blurSize; }
    void setBlurSize(double value);
    double edgesThreshold() const { return _edgesThreshold; }
    void setEdgesThreshold(double value);
    double quantizationLevels() const { return _quantizationLevels; }
    void setQuantizationLevels(double value);
    double brightness() const { return _brightness; }
    void setBrightness(double value);
    double contrast() const { return _contrast; }
    void setContrast(double value);
    double grayscale() const { return _grayscale; }
    void setGrayscale(double value);

    void setInputTexture(const gpu::TexturePtr& texture) override;
    void process(const gpu::IndexBufferPtr& indices,
                 const gpu::TexturePtr& sourceTexture = nullptr) override;
    IFxProcessorPtr clone() const override;
    std::string toString() const override { return "Toon Effect"; }

  private:
    std::shared_ptr<FxGaussianBlur> _blur;
    std::shared_ptr<FxSobelEdges> _edges;
    double _blurSize;
    double _quantizationLevels = 0;
    double _edgesThreshold;
    double _brightness = 0;
    double _contrast = 0;
    double _grayscale = 0;
    // 0.2125, 0.7154, 0.0721, 0.5; brightness, contrast + 1, grayscale,
    // 1 - grayscale; quantizationLevels, 0, 0, 1.
    std::array<float, 12> _params{0.2125f, 0.7154f, 0.0721f, 0.5f, 0, 0, 0, 0, 0, 0, 0, 1.0f};
    // Slot 0 reads the edges, slot 1 the blur.
    gpu::TexturePtr _texture0;
    gpu::TexturePtr _texture1;
};
