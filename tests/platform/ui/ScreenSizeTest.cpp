/*
 * Checks that a screen is classed as phone or tablet by its diagonal in inches, with a density of
 * zero or below counting as a phone.
 */
#include <gtest/gtest.h>

#include "ui/ScreenSize.h"

TEST(ScreenSizeTest, TellsPhonesFromTabletsByTheDiagonal) {
    struct Case {
        const char* name;
        int width, height;
        double dpi;
        bool phone;
    };
    // The closest pair brackets the limit: 1320 x 2868 at 460 is about 6.86 inches and a phone,
    // 600 x 1024 at 170 about 6.98 and a tablet.
    for (const Case& c :
         {Case{"iPhone 640 x 960", 640, 960, 326, true},
          Case{"iPad 1536 x 2048", 1536, 2048, 264, false},
          Case{"Android 1080 x 1920", 1080, 1920, 441, true},
          Case{"Android 480 x 800", 480, 800, 240, true},
          Case{"7-inch tablet 600 x 1024", 600, 1024, 170, false},
          Case{"6.9-inch phone", 1320, 2868, 460, true}, Case{"no density", 1536, 2048, 0, true},
          Case{"negative density", 1536, 2048, -1, true}}) {
        EXPECT_EQ(ui::ScreenSize::isPhone(c.width, c.height, c.dpi), c.phone) << c.name;
    }
    // The diagonal is 2560 pixels, and 2560 / 264 is about 9.697.
    EXPECT_NEAR(ui::ScreenSize::diagonalInches(1536, 2048, 264), 9.7, 0.01);
}
