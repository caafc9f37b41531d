/*
 * Checks single filters by the pixels they produce and by the parameters they report. The
 * table-driven test sends one flat colour through a filter, while the emboss and blur tests use a
 * step or a black border to show what neighbouring pixels contribute. The remaining tests never
 * touch the GPU: they cover clamping, cloning and the rebuilding of matrices and kernels. Tests
 * that render dispose their filter themselves once the pixels have been read back.
 */
#include <gtest/gtest.h>

#include <functional>

#include "gpu/image/filters/Fx3x3Convolution.h"
#include "gpu/image/filters/FxColorMatrix.h"
#include "gpu/image/filters/FxEmboss.h"
#include "gpu/image/filters/FxGaussianBlur.h"
#include "gpu/image/filters/FxGrayscale.h"
#include "gpu/image/filters/FxSepia.h"
#include "support/FxTestSupport.h"

using fxtest::channelDistance;
using fxtest::rgb;

namespace {

// Colours are packed ARGB here, since the result is compared with getPixel32 directly.
struct FlatCase {
    const char* name;
    std::function<IFxProcessorPtr()> make;
    std::uint32_t input;
    std::uint32_t expected;
};

// Builds a colour matrix and runs the given setters on it before handing it out as a processor.
// The parameter type is what resolves `auto& f` in the table's lambdas to FxColorMatrix.
IFxProcessorPtr colorMatrix(std::function<void(FxColorMatrix&)> configure) {
    auto filter = std::make_shared<FxColorMatrix>();
    configure(*filter);
    return filter;
}

// Colours exact in the 5-6-5 source texture: channels 0 or 255.
const FlatCase FLAT_CASES[] = {
    {"grey_of_red", [] { return std::make_shared<FxGrayscale>(); }, 0xFFFF0000,
     rgb(0.2125, 0.2125, 0.2125)},
    {"grey_of_green", [] { return std::make_shared<FxGrayscale>(); }, 0xFF00FF00,
     rgb(0.7154, 0.7154, 0.7154)},
    {"grey_of_blue", [] { return std::make_shared<FxGrayscale>(); }, 0xFF0000FF,
     rgb(0.0721, 0.0721, 0.0721)},
    {"sepia_white", [] { return std::make_shared<FxSepia>(); }, 0xFFFFFFFF, rgb(1, 1, 0.8)},
    {"sepia_black", [] { return std::make_shared<FxSepia>(); }, 0xFF000000, 0xFF000000},
    {"identity_matrix", [] { return std::make_shared<FxColorMatrix>(); }, 0xFFFF00FF, 0xFFFF00FF},
    {"saturation_0", [] { return colorMatrix([](auto& f) { f.setSaturation(0); }); }, 0xFFFFFF00,
     rgb(0.3086 + 0.6094, 0.3086 + 0.6094, 0.3086 + 0.6094)},
    {"brightness_half", [] { return colorMatrix([](auto& f) { f.setBrightness(0.5); }); },
     0xFFFF00FF, rgb(0.5, 0, 0.5)},
    {"hue_120_red_to_blue", [] { return colorMatrix([](auto& f) { f.setHue(120); }); }, 0xFFFF0000,
     0xFF0000FF},
    {"blur_flat", [] { return std::make_shared<FxGaussianBlur>(3, 4); }, 0xFF00FF00, 0xFF00FF00},
    {"blur_flat_quality_2", [] { return std::make_shared<FxGaussianBlur>(1, 2); }, 0xFFFF00FF,
     0xFFFF00FF},
    {"emboss_flat", [] { return std::make_shared<FxEmboss>(1); }, 0xFFFFFFFF, 0xFFFFFFFF},
    {"identity_kernel",
     [] {
         // Only the middle weight is set, so a pixel takes nothing from its eight neighbours and
         // must keep its colour.
         const float k[] = {0, 0, 0, 0, 1, 0, 0, 0, 0};
         return std::make_shared<Fx3x3Convolution>(k);
     },
     0xFF00FFFF, 0xFF00FFFF},
};

class FlatFilters : public testing::TestWithParam<FlatCase> {};

}  // namespace

