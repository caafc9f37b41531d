#pragma once

#include <map>
#include <string>
#include <vector>

#include "display/Texture.h"

namespace display {

// One texture holding many named pictures, with an XML list of their regions:
//   <TextureAtlas imagePath="atlas.png">
//     <SubTexture name="btnback" x="0" y="0" width="45" height="45"/>
//   </TextureAtlas>
// Regions are in pixels of the atlas picture. A list may say how many pixels
// make a point in its picture (<TextureAtlas imagePath="atlas.png" scale="1">):
// the asset manager then makes the atlas at that scale, whatever its own
// factor.
class TextureAtlas {
  public:
    TextureAtlas(TexturePtr texture, const std::string& xml);

    // The picture of that name, or null.
    TexturePtr getTexture(const std::string& name) const;
    // Names in alphabetical order, those starting with `prefix` only.
    std::vector<std::string> getNames(const std::string& prefix = {}) const;
    const TexturePtr& texture() const { return texture_; }
    // The imagePath attribute of the list ("" when it has none).
    const std::string& imagePath() const { return imagePath_; }
    // Releases the atlas texture, and with it every picture; safe to repeat.
    void dispose();

    // The imagePath of an atlas list, without building one; "" for a list
    // that is not an atlas.
    static std::string readImagePath(const std::string& xml);
    // The scale attribute of an atlas list; 0 when it has none (or none
    // above 0).
    static double readScale(const std::string& xml);

  private:
    TexturePtr texture_;
    std::string imagePath_;
    std::map<std::string, TexturePtr> regions_;
};

}  // namespace display
