/*
 * Exercises the filters against a real GPU context: which programs and textures a setup keeps or
 * replaces, how a group orders, chains and copies its members, and where drawn pixels land. A test
 * renders through SmallPipeline or drives a filter by hand. By hand the order matters: setup
 * first, then the output texture is dropped so that drawing goes to the current target, then the
 * input texture and both vertex slots are set before process. Results are read back as bitmaps and
 * compared with a small tolerance per channel.
 */
#include <gtest/gtest.h>

#include "gpu/image/FxFilterGroup.h"
#include "gpu/image/FxTwoPassFilter.h"
#include "gpu/image/filters/FxColorMatrix.h"
#include "gpu/image/filters/FxGaussianBlur.h"
#include "gpu/image/filters/FxGrayscale.h"
#include "gpu/image/filters/FxSepia.h"
#include "gpu/image/filters/FxToScreen.h"
#include "support/FxTestSupport.h"

namespace {

// Exposes what setup built.
class ProbeFilter : public FxGaussianBlur {
  public:
    using FxGaussianBlur::FxGaussianBlur;
    gpu::ProgramPtr program() const { return _program; }
    gpu::ProgramPtr secondProgram() const { return _secondPassProgram; }
    gpu::TexturePtr secondTexture() const { return _secondPassTexture; }
};

// Supplies the first hook only, so a render gets through activate and fails in activateSecondPass.
class NoSecondPass : public FxTwoPassFilter {
  public:
    void activate() override { _context->setProgram(_program); }
};

// A pipeline with a small flat image and a back buffer of its size.
struct SmallPipeline {
    // Borrowed: the destructor disposes the pipeline but leaves the context alone, so the context
    // must outlive this struct.
    gpu::Context3D* ctx;
    FxPipeline pipeline;
    // Back buffer, image and view are all 16 by 16, so one output pixel stands for one image pixel
    // and probes need no scaling.
    explicit SmallPipeline(gpu::Context3D* context) : ctx(context) {
        ctx->configureBackBuffer(16, 16, 0, false);
        ctx->setRenderToBackBuffer();
        pipeline.init(ctx, 0, false, 16, 16, 16, 16);
        pipeline.uploadBitmap(raster::BitmapData(16, 16, false, 0xFF808080));
    }
    ~SmallPipeline() { pipeline.dispose(); }
    // If rendering throws, the final removal is skipped and the processor stays in the pipeline; a
    // caller that catches the error has to remove it itself.
    void renderWith(const IFxProcessorPtr& p) {
        pipeline.addProcessor(p);
        raster::BitmapData out(16, 16, false, 0);
        pipeline.renderToBitmapData(out);
        pipeline.removeAllProcessors();
    }
};

}  // namespace

// Compares pointers taken before and after a repeated setup to tell reuse from replacement.
TEST(FxFilterSetup, ReusesOrReplacesProgramAndTexture) {
    REQUIRE_GPU_CONTEXT(ctx);
    ProbeFilter full(1, 4);
    full.setup(ctx, 1024, 512);
    const auto program = full.program();
    const auto texture = full.outputTexture();
    full.setup(ctx, 1024, 512);
    EXPECT_EQ(full.program(), program);
    EXPECT_EQ(full.outputTexture(), texture);
    EXPECT_EQ(texture->width(), 1024);
    // One program serves both passes.
    EXPECT_EQ(full.secondProgram(), nullptr);

    // Quality 2: a quarter per side, and every setup counts as a change.
    ProbeFilter quarter(1, 2);
    quarter.setup(ctx, 1024, 512);
    // Holding on to the old texture lets the test ask for its disposed flag after setup has
    // replaced it.
    const auto first = quarter.outputTexture();
    // 1024 / 4 = 256 and 512 / 4 = 128; the second pass's texture below has the same reduced
    // width.
    EXPECT_EQ(first->width(), 256);
    EXPECT_EQ(first->height(), 128);
    EXPECT_EQ(quarter.secondTexture()->width(), 256);
    quarter.setup(ctx, 1024, 512);
    EXPECT_NE(quarter.outputTexture(), first);
    EXPECT_TRUE(first->disposed());
    EXPECT_EQ(quarter.outputTexture()->width(), 256);

    // A new context rebuilds the program from the kept text.
    auto other = gpu::Context3D::create(gpu::FeatureLevel::Baseline);
    // The size is the same as before, so the change of context alone must cause the new program
    // and the new texture.
    full.setup(other.get(), 1024, 512);
    EXPECT_NE(full.program(), program);
    EXPECT_TRUE(full.program()->linked());
    EXPECT_NE(full.outputTexture(), texture);
    // Both filters are disposed by hand while the second context still exists: it was declared
    // after them, so it is destroyed before them at the end of the scope.
    full.dispose();
    quarter.dispose();
    EXPECT_NO_THROW(full.dispose());
}

