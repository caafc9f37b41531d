#include "exif/HeifFile.h"

#include <libheif/heif.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <stdexcept>

#include "exif/HeifHandles.h"
#include "exif/HeifLibrary.h"

namespace exif {

bool HeifFile::isHeif(std::string_view file) {
    // The file type box comes first: its size, "ftyp" and the major brand,
    // which names what the file is. Read here rather than by libheif, so that
    // telling a JPEG or a PNG from a HEIF does not load libheif.
    constexpr std::array<std::string_view, 10> HEIF_BRANDS = {
        "heic", "heix", "heim", "heis", "mif1", "hevc", "hevx", "hevm", "hevs", "msf1"};
    if (file.size() < 12 || file.substr(4, 4) != "ftyp") return false;
    const std::string_view brand = file.substr(8, 4);
    return std::find(HEIF_BRANDS.begin(), HEIF_BRANDS.end(), brand) != HEIF_BRANDS.end();
}

std::optional<std::string> HeifFile::exifBlock(std::string_view file) {
    if (!isHeif(file)) return std::nullopt;
    const HeifLibrary* heif = nullptr;
    try {
        heif = &HeifLibrary::process();
    } catch (const std::runtime_error&) {
        // Without libheif the container cannot be read; the decoder says why.
        return std::nullopt;
    }
    const HeifContextPtr context(heif->context_alloc());
    if (!context) return std::nullopt;
    if (heif->context_read_from_memory_without_copy(context.get(), file.data(), file.size(),
                                                    nullptr)
            .code != heif_error_Ok) {
        return std::nullopt;
    }
    heif_image_handle* primary = nullptr;
    if (heif->context_get_primary_image_handle(context.get(), &primary).code != heif_error_Ok) {
        return std::nullopt;
    }
    const HeifHandlePtr handle(primary);
    heif_item_id id = 0;
    if (heif->image_handle_get_list_of_metadata_block_IDs(handle.get(), "Exif", &id, 1) < 1) {
        return std::nullopt;
    }
    // The block is a part of the file: a size beyond it is a broken container.
    const std::size_t size = heif->image_handle_get_metadata_size(handle.get(), id);
    if (size < 4 || size > file.size()) return std::nullopt;
    std::string block(size, '\0');
    if (heif->image_handle_get_metadata(handle.get(), id, block.data()).code != heif_error_Ok) {
        return std::nullopt;
    }
    // Four bytes, big-endian, say where the TIFF header starts after them;
    // what lies between (usually "Exif\0\0") is dropped.
    const std::uint32_t offset = (std::uint32_t(std::uint8_t(block[0])) << 24) |
                                 (std::uint32_t(std::uint8_t(block[1])) << 16) |
                                 (std::uint32_t(std::uint8_t(block[2])) << 8) |
                                 std::uint32_t(std::uint8_t(block[3]));
    if (offset > size - 4) return std::nullopt;
    return std::string("Exif\0\0", 6) + block.substr(4 + offset);
}

}  // namespace exif
