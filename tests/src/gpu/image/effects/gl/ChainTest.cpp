// The effect table and the composite pattern: wiring, re-use, clones and
// disposal, on a real photo.

#include <QImage>
#include <functional>
#include <string>
#include <vector>

#include "EffectRender.h"
#include "display/Display.h"
#include "ext/FxProcessors.h"
#include "gpu/image/FxPipeline.h"
#include "gpu/image/effects/FxAnselEffect.h"
#include "gpu/image/effects/FxBloomEffect.h"
#include "gpu/image/effects/FxGeorgiaEffect.h"
#include "gpu/image/effects/FxHDREffect.h"
#include "gpu/image/effects/FxSaharaEffect.h"
#include "gpu/image/effects/FxTiltShiftEffect.h"
#include "gpu/image/effects/FxToonEffect.h"
#include "gpu/image/filters/FxBrightPass.h"
#include "gpu/image/filters/FxEmboss.h"
#include "gpu/image/filters/FxSepia.h"
#include "gpu/image/filters/FxSobelEdges.h"
#include "gpu/image/filters/FxUnsharpMask.h"
#include "gpu/image/filters/FxVignette.h"
#include "graphics/ImgManip.h"
#include "support/GpuTestContext.h"
#include "support/ImageCheck.h"
#include "support/TestPaths.h"

namespace {

using testing_support::maxDifference;

// Reads the file on each call, so each caller owns its pixels. A missing file is recorded as a
// failure but does not stop the test here.
raster::BitmapData photo() {
    const QImage image(QString::fromStdString(testing_support::fixture("chelsea.png").string()));
    EXPECT_FALSE(image.isNull());
    return raster::BitmapData(image, false);
}

// One pipeline over the photo, as the editor keeps it.
struct PhotoPipeline {
    // Borrowed from the test, which must keep it alive as long as the pipeline is used.
    gpu::Context3D* ctx;
    raster::BitmapData picture = photo();
    FxPipeline pipeline;

