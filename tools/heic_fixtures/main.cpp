// Makes the HEIC photos of tests/fixtures from astronaut.png with libheif's
// own encoder (x265), the way a phone stores a photo taken in portrait:
//
//   portrait.heic           upright as stored, no turn, no EXIF block: a face
//   portrait-turned.heic    stored a quarter turn counter-clockwise, turned
//                           back (EXIF Orientation 6) by the file's rotation
//                           and by its EXIF tag, as an iPhone writes it
//   portrait-rotation.heic  the same with the file's rotation alone
//   portrait-mirrored.heic  stored transposed, Orientation 5 (a mirrored
//                           one) in the file's rotation and mirror and in
//                           its EXIF tag
//
// The portrait is the middle 384 by 512 of the photo at three quarters,
// 288 by 384. Usage: heic_fixtures FIXTURES_DIR (reads astronaut.png there
// and writes the four files beside it).

#include <QImage>
#include <QTransform>
#include <cstdio>
#include <filesystem>
#include <string>

#include "support/HeifWriter.h"
#include "support/PhotoFixtures.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FIXTURES_DIR\n", argv[0]);
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    const QImage photo(QString::fromStdString((dir / "astronaut.png").string()));
    if (photo.isNull()) {
        std::fprintf(stderr, "heic_fixtures: cannot read %s\n", (dir / "astronaut.png").c_str());
        return 1;
    }
    const QImage portrait = photo.copy(64, 0, 384, 512)
                                .scaled(288, 384, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // Stored so that a quarter turn clockwise stands it upright again.
    const QImage turned = portrait.transformed(QTransform().rotate(-90));
    // Orientation 5 is its own inverse: the stored picture is the transpose.
    const QImage transposed = portrait.transformed(QTransform(0, 1, 1, 0, 0, 0));

    using testing_support::HeifOptions;
    const struct {
        const char* name;
        const QImage& stored;
        HeifOptions options;
    } files[] = {
        {"portrait.heic", portrait, {}},
        {"portrait-turned.heic",
         turned,
         {60, heif_orientation_rotate_90_cw, testing_support::exifBlock(6)}},
        {"portrait-rotation.heic", turned, {60, heif_orientation_rotate_90_cw, ""}},
        {"portrait-mirrored.heic",
         transposed,
         {60, heif_orientation_rotate_90_cw_then_flip_horizontally, testing_support::exifBlock(5)}},
    };
    for (const auto& file : files) {
        const std::string bytes = testing_support::encodeHeif(file.stored, file.options);
        testing_support::writeFile(dir / file.name, bytes);
        std::printf("%s: %dx%d stored, %zu bytes\n", file.name, file.stored.width(),
                    file.stored.height(), bytes.size());
    }
    return 0;
}
