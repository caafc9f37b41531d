/*
 * Checks the two halves of turning a photo upright: getOrientation makes a label from the tags and
 * turnFor makes degrees from that label, while rotateBitmapData turns the pixels by such an angle.
 * Positive degrees turn clockwise. The tests need no GPU context.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "graphics/ExifOrientation.h"

using raster::BitmapData;

namespace {

// Two marked corners are followed because one alone could not tell a turn from a mirrored image.
struct TurnCase {
    const char* name;
    int degree;
    // Where the source's (0, 0) and (W - 1, 0) land, as (x, y) of the result.
    int originX, originY, rightX, rightY;
};

}  // namespace

TEST(ExifOrientationTest, RotateBitmapDataTurnsEveryPixelIntoPlace) {
    // Unequal sides make a missing swap of width and height show up.
    constexpr int W = 7, H = 4;
    BitmapData source(W, H, false, 0xFF000000);
    source.setPixel32(0, 0, 0xFFFF0000);
    source.setPixel32(W - 1, 0, 0xFF00FF00);
    // A clockwise quarter takes (x, y) to (H - 1 - y, x): red goes from (0, 0) to (3, 0), green
    // from (6, 0) to (3, 6).
    const TurnCase cases[] = {
        {"quarter clockwise", 90, H - 1, 0, H - 1, W - 1},
        {"quarter counter-clockwise", -90, 0, W - 1, 0, 0},
        {"270 as counter-clockwise", 270, 0, W - 1, 0, 0},
        {"half", 180, W - 1, H - 1, 0, H - 1},
        {"none", 0, 0, 0, W - 1, 0},
    };
    for (const TurnCase& c : cases) {
        const auto turned = ExifOrientation::rotateBitmapData(source, c.degree);
        // 90, -90 and 270 leave a remainder and swap the sides; 0 and 180 leave none.
        const bool quarter = c.degree % 180 != 0;
        EXPECT_EQ(turned->width(), quarter ? H : W) << c.name;
        EXPECT_EQ(turned->height(), quarter ? W : H) << c.name;
        EXPECT_TRUE(turned->transparent()) << c.name;
        EXPECT_EQ(turned->getPixel32(c.originX, c.originY), 0xFFFF0000u) << c.name;
        EXPECT_EQ(turned->getPixel32(c.rightX, c.rightY), 0xFF00FF00u) << c.name;
        // Smoothing must not blend the edges with the empty surround.
        for (int y = 0; y < turned->height(); ++y) {
            for (int x = 0; x < turned->width(); ++x) {
                ASSERT_EQ(turned->getPixel32(x, y) >> 24, 0xFFu) << c.name << " " << x << "," << y;
            }
        }
    }
    EXPECT_EQ(source.getPixel32(0, 0), 0xFFFF0000u);
    // Only multiples of 90 keep pixels on the grid; 45 is refused.
    EXPECT_THROW(ExifOrientation::rotateBitmapData(source, 45), std::invalid_argument);
}

// Only 3, 6 and 8 lead to a turn. The labels of 2, 4, 5 and 7 are the bare value and turn by 0.
TEST(ExifOrientationTest, LabelsAndTurnsByTheOrientationValue) {
    const struct {
        const char* value;  // nullptr: no Orientation tag
        const char* label;
        int turn;
    } cases[] = {
        {"1", "NORMAL", 0},
        {"2", "2", 0},
        {"3", "UPSIDE_DOWN", 180},
        {"4", "4", 0},
        {"5", "5", 0},
        {"6", "ROTATED_LEFT", 90},
        {"7", "7", 0},
        {"8", "ROTATED_RIGHT", -90},
        {"9", "UNKNOWN", 0},
        {"12", "12", 0},
        {nullptr, "", 0},
    };
    for (const auto& c : cases) {
        exif::ExifTags tags{{"Make", "Quorvel"}};
        // With no value the list holds just the other tag, which must give an empty label and no
        // turn.
        if (c.value) tags.push_back({"Orientation", c.value});
        const std::string label = ExifOrientation::getOrientation(tags);
        EXPECT_EQ(label, c.label) << (c.value ? c.value : "absent");
        EXPECT_EQ(ExifOrientation::turnFor(label), c.turn) << c.label;
    }
}
