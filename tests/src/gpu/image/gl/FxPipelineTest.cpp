/*
 * Holds the pipeline to its behaviour from sizing to disposal. The path is the same in the tests
 * that draw: init takes the view size and then the image size, an upload fills the source texture,
 * processors may join the chain, and the result is read back and probed. Geometry and chain links
 * are compared as numbers, pictures as colours with a small tolerance. The tests keep their own
 * pointers to processors and dispose them separately from the pipeline.
 */
#include "gpu/image/FxPipeline.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "gpu/image/FxFilterGroup.h"
#include "gpu/image/filters/FxColorMatrix.h"
#include "gpu/image/filters/FxGaussianBlur.h"
#include "gpu/image/filters/FxGrayscale.h"
#include "support/FxTestSupport.h"

using fxtest::channelDistance;

// Powers of two, and 0, map to themselves; other values go up to the next power. 0x80000001 would
// need 2 to the 32nd, which does not fit 32 bits, so the result is 0.
TEST(FxPipeline, NextPowerOfTwo) {
    const struct {
        std::uint32_t in, out;
    } cases[] = {{0, 0},      {1, 1},       {2, 2},       {3, 4},
                 {960, 1024}, {1024, 1024}, {1025, 2048}, {0x80000001u, 0}};
    for (const auto& c : cases) EXPECT_EQ(FxPipeline::nextPowerOfTwo(c.in), c.out) << c.in;
}

// Expected layout of one image in its power-of-two texture. For 960 by 720 in 1024 by 1024 the
// margins are (1024 - 960) / 2 = 32 and (1024 - 720) / 2 = 152.
struct GeometryCase {
    const char* name;
    int imageW, imageH;
    int textureW, textureH;
    // Whether a staging bitmap exists. An image that already has the texture's size, such as 512
    // by 256, needs none.
    bool staging;
    // Top-left corner of the image within the texture. It is 0 across for the 3000 wide image,
    // which has no margin left once the texture stops at 2048.
    double copyX, copyY;
    // Half extents in clip space, equal to the image's share of the texture: 960 / 1024 = 0.9375
    // and 720 / 1024 = 0.703125.
    double halfW, halfH;
    // Texture coordinates of the image area: 32 / 1024 = 0.03125 on the left and (32 + 960) / 1024
    // = 0.96875 on the right.
    double u0, u1, v0, v1;
};

class FxPipelineGeometry : public testing::TestWithParam<GeometryCase> {};

TEST_P(FxPipelineGeometry, TextureQuadAndMargins) {
    REQUIRE_GPU_CONTEXT(ctx);
    const GeometryCase& c = GetParam();
    FxPipeline pipeline;
    // View and image get the same size, which the screen quad check at the end relies on.
    pipeline.init(ctx, 0, false, c.imageW, c.imageH, c.imageW, c.imageH);
    EXPECT_EQ(pipeline.textureWidth(), c.textureW);
    EXPECT_EQ(pipeline.textureHeight(), c.textureH);
    EXPECT_EQ(pipeline.textureBitmap() != nullptr, c.staging);
    EXPECT_EQ(pipeline.textureCopyPoint().x, c.copyX);
    EXPECT_EQ(pipeline.textureCopyPoint().y, c.copyY);
    // Vertex 0 is the bottom left, vertex 2 the top right.
    const auto& q = pipeline.renderToTextureQuad();
    // A vertex takes four floats, x, y, u and v, so vertex 2 starts at index 8.
    EXPECT_FLOAT_EQ(q[8], float(c.halfW));
    EXPECT_FLOAT_EQ(q[9], float(c.halfH));
    EXPECT_FLOAT_EQ(q[0], float(-c.halfW));
    EXPECT_FLOAT_EQ(q[1], float(-c.halfH));
    EXPECT_FLOAT_EQ(q[2], float(c.u0));
    EXPECT_FLOAT_EQ(q[10], float(c.u1));
    // The top vertex carries the smaller v: v grows downwards through the picture while y grows
    // upwards.
    EXPECT_FLOAT_EQ(q[11], float(c.v0));
    EXPECT_FLOAT_EQ(q[3], float(c.v1));
    // With the view equal to the image the screen quad fills the view.
    const auto& s = pipeline.renderToScreenQuad();
    EXPECT_FLOAT_EQ(s[8], 1);
    EXPECT_FLOAT_EQ(s[9], 1);
    pipeline.dispose();
}

