// The cascade reader over any text, and a whole search cycle on a small map
// with every classifier it accepts.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "haar/CascadeDocument.h"
#include "haar/HaarDetector.h"
#include "raster/BitmapData.h"

namespace {
constexpr int W = 40, H = 32;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    haar::CascadeDocument document;
    std::string error;
    if (!document.parse(std::string(reinterpret_cast<const char*>(data), size), error)) return 0;
    // A map with some structure, so stumps fall on both sides.
    static const auto map = [] {
        auto bitmap = std::make_shared<raster::BitmapData>(W, H, false, 0xFF000000);
        for (int y = 0; y < H; ++y) {
            for (int x = 0; x < W; ++x) {
                const std::uint32_t g = (x * 37 + y * 11) & 0xFF;
                bitmap->setPixel32(x, y, 0xFF000000 | g << 16 | g << 8 | g);
            }
        }
        return bitmap;
    }();
    // An edge plane (32-bit values a pixel) dense enough for every window.
    static const std::vector<std::uint8_t> edges(4 * std::size_t(W) * H, 0x40);
    std::vector<std::uint8_t> area(haar::HaarDetector::workAreaSize(W, H));
    haar::HaarDetector detector;
    detector.setBaseScale(1);
    detector.setEdgesDensity(0.1);
    detector.setEdgesPlane(edges.data());
    if (!detector.setup(area.data(), map, document, error)) return 0;
    detector.step();
    detector.step();
    return 0;
}