// Renders with each incomplete filter and expects a std::logic_error whose text names the hook
// that was not supplied.
TEST(FxFilterSetup, HooksThatASubclassMustSupplyFailWithTheirName) {
    REQUIRE_GPU_CONTEXT(ctx);
    const struct {
        const char* name;
        IFxProcessorPtr processor;
        const char* message;
    } cases[] = {
        {"base filter", std::make_shared<FxFilter>(), "FxFilter::activate Should be overwritten!"},
        {"two-pass without second hook", std::make_shared<NoSecondPass>(),
         "FxTwoPassFilter::activateSecondPass Should be overwritten!"},
    };
    for (const auto& c : cases) {
        // A fresh pipeline for each case keeps one failed render from affecting the next.
        SmallPipeline small(ctx);
        try {
            small.renderWith(c.processor);
            // Reached only when nothing was thrown; unlike a fatal failure it lets the remaining
            // cases run.
            ADD_FAILURE() << c.name << ": no error";
        } catch (const std::logic_error& error) {
            EXPECT_STREQ(error.what(), c.message) << c.name;
        }
        // The throw skipped the removal in renderWith, so the processor is still in the pipeline
        // and is taken out before it is disposed.
        small.pipeline.removeAllProcessors();
        c.processor->dispose();
        // Disposal has to work after a render that broke off halfway, and a second time as well.
        EXPECT_NO_THROW(c.processor->dispose()) << c.name;
    }
    EXPECT_EQ(FxFilter().clone(), nullptr);
    EXPECT_EQ(FxFilter().toString(), "FxFilter");
}

TEST(FxFilterSetup, WithoutOutputTextureDrawsIntoTheCurrentTargetUncleared) {
    REQUIRE_GPU_CONTEXT(ctx);
    SmallPipeline small(ctx);
    // The back buffer's green must survive outside the drawn quad.
    ctx->clear(0, 1, 0, 1);
    auto grey = std::make_shared<FxGrayscale>();
    grey->setup(ctx, 16, 16);
    // Setup has built the program and the output texture; dropping only the texture makes process
    // draw into the back buffer, which is still the current target.
    grey->disposeOutputTexture();
    grey->setInputTexture(small.pipeline.gpuTexture());
    auto quad = ctx->createVertexBuffer(4, 4);
    // Each vertex is x, y, u, v. Clip positions from -0.5 to 0.5 cover pixels 4 to 11 of 16, so
    // the probe at (8, 8) lies inside the quad and (1, 1) outside. v is 1 at the bottom, which
    // keeps the image upright.
    const float half[] = {-0.5f, -0.5f, 0, 1, 0.5f,  -0.5f, 1, 1,
                          0.5f,  0.5f,  1, 0, -0.5f, 0.5f,  0, 0};
    quad->uploadFromVector(half, 0, 4);
    auto indices = ctx->createIndexBuffer(6);
    // Two triangles that share the diagonal between vertices 0 and 2.
    const std::uint16_t order[] = {2, 1, 0, 3, 2, 0};
    indices->uploadFromVector(order);
    // Slot 0 reads the position from offset 0 and slot 1 the texture coordinates from offset 2 of
    // the same four-float vertex.
    ctx->setVertexBufferAt(0, quad, 0);
    ctx->setVertexBufferAt(1, quad, 2);
    grey->process(indices);
    raster::BitmapData out(16, 16, false, 0);
    ctx->drawToBitmapData(out);
    // Had process cleared its target, this pixel would have lost the green.
    EXPECT_LE(fxtest::channelDistance(out.getPixel32(1, 1), 0xFF00FF00), 2);
    // Red, green and blue are equal in the source, so turning it to grey must leave the colour as
    // it was.
    EXPECT_LE(fxtest::channelDistance(out.getPixel32(8, 8), 0xFF808080), 4)
        << std::hex << out.getPixel32(8, 8);
    ctx->setVertexBufferAt(0, nullptr);
    ctx->setVertexBufferAt(1, nullptr);
    grey->dispose();
}

