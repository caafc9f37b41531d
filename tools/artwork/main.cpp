// Draws the app's artwork into the application folder: the texture atlases
// at 1x and 2x (assets/textures/1x, assets/textures/2x), the fourteen start-up
// pictures (assets/startup) and the export watermark (assets/Logo.png).
//
//   xvfb-run -a env LIBGL_ALWAYS_SOFTWARE=1 build/tools/artwork [repository root]
//
// The output is reproducible: no timestamps, no unseeded randomness. The
// effect thumbnails come from the app's own effect chains, so the program
// needs a GPU context (Mesa's software one is enough).
#include <QGuiApplication>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <map>

#include "Canvas.h"
#include "EffectThumbnails.h"
#include "PresetIcons.h"
#include "StartupPictures.h"
#include "TextureAtlas.h"
#include "Textures.h"

namespace {

namespace fs = std::filesystem;

// The largest texture side every feature level accepts.
constexpr int MAX_ATLAS_SIDE = 2048;

// The sample photo of the effect thumbnails: a square of the astronaut
// portrait (public domain, NASA) around her face and shoulders.
QImage samplePhoto(const fs::path& root, int side) {
    const fs::path file = root / "tools/artwork/sample-photo.png";
    QImage photo(QString::fromStdString(file.string()));
    if (photo.isNull()) throw std::runtime_error("artwork: cannot read " + file.string());
    return photo.copy(94, 8, 260, 260)
        .scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_RGB32);
}

void writeAtlases(const fs::path& assets, const std::vector<artwork::TextureSpec>& catalogue) {
    for (const int scale : {1, 2}) {
        std::map<std::string, std::vector<artwork::AtlasRegion>> atlases;
        for (const artwork::TextureSpec& spec : catalogue) {
            atlases[spec.atlas].push_back(
                {spec.name, artwork::render(spec.points, scale, spec.draw)});
        }
        const fs::path folder = assets / "textures" / (std::to_string(scale) + "x");
        // Start-up loads the 1x pictures only on screens of one pixel a
        // point, yet with the asset factor of 2 that suits the 2x pictures on
        // phones: the 1x lists say they hold one pixel a point, so that their
        // textures keep their sizes in points. The 2x lists say nothing and
        // take the factor (2 on phones, 1 on the retina tablets, where the
        // interface is drawn twice as large).
        for (const auto& [name, regions] : atlases) {
            artwork::writeAtlas(folder, name, regions, MAX_ATLAS_SIDE, scale == 1 ? 1 : 0);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    try {
        const fs::path root = argc > 1 ? fs::path(argv[1]) : fs::current_path();
        const fs::path assets = root / "assets";
        artwork::loadFonts();

        const std::vector<QImage> faces = artwork::warpedFaces(256);
        artwork::TextureInputs inputs;
        inputs.presetFaces = faces;
        inputs.effectPictures = artwork::effectPictures(samplePhoto(root, 256));

        writeAtlases(assets, artwork::textureCatalogue(inputs));
        artwork::writeStartupPictures(assets / "startup", faces.front());
        artwork::savePng(artwork::drawLogo(), assets / "Logo.png");
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
