/*
 * Draws small scenes on a real GPU context and compares single pixels of the result with colours
 * worked out by hand. The fixture borrows a context, puts a 320 by 480 display on it and paints
 * the stage blue, so a point that nothing covers reads 0000FF. Most tests fill the stage and call
 * frame(), which renders first and then copies the back buffer, since the copy shows whatever was
 * rendered last. Drawing into a bitmap and text at two scales need other target sizes and go
 * around frame(). The last test builds its own display, because its texture has to exist before
 * the display does.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "display/Display.h"
#include "display/Image.h"
#include "display/Painter.h"
#include "display/Quad.h"
#include "display/Sprite.h"
#include "display/TextField.h"
#include "display/TextureAtlas.h"
#include "support/GpuContextRelease.h"
#include "support/ImageCheck.h"

using namespace display;

namespace {

// A few levels of 255 for the GPU's rounding.
constexpr int TOLERANCE = 3;

::testing::AssertionResult near(std::uint32_t got, std::uint32_t want) {
    // Compares red, green and blue one by one and leaves the top byte out, so alpha plays no part.
    // For 0x800080 a result of 0x7F007F passes with a difference of 1 in two channels, while
    // 0x840080 fails with 4 in red.
    for (int shift : {16, 8, 0}) {
        if (std::abs(int((got >> shift) & 0xFF) - int((want >> shift) & 0xFF)) > TOLERANCE) {
            char text[64];
            std::snprintf(text, sizeof text, "got %06X, want %06X", got & 0xFFFFFF,
                          want & 0xFFFFFF);
            return ::testing::AssertionFailure() << text;
        }
    }
    return ::testing::AssertionSuccess();
}

class RenderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        context_ = testing_support::gpuContext();
        // Without a GPU context the test body is skipped. TearDown still runs then, with display_
        // null, which reset() accepts.
        if (!context_) GTEST_SKIP();
        display_ = std::make_unique<Display>(context_, 320, 480);
        display_->stage().setColor(0x0000FF);
    }
    void TearDown() override { display_.reset(); }

    // Draws the stage and reads the back buffer.
    raster::BitmapData frame() {
        display_->render();
        // Has the display's default size. A test that changes the view port must read into a
        // bitmap of its own.
        raster::BitmapData pixels(320, 480, false, 0xFF000000);
        context_->drawToBitmapData(pixels);
        return pixels;
    }
    Stage& stage() { return display_->stage(); }

    // Borrowed: the fixture drops its display in TearDown but leaves the context as it is.
    gpu::Context3D* context_ = nullptr;
    std::unique_ptr<Display> display_;
};

// A scale of 2 makes the texture half as large in points as in pixels: 4 x 4 pixels count as 2 x 2
// points.
TexturePtr solid(int w, int h, std::uint32_t argb, double scale = 1) {
    return Texture::fromBitmapData(raster::BitmapData(w, h, true, argb), false, false, scale);
}

}  // namespace

// Half-opaque red over blue gives 0x80 red and 0x80 blue. The white quad has full opacity of its
// own and takes 0.5 from its group, so red and green rise to 0x80 while blue stays at 0xFF. The
// third point lies outside both quads and shows the bare stage.
TEST_F(RenderTest, QuadsBlendPremultipliedOverTheStageColour) {
    auto half = std::make_shared<Quad>(50, 50, 0xFF0000);
    half->setPosition(10, 10);
    half->setAlpha(0.5);
    auto group = std::make_shared<Sprite>();
    group->setAlpha(0.5);  // parent opacity multiplies
    auto quarter = std::make_shared<Quad>(50, 50, 0xFFFFFF);
    quarter->setPosition(100, 10);
    group->addChild(quarter);
    stage().addChild(half);
    stage().addChild(group);
    const auto pixels = frame();
    EXPECT_TRUE(near(pixels.getPixel(20, 20), 0x800080));
    EXPECT_TRUE(near(pixels.getPixel(110, 20), 0x8080FF));
    EXPECT_TRUE(near(pixels.getPixel(200, 200), 0x0000FF));
}

// The image is wholly transparent. Normal blending therefore leaves the blue stage visible, while
// None replaces it with the texture's zero colour, which reads as black.
TEST_F(RenderTest, BlendModeNoneWritesTheTexturePixelsUnblended) {
    for (const BlendMode mode : {BlendMode::Normal, BlendMode::None}) {
        SCOPED_TRACE(mode == BlendMode::None ? "none" : "normal");
        // Empties the stage so that each mode is judged with a single image on it.
        stage().removeChildren(0, -1, true);
        auto clear = std::make_shared<Image>(solid(40, 40, 0x00000000));
        clear->setBlendMode(mode);
        stage().addChild(clear);
        EXPECT_TRUE(near(frame().getPixel(20, 20), mode == BlendMode::None ? 0x000000 : 0x0000FF));
    }
}

TEST_F(RenderTest, ImagesFollowTheirPlacementAndStretch) {
    auto image = std::make_shared<Image>(solid(20, 10, 0xFF00FF00));
    image->setRotation(90);  // clockwise: covers x 90..100, y 100..120
    image->setPosition(100, 100);
    auto stretched = std::make_shared<Image>(solid(4, 4, 0xFFFF0000, 2));  // 2 x 2 points
    stretched->setPosition(200, 200);
    stretched->setWidth(50);
    stretched->setHeight(20);
    stage().addChild(image);
    stage().addChild(stretched);
    const auto pixels = frame();
    // This point is covered only after the turn: unrotated, the image would span x 100..120 and y
    // 100..110. The next point is where a counter-clockwise turn would have put it, at x 100..110
    // and y 80..100.
    EXPECT_TRUE(near(pixels.getPixel(95, 115), 0x00FF00));
    EXPECT_TRUE(near(pixels.getPixel(105, 95), 0x0000FF));
    // The stretched image spans x 200..250 and y 200..220. One point sits just inside its far
    // corner, the other 2 pixels past its right edge, so a size taken from pixels instead of
    // points would show.
    EXPECT_TRUE(near(pixels.getPixel(248, 218), 0xFF0000));
    EXPECT_TRUE(near(pixels.getPixel(252, 210), 0x0000FF));
}

TEST_F(RenderTest, AtlasRegionsDrawTheirOwnPixelsInOneBatch) {
    raster::BitmapData sheet(64, 32, true, 0xFFFF0000);
    sheet.fillRect({32, 0, 32, 32}, 0xFF00FF00);
    TextureAtlas atlas(Texture::fromBitmapData(sheet), R"(<TextureAtlas imagePath="a.png">
        <SubTexture name="red" x="0" y="0" width="32" height="32"/>
        <SubTexture name="green" x="32" y="0" width="32" height="32"/></TextureAtlas>)");
    for (int i = 0; i < 10; ++i) {
        // Red and green alternate but come from one sheet, so the ten images can share a single
        // draw call. At 32 points each they fill the stage width of 320 exactly.
        auto image = std::make_shared<Image>(atlas.getTexture(i % 2 ? "green" : "red"));
        image->setPosition(i * 32, 0);
        stage().addChild(image);
    }
    // Has to come right before frame(), so that the count covers this one render.
    display_->painter()->resetDrawCount();
    const auto pixels = frame();
    EXPECT_EQ(display_->painter()->drawCount(), 1);
    EXPECT_TRUE(near(pixels.getPixel(16, 16), 0xFF0000));
    EXPECT_TRUE(near(pixels.getPixel(48, 16), 0x00FF00));
    // Edge texels stay inside their region.
    EXPECT_TRUE(near(pixels.getPixel(33, 16), 0x00FF00));
    // The second image spans x 32..63. Its green region touches the red one in the sheet, so
    // sampling across the border would tint the pixels near its edge.
    EXPECT_TRUE(near(pixels.getPixel(62, 16), 0x00FF00));
}

// Corners 0 and 1 are the top edge, 2 and 3 the bottom. Halfway down, the grey is the mean of 0xEE
// (238) and 0xAA (170), which is 204 or 0xCC. The first row is sampled slightly below the edge,
// hence a value just under 0xEE.
TEST_F(RenderTest, QuadCornersBlendTheirColours) {
    auto bar = std::make_shared<Quad>(100, 100);
    bar->setVertexColor(0, 0xEEEEEE);
    bar->setVertexColor(1, 0xEEEEEE);
    bar->setVertexColor(2, 0xAAAAAA);
    bar->setVertexColor(3, 0xAAAAAA);
    stage().addChild(bar);
    const auto pixels = frame();
    EXPECT_TRUE(near(pixels.getPixel(50, 0), 0xEDEDED));
    EXPECT_TRUE(near(pixels.getPixel(50, 50), 0xCCCCCC));
    EXPECT_TRUE(near(pixels.getPixel(50, 99), 0xAAAAAA));
}

TEST_F(RenderTest, DrawsAnObjectWithItsSubtreeIntoABitmap) {
    // A texture made before any display exists is uploaded when first drawn.
    auto group = std::make_shared<Sprite>();
    auto red = std::make_shared<Quad>(20, 20, 0xFF0000);
    auto green = std::make_shared<Image>(solid(20, 20, 0xFF00FF00));
    green->setPosition(20, 0);
    group->addChild(red);
    group->addChild(green);
    group->setPosition(150, 150);  // not part of the drawing below
    stage().addChild(group);
    // Filled with an arbitrary colour, so pixels left over from before the drawing would fail the
    // exact comparisons below.
    raster::BitmapData target(40, 20, true, 0x12345678);
    display_->drawToBitmapData(*group, raster::Matrix::scaling(1, 1), target);
    // The group's origin lands at the bitmap's origin: red covers x 0..20 and green x 20..40,
    // although the group stands at (150, 150) on the stage.
    EXPECT_EQ(target.getPixel32(10, 10), 0xFFFF0000u);
    EXPECT_EQ(target.getPixel32(30, 10), 0xFF00FF00u);
    // A bitmap larger than the back buffer is drawn whole; the buffer is
    // given back its size.
    raster::BitmapData large(400, 600, true, 0);
    display_->drawToBitmapData(*group, raster::Matrix::translation(370, 570), large);
    // The shift puts the red quad at x 370..390 and y 570..590, beyond the 320 by 480 back buffer
    // in both directions. The pixel at (10, 10) stays transparent, so the blue of the stage is not
    // drawn along.
    EXPECT_EQ(large.getPixel32(380, 580), 0xFFFF0000u);
    EXPECT_EQ(large.getPixel32(10, 10), 0x00000000u);
    EXPECT_EQ(context_->backBufferWidth(), 320);
    EXPECT_EQ(context_->backBufferHeight(), 480);
}

TEST_F(RenderTest, TextFieldsDrawTheirTextInsideTheirBoxAtTheContentScale) {
    for (const double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        // The view port grows while the stage keeps its coordinates: at scale 2 the box from x 60
        // to 260 is expected at pixels 120 to 520.
        display_->setViewPort({0, 0, 320 * scale, 480 * scale});
        stage().removeChildren(0, -1, true);
        auto text =
            std::make_shared<TextField>(200, 60, "Action!", "Helvetica", 30, 0xFFFFFF, true);
        text->setPosition(60, 100);
        stage().addChild(text);
        display_->render();
        raster::BitmapData pixels(int(320 * scale), int(480 * scale), false, 0xFF000000);
        context_->drawToBitmapData(pixels);
        int inside = 0, outside = 0;
        for (int y = 0; y < pixels.height(); ++y) {
            for (int x = 0; x < pixels.width(); ++x) {
                // Red alone tells text from background, because the blue stage has none. The
                // threshold of 200 leaves out the faint edge pixels of the glyphs.
                const bool white = ((pixels.getPixel(x, y) >> 16) & 0xFF) > 200;
                const bool inBox =
                    x >= 60 * scale && x < 260 * scale && y >= 100 * scale && y < 160 * scale;
                (inBox ? inside : outside) += white;
            }
        }
        // The covered area grows with the square of the scale, so the minimum is 200 pixels at
        // scale 1 and 800 at scale 2.
        EXPECT_GT(inside, 200 * scale * scale);
        EXPECT_EQ(outside, 0);
    }
}

TEST(TextureMadeEarlyTest, KeepsItsPixelsUntilADisplayDrawsIt) {
    // Made before the context is even asked for, so the pixels have to wait in the texture until
    // the first render.
    auto texture = solid(8, 8, 0xFF00FF00);
    gpu::Context3D* context = testing_support::gpuContext();
    if (!context) return;
    Display display(context, 320, 480);
    display.stage().addChild(std::make_shared<Image>(texture));
    display.render();
    raster::BitmapData pixels(320, 480, false, 0xFF000000);
    context->drawToBitmapData(pixels);
    EXPECT_TRUE(near(pixels.getPixel(4, 4), 0x00FF00));
    // Released, it draws nothing and breaks nothing.
    texture->dispose();
    // The image is still on the stage and still refers to the disposed texture. Rendering has to
    // get past it and leave the background, black here because this test sets no stage colour.
    display.render();
    context->drawToBitmapData(pixels);
    EXPECT_TRUE(near(pixels.getPixel(4, 4), 0x000000));
}
