#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "App.h"
#include "EditRecord.h"
#include "display/Display.h"
#include "ext/FxProcessors.h"
#include "morph/FaceData.h"
#include "raster/BitmapData.h"
#include "support/FxTestSupport.h"
#include "support/GpuContextRelease.h"
#include "support/ImageCheck.h"

namespace exporttest {

using raster::BitmapData;
using raster::BitmapDataPtr;

// The display's own back-buffer size in these tests.
constexpr int STAGE_W = 320;
constexpr int STAGE_H = 480;

// An opaque picture with detail everywhere: two gradients and a checker, so
// that a shifted, mirrored or turned copy differs from it.
inline BitmapDataPtr patternPhoto(int w, int h) {
    auto photo = std::make_shared<BitmapData>(w, h, false, 0xFF000000);
    for (int y = 0; y < h; ++y) {
        std::uint32_t* line = photo->scanLine(y);
        for (int x = 0; x < w; ++x) {
            const std::uint32_t r = std::uint32_t(x * 255 / std::max(1, w - 1));
            const std::uint32_t g = std::uint32_t(y * 255 / std::max(1, h - 1));
            const std::uint32_t b = ((x / 16 + y / 16) % 2) ? 200 : 40;
            line[x] = 0xFF000000u | r << 16 | g << 8 | b;
        }
    }
    return photo;
}

// A face record over the box (x, y, w, h) of `photo`, its crop opaque white
// where the box reaches beyond the photo, as the face search makes it.
inline std::shared_ptr<FaceData> faceOf(const BitmapData& photo, int x, int y, int w, int h) {
    auto crop = std::make_shared<BitmapData>(w, h, true, 0xFFFFFFFF);
    crop->copyPixels(photo, {double(x), double(y), double(w), double(h)}, {0, 0});
    const raster::Rect box{double(x), double(y), double(w), double(h)};
    return std::make_shared<FaceData>(FaceData::Rects{box, box, box, box}, crop);
}

// A face record whose crop is one flat colour, for telling faces apart.
inline std::shared_ptr<FaceData> flatFace(int x, int y, int w, int h, std::uint32_t argb) {
    const raster::Rect box{double(x), double(y), double(w), double(h)};
    return std::make_shared<FaceData>(FaceData::Rects{box, box, box, box},
                                      std::make_shared<BitmapData>(w, h, true, argb));
}

inline EditRecord record(int filterID, std::vector<int> warps, double sliderS = 1) {
    return EditRecord{"QuorvelScreenshot", filterID, std::move(warps), sliderS};
}

using testing_support::maxDifference;

// A GPU context with a display of 320 by 480 on it, and the app's statics
// emptied again after each test.
class ExportTest : public ::testing::Test {
  protected:
    void SetUp() override {
        context_ = testing_support::gpuContext();
        if (!context_) GTEST_SKIP();
        display_ = std::make_unique<display::Display>(context_, STAGE_W, STAGE_H);
    }
    void TearDown() override {
        display_.reset();
        App::_statImage.reset();
        App::staticfaces.clear();
    }

    // What the chain of `effect` renders over `image`, run unturned the way
    // the editor runs it; the display's back buffer is set back afterwards.
    BitmapData chainOutput(const BitmapData& image, int effect) {
        FxProcessors table;
        BitmapData out = fxtest::render(*context_, image, {table.getImgProc(effect)});
        table.dispose();
        context_->configureBackBuffer(STAGE_W, STAGE_H, 0, false);
        return out;
    }

    void expectDisplayBackBuffer() {
        EXPECT_EQ(context_->backBufferWidth(), STAGE_W);
        EXPECT_EQ(context_->backBufferHeight(), STAGE_H);
    }

    gpu::Context3D* context_ = nullptr;
    std::unique_ptr<display::Display> display_;
};

}  // namespace exporttest
