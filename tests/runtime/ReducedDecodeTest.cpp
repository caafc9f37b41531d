/*
 * Checks how far a JPEG is shrunk while decoding when the caller names a box to fit. The
 * parameterised test covers the choice of reduction by arithmetic alone, and the last test decodes
 * real data to confirm that a JPEG follows it, while a PNG, or a JPEG without a box, keeps its
 * full size.
 */
#include <gtest/gtest.h>

#include "runtime/JpegDecoder.h"
#include "runtime/PictureLoader.h"
#include "support/PhotoFixtures.h"

using runtime::PictureLoader;

namespace {

// The picture's size, the box it is to fit, and the divisor expected for both sides.
struct ReductionCase {
    const char* name;
    int width, height, fitW, fitH, reduction;
};

class Reduction : public ::testing::TestWithParam<ReductionCase> {};

}  // namespace

TEST_P(Reduction, KeepsAtLeastTheFittedSize) {
    const ReductionCase& c = GetParam();
    const runtime::JpegDecoder::Box size =
        runtime::JpegDecoder::scaledSize(c.width, c.height, {c.fitW, c.fitH});
    // The decoder's reductions round each side up.
    EXPECT_EQ(size.width, (c.width + c.reduction - 1) / c.reduction);
    EXPECT_EQ(size.height, (c.height + c.reduction - 1) / c.reduction);
}

// The result must not fall below the picture's size once fitted in the box. 4000 x 3000 fits 960 x
// 960 as 960 x 720: a quarter gives 1000 x 750, an eighth would give 500 x 375. 1918 stays whole
// because its half, 959, is one short. 16000 could stand a sixteenth, but 8 is the limit.
INSTANTIATE_TEST_SUITE_P(
    Sizes, Reduction,
    ::testing::Values(ReductionCase{"Camera12MP", 4000, 3000, 960, 960, 4},
                      ReductionCase{"Camera12MPPortrait", 3000, 4000, 960, 960, 4},
                      ReductionCase{"TwiceTheBox", 1920, 1440, 960, 960, 2},
                      ReductionCase{"JustUnderTwice", 1918, 1438, 960, 960, 1},
                      ReductionCase{"AlreadyFitting", 960, 720, 960, 960, 1},
                      ReductionCase{"Small", 300, 200, 960, 960, 1},
                      ReductionCase{"EightIsTheMost", 16000, 12000, 960, 960, 8},
                      ReductionCase{"WidePanorama", 8000, 1000, 960, 960, 8},
                      // The box is taken in the file's own frame: a photo to be
                      // turned a quarter comes with its box turned too.
                      ReductionCase{"WideBoxTallPicture", 2000, 4000, 960, 480, 8},
                      ReductionCase{"TallBoxTallPicture", 2000, 4000, 480, 960, 4},
                      ReductionCase{"NoBox", 4000, 3000, 0, 0, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReducedDecode, AJpegComesReducedAndAPngWhole) {
    const raster::BitmapData picture = testing_support::quadrants(4000, 3000);
    std::string error;
    const auto jpeg =
        PictureLoader::decode(testing_support::encode(picture, "JPEG"), error, 960, 960);
    ASSERT_TRUE(jpeg) << error;
    EXPECT_EQ(jpeg->width(), 1000);
    EXPECT_EQ(jpeg->height(), 750);
    // The quadrants are where they were.
    EXPECT_EQ(jpeg->getPixel32(10, 10) & 0xFFE0E0E0u, testing_support::TOP_LEFT & 0xFFE0E0E0u);
    // The mask keeps alpha and the top three bits of each colour channel, which leaves room for
    // JPEG's small losses.
    EXPECT_EQ(jpeg->getPixel32(990, 740) & 0xFFE0E0E0u,
              testing_support::BOTTOM_RIGHT & 0xFFE0E0E0u);

    const auto png =
        PictureLoader::decode(testing_support::encode(picture, "PNG"), error, 960, 960);
    ASSERT_TRUE(png) << error;
    EXPECT_EQ(png->width(), 4000);
    const auto whole = PictureLoader::decode(testing_support::encode(picture, "JPEG"), error);
    ASSERT_TRUE(whole) << error;
    EXPECT_EQ(whole->width(), 4000);
}
