/*
 * Checks the steps of an image export one at a time: turning a bitmap, cutting a large image into
 * tiles and capturing a sprite at full size. The turning and tiling tests work on bitmaps and
 * numbers alone, with expected pixels and rectangles worked out by hand. The capture test uses the
 * fixture's display and context, and the private turning step is reached through a small
 * forwarding struct.
 */
#include <gtest/gtest.h>

#include <string>

#include "display/Quad.h"
#include "support/ExportFixture.h"
#include "utils/ExportImage.h"

using namespace exporttest;

// The private steps of the export, reached for their own tests.
struct ExportImageSteps {
    // Forwarding from an unrelated struct compiles only while ExportImage grants this name access,
    // so renaming it or moving it into the unnamed namespace would break the build.
    static BitmapDataPtr rotate(const BitmapData& bitmap, double degree) {
        return ExportImage::rotateBitmapData(bitmap, degree);
    }
};

namespace {

// A 3 by 2 picture of six different colours, one half-transparent.
BitmapData sixColours() {
    BitmapData bitmap(3, 2, true, 0);
    // Listed row by row: index 4 lands at (1, 1), index 5, the half-transparent one, at (2, 1). As
    // no colour repeats, a misplaced pixel cannot pass for another.
    const std::uint32_t colours[6] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF,
                                      0xFFFFFF00, 0xFF00FFFF, 0x80000000};
    for (int i = 0; i < 6; ++i) bitmap.setPixel32(i % 3, i / 3, colours[i]);
    return bitmap;
}

struct TurnCase {
    const char* name;
    double degree;
    int width, height;
    // Where source pixel (x, y) lands, w and h the source's size.
    int (*landsX)(int x, int y, int w, int h);
    int (*landsY)(int x, int y, int w, int h);
};

class RotateTest : public ::testing::TestWithParam<TurnCase> {};

}  // namespace

TEST_P(RotateTest, MovesEveryPixelWhereTheTableSays) {
    const TurnCase& c = GetParam();
    const BitmapData source = sixColours();
    const BitmapDataPtr turned = ExportImageSteps::rotate(source, c.degree);
    ASSERT_EQ(turned->width(), c.width);
    ASSERT_EQ(turned->height(), c.height);
    EXPECT_TRUE(turned->transparent());
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            // For the clockwise quarter turn, source (2, 0) of the 3 by 2 picture lands at (2 - 1
            // - 0, 2) = (1, 2): the top right corner becomes the bottom right one.
            const std::uint32_t got =
                turned->getPixel32(c.landsX(x, y, 3, 2), c.landsY(x, y, 3, 2));
            // The half-transparent black comes out over opaque white.
            const std::uint32_t want = x == 2 && y == 1 ? 0xFF7F7F7F : source.getPixel32(x, y);
            // Alpha 0x80 leaves 127 of 255 parts of the white, hence 0x7F in each colour; one
            // level of rounding is allowed.
            EXPECT_LE(testing_support::channelDistance(got, want), 1)
                << "(" << x << ", " << y << ") got " << std::hex << got;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Degrees, RotateTest,
    ::testing::Values(
        TurnCase{"Clockwise90", 90, 2, 3, [](int, int y, int, int h) { return h - 1 - y; },
                 [](int x, int, int, int) { return x; }},
        TurnCase{"CounterClockwise90", -90, 2, 3, [](int, int y, int, int) { return y; },
                 [](int x, int, int w, int) { return w - 1 - x; }},
        TurnCase{"ThreeQuarters270", 270, 2, 3, [](int, int y, int, int) { return y; },
                 [](int x, int, int w, int) { return w - 1 - x; }},
        TurnCase{"HalfTurn180", 180, 3, 2, [](int x, int, int w, int) { return w - 1 - x; },
                 [](int, int y, int, int h) { return h - 1 - y; }}),
    [](const auto& info) { return std::string(info.param.name); });

// A quarter turn and its reverse give back the picture pixel for pixel.
TEST(ExportRotateTest, QuarterTurnAndBackIsExact) {
    // Unequal sides reveal swapped dimensions. Exact equality needs opaque pixels, since turning
    // lays translucent ones over white.
    const BitmapDataPtr photo = patternPhoto(97, 61);
    const BitmapDataPtr there = ExportImageSteps::rotate(*photo, 90);
    const BitmapDataPtr back = ExportImageSteps::rotate(*there, -90);
    ASSERT_EQ(back->width(), 97);
    ASSERT_EQ(back->height(), 61);
    EXPECT_EQ(maxDifference(*back, *photo), 0);
}