TEST_P(FlatFilters, MapOneColour) {
    REQUIRE_GPU_CONTEXT(ctx);
    const FlatCase& c = GetParam();
    auto filter = c.make();
    // 64x64 fills its texture, so no black border reaches the probes.
    const raster::BitmapData out =
        fxtest::render(*ctx, raster::BitmapData(64, 64, false, c.input), {filter});
    // Two opposite corners are probed besides the middle, because a filter that samples neighbours
    // would show a black surround there first.
    for (const auto& [x, y] : {std::pair{32, 32}, std::pair{0, 0}, std::pair{63, 63}}) {
        // Three levels of slack cover rounding: half brightness is 127.5 of 255 and may be stored
        // as 127 or 128.
        EXPECT_LE(channelDistance(out.getPixel32(x, y), c.expected), 3)
            << "(" << x << ", " << y << ") got " << std::hex << out.getPixel32(x, y) << " expected "
            << c.expected;
    }
    filter->dispose();
}

// The names use underscores because GoogleTest rejects spaces and dashes in generated test names.
INSTANTIATE_TEST_SUITE_P(Filters, FlatFilters, testing::ValuesIn(FLAT_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// The kernel weighs the right-hand neighbours positive and the left-hand ones negative. A black
// pixel with white on its right therefore sums above 1 and is stored as white, while a white pixel
// with black on its right sums below 0 and is stored as black.
TEST(FxEmbossTest, StepsTurnTheirNeighbourColumn) {
    REQUIRE_GPU_CONTEXT(ctx);
    const struct {
        const char* name;
        std::uint32_t left, right;
        int column;  // the column beside the step
        std::uint32_t expected;
    } cases[] = {
        {"black to white: black column turns white", 0xFF000000, 0xFFFFFFFF, 31, 0xFFFFFFFF},
        {"white to black: white column turns black", 0xFFFFFFFF, 0xFF000000, 31, 0xFF000000}};
    for (const auto& c : cases) {
        raster::BitmapData image(64, 64, false, c.left);
        // Fills columns 32 to 63, which puts the step between columns 31 and 32.
        image.fillRect({32, 0, 32, 64}, c.right);
        auto emboss = std::make_shared<FxEmboss>(1);
        const raster::BitmapData out = fxtest::render(*ctx, image, {emboss});
        EXPECT_LE(channelDistance(out.getPixel32(c.column, 32), c.expected), 3)
            << c.name << " got " << std::hex << out.getPixel32(c.column, 32);
        // Away from the step the colours stay.
        EXPECT_LE(channelDistance(out.getPixel32(10, 32), c.left), 3) << c.name;
        // Column 50 has only its own colour around it, and the weights add up to 1, so nothing
        // changes.
        EXPECT_LE(channelDistance(out.getPixel32(50, 32), c.right), 3) << c.name;
        emboss->dispose();
    }
}

TEST(FxGaussianBlurTest, DarkRimAtTheBlackBorderOnly) {
    REQUIRE_GPU_CONTEXT(ctx);
    // 100x64 in a 128x64 texture: black border left and right, none above
    // or below, where the taps repeat the edge row instead.
    auto blur = std::make_shared<FxGaussianBlur>(1, 4);
    const raster::BitmapData out =
        fxtest::render(*ctx, raster::BitmapData(100, 64, false, 0xFFFFFFFF), {blur});
    // At the first column taps -4..-1 read black: 1 - 0.41 of white.
    EXPECT_LE(channelDistance(out.getPixel32(0, 32), rgb(0.59, 0.59, 0.59)), 3)
        << std::hex << out.getPixel32(0, 32);
    // The last column mirrors the first: its taps +1 to +4 fall into the right-hand border.
    EXPECT_LE(channelDistance(out.getPixel32(99, 32), rgb(0.59, 0.59, 0.59)), 3);
    EXPECT_LE(channelDistance(out.getPixel32(50, 32), 0xFFFFFFFF), 3);
    // The top and bottom rows stay white because the picture's 64 rows leave no border for the
    // vertical taps to reach.
    EXPECT_LE(channelDistance(out.getPixel32(50, 0), 0xFFFFFFFF), 3);
    EXPECT_LE(channelDistance(out.getPixel32(50, 63), 0xFFFFFFFF), 3);
    // Wider blur, wider rim: blurSize 3 darkens 12 pixels in, not 13.
    blur->setBlurSize(3);
    // The four taps on a side are now 3 pixels apart, so the outermost lies 12 away. From column
    // 11 it lands on -1, in the border; from column 12 it lands on 0, still in the picture.
    const raster::BitmapData wide =
        fxtest::render(*ctx, raster::BitmapData(100, 64, false, 0xFFFFFFFF), {blur});
    // Below 0xFB means at most 250, which is outside the tolerance of 3 and so counts as really
    // darkened. One channel is enough, as the picture is grey.
    EXPECT_LT(wide.getPixel32(11, 32) & 0xFF, 0xFBu);
    EXPECT_LE(channelDistance(wide.getPixel32(12, 32), 0xFFFFFFFF), 3);
    blur->dispose();
}

// Quality is held to 1..4: 0 is raised to 1 and 9 is lowered to 4, while 2 passes unchanged. The
// size 2.5 shows that fractions survive cloning.
TEST(FxGaussianBlurTest, QualityAndCloneKeepParameters) {
    const struct {
        double size;
        int quality, expected;
    } cases[] = {{1, 0, 1}, {1, 9, 4}, {2.5, 2, 2}};
    for (const auto& c : cases) {
        FxGaussianBlur blur(c.size, c.quality);
        EXPECT_EQ(blur.renderQuality(), c.expected) << c.quality;
        auto copy = std::dynamic_pointer_cast<FxGaussianBlur>(blur.clone());
        // A clone of another type makes the cast return null, so the test has to stop here before
        // using the pointer.
        ASSERT_TRUE(copy);
        EXPECT_EQ(copy->renderQuality(), c.expected);
        EXPECT_EQ(copy->blurSize(), c.size);
    }
}

TEST(FxColorMatrixTest, OwnValueKeepsAGivenMatrixAndARealChangeReplacesIt) {
    // Swaps red and green. The swap is symmetric, so it reads the same by rows or by columns, and
    // element 1 is 1 where an identity matrix has 0.
    const float given[16] = {0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const struct {
        const char* name;
        std::function<void(FxColorMatrix&)> set;
        bool kept;
    } cases[] = {{"saturation 1", [](auto& f) { f.setSaturation(1); }, true},
                 {"contrast 1", [](auto& f) { f.setContrast(1); }, true},
                 {"brightness 1", [](auto& f) { f.setBrightness(1); }, true},
                 {"hue 0", [](auto& f) { f.setHue(0); }, true},
                 {"brightness 0.9", [](auto& f) { f.setBrightness(0.9); }, false}};
    for (const auto& c : cases) {
        // A new filter for each case, so that a setter is compared with the default values and not
        // with what an earlier case left.
        FxColorMatrix filter;
        filter.setColorMatrix(given);
        c.set(filter);
        // Element 1 serves as the marker of the given matrix. A setter called with the value
        // already held must leave it at 1; brightness 0.9 is a change, so the matrix is computed
        // anew and the marker is lost.
        EXPECT_EQ(filter.colorMatrix()[1] == 1.0f, c.kept) << c.name;
    }
    // The clone carries the current matrix.
    FxColorMatrix filter;
    filter.setColorMatrix(given);
    auto copy = std::dynamic_pointer_cast<FxColorMatrix>(filter.clone());
    EXPECT_EQ(copy->colorMatrix(), filter.colorMatrix());
}

TEST(FxEmbossTest, IntensityRebuildsTheKernel) {
    FxEmboss emboss(1);
    emboss.setIntensity(2);
    // The nine weights add up to 1, so a flat area keeps its colour whatever the slope weights do.
    EXPECT_EQ(FxEmboss::kernel(2), (std::array<float, 9>{-4, -2, 0, -2, 1, 2, 0, 2, 4}));
    // The clone has to report the changed intensity 2, not the 1 given to the constructor.
    auto copy = std::dynamic_pointer_cast<FxEmboss>(emboss.clone());
    EXPECT_EQ(copy->intensity(), 2);
    // A span of 8 values is one short of a 3 by 3 kernel, and the constructor must refuse it by
    // throwing.
    EXPECT_THROW(Fx3x3Convolution(std::span<const float>(FxEmboss::kernel(1).data(), 8)),
                 std::invalid_argument);
}
