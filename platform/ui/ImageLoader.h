#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "display/Image.h"
#include "display/Sprite.h"
#include "display/Texture.h"
#include "raster/BitmapData.h"
#include "runtime/Fetch.h"

namespace ui {

// Shows a picture loaded from a file or an address.
//
// Setting a source starts an asynchronous load (and stops the one before);
// the picture is decoded into a texture of its own, which the loader frees
// when its source changes, on unload and on dispose. Without a size given
// from outside the loader is as big as the picture; with one, the picture is
// fitted into that box keeping its proportions and centred in it.
//
// Events: "complete" when the picture shows, "ioError" with the cause as a
// std::string when the load or the decoding fails. A picture of more than
// MAX_PIXELS pixels is refused before it is decoded. With the policy check
// on, a source must be an address that fetch()'s address policy allows, and
// at most PictureLoader::MAX_DOWNLOAD_BYTES come from it.
class ImageLoader : public display::Sprite {
  public:
    static inline const std::string COMPLETE = "complete";
    static inline const std::string IO_ERROR = "ioError";
    static constexpr std::int64_t MAX_PIXELS = 50'000'000;

    ImageLoader();
    ~ImageLoader() override;

    const std::string& source() const { return source_; }
    // An empty source unloads; the same source again changes nothing.
    void setSource(const std::string& location);
    void unload();
    // For the loads started from now on.
    void setCheckPolicy(bool value) { checkPolicy_ = value; }
    bool isLoaded() const { return image_ != nullptr; }
    bool isLoading() const { return fetchId_ != 0; }
    const display::TexturePtr& texture() const { return texture_; }
    // The picture's own size in points (0 by 0 before one has loaded).
    double originalWidth() const;
    double originalHeight() const;

    // A given size: the box the picture is fitted into.
    void setWidth(double value) override;
    void setHeight(double value) override;
    void setSize(double width, double height);

    raster::Rect getBounds(const display::DisplayObject* targetSpace) const override;
    display::DisplayObject* hitTest(raster::Point local) override;
    void dispose() override;

    // Decodes picture bytes, refusing pictures over MAX_PIXELS before
    // decoding; null with the cause in `error` for bytes that are no picture.
    static raster::BitmapDataPtr decode(const std::string& bytes, std::string& error);

  private:
    void onFetched(runtime::FetchResult result);
    void fail(const std::string& cause);
    void layout();
    double boxWidth() const;
    double boxHeight() const;

    std::string source_;
    runtime::FetchId fetchId_ = 0;
    bool checkPolicy_ = false;
    display::TexturePtr texture_;
    std::shared_ptr<display::Image> image_;
    std::optional<double> explicitWidth_;
    std::optional<double> explicitHeight_;
};

}  // namespace ui
