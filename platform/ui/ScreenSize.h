#pragma once

namespace ui {

// Tells phones from tablets by the diagonal of the screen in inches, worked
// out from its size in pixels and its density in dots per inch.
class ScreenSize {
  public:
    ScreenSize() = delete;

    // Screens of this diagonal and more are tablets: the smallest tablets
    // are 7-inch ones, while phones stay below that.
    static constexpr double TABLET_MINIMUM_INCHES = 7;

    // 0 when the density is unknown (0 or less) or not a number.
    static double diagonalInches(int widthPixels, int heightPixels, double dpi);
    // A screen whose size cannot be measured counts as a phone, the app's
    // default layout.
    static bool isPhone(int widthPixels, int heightPixels, double dpi);
};

}  // namespace ui
