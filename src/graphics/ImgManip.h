#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "raster/BitmapData.h"
#include "raster/Geometry.h"

namespace display {
class DisplayObject;
}

// Image operations on bitmaps. Every operation that returns a bitmap returns
// a new one owned by the caller; none releases its input, and only
// changeColor and preprocessImage write into the bitmap they are given.
class ImgManip {
  public:
    using Bitmap = raster::BitmapDataPtr;

    static constexpr const char* SMOOTH_NONE = "none";
    static constexpr const char* SMOOTH_INNER = "inner";
    static constexpr const char* SMOOTH_OUTER = "outer";

    // Stores `image` as the class-wide image that fitWindow works on.
    explicit ImgManip(Bitmap image);

    // An opaque copy of `image` scaled down, never up, to fit inside maxW by
    // maxH, drawn over black with smoothing.
    static Bitmap fit(const raster::BitmapData& image, std::int32_t maxW, std::int32_t maxH);
    // An opaque colour negative of `bd`; its alpha plays no part.
    static Bitmap invert(const raster::BitmapData& bd);

    // Appends a brightness, a contrast and a sharpening filter to the
    // class-wide filter queue; every call appends three more.
    static void init();
    // An opaque bitmap of `bd`'s colours passed through the filter queue.
    static Bitmap preprocessImage(raster::BitmapData& bd);
    // An opaque black-and-white bitmap: white where the BT.709 grey is 128 or more.
    static Bitmap binaryImage(const raster::BitmapData& bd);
    // A new 32-bit bitmap of the object's width by height, transparent white,
    // with the object drawn into it at its own origin through the display's
    // GPU context. Throws std::logic_error without a display that draws and
    // std::invalid_argument for an object less than a pixel wide or high.
    static Bitmap copySprite(display::DisplayObject& sprite);
    // The most frequent 32-bit pixel value inside `rect` (clipped to the bitmap).
    static std::uint32_t commonRGB(const raster::BitmapData& testBD, const raster::Rect& rect);
    // The placement that scales an object of the unscaled size w0 by h0 into
    // `rectangle`: covering it when `fillRect`, else fitting inside it, aligned
    // by `align` ("L", "R", "T", "B", "CLOSE_TL", "CLOSE_TR", "CLOSE_BL", "BR",
    // anything else centred).
    static raster::Matrix fitIntoRect(double w0, double h0, const raster::Rect& rectangle,
                                      bool fillRect = true, const std::string& align = "C");
    // The same placement for a display object, of its size divided by its
    // current scale; when `applyTransform` it becomes the object's placement
    // (scale and position, no pivot or rotation).
    static raster::Matrix fitIntoRect(display::DisplayObject& displayObject,
                                      const raster::Rect& rectangle, bool fillRect = true,
                                      const std::string& align = "C", bool applyTransform = true);
    // The object scaled to cover (`fillBox`) or to fit a width by height box,
    // drawn over opaque white: cut to the box, centred when `center`, with
    // smoothing where it overflows the box; else into a bitmap of its scaled
    // size, without smoothing. Drawn through the display's GPU context;
    // throws as copySprite does.
    static Bitmap fitImageProportionally(display::DisplayObject& object, double width,
                                         double height, bool center = true, bool fillBox = true);
    // Six upper-case hexadecimal digits of the colour's red, green and blue bytes.
    static std::string displayInHex(std::uint32_t c);
    // Sets every pixel of `source` whose 24-bit colour lies within
    // 100 × threshold of `testColor` to `newColor`. Returns a new, fully
    // transparent bitmap of the source's size.
    static Bitmap changeColor(raster::BitmapData& source, std::uint32_t testColor,
                              std::uint32_t newColor, double threshold = 0);
    // `source` with the pixels near `testColor` (per channel within
    // colorRange) made transparent, edges smoothed by `smoothType`. Throws
    // std::invalid_argument for an unknown smoothing kind.
    static Bitmap removeColor(const raster::BitmapData& source, std::uint32_t testColor,
                              std::uint32_t newColor = 0xFFFF0000, int colorRange = 0,
                              const std::string& smoothType = SMOOTH_INNER, int smoothRange = 2,
                              int smoothStrength = 10);
    // An opaque width by height bitmap covered by the image, aligned by `align`.
    static Bitmap createThumb(const raster::BitmapData& image, int width, int height,
                              const std::string& align = "C", bool smooth = true);

    // The scale that fitWindow last computed on this instance; 1 before.
    double ratio() const { return ratio_; }
    // The class-wide image scaled to fit inside `appsize` (it may grow).
    Bitmap fitWindow(const raster::Rect& appsize);

  private:
    double ratio_ = 1;
};