// Any other angle turns about the top-left corner into a bitmap of the
// turned size, white where nothing lands.
TEST(ExportRotateTest, OtherAngleTurnsAboutTheCorner) {
    BitmapData red(40, 20, false, 0xFFFF0000);
    // Angle 0 takes this path too: the result is 20 by 40 although the picture stays unturned, so
    // red fills rows 0 to 19 and row 30 is white.
    const BitmapDataPtr turned = ExportImageSteps::rotate(red, 0);
    ASSERT_EQ(turned->width(), 20);
    ASSERT_EQ(turned->height(), 40);
    EXPECT_EQ(turned->getPixel32(10, 10), 0xFFFF0000u);
    EXPECT_EQ(turned->getPixel32(10, 30), 0xFFFFFFFFu);
    const BitmapDataPtr slanted = ExportImageSteps::rotate(red, 30);
    ASSERT_EQ(slanted->width(), 20);
    // (10, 15) comes from (16.2, 8.0) of the source; (15, 5) from above it.
    EXPECT_EQ(slanted->getPixel32(10, 15), 0xFFFF0000u);
    // Turning back by 30 degrees gives y = 5 * 0.866 - 15 * 0.5 = -3.2, outside the source.
    EXPECT_EQ(slanted->getPixel32(15, 5), 0xFFFFFFFFu);
}

// --- spliceImage ------------------------------------------------------------

TEST(SpliceImageTest, NothingWhenTheImageFits) {
    // The tile size comes first, then the image size; an image exactly as large as a tile still
    // counts as fitting.
    EXPECT_FALSE(ExportImage::spliceImage(960, 960, 960, 960).has_value());
    EXPECT_FALSE(ExportImage::spliceImage(960, 960, 10, 959).has_value());
}

TEST(SpliceImageTest, TilesRowByRowLeftToRight) {
    // 2500 splits into 1000, 1000 and 500, and 900 into 800 and 100, so the last column and row
    // are cut to what remains.
    const auto tiles = ExportImage::spliceImage(1000, 800, 2500, 900);
    ASSERT_TRUE(tiles.has_value());
    const std::vector<raster::Rect> expected = {{0, 0, 1000, 800},      {1000, 0, 1000, 800},
                                                {2000, 0, 500, 800},    {0, 800, 1000, 100},
                                                {1000, 800, 1000, 100}, {2000, 800, 500, 100}};
    EXPECT_EQ(*tiles, expected);
}

TEST(SpliceImageTest, OneSideTooLongMakesOneRowOrOneColumn) {
    // A single pixel over the limit gets a tile of its own, 1 wide.
    const auto row = ExportImage::spliceImage(960, 960, 961, 500);
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(*row, (std::vector<raster::Rect>{{0, 0, 960, 500}, {960, 0, 1, 500}}));
    // 1920 is exactly twice 960, so no empty third tile may follow.
    const auto column = ExportImage::spliceImage(960, 960, 100, 1920);
    ASSERT_TRUE(column.has_value());
    EXPECT_EQ(*column, (std::vector<raster::Rect>{{0, 0, 100, 960}, {0, 960, 100, 960}}));
}

TEST(SpliceImageTest, EmptyTilesAreRefused) {
    // The 10 by 10 image is no reason for the error; a tile width of 0 could never cover it.
    EXPECT_THROW(ExportImage::spliceImage(0, 960, 10, 10), std::invalid_argument);
}

// --- copyFullSpriteBD -------------------------------------------------------

// The capture is drawn at the display's content scale and handed back at
// the back buffer's full size; the back buffer keeps the display's size.
TEST_F(ExportTest, CopyFullSpriteIsTheWholeScaledCapture) {
    EXPECT_EQ(ExportImage::copyFullSpriteBD(nullptr), nullptr);
    // A view port twice the stage's size makes the content scale 2, so the 40 by 30 quad should
    // cover 80 by 60 pixels.
    display_->setViewPort({0, 0, 2.0 * STAGE_W, 2.0 * STAGE_H});
    auto quad = std::make_shared<display::Quad>(40, 30, 0xFF0000);
    quad->setPosition(100, 100);
    display_->stage().addChild(quad);

    const BitmapDataPtr capture = ExportImage::copyFullSpriteBD(quad.get());

    ASSERT_TRUE(capture);
    EXPECT_EQ(capture->width(), 2 * STAGE_W);
    EXPECT_EQ(capture->height(), 2 * STAGE_H);
    EXPECT_TRUE(capture->transparent());
    // (75, 55) lies just inside those 80 by 60 pixels and (85, 65) just outside. The quad's
    // position of (100, 100) is left out of the capture, otherwise red would not reach this close
    // to the corner.
    EXPECT_LE(testing_support::channelDistance(capture->getPixel32(75, 55), 0xFFFF0000), 3);
    EXPECT_LE(testing_support::channelDistance(capture->getPixel32(85, 65), 0xFF000000), 3);
    EXPECT_EQ(context_->backBufferWidth(), 2 * STAGE_W);
    EXPECT_EQ(context_->backBufferHeight(), 2 * STAGE_H);
}
