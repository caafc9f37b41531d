#pragma once

#include <memory>
#include <vector>

#include "gpu/GpuLayer.h"
#include "raster/BitmapData.h"

namespace display {

// The platform's own stage beneath the display framework: the full screen in
// device pixels, the GPU layers, and a native display list of plain pictures
// shown above the GPU layer (the start-up picture, until the framework draws).
class NativeStage {
  public:
    struct Picture {
        raster::BitmapDataPtr bitmap;
        double x = 0, y = 0;
        bool smoothing = true;
    };

    NativeStage(int fullScreenWidth, int fullScreenHeight);

    int fullScreenWidth() const { return width_; }
    int fullScreenHeight() const { return height_; }

    std::vector<std::shared_ptr<gpu::GpuLayer>>& gpuLayers() { return layers_; }

    void addChild(const Picture& picture) { pictures_.push_back(picture); }
    void removeChild(const raster::BitmapDataPtr& bitmap);
    const std::vector<Picture>& children() const { return pictures_; }

  private:
    int width_;
    int height_;
    std::vector<std::shared_ptr<gpu::GpuLayer>> layers_;
    std::vector<Picture> pictures_;
};

}  // namespace display