// The printed names start with a letter and hold only letters and digits, as GoogleTest needs for
// generated test names.
INSTANTIATE_TEST_SUITE_P(
    Sizes, FxPipelineGeometry,
    testing::Values(GeometryCase{"w960h720", 960, 720, 1024, 1024, true, 32, 152, 0.9375, 0.703125,
                                 0.03125, 0.96875, 0.1484375, 0.8515625},
                    GeometryCase{"w512h256", 512, 256, 512, 256, false, 0, 0, 1, 1, 0, 1, 0, 1},
                    GeometryCase{"w3000h100", 3000, 100, 2048, 128, true, 0, 14, 1, 0.78125, 0, 1,
                                 0.109375, 0.890625},
                    // Odd difference: the area starts at 11 and u stays symmetric.
                    GeometryCase{"w1001h512", 1001, 512, 1024, 512, true, 11.5, 0, 1001.0 / 1024, 1,
                                 11.0 / 1024, 1013.0 / 1024, 0, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FxPipeline, UploadKeepsLeftColumnsOfAnOverwideImage) {
    REQUIRE_GPU_CONTEXT(ctx);
    // 3000 wide: the texture holds columns 0..2047; the view shows them.
    raster::BitmapData image(3000, 4, false, 0xFF0000FF);
    // Marks the first ten columns. A centred crop would begin at column (3000 - 2048) / 2 = 476
    // and lose them, so red on the left proves that the left part was kept.
    image.fillRect({0, 0, 10, 4}, 0xFFFF0000);
    const raster::BitmapData out = fxtest::render(*ctx, image, {});
    EXPECT_LE(channelDistance(out.getPixel32(2, 2), 0xFFFF0000), 3);
    // The view's right end shows texture columns near 2041, which are blue.
    EXPECT_LE(channelDistance(out.getPixel32(2990, 2), 0xFF0000FF), 3);
}

// The default colour matrix leaves colours alone, so any difference comes from the passes
// themselves. Three passes are an odd number: a flip in every pass would not cancel out.
TEST(FxPipeline, ChainsKeepTheImageUpright) {
    REQUIRE_GPU_CONTEXT(ctx);
    const struct {
        const char* name;
        int w, h, processors;
    } cases[] = {{"empty chain, centred image", 100, 60, 0},
                 {"three processors, centred image", 100, 60, 3},
                 {"three processors, power-of-two image", 64, 32, 3}};
    for (const auto& c : cases) {
        auto a = std::make_shared<FxColorMatrix>();
        auto b = std::make_shared<FxColorMatrix>();
        auto group = std::make_shared<FxFilterGroup>();
        // A group inside the chain counts as one of the three processors and checks that nesting
        // keeps the orientation too.
        group->addProcessor(std::make_shared<FxColorMatrix>());
        const raster::BitmapData image = fxtest::quadrants(c.w, c.h);
        const raster::BitmapData out = c.processors ? fxtest::render(*ctx, image, {a, group, b})
                                                    : fxtest::render(*ctx, image, {});
        fxtest::expectQuadrants(out, c.w, c.h, c.name);
        // The image's corners are its own, not the black surround.
        EXPECT_LE(channelDistance(out.getPixel32(0, 0), 0xFFFF0000), 3) << c.name;
        // The opposite corner has another colour, so a turned or mirrored picture fails here even
        // if it fills the right area.
        EXPECT_LE(channelDistance(out.getPixel32(c.w - 1, c.h - 1), 0xFFFFFFFF), 3) << c.name;
        a->dispose();
        b->dispose();
        group->dispose();
    }
}

// The area read back has the image's size, 40 by 30, and neither the view's nor the bitmap's.
TEST(FxPipeline, ReadsBackIntoABitmapOfAnotherSize) {
    REQUIRE_GPU_CONTEXT(ctx);
    // View 80x60, image 40x30: the image is drawn 1:1 in the middle of the
    // view and copied into the bitmap's top-left corner; the rest stays.
    ctx->configureBackBuffer(80, 60, 0, false);
    ctx->setRenderToBackBuffer();
    FxPipeline pipeline;
    pipeline.init(ctx, 0, false, 80, 60, 40, 30);
    pipeline.uploadBitmap(fxtest::quadrants(40, 30));
    auto grey = std::make_shared<FxColorMatrix>();
    pipeline.addProcessor(grey);
    ctx->clear(0, 0, 0, 1);
    // Magenta marks the pixels that nobody writes.
    raster::BitmapData out(50, 40, false, 0xFFFF00FF);
    pipeline.renderToBitmapData(out);
    fxtest::expectQuadrants(out, 40, 30, "other size");
    // Column 45 lies right of the copied 40 columns, and row 35 below the copied 30 rows, so both
    // probes must still be magenta exactly.
    EXPECT_EQ(out.getPixel32(45, 5), 0xFFFF00FFu);
    EXPECT_EQ(out.getPixel32(5, 35), 0xFFFF00FFu);
    pipeline.dispose();
    // The chain is emptied only after dispose, so removal has to work on a pipeline that is
    // already disposed.
    pipeline.removeAllProcessors();
    grey->dispose();
}

TEST(FxPipeline, RenderAppliesTheScreenTransform) {
    REQUIRE_GPU_CONTEXT(ctx);
    ctx->configureBackBuffer(64, 64, 0, false);
    ctx->setRenderToBackBuffer();
    ctx->clear(0, 0, 0, 1);
    FxPipeline pipeline;
    pipeline.init(ctx, 0, false, 64, 64, 64, 64);
    pipeline.uploadBitmap(raster::BitmapData(64, 64, false, 0xFFFFFFFF));
    // Scale 0.5 and x offset 0.5: x from 0 to 1, y from -0.5 to 0.5 in clip
    // space, so columns 32..63 and rows 16..47.
    pipeline.setScaleX(0.5);
    pipeline.setScaleY(0.5);
    pipeline.setX(0.5);
    // Draws to the back buffer, which is why the pixels are then fetched through the context and
    // not the pipeline.
    pipeline.render(false);
    raster::BitmapData out(64, 64, false, 0xFF000000);
    ctx->drawToBitmapData(out);
    // One probe in the middle of the white area, one each to its left, above and below, and one at
    // (33, 17), a pixel inside its top-left corner.
    const struct {
        int x, y;
        std::uint32_t colour;
    } probes[] = {{48, 32, 0xFFFFFFFF},
                  {16, 32, 0xFF000000},
                  {48, 8, 0xFF000000},
                  {48, 56, 0xFF000000},
                  {33, 17, 0xFFFFFFFF}};
    for (const auto& p : probes) {
        EXPECT_LE(channelDistance(out.getPixel32(p.x, p.y), p.colour), 3)
            << "(" << p.x << ", " << p.y << ")";
    }
    pipeline.dispose();
}

TEST(FxPipeline, DisposalOrdersRaiseNothing) {
    REQUIRE_GPU_CONTEXT(ctx);
    // Kept in a variable because the blur is disposed once through its group and then again on its
    // own.
    auto blur = std::make_shared<FxGaussianBlur>(2, 4);
    auto group = std::make_shared<FxFilterGroup>();
    group->addProcessor(std::make_shared<FxGrayscale>());
    group->addProcessor(blur);
    const raster::BitmapData image(40, 30, false, 0xFF808080);
    ctx->configureBackBuffer(40, 30, 0, false);
    FxPipeline pipeline;
    pipeline.init(ctx, 0, false, 40, 30, 40, 30);
    pipeline.uploadBitmap(image);
    pipeline.addProcessor(group);
    raster::BitmapData out(40, 30, false, 0);
    // Rendering first makes sure that the disposals below meet a chain that has been in use.
    pipeline.renderToBitmapData(out);
    // The export's order: dispose with the chain still full, then the
    // effect table disposes its processors once more.
    EXPECT_NO_THROW({
        pipeline.dispose();
        pipeline.dispose();
        pipeline.removeAllProcessors();
        group->dispose();
        blur->dispose();
    });
    // After disposal the pipeline reports itself uninitialised, with an empty chain and no source
    // texture.
    EXPECT_FALSE(pipeline.initialized());
    EXPECT_EQ(pipeline.processorsCount(), 0);
    EXPECT_EQ(pipeline.gpuTexture(), nullptr);
}

// Removing a processor does not cost it its output texture, and adding it again at the same size
// must find that texture and link its input to the pipeline's source.
TEST(FxPipeline, ProcessorReAddedIsReusedAndRelinked) {
    REQUIRE_GPU_CONTEXT(ctx);
    auto grey = std::make_shared<FxGrayscale>();
    ctx->configureBackBuffer(32, 32, 0, false);
    FxPipeline pipeline;
    pipeline.init(ctx, 0, false, 32, 32, 32, 32);
    pipeline.addProcessor(grey);
    // Taken before the removal; adding the processor is enough to set up its output, with nothing
    // rendered yet.
    const auto output = grey->outputTexture();
    pipeline.removeAllProcessors();
    pipeline.addProcessor(grey);
    EXPECT_EQ(grey->outputTexture(), output);
    EXPECT_EQ(grey->inputTexture(), pipeline.gpuTexture());
    pipeline.removeProcessor(grey);
    // Removing a processor that is no longer in the chain has no effect, and the count stays at 0.
    pipeline.removeProcessor(grey);
    EXPECT_EQ(pipeline.processorsCount(), 0);
    pipeline.dispose();
    grey->dispose();
}

// Needs no GPU context, since both calls must fail before init has been given one.
TEST(FxPipeline, MisuseFailsWithItsName) {
    FxPipeline pipeline;
    try {
        pipeline.uploadBitmap(raster::BitmapData(4, 4));
        // Reached only if the upload returned normally, which would otherwise pass unnoticed.
        ADD_FAILURE() << "no error";
    } catch (const std::logic_error& error) {
        EXPECT_STREQ(error.what(), "FxPipeline::uploadBitmap: the pipeline is not initialised");
    }
    // Changing the fill mode also depends on init, so it fails with the same kind of error.
    EXPECT_THROW(pipeline.setFillMode(FxPipeline::FILL_MODE_STRETCH), std::logic_error);
}

TEST(FxPipeline, FillModesPlaceTheImageInTheView) {
    REQUIRE_GPU_CONTEXT(ctx);
    // A white 100x100 image with a red band along its top, in a 200x100 view.
    raster::BitmapData image(100, 100, false, 0xFFFFFFFF);
    // The red band covers rows 0 to 9 and tells whether the top of the image is visible in a given
    // mode.
    image.fillRect({0, 0, 100, 10}, 0xFFFF0000);
    constexpr std::uint32_t BLACK = 0xFF000000, WHITE = 0xFFFFFFFF, RED = 0xFFFF0000;
    // Three probes tell the modes apart. Preserving the ratio puts the image in columns 50 to 149,
    // so column 5 is black. Filling doubles it to 200 by 200 and shows image rows 25 to 74, so the
    // red band is gone and the top middle is white.
    const struct {
        const char* name;
        int mode;
        std::uint32_t leftEdge, middle, topMiddle;
    } cases[] = {
        // Stretched over the whole view.
        {"stretch", FxPipeline::FILL_MODE_STRETCH, WHITE, WHITE, RED},
        // 100x100 in the middle, black beside it.
        {"preserve aspect ratio", FxPipeline::FILL_MODE_PRESERVE_ASPECT_RATIO, BLACK, WHITE, RED},
        // As wide as the view, its top and bottom quarters cut off.
        {"preserve aspect ratio and fill", FxPipeline::FILL_MODE_PRESERVE_ASPECT_RATIO_AND_FILL,
         WHITE, WHITE, WHITE},
        // At its own size in the middle.
        {"no stretch", FxPipeline::FILL_MODE_NO_STRETCH, BLACK, WHITE, RED},
    };
    ctx->configureBackBuffer(200, 100, 0, false);
    ctx->setRenderToBackBuffer();
    FxPipeline pipeline;
    pipeline.init(ctx, 0, false, 200, 100, 100, 100);
    pipeline.uploadBitmap(image);
    for (const auto& c : cases) {
        // The image is uploaded once; a new mode has to place it again without another upload.
        pipeline.setFillMode(c.mode);
        // Two of the modes leave the sides undrawn, and without clearing they would show the
        // previous mode's picture.
        ctx->clear(0, 0, 0, 1);
        raster::BitmapData out(200, 100, false, 0);
        pipeline.renderToBitmapData(out);
        EXPECT_LE(channelDistance(out.getPixel32(5, 50), c.leftEdge), 3)
            << c.name << ": left edge " << std::hex << out.getPixel32(5, 50);
        EXPECT_LE(channelDistance(out.getPixel32(100, 50), c.middle), 3)
            << c.name << ": middle " << std::hex << out.getPixel32(100, 50);
        EXPECT_LE(channelDistance(out.getPixel32(100, 3), c.topMiddle), 3)
            << c.name << ": top middle " << std::hex << out.getPixel32(100, 3);
    }
    pipeline.dispose();
}

TEST(FxPipeline, PowerOfTwoRectKeepsTheMiddleThroughTheStagingBitmap) {
    REQUIRE_GPU_CONTEXT(ctx);
    FxPipeline pipeline;
    // The rectangle asks for a 128 by 128 area of a 300 by 100 image. Width is cropped around the
    // middle, from (300 - 128) / 2 = 86, while the height of 100 is kept.
    pipeline.init(ctx, 0, false, 128, 100, 300, 100, raster::Rect{0, 0, 128, 128});
    EXPECT_EQ(pipeline.textureWidth(), 128);
    EXPECT_EQ(pipeline.imageWidth(), 128);
    EXPECT_EQ(pipeline.imageRect(), (raster::Rect{86, 0, 128, 100}));
    ASSERT_NE(pipeline.textureBitmap(), nullptr);
    // The missing 28 rows are split evenly, so the image starts at row 14 of the staging bitmap;
    // the width fits exactly.
    EXPECT_EQ(pipeline.textureCopyPoint(), (raster::Point{0, 14}));
    // Columns 86..213 of the photo land in the view; mark the first kept one.
    raster::BitmapData photo(300, 100, false, 0xFF0000FF);
    // Photo columns 86 to 89 become view columns 0 to 3, so column 1 must be red and column 8
    // blue. Keeping the left or right end of the photo would move the band.
    photo.fillRect({86, 0, 4, 100}, 0xFFFF0000);
    ctx->configureBackBuffer(128, 100, 0, false);
    ctx->setRenderToBackBuffer();
    pipeline.uploadBitmap(photo);
    raster::BitmapData out(128, 100, false, 0);
    pipeline.renderToBitmapData(out);
    EXPECT_LE(channelDistance(out.getPixel32(1, 50), 0xFFFF0000), 3);
    EXPECT_LE(channelDistance(out.getPixel32(8, 50), 0xFF0000FF), 3);
    pipeline.dispose();
}

TEST(FxPipeline, RawTexelsFillTheSourceTexture) {
    REQUIRE_GPU_CONTEXT(ctx);
    FxPipeline pipeline;
    pipeline.init(ctx, 0, false, 4, 4, 4, 4);
    // Two header bytes skipped, then 16 texels of 5-6-5 green.
    std::vector<std::uint8_t> bytes(2 + 32);
    for (std::size_t i = 2; i < bytes.size(); i += 2) {
        // Only the six middle bits are set, which is full green with no red or blue.
        const std::uint16_t green = 0x07E0;
        // Copies the texel in the machine's own byte order.
        std::memcpy(&bytes[i], &green, 2);
    }
    // The second argument is the offset at which the texels begin.
    pipeline.uploadBytes(bytes, 2);
    ctx->configureBackBuffer(4, 4, 0, false);
    ctx->setRenderToBackBuffer();
    raster::BitmapData out(4, 4, false, 0);
    pipeline.renderToBitmapData(out);
    EXPECT_LE(channelDistance(out.getPixel32(2, 2), 0xFF00FF00), 3);
    // From offset 4 only 30 of the 32 bytes needed are left, so the upload must throw instead of
    // reading past the end.
    EXPECT_THROW(pipeline.uploadBytes(bytes, 4), gpu::GpuError);
    pipeline.dispose();
}
