#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "display/Quad.h"
#include "display/Sprite.h"
#include "graphics/ImgManip.h"
#include "support/ExportFixture.h"

using namespace exporttest;

namespace {

bool near(std::uint32_t got, std::uint32_t want) {
    return testing_support::channelDistance(got, want) <= 3;
}

// A 200 by 100 picture object: red on its left half, green on its right.
std::shared_ptr<display::Sprite> redGreen() {
    auto sprite = std::make_shared<display::Sprite>();
    sprite->addChild(std::make_shared<display::Quad>(100, 100, 0xFF0000));
    auto green = std::make_shared<display::Quad>(100, 100, 0x00FF00);
    green->setX(100);
    sprite->addChild(green);
    return sprite;
}

}  // namespace

// The object is drawn at its own origin into a bitmap of its size; what it
// does not cover stays transparent white.
TEST_F(ExportTest, CopySpriteDrawsTheObjectOverTransparentWhite) {
    auto sprite = std::make_shared<display::Sprite>();
    auto red = std::make_shared<display::Quad>(20, 30, 0xFF0000);
    red->setX(10);
    sprite->addChild(red);
    sprite->addChild(std::make_shared<display::Quad>(30, 1, 0x0000FF));
    sprite->setPosition(50, 60);
    display_->stage().addChild(sprite);

    const BitmapDataPtr copy = ImgManip::copySprite(*sprite);

    ASSERT_EQ(copy->width(), 30);
    ASSERT_EQ(copy->height(), 30);
    EXPECT_TRUE(copy->transparent());
    EXPECT_EQ(copy->getPixel32(5, 10), 0x00FFFFFFu);
    EXPECT_TRUE(near(copy->getPixel32(15, 10), 0xFFFF0000));
    EXPECT_TRUE(near(copy->getPixel32(5, 0), 0xFF0000FF));
    expectDisplayBackBuffer();
}

struct ProportionCase {
    const char* name;
    double width, height;
    bool center, fillBox;
    int resultW, resultH;
    // Probes of the result: x, y and the colour expected there.
    struct Probe {
        int x, y;
        std::uint32_t colour;
    } probes[3];
};

class FitImageProportionallyTest : public ExportTest,
                                   public ::testing::WithParamInterface<ProportionCase> {};

TEST_P(FitImageProportionallyTest, CoversOrFitsTheBox) {
    const ProportionCase& c = GetParam();
    auto sprite = redGreen();
    const BitmapDataPtr fitted =
        ImgManip::fitImageProportionally(*sprite, c.width, c.height, c.center, c.fillBox);
    ASSERT_EQ(fitted->width(), c.resultW);
    ASSERT_EQ(fitted->height(), c.resultH);
    for (const auto& probe : c.probes) {
        EXPECT_TRUE(near(fitted->getPixel32(probe.x, probe.y), probe.colour))
            << "(" << probe.x << ", " << probe.y << ") got " << std::hex
            << fitted->getPixel32(probe.x, probe.y);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, FitImageProportionallyTest,
    ::testing::Values(
        // Covering a 100 by 100 box overflows it: the middle shows when centred.
        ProportionCase{"CoverCentred",
                       100,
                       100,
                       true,
                       true,
                       100,
                       100,
                       {{25, 50, 0xFFFF0000}, {75, 50, 0xFF00FF00}, {49, 5, 0xFFFF0000}}},
        ProportionCase{"CoverFromTheCorner",
                       100,
                       100,
                       false,
                       true,
                       100,
                       100,
                       {{25, 50, 0xFFFF0000}, {75, 50, 0xFFFF0000}, {99, 99, 0xFFFF0000}}},
        // Fitting it does not: a bitmap of the scaled size.
        ProportionCase{"FitInside",
                       100,
                       100,
                       true,
                       false,
                       100,
                       50,
                       {{25, 25, 0xFFFF0000}, {75, 25, 0xFF00FF00}, {99, 49, 0xFF00FF00}}},
        // Covering a wider box overflows downward: the middle rows, over white.
        ProportionCase{"CoverWide",
                       400,
                       100,
                       true,
                       true,
                       400,
                       100,
                       {{100, 50, 0xFFFF0000}, {300, 50, 0xFF00FF00}, {399, 0, 0xFF00FF00}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ExportTest, DrawingAnObjectNeedsADisplay) {
    auto sprite = redGreen();
    display_.reset();
    EXPECT_THROW(ImgManip::copySprite(*sprite), std::logic_error);
    EXPECT_THROW(ImgManip::fitImageProportionally(*sprite, 50, 50), std::logic_error);
}