// Needs no GPU context, since the processors are only stored, listed and removed, never set up.
TEST(FxFilterGroupTest, InsertionRemovalAndLookup) {
    auto a = std::make_shared<FxGrayscale>();
    auto b = std::make_shared<FxSepia>();
    auto p = std::make_shared<FxColorMatrix>();
    const struct {
        const char* name;
        int index;
        int expectedAt;
    } cases[] = {{"index 0 puts it first", 0, 0},
                 {"index 2 appends", 2, 2},
                 {"no index appends", -1, 2},
                 {"index past the end appends", 7, 2}};
    for (const auto& c : cases) {
        FxFilterGroup group;
        group.addProcessor(a);
        group.addProcessor(b);
        // The group holds a, b at this point: index 0 gives p, a, b and the other indices give a,
        // b, p.
        group.addProcessor(p, c.index);
        EXPECT_EQ(group.getProcessorAt(c.expectedAt), p) << c.name;
        EXPECT_EQ(group.size(), 3) << c.name;
    }
    FxFilterGroup group;
    group.addProcessor(a);
    group.addProcessor(p);
    group.addProcessor(b);
    // The same processor may be in a group twice, and the listing shows it at both places.
    group.addProcessor(p);
    EXPECT_EQ(group.toString(),
              "Grayscale Filter\nColorMatrix Filter\nSepia Filter\nColorMatrix Filter\n");
    // Removes both occurrences at once, so four members become two and b moves from index 2 to
    // index 1.
    group.removeProcessor(p);
    EXPECT_EQ(group.size(), 2);
    EXPECT_EQ(group.getProcessorAt(1), b);
    EXPECT_EQ(group.getProcessorAt(2), nullptr);
    // Index 5 is past the end and changes nothing; index 0 then removes a, which leaves b in
    // front.
    group.removeProcessorAt(5);
    group.removeProcessorAt(0);
    EXPECT_EQ(group.getProcessorAt(0), b);
    EXPECT_EQ(FxFilterGroup().toString(), "");
}

TEST(FxFilterGroupTest, FlagsCloneAndDisposal) {
    REQUIRE_GPU_CONTEXT(ctx);
    auto blur = std::make_shared<FxGaussianBlur>(2.5, 3);
    auto sepia = std::make_shared<FxSepia>();
    blur->setAntiAlias(4);
    auto group = std::make_shared<FxFilterGroup>();
    group->addProcessor(blur);
    group->addProcessor(sepia);
    // Only the blur was given a value, and the group reports it as its own.
    EXPECT_EQ(group->antiAlias(), 4);

    auto copy = std::dynamic_pointer_cast<FxFilterGroup>(group->clone());
    ASSERT_TRUE(copy);
    ASSERT_EQ(copy->size(), 2);
    auto blurCopy = std::dynamic_pointer_cast<FxGaussianBlur>(copy->getProcessorAt(0));
    ASSERT_TRUE(blurCopy);
    // The members are copied too, not shared: the copy holds another blur with the same settings,
    // and that one has no output texture because it was never set up.
    EXPECT_NE(blurCopy, blur);
    EXPECT_EQ(blurCopy->blurSize(), 2.5);
    EXPECT_EQ(blurCopy->renderQuality(), 3);
    EXPECT_EQ(blurCopy->outputTexture(), nullptr);
    EXPECT_TRUE(std::dynamic_pointer_cast<FxSepia>(copy->getProcessorAt(1)));

    // Setting up the group links its members: the blur's output becomes the sepia's input, and the
    // last member's output is the group's.
    group->setup(ctx, 64, 64);
    EXPECT_EQ(sepia->inputTexture(), blur->outputTexture());
    EXPECT_EQ(group->outputTexture(), sepia->outputTexture());
    // The group, its members and the group again are disposed in turn, so each of them must put up
    // with being disposed more than once.
    EXPECT_NO_THROW({
        group->dispose();
        blur->dispose();
        sepia->dispose();
        group->dispose();
    });
    // An empty group reads as empty instead of failing.
    FxFilterGroup empty;
    EXPECT_EQ(empty.inputTexture(), nullptr);
    EXPECT_EQ(empty.outputTexture(), nullptr);
    EXPECT_EQ(empty.antiAlias(), 0);
}

