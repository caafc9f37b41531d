#include "ui/ScreenSize.h"

#include <cmath>

namespace ui {

double ScreenSize::diagonalInches(int widthPixels, int heightPixels, double dpi) {
    if (!(dpi > 0) || !std::isfinite(dpi)) return 0;
    return std::hypot(double(widthPixels), double(heightPixels)) / dpi;
}

bool ScreenSize::isPhone(int widthPixels, int heightPixels, double dpi) {
    // Screens are sold by their diagonal to a tenth of an inch, so a 7-inch
    // tablet may measure 6.98 from its nominal density.
    const double inches = std::round(diagonalInches(widthPixels, heightPixels, dpi) * 10) / 10;
    return inches < TABLET_MINIMUM_INCHES;
}

}  // namespace ui
