// The EXIF reader over any bytes: the primary directory's tags of whatever
// a camera or a user's file holds.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "exif/ExifReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (auto tags = exif::ExifReader::primaryTags(bytes)) {
        for (const exif::ExifTag& tag : *tags) (void)(tag.name.size() + tag.value.size());
    }
    return 0;
}