namespace {

// Only a second-pass fragment text: its vertex stage becomes the default.
class InvertSecondPass : public FxTwoPassFilter {
  public:
    // Sets the second fragment text and nothing else; the first pass keeps the inherited default
    // programs.
    InvertSecondPass() {
        _fragmentShader2 = fragmentProgram(
            "", "    vec4 c = texture(fs0, uv);\n    color = vec4(1.0 - c.rgb, 1.0);\n");
    }
    void activate() override { _context->setProgram(_program); }
    void activateSecondPass() override { _context->setProgram(_secondPassProgram); }
    bool hasSecondProgram() const { return _secondPassProgram && _secondPassProgram->linked(); }
    bool defaultSecondVertex() const { return _vertexShader2 == defaultVertexProgram(); }
};

}  // namespace

TEST(FxTwoPassFilterTest, SecondPassFragmentAloneGetsTheDefaultVertexProgram) {
    REQUIRE_GPU_CONTEXT(ctx);
    auto invert = std::make_shared<InvertSecondPass>();
    // 40x30 in a 64x32 texture: the surround must stay black in both passes
    // although the second pass inverts.
    const raster::BitmapData out =
        fxtest::render(*ctx, raster::BitmapData(40, 30, false, 0xFF0000FF), {invert});
    EXPECT_TRUE(invert->hasSecondProgram());
    EXPECT_TRUE(invert->defaultSecondVertex());
    // (20, 15) is the middle of the image. Blue copied by the first pass and inverted by the
    // second gives 255, 255, 0, which is yellow.
    EXPECT_LE(fxtest::channelDistance(out.getPixel32(20, 15), 0xFFFFFF00), 3);
    invert->dispose();
    invert->dispose();
}

TEST(FxToScreenTest, TransformsRotateThenScaleThenMove) {
    REQUIRE_GPU_CONTEXT(ctx);
    // Where the red top-left quadrant of the image lands (in quarters of
    // the view: column, row) under each transform.
    const struct {
        const char* name;
        // The rotation is passed as its sine and cosine, sine first, so a quarter turn is 1, 0 and
        // a half turn 0, -1.
        double x, y, scaleX, scaleY, sin, cos;
        int probeX, probeY;
    } cases[] = {{"identity", 0, 0, 1, 1, 0, 1, 1, 1},
                 // (x, y) -> (-y, x): the top left goes to the bottom left.
                 {"quarter turn", 0, 0, 1, 1, 1, 0, 1, 3},
                 {"half turn", 0, 0, 1, 1, 0, -1, 3, 3}};
    for (const auto& c : cases) {
        SmallPipeline small(ctx);
        small.pipeline.uploadBitmap(fxtest::quadrants(16, 16));
        small.pipeline.removeAllProcessors();
        FxToScreen screen;
        screen.setup(ctx, 16, 16);
        // Without a texture of its own the filter draws into the current target, which is set to
        // the back buffer below.
        screen.disposeOutputTexture();
        screen.transformImage(c.x, c.y, c.scaleX, c.scaleY, c.sin, c.cos);
        screen.setInputTexture(small.pipeline.gpuTexture());
        auto quad = ctx->createVertexBuffer(4, 4);
        // The quad covers the whole view, so a change in where red lands comes from the transform
        // alone.
        const float full[] = {-1, -1, 0, 1, 1, -1, 1, 1, 1, 1, 1, 0, -1, 1, 0, 0};
        quad->uploadFromVector(full, 0, 4);
        auto indices = ctx->createIndexBuffer(6);
        const std::uint16_t order[] = {2, 1, 0, 3, 2, 0};
        indices->uploadFromVector(order);
        ctx->setRenderToBackBuffer();
        ctx->clear(0, 0, 0, 1);
        ctx->setVertexBufferAt(0, quad, 0);
        ctx->setVertexBufferAt(1, quad, 2);
        screen.process(indices);
        // The context outlives this iteration's buffers, so the slots are emptied before the
        // buffers go out of scope.
        ctx->setVertexBufferAt(0, nullptr);
        ctx->setVertexBufferAt(1, nullptr);
        raster::BitmapData out(16, 16, false, 0);
        ctx->drawToBitmapData(out);
        // Quarter 1 gives pixel 2 and quarter 3 gives pixel 10, both clear of the quadrant borders
        // at 0 and 8.
        const std::uint32_t got = out.getPixel32(c.probeX * 4 - 2, c.probeY * 4 - 2);
        EXPECT_LE(fxtest::channelDistance(got, 0xFFFF0000), 3) << c.name << std::hex << " " << got;
        screen.dispose();
    }
    EXPECT_EQ(FxToScreen().clone(), nullptr);
    EXPECT_EQ(FxToScreen().toString(), "FxFilter");
}
