// The texture atlas's region list over any text.

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "display/Texture.h"
#include "display/TextureAtlas.h"
#include "raster/BitmapData.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const display::TexturePtr texture =
        display::Texture::fromBitmapData(raster::BitmapData(64, 64));
    const std::string xml(reinterpret_cast<const char*>(data), size);
    display::TextureAtlas::readImagePath(xml);
    try {
        const display::TextureAtlas atlas(texture, xml);
        for (const std::string& name : atlas.getNames("")) atlas.getTexture(name)->width();
    } catch (const std::invalid_argument&) {
        // A refused list: what the asset manager logs and skips.
    }
    return 0;
}
