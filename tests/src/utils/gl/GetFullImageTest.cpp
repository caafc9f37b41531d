#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "display/Quad.h"
#include "gpu/image/FxPipeline.h"
#include "graphics/ImgManip.h"
#include "support/ExportFixture.h"
#include "utils/ExportImage.h"

using namespace exporttest;

namespace {

// Where `with` differs from `without`, as a rectangle (empty when nowhere).
raster::Rect differingArea(const BitmapData& with, const BitmapData& without) {
    int left = with.width(), top = with.height(), right = -1, bottom = -1;
    for (int y = 0; y < with.height(); ++y) {
        for (int x = 0; x < with.width(); ++x) {
            if (with.getPixel32(x, y) == without.getPixel32(x, y)) continue;
            left = std::min(left, x), right = std::max(right, x);
            top = std::min(top, y), bottom = std::max(bottom, y);
        }
    }
    if (right < 0) return {};
    return {double(left), double(top), double(right - left + 1), double(bottom - top + 1)};
}

bool allOpaque(const BitmapData& bitmap) {
    for (int y = 0; y < bitmap.height(); ++y) {
        for (int x = 0; x < bitmap.width(); ++x) {
            if ((bitmap.getPixel32(x, y) >> 24) != 0xFF) return false;
        }
    }
    return true;
}

}  // namespace

// --- without an effect --------------------------------------------------

// No effect: nothing is drawn on the GPU and the back buffer keeps its size
// and its pixels; the result is the photo with its faces, opaque, W by H.
TEST_F(ExportTest, NoEffectLeavesTheGpuAlone) {
    App::_statImage = patternPhoto(960, 720);
    App::staticfaces = {faceOf(*App::_statImage, 300, 200, 140, 160)};
    context_->configureBackBuffer(STAGE_W, STAGE_H, 0, false);
    context_->setRenderToBackBuffer();
    context_->clear(0.2f, 0.4f, 0.6f, 1);

    const BitmapDataPtr result = ExportImage::getfullImage(record(-1, {3}), false);

    expectDisplayBackBuffer();
    BitmapData backBuffer(STAGE_W, STAGE_H, false, 0xFF000000);
    context_->drawToBitmapData(backBuffer);
    EXPECT_LE(testing_support::channelDistance(backBuffer.getPixel32(10, 10), 0xFF336699), 1);
    EXPECT_LE(testing_support::channelDistance(backBuffer.getPixel32(300, 470), 0xFF336699), 1);
    ASSERT_EQ(result->width(), 960);
    ASSERT_EQ(result->height(), 720);
    EXPECT_TRUE(result->transparent());
    EXPECT_TRUE(allOpaque(*result));
    // The warp changed the face and nothing outside its box.
    const raster::Rect changed = differingArea(*result, *App::_statImage);
    EXPECT_FALSE(changed.isEmpty());
    EXPECT_TRUE(raster::Rect({300, 200, 140, 160}).intersection(changed) == changed);
}

// Every face through preset "none" is redrawn in place: the photo undistorted.
TEST_F(ExportTest, AllWarpsZeroGiveThePhotoUndistorted) {
    App::_statImage = patternPhoto(720, 960);
    App::staticfaces = {faceOf(*App::_statImage, 100, 120, 150, 170),
                        faceOf(*App::_statImage, 400, 500, 201, 233)};
    const BitmapDataPtr result = ExportImage::getfullImage(record(-1, {0, 0}, 1.5), false);
    EXPECT_EQ(maxDifference(*result, *App::_statImage), 0);
}

// The later face of the list is drawn over the earlier one.
TEST_F(ExportTest, OverlappingFacesLaterOnTop) {
    App::_statImage = patternPhoto(400, 400);
    App::staticfaces = {flatFace(50, 50, 140, 140, 0xFFFF0000),
                        flatFace(120, 120, 140, 140, 0xFF0000FF)};
    const BitmapDataPtr result = ExportImage::getfullImage(record(-1, {0, 0}), false);
    EXPECT_EQ(result->getPixel32(80, 80), 0xFFFF0000u);
    EXPECT_EQ(result->getPixel32(150, 150), 0xFF0000FFu);
    EXPECT_EQ(result->getPixel32(250, 250), 0xFF0000FFu);
    EXPECT_EQ(result->getPixel32(10, 10), App::_statImage->getPixel32(10, 10));
}

// An empty face list: the photo itself, and without the watermark its pixels
// exactly.
TEST_F(ExportTest, EmptyFaceListWithoutWatermarkIsThePhoto) {
    App::_statImage = patternPhoto(640, 480);
    const BitmapDataPtr result = ExportImage::getfullImage(record(-1, {}), false);
    EXPECT_EQ(maxDifference(*result, *App::_statImage), 0);
    EXPECT_NE(result.get(), App::_statImage.get());
}

