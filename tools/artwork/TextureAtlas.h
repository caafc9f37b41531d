#pragma once

#include <QImage>
#include <QSize>
#include <filesystem>
#include <string>
#include <vector>

// Packs named pictures into one power-of-two atlas picture and writes it with
// its list of named regions (<TextureAtlas imagePath=...><SubTexture .../>).
namespace artwork {

struct AtlasRegion {
    std::string name;
    QImage image;
};

struct PlacedRegion {
    std::string name;
    int x, y, width, height;
};

struct AtlasLayout {
    int width = 0, height = 0;
    std::vector<PlacedRegion> regions;  // in the order given
};

// Shelf packing, tallest first, with `padding` transparent pixels between
// regions, on shelves as wide as a power of two no larger than maxSide; of
// those, the layout of the smallest area wins. The atlas is just as large as
// what it holds: the GPU keeps no unused rows and columns of it (one picture
// of 640 by 960 takes 2.3 MiB of texture, not the 4 MiB of 1024 by 1024).
// Throws std::runtime_error when the pictures do not fit.
AtlasLayout packAtlas(const std::vector<QSize>& sizes, const std::vector<std::string>& names,
                      int padding, int maxSide);

// Writes <name>.png and <name>.xml into `folder`; a list with pixelsPerPoint
// above 0 says so (scale="1"), and the app makes that atlas at that scale.
void writeAtlas(const std::filesystem::path& folder, const std::string& name,
                const std::vector<AtlasRegion>& regions, int maxSide, int pixelsPerPoint = 0);

// Saves a PNG without any varying metadata, so equal pictures give equal files.
void savePng(const QImage& image, const std::filesystem::path& file);

}  // namespace artwork
