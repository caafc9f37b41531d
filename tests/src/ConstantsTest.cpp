/*
 * Exercises the process-wide constants: stage size and centre set by init, platform flags derived
 * from a manufacturer text, and the name of the settings store.
 */
#include <gtest/gtest.h>

#include "Constants.h"

// Halving is integer division, so a height of 427 gives a centre of 213, not 213.5.
TEST(ConstantsTest, InitSetsTheStageAndTruncatedCentre) {
    struct Case {
        int w, h, centerX, centerY;
    };
    // Start-up passes half of 1080 x 1920 and of 480 x 854, and 320 x 480 whole.
    for (const Case& c :
         {Case{540, 960, 270, 480}, Case{240, 427, 120, 213}, Case{320, 480, 160, 240}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        Constants::init(c.w, c.h);
        EXPECT_EQ(Constants::STAGE_WIDTH, c.w);
        EXPECT_EQ(Constants::STAGE_HEIGHT, c.h);
        EXPECT_EQ(Constants::CenterX, c.centerX);
        EXPECT_EQ(Constants::CenterY, c.centerY);
    }
    // The values are static and outlive this test, so it finishes on a known 320 x 480 stage.
    Constants::init(320, 480);
}

TEST(ConstantsTest, PlatformFlagsComeFromTheManufacturerDescription) {
    struct Case {
        const char* manufacturer;
        bool iOS, android;
    };
    // Matching is case-sensitive: "Adobe iOS" sets the iOS flag, "ios" sets none.
    for (const Case& c : {Case{"Adobe iOS", true, false}, Case{"Android Linux", false, true},
                          Case{"Desktop Linux", false, false}, Case{"ios", false, false}}) {
        SCOPED_TRACE(c.manufacturer);
        const auto flags = Constants::platformFlags(c.manufacturer);
        EXPECT_EQ(flags.iOS, c.iOS);
        EXPECT_EQ(flags.Android, c.android);
        EXPECT_EQ(flags.isMobile, c.iOS || c.android);
    }
    // This build is neither.
    EXPECT_FALSE(Constants::iOS || Constants::Android || Constants::isMobile);
}

// Saved settings are found under this name, so changing it would cut users off from them.
TEST(ConstantsTest, SettingsStoreNameFollowsTheMainStoreName) {
    EXPECT_EQ(Constants::COOKIE_GAME_SETTINGS, "quorvelfbapp_settings");
}
