#pragma once

#include <memory>
#include <string>
#include <vector>

#include "display/Display.h"
#include "display/TextureAtlas.h"
#include "raster/BitmapData.h"

namespace testing_support {

struct AtlasEntry {
    std::string name;
    int width;
    int height;
};

// One atlas picture with the entries side by side, each filled with a colour
// of its own, and the atlas list naming them.
inline std::shared_ptr<display::TextureAtlas> makeAtlas(const std::vector<AtlasEntry>& entries) {
    int width = 0, height = 1;
    for (const auto& e : entries) width += e.width, height = std::max(height, e.height);
    raster::BitmapData picture(std::max(width, 1), height, true, 0);
    std::string xml = "<TextureAtlas imagePath=\"test.png\">";
    int x = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const auto& e = entries[i];
        picture.fillRect({double(x), 0, double(e.width), double(e.height)},
                         0xFF000000u | std::uint32_t(0x123457 * (i + 1) & 0xFFFFFF));
        xml += "<SubTexture name=\"" + e.name + "\" x=\"" + std::to_string(x) +
               "\" y=\"0\" width=\"" + std::to_string(e.width) + "\" height=\"" +
               std::to_string(e.height) + "\"/>";
        x += e.width;
    }
    xml += "</TextureAtlas>";
    return std::make_shared<display::TextureAtlas>(display::Texture::fromBitmapData(picture), xml);
}

// Touches of one finger on the display's stage, in stage points.
inline void tap(display::Display& d, double x, double y, int id = 0) {
    d.touchProcessor().began(id, x, y);
    d.touchProcessor().ended(id, x, y);
}

// A drag from (x0, y) to (x1, y) in `steps` moves, the finger lifted at the end.
inline void drag(display::Display& d, double x0, double x1, double y, int steps = 5, int id = 0) {
    d.touchProcessor().began(id, x0, y);
    for (int i = 1; i <= steps; ++i) d.touchProcessor().moved(id, x0 + (x1 - x0) * i / steps, y);
    d.touchProcessor().ended(id, x1, y);
}

}  // namespace testing_support
