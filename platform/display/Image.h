#pragma once

#include "display/DisplayObject.h"
#include "display/Texture.h"

namespace display {

// A texture drawn as one quad, at its size in points unless stretched by
// width and height (which change the scale).
class Image : public DisplayObject {
  public:
    explicit Image(TexturePtr texture);

    const TexturePtr& texture() const { return texture_; }
    // Takes the new texture's size (at the current scale).
    void setTexture(TexturePtr texture);

    void render(Painter& painter, double parentAlpha) override;

  protected:
    raster::Rect localBounds() const override;

  private:
    TexturePtr texture_;
};

}  // namespace display
