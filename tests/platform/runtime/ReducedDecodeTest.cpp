#include <gtest/gtest.h>

#include <QImage>

#include "graphics/ExifOrientation.h"
#include "graphics/ImgManip.h"
#include "runtime/JpegDecoder.h"
#include "runtime/PictureLoader.h"
#include "support/ImageCheck.h"
#include "support/PhotoFixtures.h"
#include "support/TestPaths.h"

using runtime::PictureLoader;

namespace {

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

TEST(ReducedDecode, WithABoxAJpegAndAPngComeFittedAlikeAndWithoutOneWhole) {
    const raster::BitmapData picture = testing_support::quadrants(4000, 3000);
    for (const char* format : {"JPEG", "PNG"}) {
        std::string error;
        const auto fitted =
            PictureLoader::decode(testing_support::encode(picture, format), error, 960, 960);
        ASSERT_TRUE(fitted) << format << ": " << error;
        EXPECT_EQ(fitted->width(), 960) << format;
        EXPECT_EQ(fitted->height(), 720) << format;
        EXPECT_FALSE(fitted->transparent()) << format;
        testing_support::expectQuadrants(*fitted, 960, 720, format);
    }
    std::string error;
    const auto whole = PictureLoader::decode(testing_support::encode(picture, "JPEG"), error);
    ASSERT_TRUE(whole) << error;
    EXPECT_EQ(whole->width(), 4000);
}

namespace {

// A photo-like JPEG (the astronaut, smoothly enlarged) of width by height.
std::string photoJpeg(int width, int height) {
    const QImage photo(QString::fromStdString(testing_support::fixture("astronaut.png").string()));
    return testing_support::encode(
        photo.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation), "JPEG");
}

}  // namespace

// However the decoder reduces a JPEG (its sides rounded up), the working
// photo is the fit of the whole picture: its size, and its pixels within a
// level or two, as if the photo were decoded whole, turned and then fitted.
TEST(ReducedDecode, TheFitOfAReducedJpegIsTheFitOfTheWholePhoto) {
    const struct {
        int width, height, turn;
    } cases[] = {
        {1082, 1923, 0},   // a half rounds 961.5 up: 539 wide, where the fit is 540
        {1923, 1082, 90},  // the same photo lying on its side
        {3264, 2448, 0},   {800, 1074, 0},    {4000, 3000, 90},
        {4000, 3000, -90}, {2000, 1500, 180}, {1283, 2401, 90},
    };
    for (const auto& c : cases) {
        const std::string name = std::to_string(c.width) + "x" + std::to_string(c.height) +
                                 " turned " + std::to_string(c.turn);
        const std::string jpeg = photoJpeg(c.width, c.height);
        std::string error;
        const auto fitted = PictureLoader::decode(jpeg, error, 960, 960, c.turn);
        ASSERT_TRUE(fitted) << name << ": " << error;
        const auto whole = PictureLoader::decode(jpeg, error);
        ASSERT_TRUE(whole) << name << ": " << error;
        const auto expected =
            ImgManip::fit(*ExifOrientation::rotateBitmapData(*whole, c.turn), 960, 960);
        ASSERT_EQ(fitted->width(), expected->width()) << name;
        ASSERT_EQ(fitted->height(), expected->height()) << name;
        EXPECT_LT(testing_support::meanDifference(*fitted, *expected), 2.0) << name;
    }
}
