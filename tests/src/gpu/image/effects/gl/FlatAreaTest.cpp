// Colours of flat areas, away from any border, through each look and effect.

#include <functional>
#include <string>

#include "EffectRender.h"
#include "gpu/image/effects/FxAnselEffect.h"
#include "gpu/image/effects/FxBloomEffect.h"
#include "gpu/image/effects/FxGeorgiaEffect.h"
#include "gpu/image/effects/FxHDREffect.h"
#include "gpu/image/effects/FxSaharaEffect.h"
#include "gpu/image/effects/FxToonEffect.h"
#include "gpu/image/filters/FxBrightPass.h"
#include "gpu/image/filters/FxUnsharpMask.h"

using fxtest::grey;
using fxtest::Rgb;

namespace {

// One flat colour sent through one effect, with the colour that must come out.
struct FlatCase {
    std::string name;
    // A factory, not an instance: the table is filled during static initialisation, while the
    // effect is built only once its test runs.
    std::function<IFxProcessorPtr()> make;
    // Serves as both the black and the white level, so the effect sees this colour at 8 bits and
    // not its nearest 5-6-5 neighbour.
    Rgb input;
    Rgb expected;
};

// Lets a failure report print the case by name; std::function has no readable form.
std::ostream& operator<<(std::ostream& out, const FlatCase& c) {
    return out << c.name;
}

template <typename T, typename... Args>
std::function<IFxProcessorPtr()> maker(Args... args) {
    // Captures by value because the lambda outlives this call and its parameters. The same copies
    // are passed to the constructor on every run.
    return [=] { return std::make_shared<T>(args...); };
}

// Must stay above CASES: objects in one file are initialised in order of definition, and the table
// copies this string.
const std::string DEFAULT = FxBloomEffect::PRESET_DEFAULT;

// Expected values can be followed by hand. BrightPassAbove is (0.875 - 0.75) / (1 - 0.75) = 0.5,
// and inputs up to 0.75 give 0. ToonMidGrey drops 0.55 to the step 0.5, then (0.5 + 0.13 - 0.5) *
// 1.2 + 0.5 = 0.656. HDRSaturatesFlatColour moves red away from a grey of 0.4425: 0.4425 + 1.3 *
// (0.6 - 0.4425) = 0.64725.
const FlatCase CASES[] = {
    {"AnselBlack", maker<FxAnselEffect>(), grey(0), grey(0)},
    {"AnselQuarter", maker<FxAnselEffect>(), grey(0.25), grey(0.125)},
    {"AnselHalf", maker<FxAnselEffect>(), grey(0.5), grey(0.5)},
    {"AnselThreeQuarters", maker<FxAnselEffect>(), grey(0.75), grey(0.875)},
    {"AnselWhite", maker<FxAnselEffect>(), grey(1), grey(1)},
    {"AnselColourTurnsNeutral", maker<FxAnselEffect>(), {0.8, 0.3, 0.1}, grey(0.3664)},
    {"GeorgiaBlack", maker<FxGeorgiaEffect>(), grey(0), {0.0569, 0.1552, 0.4023}},
    {"GeorgiaWhite", maker<FxGeorgiaEffect>(), grey(1), {0.9804, 0.8622, 0.6861}},
    {"BrightPassBelow", maker<FxBrightPass>(), grey(0.5), grey(0)},
    {"BrightPassAtThreshold", maker<FxBrightPass>(), grey(0.75), grey(0)},
    {"BrightPassAbove", maker<FxBrightPass>(), grey(0.875), grey(0.5)},
    {"BrightPassWhite", maker<FxBrightPass>(), grey(1), grey(1)},
    {"UnsharpFlatUnchanged", maker<FxUnsharpMask>(3.0, 0.25), {0.3, 0.6, 0.2}, {0.3, 0.6, 0.2}},
    {"HDRSaturatesFlatColour",
     maker<FxHDREffect>(1.3, 7.0),
     {0.6, 0.4, 0.4},
     {0.64725, 0.38725, 0.38725}},
    {"HDRFlatGreyUnchanged", maker<FxHDREffect>(), grey(0.3), grey(0.3)},
    {"ToonMidGrey", maker<FxToonEffect>(), grey(0.55), grey(0.656)},
    {"ToonBlack", maker<FxToonEffect>(), grey(0), grey(0.056)},
    {"ToonWhite", maker<FxToonEffect>(), grey(1), grey(1)},
    {"ToonChainBlack", maker<FxToonEffect>(2.0, 10.0, 0.15, 0.15, 0.2, 0.15), grey(0), grey(0.08)},
    // Blurred values exactly on a step of ten stay on it: 51 of 255 is 0.2,
    // which becomes (0.2 + 0.13 - 0.5) * 1.2 + 0.5 = 0.296, not the 0.176
    // of the step below; 50 of 255 lies below the step and keeps to 0.1.
    {"ToonJustBelowAStep", maker<FxToonEffect>(), grey(50 / 255.0), grey(0.176)},
    {"ToonOnStep51", maker<FxToonEffect>(), grey(51 / 255.0), grey(0.296)},
    {"ToonOnStep102", maker<FxToonEffect>(), grey(102 / 255.0), grey(0.536)},
    {"ToonOnStep153", maker<FxToonEffect>(), grey(153 / 255.0), grey(0.776)},
    // 0.8 gives 1.016, stored as 1; the step below would give 0.896.
    {"ToonOnStep204", maker<FxToonEffect>(), grey(204 / 255.0), grey(1)},
    {"SaharaBlack", maker<FxSaharaEffect>(), grey(0), {0.1500, 0.0643, 0.0938}},
    {"SaharaMidGrey", maker<FxSaharaEffect>(), grey(0.5), {0.7883, 0.6557, 0.5690}},
    {"SaharaWhite", maker<FxSaharaEffect>(), grey(1), {1, 0.8902, 0.7333}},
    {"SaharaRed", maker<FxSaharaEffect>(), {1, 0, 0}, {0.8995, 0.1039, 0.1359}},
    {"BloomDefault", maker<FxBloomEffect>(DEFAULT, 3), grey(0.5), grey(0.70833)},
    {"BloomSoft", maker<FxBloomEffect>(FxBloomEffect::PRESET_SOFT, 3), grey(0.5), grey(0.75)},
    {"BloomDesaturated", maker<FxBloomEffect>(FxBloomEffect::PRESET_DESATURATED, 3), grey(0.5),
     grey(0.5)},
    {"BloomSaturated", maker<FxBloomEffect>(FxBloomEffect::PRESET_SATURATED, 3), grey(0.5),
     grey(0.83333)},
    {"BloomBlurry", maker<FxBloomEffect>(FxBloomEffect::PRESET_BLURRY, 3), grey(0.5), grey(0.525)},
    {"BloomSubtle", maker<FxBloomEffect>(FxBloomEffect::PRESET_SUBTLE, 3), grey(0.5), grey(0.5)},
    {"BloomUnknownPresetIsDefault", maker<FxBloomEffect>(std::string("bloom_sparkly"), 3),
     grey(0.5), grey(0.70833)},
};

// Adds nothing to the base class; it gives TEST_P a suite whose parameter type is FlatCase.
class FlatArea : public testing::TestWithParam<FlatCase> {};

TEST_P(FlatArea, GivesTheListedColour) {
    const FlatCase& c = GetParam();
    // 32 by 32 fills its texture, so no black surround reaches the middle.
    const raster::BitmapData out =
        fxtest::render(c.make(), fxtest::flat(32, 32), fxtest::Levels{c.input, c.input});
    // The middle pixel is the farthest from the borders, which keeps wide blurs from mixing in
    // anything but the flat colour.
    fxtest::expectColour(fxtest::colourAt(out, 16, 16), c.expected);
}

// The case name becomes part of the test name, so it has to be unique in the table and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Looks, FlatArea, testing::ValuesIn(CASES),
                         [](const auto& info) { return info.param.name; });

}  // namespace
