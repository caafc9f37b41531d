#include "ui/ScreenSize.h"

#include <cmath>

namespace ui {

double ScreenSize::diagonalInches(int widthPixels, int heightPixels, double dpi) {
    if (!(dpi > 0) || !std::isfinite(dpi)) return 0;
    return std::hypot(double(widthPixels), double(heightPixels)) / dpi;
}

bool ScreenSize::isPhone(int widthPixels, int heightPixels, double dpi) {
    return diagonalInches(widthPixels, heightPixels, dpi) < TABLET_MINIMUM_INCHES;
}

}  // namespace ui
