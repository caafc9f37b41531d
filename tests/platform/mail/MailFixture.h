#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

#include "raster/BitmapData.h"
#include "support/EventLoop.h"
#include "support/SuiteWidgetApplication.h"

namespace testing_support {

// A widget application for the suite (the offscreen platform when there is
// no display) and a test picture.
class MailFixture : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { SuiteWidgetApplication::start(); }
    static void TearDownTestSuite() { SuiteWidgetApplication::stop(); }

    // A picture with a different colour in every pixel, as the export makes.
    static raster::BitmapData picture(int width = 64, int height = 48) {
        raster::BitmapData bitmap(width, height, false, 0xFF000000);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                bitmap.setPixel32(x, y,
                                  0xFF000000u | std::uint32_t(x * 4) << 16 |
                                      std::uint32_t(y * 5) << 8 | std::uint32_t((x + y) & 0xFF));
            }
        }
        return bitmap;
    }
};

}  // namespace testing_support
