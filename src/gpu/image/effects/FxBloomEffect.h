#pragma once

#include <array>
#include <memory>
#include <string>

#include "gpu/image/FxComposite.h"
#include "gpu/image/FxFilter.h"

class FxBrightPass;
class FxGaussianBlur;

// Glow: a blurred bright-pass copy of the input laid over it, each with its
// own intensity and saturation, in one of six named presets.
class FxBloomEffect final : public FxComposite<FxFilter> {
  public:
    static inline const std::string PRESET_DEFAULT = "bloom_default";
    static inline const std::string PRESET_SOFT = "bloom_soft";
    static inline const std::string PRESET_DESATURATED = "bloom_desaturated";
    static inline const std::string PRESET_SATURATED = "bloom_saturated";
    static inline const std::string PRESET_BLURRY = "bloom_blurry";
    static inline const std::string PRESET_SUBTLE = "bloom_subtle";

    explicit FxBloomEffect(const std::string& preset = PRESET_DEFAULT, int blurQuality = 3);

    // Sets the six values of a preset; a name not in the table gives the
    // default preset.
    void initPreset(const std::string& preset);

    double brightThresh() const;
    void setBrightThresh(double value);
    double blurRadius() const;
    void setBlurRadius(double value);
    double bloomIntensity() const { return _bloomIntensity; }
    void setBloomIntensity(double value);
    double baseIntensity() const { return _baseIntensity; }
    void setBaseIntensity(double value);
    double bloomSaturation() const { return _bloomSaturation; }
    void setBloomSaturation(double value);
    double baseSaturation() const { return _baseSaturation; }
    void setBaseSaturation(double value);

    void setInputTexture(const gpu::TexturePtr& texture) override;
    void process(const gpu::IndexBufferPtr& indices,
                 const gpu::TexturePtr& sourceTexture = nullptr) override;
    void dispose() override;
    IFxProcessorPtr clone() const override;
    std::string toString() const override { return "Bloom Effect"; }

  private:
    std::shared_ptr<FxBrightPass> _brightPass;
    std::shared_ptr<FxGaussianBlur> _blur;
    int _blurQuality;
    double _bloomIntensity = 0;
    double _baseIntensity = 0;
    double _bloomSaturation = 0;
    double _baseSaturation = 0;
    // 0.3, 0.59, 0.11, 1; bloomIntensity, baseIntensity, bloomSaturation,
    // baseSaturation.
    std::array<float, 8> _params{0.3f, 0.59f, 0.11f, 1.0f, 0, 0, 0, 0};
    // Slot 0 reads the blur, slot 1 the input.
    gpu::TexturePtr _texture0;
    gpu::TexturePtr _texture1;
};
