#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "App.h"
#include "Constants.h"
#include "display/Display.h"
#include "runtime/ManualClock.h"

namespace testing_support {

// A 320 by 480 logical stage at interface scale 1, a display without a GPU
// on the manual clock, and an asset manager with small stand-in textures of
// the names the scenes and widgets ask for.
class SceneFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        Constants::init(320, 480);
        Constants::INTERFACE_SCALE = 1;
        display_ = std::make_unique<display::Display>(nullptr, 320, 480);
        auto assets = std::make_shared<display::AssetManager>(1);
        const struct {
            const char* name;
            int w, h;
        } textures[] = {{"bgpreloader", 100, 50},
                        {"btnback", 45, 45},
                        {"quorvel_info", 64, 64},
                        {"quorvel_info_card", 320, 420},
                        {"loadstart", 10, 10},
                        {"loadend", 14, 12}};
        for (const auto& t : textures) {
            assets->addTexture(t.name, display::Texture::fromBitmapData(
                                           raster::BitmapData(t.w, t.h, true, 0xFF808080)));
        }
        App::setAssets(assets);
    }
    void TearDown() override {
        App::setAssets(nullptr);
        display_.reset();
        Constants::init(320, 480);
        Constants::INTERFACE_SCALE = 2;
    }

    display::Stage& stage() { return display_->stage(); }
    // A press and release at a stage point.
    void tap(double x, double y) {
        display_->touchProcessor().began(0, x, y);
        display_->touchProcessor().ended(0, x, y);
    }

    runtime::ManualClock::Scope clock_;
    std::unique_ptr<display::Display> display_;
};

}  // namespace testing_support
