#pragma once

#include <optional>
#include <vector>

#include "EditRecord.h"
#include "display/DisplayObject.h"
#include "raster/BitmapData.h"
#include "raster/Geometry.h"

// The full-resolution export and captures of display objects through the GPU.
class ExportImage {
  public:
    ExportImage() = delete;

    // The finished picture of the working photo (App::_statImage) at its own
    // size W by H: every face of App::staticfaces warped again by its preset
    // of `tmpObj.warps` at strength `tmpObj.sliderS`, the effect
    // `tmpObj.filterID` run over the whole composite on the display's GPU
    // context (none for a negative id), and the watermark at the bottom
    // centre when `addlogo`. A new bitmap, 32 bits with alpha, every pixel
    // opaque, owned by the caller. Nothing it reads is changed.
    //
    // Throws std::invalid_argument for a record that does not fit the faces
    // (a warp per face, ids 0..13, effect ids up to 6) and std::logic_error
    // for an effect without a display to draw with; a failing effect run
    // throws std::runtime_error naming the effect and the cause, after the
    // back buffer has been set back and every GPU object released.
    static raster::BitmapDataPtr getfullImage(const EditRecord& tmpObj, bool addlogo = true);

    // What `sprite` shows, through the display's GPU context, as a new
    // 32-bit bitmap of its width by height (one pixel a point): its own
    // scale and rotation and its parent's placement kept, its position taken
    // out; black where it shows nothing. Null for a null object, for one
    // less than a pixel wide or high, and when no display draws.
    static raster::BitmapDataPtr copyAsBitmapData(display::DisplayObject* sprite);

    // The capture of copyAsBitmapData drawn at the display's content scale
    // (back-buffer pixels per point), handed back whole: a 32-bit bitmap of
    // the back buffer's size, not cut to the object. The back buffer is then
    // sized to the stage times that scale. Null for a null object and when
    // no display draws.
    static raster::BitmapDataPtr copyFullSpriteBD(display::DisplayObject* sprite);

    // Nothing when an imgW by imgH image fits into maxW by maxH; otherwise
    // tiles of at most maxW by maxH covering it, ceil(imgW / maxW) a row and
    // ceil(imgH / maxH) rows, row by row from the top, left to right.
    static std::optional<std::vector<raster::Rect>> spliceImage(int maxW, int maxH, int imgW,
                                                                int imgH);

    // A fresh bitmap of the watermark compiled into the app.
    static raster::BitmapDataPtr Logo();
    // Where a logoW by logoH watermark's top-left corner goes on a width by
    // height picture: centred one pixel left of the middle, its bottom row
    // one pixel above the bottom edge, truncated to whole pixels.
    static raster::Point logoCorner(int width, int height, int logoW, int logoH);

  private:
    // One bitmap of the picture being flattened, at its top-left corner.
    struct Placed {
        raster::BitmapDataPtr bitmap;
        int x = 0;
        int y = 0;
    };

    // The photo copy `timg` with every face warped over it, flattened, then
    // the effect `currentFilter` run over it unless it is negative.
    static raster::BitmapDataPtr applyToOriginal(raster::BitmapDataPtr timg, int currentFilter,
                                                 const std::vector<int>& currentWarps,
                                                 double sliderS);
    // A new opaque bitmap, black, just large enough for every placed bitmap,
    // with each drawn over the ones before it, one pixel a pixel.
    static raster::BitmapDataPtr copySprite(const std::vector<Placed>& sprite);
    // A new 32-bit bitmap, opaque white, with `bitmapData` drawn into it
    // turned by `degree` degrees clockwise and moved back into view (90,
    // -90 or 270, 180); any other angle turns it about the top-left corner
    // into a bitmap of the turned size, cutting off what falls outside.
    static raster::BitmapDataPtr rotateBitmapData(const raster::BitmapData& bitmapData,
                                                  double degree = 0);
    // The effect run over the composite on the display's context.
    static raster::BitmapDataPtr runEffect(raster::BitmapDataPtr composite, int currentFilter);

    friend struct ExportImageSteps;
};