// The working photo, the faces and the record are the same after an export,
// and a second export of the record gives the same picture.
TEST_F(ExportTest, ReadsWithoutChangingAndRepeatsItself) {
    App::_statImage = patternPhoto(960, 720);
    App::staticfaces = {faceOf(*App::_statImage, 200, 150, 180, 210),
                        faceOf(*App::_statImage, 600, 300, 160, 190)};
    const BitmapDataPtr photoBefore = App::_statImage->clone();
    const BitmapDataPtr cropBefore = App::staticfaces[1]->bitmapData()->clone();
    const EditRecord edit = record(3, {1, 7}, 1.3);

    const BitmapDataPtr first = ExportImage::getfullImage(edit);
    const BitmapDataPtr second = ExportImage::getfullImage(edit);

    EXPECT_EQ(maxDifference(*first, *second), 0);
    EXPECT_EQ(maxDifference(*App::_statImage, *photoBefore), 0);
    EXPECT_EQ(maxDifference(*App::staticfaces[1]->bitmapData(), *cropBefore), 0);
    EXPECT_EQ(App::staticfaces[1]->x(), 600);
    EXPECT_EQ(edit.filterID, 3);
    EXPECT_EQ(edit.warps, (std::vector<int>{1, 7}));
    EXPECT_DOUBLE_EQ(edit.sliderS, 1.3);
}

// --- the watermark --------------------------------------------------------

struct CornerCase {
    const char* name;
    int width, height, logoW, logoH;
    double x, y;
};

class LogoCornerTest : public ::testing::TestWithParam<CornerCase> {};

TEST_P(LogoCornerTest, CentredOnePixelLeftAndOneAboveTheBottom) {
    const CornerCase& c = GetParam();
    const raster::Point corner = ExportImage::logoCorner(c.width, c.height, c.logoW, c.logoH);
    EXPECT_EQ(corner.x, c.x);
    EXPECT_EQ(corner.y, c.y);
}

INSTANTIATE_TEST_SUITE_P(
    Watermarks, LogoCornerTest,
    ::testing::Values(CornerCase{"Even100x40On960x720", 960, 720, 100, 40, 429, 679},
                      // 428.5 is taken to the whole pixel toward zero.
                      CornerCase{"Odd101x40On960x720", 960, 720, 101, 40, 428, 679},
                      CornerCase{"OddPhoto959x717", 959, 717, 100, 24, 428, 692},
                      CornerCase{"Square960", 960, 960, 100, 24, 429, 935}),
    [](const auto& info) { return std::string(info.param.name); });

// The watermark is drawn over the picture at its corner with its own
// transparency, and changes nothing else; its bottom row is one pixel above
// the picture's bottom edge.
TEST_F(ExportTest, WatermarkSitsAtTheBottomCentre) {
    App::_statImage = patternPhoto(960, 720);
    const BitmapDataPtr plain = ExportImage::getfullImage(record(-1, {}), false);
    const BitmapDataPtr marked = ExportImage::getfullImage(record(-1, {}), true);
    const BitmapDataPtr logo = ExportImage::Logo();
    ASSERT_TRUE(logo->transparent());
    const raster::Point corner = ExportImage::logoCorner(960, 720, logo->width(), logo->height());

    BitmapData expected(*plain->clone());
    expected.draw(*logo, raster::Matrix::translation(corner.x, corner.y), false);
    EXPECT_EQ(maxDifference(*marked, expected), 0);
    const raster::Rect changed = differingArea(*marked, *plain);
    ASSERT_FALSE(changed.isEmpty());
    const raster::Rect logoArea{corner.x, corner.y, double(logo->width()), double(logo->height())};
    EXPECT_TRUE(logoArea.intersection(changed) == changed);
    EXPECT_EQ(logoArea.bottom(), 720 - 1);
    EXPECT_TRUE(allOpaque(*marked));
}

// --- with an effect -------------------------------------------------------

struct ShapeCase {
    const char* name;
    int width, height, effect;
};

class ExportShapeTest : public ExportTest, public ::testing::WithParamInterface<ShapeCase> {};

// Wide, tall and square composites all give what the chain renders over the
// unturned picture; the back buffer has the display's size afterwards.
TEST_P(ExportShapeTest, EffectRunsOverTheUnturnedComposite) {
    const ShapeCase& c = GetParam();
    App::_statImage = patternPhoto(c.width, c.height);
    const BitmapData expected = chainOutput(*App::_statImage, c.effect);

    const BitmapDataPtr result = ExportImage::getfullImage(record(c.effect, {}), false);

    expectDisplayBackBuffer();
    ASSERT_EQ(result->width(), c.width);
    ASSERT_EQ(result->height(), c.height);
    EXPECT_TRUE(allOpaque(*result));
    EXPECT_LE(maxDifference(*result, expected), 1);
}

