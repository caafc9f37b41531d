#pragma once

#include <array>
#include <memory>
#include <vector>

#include "BezierSurface/Dot.h"
#include "BezierSurface/Warp.h"
#include "display/Texture.h"
#include "raster/BitmapData.h"
#include "raster/Geometry.h"

class FaceData;

// One face crop redrawn over a degree-7 Bezier surface whose 8 by 8 control
// points a preset has moved. The surface is sampled on an 11 by 11 lattice
// and the crop drawn as a textured mesh of 10 by 10 cells over the samples.
class BezierSurface {
  public:
    static constexpr int GRID = 8;      // control points per side
    static constexpr int SAMPLES = 11;  // surface samples per side

    using Samples = std::array<std::array<raster::Point, SAMPLES>, SAMPLES>;
    using Weights = std::array<std::array<double, GRID>, SAMPLES>;

    // Copies the crop; draws nothing. Throws std::invalid_argument for an
    // empty (disposed) crop.
    BezierSurface(const raster::BitmapData& image, std::shared_ptr<const FaceData> fd,
                  double scale = 1, bool debug = false);

    // Renders the crop warped by `aW` at strength `sliderSet` into a new
    // result bitmap, drawn at `scale` about the top-left corner.
    void warp(const Warp& aW, double sliderSet, double scale = 1);

    // The result of the last warp; null before it and after disposeAssets.
    // The bitmap stays this renderer's: copy it to keep it past disposeAssets.
    const raster::BitmapDataPtr& bitmapData() const { return _buffer; }

    // A display texture of the result, made on the first request (no mipmaps,
    // meant for rendering into) and the same texture on every later one.
    // Ask for it only after a warp: before one it is null.
    const display::TexturePtr& quorvelTexture();

    // Releases the crop copy and the result and drops the control points,
    // the face record and the samples. Safe to repeat.
    void disposeAssets();

    double colW() const { return _colW; }
    double rowH() const { return _rowH; }
    double sliderSet() const { return _sliderSet; }
    const std::vector<Dot>& dots() const { return _dots; }
    // sample[s][u]: s down the crop, u across it.
    const Samples& posXYZ() const { return _posXYZ; }
    const std::vector<int>& indices() const { return _indices; }
    const std::vector<double>& uvts() const { return _uvts; }

    // The Bernstein weights of degree 7 at t = s / 10, s from 0 to 10.
    static const Weights& dotMatrixRows();

  private:
    void buildMesh(std::vector<raster::Point>& vertices);

    raster::BitmapDataPtr _bmdSource;
    std::shared_ptr<const FaceData> _fd;
    double _scale;
    double _colW;
    double _rowH;
    double _sliderSet = 0;
    std::array<WarpPair, 64> _currentWrapPoints{};
    std::vector<Dot> _dots;
    Samples _posXYZ{};
    std::vector<int> _indices;
    std::vector<double> _uvts;
    raster::BitmapDataPtr _buffer;
    display::TexturePtr mytexture;
};
