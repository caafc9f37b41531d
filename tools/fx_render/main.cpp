// Renders the seven effect chains of the effect table over one photo into
// PNG files, for looking at the effects and for making effect thumbnails.
//
//   fx_render [photo [output folder]]
//
// Without a photo it takes the project's fixture tests/fixtures/chelsea.png,
// looked for from the current folder upwards, so it runs from the project or
// from a build folder inside it. Writes effect_<id>.png (ids 0 to 6) into the
// output folder (default: the current folder). Needs a display for the GPU
// context (xvfb-run works).

#include <QImage>
#include <filesystem>
#include <iostream>
#include <string>

#include "ext/FxProcessors.h"
#include "gpu/Context3D.h"
#include "gpu/image/FxPipeline.h"
#include "raster/BitmapData.h"

namespace {

const char* const DEFAULT_PHOTO = "tests/fixtures/chelsea.png";

// The default photo below the current folder or one of its parents; empty
// when there is none.
std::filesystem::path findDefaultPhoto() {
    std::error_code error;
    for (std::filesystem::path folder = std::filesystem::current_path(error); !folder.empty();
         folder = folder.parent_path()) {
        const std::filesystem::path candidate = folder / DEFAULT_PHOTO;
        if (std::filesystem::is_regular_file(candidate, error)) return candidate;
        if (folder == folder.parent_path()) break;
    }
    return {};
}

std::unique_ptr<gpu::Context3D> createContext() {
    return gpu::Context3D::createRichest();
}

int run(const std::string& photoPath, const std::filesystem::path& outDir) {
    QImage decoded(QString::fromStdString(photoPath));
    if (decoded.isNull()) {
        std::cerr << "fx_render: cannot read the photo " << photoPath << "\n";
        return 1;
    }
    const raster::BitmapData photo(decoded, false);
    const int width = photo.width(), height = photo.height();
    std::filesystem::create_directories(outDir);

    auto context = createContext();
    context->configureBackBuffer(width, height, 0, false);
    FxPipeline pipeline;
    pipeline.init(context.get(), 0, false, width, height, width, height);
    FxProcessors effects;
    for (int id = 0; id < FxProcessors::EFFECT_COUNT; ++id) {
        pipeline.uploadBitmap(photo);
        pipeline.addProcessor(effects.getImgProc(id));
        context->clear(0, 0, 0, 1);
        raster::BitmapData result(width, height, false, 0xFF000000);
        pipeline.renderToBitmapData(result);
        pipeline.removeAllProcessors();
        const std::filesystem::path file = outDir / ("effect_" + std::to_string(id) + ".png");
        if (!result.image().save(QString::fromStdString(file.string()))) {
            std::cerr << "fx_render: cannot write " << file << "\n";
            return 1;
        }
        std::cout << file.string() << "\n";
    }
    pipeline.dispose();
    pipeline.removeAllProcessors();
    effects.dispose();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        std::string photo;
        if (argc > 1) {
            photo = argv[1];
        } else {
            photo = findDefaultPhoto().string();
            if (photo.empty()) {
                std::cerr << "fx_render: no photo given and no " << DEFAULT_PHOTO
                          << " in this folder or above it\n"
                             "usage: fx_render [photo [output folder]]\n";
                return 2;
            }
        }
        return run(photo, argc > 2 ? argv[2] : ".");
    } catch (const std::exception& error) {
        std::cerr << "fx_render: " << error.what() << "\n";
        return 1;
    }
}
