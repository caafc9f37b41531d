#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "display/Image.h"
#include "tween/Tween.h"
#include "ui/ImageLoader.h"
#include "ui/ListItemRenderer.h"

// One thumbnail of the photo picker's strip: the picture behind the item's
// thumbURL, loaded anew for every item and faded in when it arrives.
//
// The item is as high as the strip and as wide as its thumbnail at the
// thumbnail's own size; until that has loaded, as wide as the thumbnail last
// measured at the same list index, or DEFAULT_WIDTH. A thumbnail that cannot
// be loaded, or an item without one, leaves the item at that width, showing
// the texture PLACEHOLDER (fitted into the item, centred) in its place. Selecting by a
// tap, and a drag never selecting, come from the list's item renderer; being
// selected changes nothing in the item's look.
class GalleryItemRenderer : public ui::ListItemRenderer {
  public:
    static constexpr double DEFAULT_WIDTH = 100;
    static constexpr double FADE_SECONDS = 0.25;
    static inline const std::string PLACEHOLDER = "thumb_missing";

    struct Bounds {
        double width = 0;
        double height = 0;
    };
    // List index → the size of the thumbnail last loaded there, kept for the
    // whole run by every renderer.
    static inline std::unordered_map<int, Bounds> CACHED_BOUNDS;

    GalleryItemRenderer();
    ~GalleryItemRenderer() override;

    double measureWidth(double height) const override;
    // Null before the first item.
    const std::shared_ptr<ui::ImageLoader>& image() const { return image_; }
    bool isFading() const { return fadeTween != nullptr; }
    // Null until a thumbnail has failed.
    const std::shared_ptr<display::Image>& placeholder() const { return placeholder_; }

    void dispose() override;

  protected:
    void commitData() override;
    void layoutContent() override;

  private:
    void onThumbnailLoaded();
    void onThumbnailFailed();
    void showPlaceholder(bool shown);
    void finishFade();

    std::shared_ptr<ui::ImageLoader> image_;
    std::shared_ptr<display::Image> placeholder_;
    std::shared_ptr<tween::Tween> fadeTween;
};
