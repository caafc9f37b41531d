#pragma once

#include "display/DisplayObjectContainer.h"
#include "display/Image.h"
#include "display/Texture.h"

namespace display {

// A pressable picture. While a touch that began on it stays over it, it shows
// its pressed look (its down texture, or the up texture shrunk to 90 % about
// its centre); a touch that ends over it sends "triggered", bubbling.
// Disabled, it ignores touches and is drawn at half opacity.
class Button : public DisplayObjectContainer {
  public:
    static constexpr double SCALE_WHEN_DOWN = 0.9;
    static constexpr double ALPHA_WHEN_DISABLED = 0.5;

    explicit Button(TexturePtr upState, TexturePtr downState = nullptr);
    ~Button() override;

    bool enabled() const { return enabled_; }
    void setEnabled(bool value);
    bool pressed() const { return pressed_; }
    const TexturePtr& upState() const { return upState_; }

    void render(Painter& painter, double parentAlpha) override;

  private:
    void onTouch(runtime::Event& event);
    void setPressed(bool value);

    TexturePtr upState_;
    TexturePtr downState_;
    std::shared_ptr<Image> skin_;
    bool enabled_ = true;
    bool pressed_ = false;
};

}  // namespace display
