// The road of a photo file from the camera or the roll: its EXIF tag, the
// decode at the scale the fit needs, the upright turn and the fit into the
// working box, over any bytes.

#include <QGuiApplication>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "exif/ExifReader.h"
#include "graphics/ExifOrientation.h"
#include "runtime/PictureLoader.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // Qt's image readers need an application object for their plug-ins.
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto tags = exif::ExifReader::primaryTags(bytes);
    const std::string orientation =
        tags ? ExifOrientation::getOrientation(*tags) : ExifOrientation::NORMAL;
    std::string error;
    // The turn and the fit are one resampling of the decoded picture, as on
    // the road.
    runtime::PictureLoader::decode(bytes, error, 960, 960, ExifOrientation::turnFor(orientation));
    return 0;
}