INSTANTIATE_TEST_SUITE_P(Composites, ExportShapeTest,
                         ::testing::Values(ShapeCase{"Wide960x720Sepia", 960, 720, 0},
                                           ShapeCase{"Tall720x960Sepia", 720, 960, 0},
                                           ShapeCase{"Square960Sepia", 960, 960, 0},
                                           ShapeCase{"Wide960x720Emboss", 960, 720, 5},
                                           ShapeCase{"Tall720x960Emboss", 720, 960, 5},
                                           ShapeCase{"Wide960x720Sahara", 960, 720, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

// A face box 20 pixels past the bottom of a 960 by 960 photo makes a 960 by
// 980 composite; the effect runs over all of it, the result is its top
// 960 by 960, and the watermark still sits one pixel above the bottom.
TEST_F(ExportTest, FaceBeyondTheBottomWidensTheComposite) {
    App::_statImage = patternPhoto(960, 960);
    App::staticfaces = {faceOf(*App::_statImage, 400, 780, 150, 200)};
    // The composite as the export builds it with preset "none": the photo,
    // and below it the crop's white part, black beside that.
    BitmapData composite(960, 980, false, 0xFF000000);
    composite.copyPixels(*App::_statImage, App::_statImage->rect(), {0, 0});
    composite.fillRect({400, 960, 150, 20}, 0xFFFFFFFF);
    const BitmapData expected = chainOutput(composite, 3);

    const BitmapDataPtr plain = ExportImage::getfullImage(record(3, {0}), false);
    const BitmapDataPtr marked = ExportImage::getfullImage(record(3, {0}), true);

    ASSERT_EQ(plain->width(), 960);
    ASSERT_EQ(plain->height(), 960);
    // The blur of the effect reaches the bottom rows from the white part
    // below them, which a run over the photo alone would not show.
    EXPECT_LE(maxDifference(*plain, expected), 1);
    const BitmapData photoOnly = chainOutput(*App::_statImage, 3);
    EXPECT_GT(testing_support::channelDistance(plain->getPixel32(475, 958),
                                               photoOnly.getPixel32(475, 958)),
              3);
    const raster::Rect changed = differingArea(*marked, *plain);
    ASSERT_FALSE(changed.isEmpty());
    EXPECT_EQ(changed.bottom(), 960 - 1);
    expectDisplayBackBuffer();
}

// Effect 6 is exported as the negative of its chain's output, as the editor
// shows it.
TEST_F(ExportTest, EffectSixIsTheNegativeOfItsChain) {
    App::_statImage = patternPhoto(720, 540);
    const BitmapDataPtr negative = ImgManip::invert(chainOutput(*App::_statImage, 6));
    const BitmapDataPtr result = ExportImage::getfullImage(record(6, {}), false);
    EXPECT_LE(maxDifference(*result, *negative), 1);
}

// The emboss lights a vertical and a horizontal edge from the same sides in
// a wide and in a tall export.
TEST_F(ExportTest, EmbossLightsEdgesAlikeInWideAndTallExports) {
    // Dark left of a vertical edge in the top half, dark above a horizontal
    // edge in the bottom half, grey elsewhere; dark enough that the emboss
    // does not saturate at the edges. Turned a quarter, the horizontal edge
    // would have its dark side on the right and come out black.
    const auto edges = [](int w, int h) {
        auto photo = std::make_shared<BitmapData>(w, h, false, 0xFF404040);
        photo->fillRect({0, 0, w / 2.0, h / 2.0}, 0xFF202020);
        photo->fillRect({0, h / 2.0, double(w), h / 4.0}, 0xFF202020);
        return photo;
    };
    struct Response {
        std::uint32_t vertical[2], horizontal[2];
    };
    const auto exportOf = [&](int w, int h) {
        App::_statImage = edges(w, h);
        const BitmapDataPtr out = ExportImage::getfullImage(record(5, {}), false);
        const int vx = w / 2, vy = h / 4, hx = w * 3 / 4, hy = h * 3 / 4;
        return Response{{out->getPixel32(vx - 1, vy), out->getPixel32(vx, vy)},
                        {out->getPixel32(hx, hy - 1), out->getPixel32(hx, hy)}};
    };
    const Response wide = exportOf(960, 720);
    const Response tall = exportOf(720, 960);
    for (int side = 0; side < 2; ++side) {
        EXPECT_LE(testing_support::channelDistance(wide.vertical[side], tall.vertical[side]), 1)
            << side;
        EXPECT_LE(testing_support::channelDistance(wide.horizontal[side], tall.horizontal[side]), 1)
            << side;
    }
    // The edges do show in the emboss.
    EXPECT_GT(testing_support::channelDistance(wide.vertical[0], wide.vertical[1]), 8);
    EXPECT_GT(testing_support::channelDistance(wide.horizontal[0], wide.horizontal[1]), 8);
}

// --- failures -------------------------------------------------------------

struct BadRecordCase {
    const char* name;
    int filterID;
    std::vector<int> warps;
    const char* message;
};

class BadRecordTest : public ExportTest, public ::testing::WithParamInterface<BadRecordCase> {};

// A record that does not fit the faces is refused before any work, with the
// back buffer untouched.
TEST_P(BadRecordTest, IsRefusedWithItsCause) {
    const BadRecordCase& c = GetParam();
    App::_statImage = patternPhoto(320, 240);
    App::staticfaces = {faceOf(*App::_statImage, 10, 10, 80, 90),
                        faceOf(*App::_statImage, 150, 60, 80, 90)};
    try {
        ExportImage::getfullImage(record(c.filterID, c.warps));
        FAIL() << "no error";
    } catch (const std::invalid_argument& error) {
        EXPECT_EQ(std::string(error.what()), c.message);
    }
    expectDisplayBackBuffer();
}

INSTANTIATE_TEST_SUITE_P(
    Records, BadRecordTest,
    ::testing::Values(
        BadRecordCase{"TooFewWarps", 0, {1}, "ExportImage::getfullImage: 2 faces but 1 warps"},
        BadRecordCase{"PresetPastTheLast", 0, {1, 14}, "ExportImage::getfullImage: no preset 14"},
        BadRecordCase{"NegativePreset", -1, {-1, 0}, "ExportImage::getfullImage: no preset -1"},
        BadRecordCase{"EffectPastTheLast", 7, {0, 0}, "ExportImage::getfullImage: no effect 7"}),
    [](const auto& info) { return std::string(info.param.name); });

// An effect run that throws reaches the caller as a named error after the
// back buffer has been set back; the context then serves the next export.
TEST_F(ExportTest, ThrowingEffectRunSetsTheBackBufferBack) {
    App::_statImage = patternPhoto(480, 360);
    const BitmapDataPtr before = ExportImage::getfullImage(record(1, {}), false);

    const int maxTexture = FxPipeline::MAX_TEXTURE_SIZE;
    // No source texture can be made this small: the pipeline's set-up fails.
    FxPipeline::MAX_TEXTURE_SIZE = 0;
    try {
        ExportImage::getfullImage(record(1, {}));
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(
            std::string(error.what()).rfind("ExportImage::getfullImage: effect 1 failed: ", 0), 0u)
            << error.what();
    }
    FxPipeline::MAX_TEXTURE_SIZE = maxTexture;

    expectDisplayBackBuffer();
    EXPECT_FALSE(context_->renderingToTexture());
    const BitmapDataPtr after = ExportImage::getfullImage(record(1, {}), false);
    EXPECT_LE(maxDifference(*after, *before), 1);

    // The display draws its next frame over the whole back buffer as before.
    auto quad = std::make_shared<display::Quad>(STAGE_W, STAGE_H, 0x00FF00);
    display_->stage().addChild(quad);
    display_->render();
    BitmapData frame(STAGE_W, STAGE_H, false, 0xFF000000);
    context_->drawToBitmapData(frame);
    EXPECT_LE(testing_support::channelDistance(frame.getPixel32(2, 2), 0xFF00FF00), 3);
    EXPECT_LE(
        testing_support::channelDistance(frame.getPixel32(STAGE_W - 2, STAGE_H - 2), 0xFF00FF00),
        3);
}

// An effect needs the display's GPU context; without a display only the
// export without an effect can run.
TEST_F(ExportTest, EffectWithoutADisplayIsRefused) {
    App::_statImage = patternPhoto(200, 100);
    display_.reset();
    EXPECT_THROW(ExportImage::getfullImage(record(0, {})), std::logic_error);
    EXPECT_EQ(ExportImage::getfullImage(record(-1, {}), false)->getPixel32(5, 5),
              App::_statImage->getPixel32(5, 5));
}

TEST_F(ExportTest, FaceWithoutItsCropIsRefused) {
    App::_statImage = patternPhoto(200, 100);
    App::staticfaces = {flatFace(10, 10, 30, 30, 0xFFFF0000)};
    App::staticfaces[0]->bitmapData()->dispose();
    EXPECT_THROW(ExportImage::getfullImage(record(-1, {0})), std::invalid_argument);
}

TEST_F(ExportTest, NoWorkingPhotoIsRefused) {
    EXPECT_THROW(ExportImage::getfullImage(record(-1, {})), std::logic_error);
}
