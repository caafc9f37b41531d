#include "display/PictureDecoder.h"

#include <gtest/gtest.h>
#include <link.h>

#include <fstream>
#include <iterator>
#include <string>

#include "support/EventLoop.h"
#include "support/TestPaths.h"

namespace {

int loadedImagePlugins() {
    int count = 0;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            if (std::string(info->dlpi_name).find("/imageformats/") != std::string::npos) {
                ++*static_cast<int*>(data);
            }
            return 0;
        },
        &count);
    return count;
}

// The app's PNGs are read by Qt's own reader: decoding one loads none of
// the image format plug-ins (and the libraries behind them).
TEST(PictureDecoderTest, APngLoadsNoImageFormatPlugIn) {
    testing_support::ensureQtApplication();
    if (loadedImagePlugins() > 0) GTEST_SKIP() << "plug-ins were loaded before";
    std::ifstream file(testing_support::assetsDir() / "textures/1x/menu.png", std::ios::binary);
    const std::string png((std::istreambuf_iterator<char>(file)), {});
    ASSERT_FALSE(png.empty());

    std::string error;
    const auto bitmap = display::PictureDecoder::decode(png, error);
    ASSERT_TRUE(bitmap) << error;
    EXPECT_EQ(bitmap->width(), 320);
    EXPECT_EQ(bitmap->height(), 480);
    EXPECT_EQ(loadedImagePlugins(), 0);
}

}  // namespace