    explicit PhotoPipeline(gpu::Context3D* context) : ctx(context) {
        // `picture` is already loaded here, as members are initialised before the constructor body
        // runs.
        pipeline.init(ctx, 0, false, picture.width(), picture.height(), picture.width(),
                      picture.height());
    }
    raster::BitmapData render(const IFxProcessorPtr& chain) { return render(std::vector{chain}); }
    // The processors added to the pipeline one after the other.
    raster::BitmapData render(const std::vector<IFxProcessorPtr>& processors) {
        // The back buffer takes the photo's size, so the result can be compared with the photo
        // pixel by pixel. It is left at that size for whoever draws next.
        ctx->configureBackBuffer(picture.width(), picture.height(), 0, false);
        // Uploaded anew for each run, so that no result depends on what an earlier run left in the
        // pipeline.
        pipeline.uploadBitmap(picture);
        for (const IFxProcessorPtr& processor : processors) pipeline.addProcessor(processor);
        ctx->clear(0, 0, 0, 1);
        raster::BitmapData out(picture.width(), picture.height(), false, 0xFF000000);
        pipeline.renderToBitmapData(out);
        // Takes the processors out without disposing them: the next run starts empty, and callers
        // may pass the same chain again.
        pipeline.removeAllProcessors();
        return out;
    }
};

// --- the effect table ---------------------------------------------------------

TEST(FxProcessors, HandsOutTheSameChainEveryTime) {
    FxProcessors table;
    // Equal pointers, not merely equal chains: each caller shares one instance per id, so a chain
    // disposed by one is disposed for all of them.
    EXPECT_EQ(table.getImgProc(2), table.getImgProc(2));
    EXPECT_NE(table.getImgProc(2), table.getImgProc(3));
}

TEST(FxProcessors, RefusesIdsOutsideTheTable) {
    FxProcessors table;
    // The valid ids are 0 to 6; these are the first ones outside on either side.
    for (const int id : {-1, 7}) {
        SCOPED_TRACE(id);
        EXPECT_THROW(table.getImgProc(id), std::out_of_range);
    }
}

TEST(FxProcessors, DisposingATableNeverAddedRaisesNothing) {
    // No GPU context is needed to build or dispose a table whose chains were never added to a
    // pipeline.
    FxProcessors table;
    EXPECT_NO_THROW(table.dispose());
    EXPECT_NO_THROW(table.dispose());
}

TEST(FxProcessors, DisposingAfterThePipelineDisposedTheChainRaisesNothing) {
    REQUIRE_GPU_CONTEXT(ctx);
    FxProcessors table;
    PhotoPipeline run(ctx);
    // This chain has been drawn and taken out again, while chain 4 below is added but never drawn.
    // The table thus has to dispose chains in both states.
    run.render(table.getImgProc(0));
    // The export's order: render, pipeline disposed with the chain still in
    // it, then the table.
    run.pipeline.addProcessor(table.getImgProc(4));
    run.pipeline.dispose();
    // Emptying a pipeline that is already disposed has to work as well; an exception here would
    // fail the test.
    run.pipeline.removeAllProcessors();
    EXPECT_NO_THROW(table.dispose());
}

// --- the effect run that the editor and the export share ---------------------

// What is shown of each effect is its chain's picture, for effect 6 alone
// the negative of it; the display has its own back buffer back afterwards
// and the chain is out of the pipeline.
TEST(FxProcessors, RenderShowsTheChainAndGivesTheBackBufferBack) {
    REQUIRE_GPU_CONTEXT(ctx);
    display::Display display(ctx, 320, 480);
    // Differs from the 320 by 480 stage, so the sizes checked below can only come from the
    // viewport.
    display.setViewPort({0, 0, 640, 960});
    FxProcessors table;
    PhotoPipeline run(ctx);
    for (int id = 0; id < FxProcessors::EFFECT_COUNT; ++id) {
        SCOPED_TRACE(id);
        // The reference picture comes first. It leaves the back buffer at the photo's size, so
        // table.render() has to restore the display's size, not simply the one it found.
        const raster::BitmapData chain = run.render(table.getImgProc(id));
        // table.render() works on the pipeline as handed over; loading the photo is left to its
        // caller.
        run.pipeline.uploadBitmap(run.picture);
        const raster::BitmapDataPtr shown = table.render(id, run.pipeline, display);
        EXPECT_EQ(ctx->backBufferWidth(), 640);
        EXPECT_EQ(ctx->backBufferHeight(), 960);
        EXPECT_EQ(run.pipeline.processorsCount(), 0);
        // A wrong size stops the test before the two pictures are compared.
        ASSERT_EQ(shown->width(), run.picture.width());
        ASSERT_EQ(shown->height(), run.picture.height());
        // No tolerance: both pictures come from the same chain instance. For the negative effect
        // the reference is inverted first, so a channel value of 200 has to be shown as 55.
        EXPECT_EQ(
            maxDifference(*shown,
                          id == FxProcessors::NEGATIVE_EFFECT ? *ImgManip::invert(chain) : chain),
            0);
    }
    // The pipeline goes before the table that owns the chains, as in the export's order above.
    run.pipeline.dispose();
    table.dispose();
}

// A back buffer the context refuses ends the run with the context's error,
// the display's own back buffer still in place and drawn into.
TEST(FxProcessors, ARefusedBackBufferEndsTheRunWithTheDisplaysInPlace) {
    REQUIRE_GPU_CONTEXT(ctx);
    display::Display display(ctx, 320, 480);
    FxProcessors table;
    // One more than the context's largest texture side, so the back buffer for this pipeline has
    // to be refused. The height of 4 keeps the rest of the request small.
    const int tooWide = ctx->maxTextureSize() + 1;
    FxPipeline pipeline;
    pipeline.init(ctx, 0, false, tooWide, 4, tooWide, 4);
    EXPECT_THROW(table.render(0, pipeline, display), gpu::GpuError);
    // Without a setViewPort() call the display's back buffer has the size of its stage.
    EXPECT_EQ(ctx->backBufferWidth(), 320);
    EXPECT_EQ(ctx->backBufferHeight(), 480);
    // If a texture were still the render target, the display's next frame would be drawn into it
    // instead of the back buffer.
    EXPECT_FALSE(ctx->renderingToTexture());
    // A chain left behind by the failed run would be applied on top of the next effect.
    EXPECT_EQ(pipeline.processorsCount(), 0);
    pipeline.dispose();
    table.dispose();
}

class EffectChain : public testing::TestWithParam<int> {};

TEST_P(EffectChain, ChangesThePhotoAndGivesTheSamePictureWhenAddedAgain) {
    REQUIRE_GPU_CONTEXT(ctx);
    FxProcessors table;
    PhotoPipeline run(ctx);
    const raster::BitmapData first = run.render(table.getImgProc(GetParam()));
    // The same instance as above, added a second time after it was removed. `first` is a bitmap of
    // its own, so this run cannot overwrite it.
    const raster::BitmapData second = run.render(table.getImgProc(GetParam()));
    EXPECT_EQ(maxDifference(first, second), 0);
    // Rules out a chain that does nothing: a plain copy of the photo would pass the equality check
    // alone.
    EXPECT_GT(maxDifference(first, run.picture), 20);
    run.pipeline.dispose();
    table.dispose();
}

// The end of Range is exclusive, which gives ids 0 to 6. A new effect is picked up here by itself,
// whereas the table of members further down needs a row added by hand.
INSTANTIATE_TEST_SUITE_P(Table, EffectChain, testing::Range(0, FxProcessors::EFFECT_COUNT),
                         [](const auto& info) { return "Effect" + std::to_string(info.param); });

// Each effect is the chain its id names: its members, with their
// parameters, added to the pipeline one after the other, each reading the
// previous one's output. A member swapped for another, two members swapped
// or a parameter changed gives another picture.
struct ChainMakeUp {
    int id;
    // A function rather than a ready list, so the processors are made while the test runs, when a
    // context exists, and are not shared between tests.
    std::function<std::vector<IFxProcessorPtr>()> members;
};

class EffectMakeUp : public testing::TestWithParam<ChainMakeUp> {};

TEST_P(EffectMakeUp, IsItsMembersRunOneAfterTheOther) {
    REQUIRE_GPU_CONTEXT(ctx);
    FxProcessors table;
    PhotoPipeline run(ctx);
    const raster::BitmapData chain = run.render(table.getImgProc(GetParam().id));
    const std::vector<IFxProcessorPtr> members = GetParam().members();
    const raster::BitmapData oneByOne = run.render(members);
    // One step of tolerance, unlike the checks of one chain against itself, because here two
    // separately built sets of processors are compared.
    EXPECT_LE(maxDifference(chain, oneByOne), 1);
    EXPECT_GT(maxDifference(chain, run.picture), 20);
    // These were made for this test and are unknown to the table, so table.dispose() would not
    // reach them.
    for (const IFxProcessorPtr& member : members) member->dispose();
    run.pipeline.dispose();
    table.dispose();
}

// The parameters repeat those of the table behind getImgProc(); a change to a chain there has to
// be made here too.
INSTANTIATE_TEST_SUITE_P(
    Table, EffectMakeUp,
    testing::Values(
        ChainMakeUp{0,
                    [] {
                        // The order counts: the vignette darkens the sepia picture, not the photo.
                        return std::vector<IFxProcessorPtr>{
                            std::make_shared<FxSepia>(), std::make_shared<FxVignette>(0.3, 0.75)};
                    }},
        ChainMakeUp{1,
                    [] {
                        return std::vector<IFxProcessorPtr>{
                            std::make_shared<FxAnselEffect>(),
                            std::make_shared<FxUnsharpMask>(3, 0.25),
                            std::make_shared<FxVignette>(0.3, 0.75)};
                    }},
        ChainMakeUp{
            2, [] { return std::vector<IFxProcessorPtr>{std::make_shared<FxSaharaEffect>()}; }},
        ChainMakeUp{
            3, [] { return std::vector<IFxProcessorPtr>{std::make_shared<FxHDREffect>(1.2, 9)}; }},
        ChainMakeUp{4,
                    [] {
                        return std::vector<IFxProcessorPtr>{
                            std::make_shared<FxToonEffect>(2, 10, 0.15, 0.15, 0.2, 0.15),
                            std::make_shared<FxGeorgiaEffect>()};
                    }},
        ChainMakeUp{5, [] { return std::vector<IFxProcessorPtr>{std::make_shared<FxEmboss>(1)}; }},
        ChainMakeUp{6,
                    [] {
                        // Without the negative, since getImgProc() returns the bare chain and the
                        // inversion happens in FxProcessors::render().
                        return std::vector<IFxProcessorPtr>{std::make_shared<FxGeorgiaEffect>(),
                                                            std::make_shared<FxSobelEdges>(0.2)};
                    }}),
    [](const auto& info) { return "Effect" + std::to_string(info.param.id); });

// --- every processor of this package, with parameters away from defaults ----

struct ProcessorCase {
    // Also used as the test's name, so it must be unique and made of letters, digits or
    // underscores.
    std::string name;
    std::function<IFxProcessorPtr()> make;
};

std::ostream& operator<<(std::ostream& out, const ProcessorCase& c) {
    return out << c.name;
}

// With values other than the defaults, a clone that forgets to pass one on gives a different
// picture; with the defaults it would go unnoticed.
const ProcessorCase PROCESSORS[] = {
    {"SobelEdges", [] { return std::make_shared<FxSobelEdges>(0.3); }},
    {"Vignette", [] { return std::make_shared<FxVignette>(0.2, 0.6); }},
    {"BrightPass", [] { return std::make_shared<FxBrightPass>(0.4); }},
    {"UnsharpMask", [] { return std::make_shared<FxUnsharpMask>(2, 0.8); }},
    {"Ansel", [] { return std::make_shared<FxAnselEffect>(); }},
    {"Georgia", [] { return std::make_shared<FxGeorgiaEffect>(); }},
    {"HDR", [] { return std::make_shared<FxHDREffect>(1.6, 3); }},
    {"Toon", [] { return std::make_shared<FxToonEffect>(1.5, 6, 0.25, 0.05, 0.4, 0.5); }},
    {"Sahara", [] { return std::make_shared<FxSaharaEffect>(); }},
    {"Bloom",
     [] {
         // Two values are set after construction, so the clone has to carry the current state and
         // not just the constructor's arguments.
         auto bloom = std::make_shared<FxBloomEffect>(FxBloomEffect::PRESET_SATURATED, 2);
         bloom->setBloomIntensity(1.7);
         bloom->setBlurRadius(3);
         return bloom;
     }},
    {"TiltShift", [] { return std::make_shared<FxTiltShiftEffect>(3, 0.3, 0.7, 0.15); }},
};

class Processor : public testing::TestWithParam<ProcessorCase> {};

TEST_P(Processor, CloneRendersTheSamePicture) {
    REQUIRE_GPU_CONTEXT(ctx);
    const IFxProcessorPtr original = GetParam().make();
    // Cloned before the original has been in a pipeline, so the copy has to set itself up from its
    // parameters alone.
    const IFxProcessorPtr copy = original->clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, original);
    EXPECT_EQ(copy->toString(), original->toString());
    PhotoPipeline run(ctx);
    // C++ leaves open which of the two renders runs first. That does no harm, as each run uploads
    // the photo and empties the pipeline at its end.
    EXPECT_EQ(maxDifference(run.render(original), run.render(copy)), 0);
    run.pipeline.dispose();
}

