/*
 * Checks the bitmap helpers of ImgManip on small images whose results can be worked out by hand:
 * scaling and placing, recolouring, keying out a colour and the preprocessing queue. Most helpers
 * return a new bitmap and leave their input alone, while changeColor writes into the bitmap it is
 * given. The image that fitWindow scales and the preprocessing queue belong to the class, not to
 * an object, so those tests depend on the order of their steps.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "display/Quad.h"
#include "graphics/ImgManip.h"

using raster::BitmapData;
using raster::Matrix;
using raster::Rect;

namespace {

// Drops the alpha byte so that a pixel can be compared with a plain colour number.
std::uint32_t rgbOf(std::uint32_t argb) {
    return argb & 0xFFFFFF;
}

struct FitCase {
    const char* name;
    int width, height, expectedWidth, expectedHeight;
};

class FitTest : public ::testing::TestWithParam<FitCase> {};

}  // namespace

// The scale is the smaller of 960 / width and 960 / height, but at most 1, and the sides are cut
// to whole pixels. For 2592 by 1936 it is 960 / 2592, so the height 717.04 becomes 717. A 9600 by
// 5 strip would get a height of 0.5, which is raised to 1.
TEST_P(FitTest, ScalesDownNeverUpIntoAnOpaqueCopy) {
    const FitCase& c = GetParam();
    BitmapData photo(c.width, c.height, true, 0x80FF8000);
    const auto fitted = ImgManip::fit(photo, 960, 960);
    EXPECT_EQ(fitted->width(), c.expectedWidth);
    EXPECT_EQ(fitted->height(), c.expectedHeight);
    EXPECT_FALSE(fitted->transparent());
    EXPECT_NE(fitted.get(), &photo);
    // Half-transparent orange over black; the photo itself is unchanged.
    const std::uint32_t centre = fitted->getPixel32(fitted->width() / 2, fitted->height() / 2);
    EXPECT_EQ(centre >> 24, 0xFFu);
    // Red 255 at alpha 128 over black gives 255 × 128 / 255 = 128.
    EXPECT_NEAR(int((centre >> 16) & 0xFF), 128, 2);
    EXPECT_EQ(photo.getPixel32(0, 0), 0x80FF8000u);
}

// The case names become part of the test names, so they must be unique and hold only letters and
// digits.
INSTANTIATE_TEST_SUITE_P(
    Photos, FitTest,
    ::testing::Values(FitCase{"Camera3264x2448", 3264, 2448, 960, 720},
                      FitCase{"Camera2592x1936", 2592, 1936, 960, 717},
                      FitCase{"Wide1280x720", 1280, 720, 960, 540},
                      FitCase{"Square1000", 1000, 1000, 960, 960},
                      FitCase{"Small640x480KeepsItsSize", 640, 480, 640, 480},
                      // 1074 × (960 / 1074) falls just below 960 and is truncated.
                      FitCase{"Tall800x1074", 800, 1074, 715, 959},
                      FitCase{"ThinKeepsOnePixel", 9600, 5, 960, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// Each channel becomes 255 minus itself: FF, 80, 00 turns into 00, 7F, FF. The alpha of 0x40 is
// dropped without blending the colour first.
TEST(ImgManipTest, InvertMakesAnOpaqueNegativeAndLeavesItsInputAlone) {
    BitmapData bd(2, 1, true, 0);
    bd.setPixel32(0, 0, 0xFFFFFFFF);
    bd.setPixel32(1, 0, 0x40FF8000);
    const auto negative = ImgManip::invert(bd);
    EXPECT_EQ(negative->getPixel32(0, 0), 0xFF000000u);
    EXPECT_EQ(negative->getPixel32(1, 0), 0xFF007FFFu);
    EXPECT_EQ(bd.getPixel32(1, 0), 0x40FF8000u);
}

TEST(ImgManipTest, DisplayInHexWritesRedGreenBlueWithLeadingZeros) {
    const struct {
        // The alpha byte is ignored: 0xFF000000 is written as six zeros.
        std::uint32_t colour;
        const char* text;
    } cases[] = {{0x0A0B0C, "0A0B0C"}, {0xFF000000, "000000"}, {0x87D1FF, "87D1FF"}};
    for (const auto& c : cases) EXPECT_EQ(ImgManip::displayInHex(c.colour), c.text) << c.text;
}

// Covering takes the larger of the two side ratios, fitting the smaller. The space left over,
// negative when the image overflows, goes before the image by 0, a half or all of it, depending on
// the alignment. For 200 by 100 in a 100 square, covering has scale max(0.5, 1) = 1 and centring
// moves x by (100 - 200) / 2 = -50; fitting has scale 0.5 and moves y by (100 - 50) / 2 = 25.
TEST(ImgManipTest, FitIntoRectCoversOrFitsAndAligns) {
    const struct {
        const char* name;
        double w0, h0;
        Rect rect;
        bool fill;
        const char* align;
        Matrix expected;
    } cases[] = {
        {"cover centred", 200, 100, {0, 0, 100, 100}, true, "C", {1, 0, 0, 1, -50, 0}},
        {"fit centred", 200, 100, {0, 0, 100, 100}, false, "C", {0.5, 0, 0, 0.5, 0, 25}},
        {"cover left", 200, 100, {0, 0, 100, 100}, true, "L", {1, 0, 0, 1, 0, 0}},
        {"cover right", 200, 100, {0, 0, 100, 100}, true, "R", {1, 0, 0, 1, -100, 0}},
        {"fit bottom", 200, 100, {0, 0, 100, 100}, false, "B", {0.5, 0, 0, 0.5, 0, 50}},
        {"fit top, moved rect",
         200,
         100,
         {10, 20, 100, 100},
         false,
         "CLOSE_TL",
         {0.5, 0, 0, 0.5, 10, 20}},
        {"tall cover bottom right", 100, 200, {0, 0, 50, 50}, true, "BR", {0.5, 0, 0, 0.5, 0, -50}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ImgManip::fitIntoRect(c.w0, c.h0, c.rect, c.fill, c.align), c.expected) << c.name;
    }
}

TEST(ImgManipTest, BinaryImageThresholdsTheBT709GreyAt128) {
    BitmapData bd(3, 1, true, 0);
    bd.setPixel32(0, 0, 0xFF808080);  // grey 128: white
    bd.setPixel32(1, 0, 0xFF7F7F7F);  // grey 127: black
    // A plain average would be 180 / 3 = 60 and give black, so this pixel shows that the channels
    // are weighted.
    bd.setPixel32(2, 0, 0xFF00B400);  // 0.7154 × 180 = 128.8: white
    const auto binary = ImgManip::binaryImage(bd);
    EXPECT_EQ(binary->getPixel32(0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(binary->getPixel32(1, 0), 0xFF000000u);
    EXPECT_EQ(binary->getPixel32(2, 0), 0xFFFFFFFFu);
}

// Green fills 8 pixels on the right and 1 on the left, so it wins 9 to 7 over the whole image but
// loses 1 to 7 in the left half.
TEST(ImgManipTest, CommonRGBCountsOnlyInsideTheRectangle) {
    BitmapData bd(4, 4, true, 0x11223344);
    bd.fillRect({2, 0, 2, 4}, 0xFF00FF00);
    bd.setPixel32(0, 0, 0xFF00FF00);
    EXPECT_EQ(ImgManip::commonRGB(bd, {0, 0, 4, 4}), 0xFF00FF00u);
    EXPECT_EQ(ImgManip::commonRGB(bd, {0, 0, 2, 4}), 0x11223344u);
    // The rectangle is clipped to the image: only pixel (0, 0) is left, and it is green.
    EXPECT_EQ(ImgManip::commonRGB(bd, {-5, -5, 6, 6}), 0xFF00FF00u);
    // Nothing of this rectangle lies on the image, so there is no colour to count and the call
    // throws.
    EXPECT_THROW(ImgManip::commonRGB(bd, {8, 8, 2, 2}), std::invalid_argument);
}

TEST(ImgManipTest, ChangeColorRecoloursInPlaceWithinTheThreshold) {
    BitmapData bd(3, 1, false, 0);
    bd.setPixel(0, 0, 1000);
    bd.setPixel(1, 0, 1100);
    bd.setPixel(2, 0, 1101);
    // Colours are compared as whole numbers here. A threshold of 1 reaches 100 above the target:
    // 1100 is replaced and 1101 is not.
    const auto blank = ImgManip::changeColor(bd, 1000, 0xFF0000FF, 1);
    EXPECT_EQ(bd.getPixel32(0, 0), 0xFF0000FFu);
    EXPECT_EQ(bd.getPixel32(1, 0), 0xFF0000FFu);
    EXPECT_EQ(rgbOf(bd.getPixel32(2, 0)), 1101u);
    // The recoloured image is bd itself; the returned bitmap has its width and is empty.
    EXPECT_EQ(blank->width(), 3);
    EXPECT_EQ(blank->getPixel32(1, 0), 0u);
}

TEST(ImgManipTest, RemoveColorClearsTheColourInsideTheRange) {
    BitmapData bd(40, 40, false, 0xFF40C040);  // the backdrop to remove
    // Columns 0 to 19 are kept and 20 to 39 are backdrop; the probes at x = 5 and x = 35 lie well
    // inside each part.
    bd.fillRect({0, 0, 20, 40}, 0xFFC08040);
    for (const char* smooth : {ImgManip::SMOOTH_NONE, ImgManip::SMOOTH_OUTER}) {
        const auto keyed = ImgManip::removeColor(bd, 0x40C040, 0xFFFF0000, 10, smooth);
        EXPECT_TRUE(keyed->transparent()) << smooth;
        EXPECT_EQ(keyed->getPixel32(35, 20) >> 24, 0u) << smooth;
        EXPECT_EQ(keyed->getPixel32(5, 20), 0xFFC08040u) << smooth;
    }
    // The inner smoothing feathers the kept part's edges; inside it the
    // source stays whole.
    const auto feathered = ImgManip::removeColor(bd, 0x40C040, 0xFFFF0000, 10);
    EXPECT_EQ(feathered->getPixel32(35, 20) >> 24, 0u);
    EXPECT_EQ(feathered->getPixel32(10, 20), 0xFFC08040u);
    // Column 19 is the last kept one, right beside the removed part, so its alpha falls below one
    // half.
    EXPECT_LT(feathered->getPixel32(19, 20) >> 24, 0x80u);
}

TEST(ImgManipTest, RemoveColorRefusesAnUnknownSmoothing) {
    BitmapData bd(2, 2);
    // Caught by hand because the message, which quotes the refused name, is checked too.
    try {
        ImgManip::removeColor(bd, 0, 0xFFFF0000, 0, "blurry");
        FAIL() << "no error";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "smooth type [blurry] not defined");
    }
}

// The scale is max(10 / 20, 10 / 10) = 1, so the thumb is a 10 pixel wide cut-out: aligned left it
// shows only red, aligned right only blue.
TEST(ImgManipTest, CreateThumbCoversTheBoxWithTheAlignedImage) {
    BitmapData image(20, 10, false, 0xFF0000FF);
    image.fillRect({0, 0, 10, 10}, 0xFFFF0000);  // left half red, right half blue
    const auto left = ImgManip::createThumb(image, 10, 10, "L", false);
    const auto right = ImgManip::createThumb(image, 10, 10, "R", false);
    EXPECT_FALSE(left->transparent());
    EXPECT_EQ(left->getPixel32(9, 9), 0xFFFF0000u);
    EXPECT_EQ(right->getPixel32(0, 0), 0xFF0000FFu);
}

TEST(ImgManipTest, FitWindowScalesTheLastConstructedImageAndKeepsItsRatio) {
    auto image = std::make_shared<BitmapData>(100, 50, false, 0xFF123456);
    ImgManip manip(image);
    EXPECT_EQ(manip.ratio(), 1);
    // The width 400.7 counts as 400, so the ratio is min(400 / 100, 400 / 50) = 4.
    const auto grown = manip.fitWindow({0, 0, 400.7, 400});
    EXPECT_EQ(manip.ratio(), 4);
    EXPECT_EQ(grown->width(), 400);
    EXPECT_EQ(grown->height(), 200);
    EXPECT_TRUE(grown->transparent());
    // Never used by name: constructing it replaces the shared image. The next call through manip
    // therefore scales 10 by 40 by min(100 / 10, 20 / 40) = 0.5.
    ImgManip other(std::make_shared<BitmapData>(10, 40, false));
    const auto shrunk = manip.fitWindow({0, 0, 100, 20});
    EXPECT_EQ(manip.ratio(), 0.5);
    EXPECT_EQ(shrunk->width(), 5);
    EXPECT_EQ(shrunk->height(), 20);
}

// The queue is class-wide, so its empty and its filled state are seen in
// one test.
TEST(ImgManipTest, PreprocessImagePassesThePlanesThroughTheQueue) {
    BitmapData flat(5, 5, true, 0x80646464);
    // Must run before init, while the queue is empty. The result is then a plain opaque copy: the
    // alpha is dropped and 0x64 stays 0x64.
    const auto copy = ImgManip::preprocessImage(flat);
    EXPECT_EQ(copy->getPixel32(2, 2), 0xFF646464u);

    ImgManip::init();
    // 100 brightened to 132, unchanged by the contrast of a flat area, and
    // sharpened to 132 × 2 / 2.1 = 125.7.
    const auto filtered = ImgManip::preprocessImage(flat);
    // 125.7 is cut to 125, which is 0x7D. The corner gets the same value as the middle, so the
    // filters must not darken the border.
    EXPECT_EQ(filtered->getPixel32(0, 0), 0xFF7D7D7Du);
    EXPECT_EQ(filtered->getPixel32(2, 2), 0xFF7D7D7Du);
    EXPECT_EQ(flat.getPixel32(2, 2), 0x80646464u);
}

// --- fitIntoRect on a display object -----------------------------------------

struct FitObjectCase {
    const char* name;
    // Scale the object has before the call; it must not influence the result.
    double startScale;
    bool fillRect;
    double scale, x, y;
};

class FitIntoRectObjectTest : public ::testing::TestWithParam<FitObjectCase> {};

// A 200 by 100 object into a 100 by 100 rectangle at (0, 0), centred: filled
// it keeps its scale and moves by (-50, 0), fitted it halves and moves by
// (0, 25). Its unscaled size counts, whatever scale it had before.
TEST_P(FitIntoRectObjectTest, PlacesTheObjectByItsUnscaledSize) {
    const FitObjectCase& c = GetParam();
    display::Quad quad(200, 100);
    quad.setScale(c.startScale);
    // A position away from the origin shows that the old place is overwritten, not added to.
    quad.setPosition(7, 9);
    const Matrix m = ImgManip::fitIntoRect(quad, Rect{0, 0, 100, 100}, c.fillRect, "C");
    // The extra parentheses keep the macro from splitting the braced list at its commas.
    EXPECT_EQ(m, (Matrix{c.scale, 0, 0, c.scale, c.x, c.y}));
    EXPECT_DOUBLE_EQ(quad.scaleX(), c.scale);
    EXPECT_DOUBLE_EQ(quad.scaleY(), c.scale);
    EXPECT_DOUBLE_EQ(quad.x(), c.x);
    EXPECT_DOUBLE_EQ(quad.y(), c.y);
}

INSTANTIATE_TEST_SUITE_P(Placements, FitIntoRectObjectTest,
                         ::testing::Values(FitObjectCase{"Fill", 1, true, 1, -50, 0},
                                           FitObjectCase{"Fit", 1, false, 0.5, 0, 25},
                                           FitObjectCase{"FillFromScale3", 3, true, 1, -50, 0},
                                           FitObjectCase{"FitFromHalfScale", 0.5, false, 0.5, 0,
                                                         25}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ImgManipTest, FitIntoRectWithoutApplyingLeavesTheObject) {
    display::Quad quad(200, 100);
    quad.setPosition(7, 9);
    // The last argument turns off applying the matrix, so it is only returned. Covering has scale
    // 1, and aligning right gives x = 10 + (100 - 200) = -90.
    const Matrix m = ImgManip::fitIntoRect(quad, Rect{10, 20, 100, 100}, true, "R", false);
    EXPECT_EQ(m, (Matrix{1, 0, 0, 1, 10 - 100, 20}));
    EXPECT_EQ(quad.scaleX(), 1);
    EXPECT_EQ(quad.x(), 7);
    EXPECT_EQ(quad.y(), 9);
}

// A scale of 0 makes the displayed size 0, from which the unscaled size cannot be worked back, so
// the call throws.
TEST(ImgManipTest, FitIntoRectOfAnObjectScaledToNothingIsRefused) {
    display::Quad quad(200, 100);
    quad.setScale(0);
    EXPECT_THROW(ImgManip::fitIntoRect(quad, Rect{0, 0, 100, 100}), std::invalid_argument);
}
