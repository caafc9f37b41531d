#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace testing_support {

// Largest difference of the four channels, in levels of 255.
inline int channelDistance(std::uint32_t a, std::uint32_t b) {
    int worst = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        worst = std::max(worst, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
    }
    return worst;
}

}  // namespace testing_support