TEST_P(Processor, ReportsTheTextureItReads) {
    REQUIRE_GPU_CONTEXT(ctx);
    const IFxProcessorPtr processor = GetParam().make();
    PhotoPipeline run(ctx);
    run.pipeline.addProcessor(processor);
    // As the sole processor it reads the pipeline's own texture; a second one would read the
    // output of the first. Adding it is enough to set both textures, with no drawing needed.
    EXPECT_EQ(processor->inputTexture(), run.pipeline.gpuTexture());
    EXPECT_NE(processor->outputTexture(), nullptr);
    run.pipeline.removeAllProcessors();
    run.pipeline.dispose();
}

TEST_P(Processor, FollowsANewSizeAfterItsInputIsSetAgain) {
    // Set up at one size, then at another: inner passes and texture slots
    // must follow the new textures, or the picture comes out of the old ones.
    REQUIRE_GPU_CONTEXT(ctx);
    const IFxProcessorPtr processor = GetParam().make();
    // Cells of 4 by 4 pixels: (3, 0) gives 0, (4, 0) gives 1 and (4, 4) gives 0 again. The large
    // pattern has another size, shape and cell (8 by 3), so anything kept from the first set-up
    // shows in the result.
    const auto small = fxtest::pattern(32, 32, [](int x, int y) { return (x / 4 + y / 4) % 2; });
    const auto large = fxtest::pattern(128, 64, [](int x, int y) { return (x / 8 + y / 3) % 2; });
    // The picture is dropped; this run is there to leave the processor set up for the small size.
    fxtest::render(processor, small);
    const raster::BitmapData reused = fxtest::render(processor, large);
    // A new processor that has seen no other size serves as the reference.
    const raster::BitmapData fresh = fxtest::render(GetParam().make(), large);
    EXPECT_EQ(maxDifference(reused, fresh), 0);
}

TEST_P(Processor, DisposeTwiceRaisesNothing) {
    REQUIRE_GPU_CONTEXT(ctx);
    const IFxProcessorPtr processor = GetParam().make();
    // Drawn once first, so that dispose() has textures to release.
    fxtest::render(processor, fxtest::flat(16, 16));
    EXPECT_NO_THROW(processor->dispose());
    EXPECT_NO_THROW(processor->dispose());
    // After disposal the processor must not hand out a texture that has been released.
    EXPECT_EQ(processor->outputTexture(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Package, Processor, testing::ValuesIn(PROCESSORS),
                         [](const auto& info) { return info.param.name; });

}  // namespace
