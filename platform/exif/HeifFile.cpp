#include "exif/HeifFile.h"

#include <libheif/heif.h>

#include <algorithm>
#include <cstdint>

#include "exif/HeifHandles.h"

namespace exif {

bool HeifFile::isHeif(std::string_view file) {
    // The file type box comes first; libheif reads no further than this.
    const int length = int(std::min<std::size_t>(file.size(), 1024));
    const char* mime =
        heif_get_file_mime_type(reinterpret_cast<const std::uint8_t*>(file.data()), length);
    const std::string_view type = mime ? mime : "";
    return type == "image/heic" || type == "image/heif" || type == "image/heic-sequence" ||
           type == "image/heif-sequence";
}

std::optional<std::string> HeifFile::exifBlock(std::string_view file) {
    if (!isHeif(file)) return std::nullopt;
    const HeifContextPtr context(heif_context_alloc());
    if (!context) return std::nullopt;
    if (heif_context_read_from_memory_without_copy(context.get(), file.data(), file.size(), nullptr)
            .code != heif_error_Ok) {
        return std::nullopt;
    }
    heif_image_handle* primary = nullptr;
    if (heif_context_get_primary_image_handle(context.get(), &primary).code != heif_error_Ok) {
        return std::nullopt;
    }
    const HeifHandlePtr handle(primary);
    heif_item_id id = 0;
    if (heif_image_handle_get_list_of_metadata_block_IDs(handle.get(), "Exif", &id, 1) < 1) {
        return std::nullopt;
    }
    // The block is a part of the file: a size beyond it is a broken container.
    const std::size_t size = heif_image_handle_get_metadata_size(handle.get(), id);
    if (size < 4 || size > file.size()) return std::nullopt;
    std::string block(size, '\0');
    if (heif_image_handle_get_metadata(handle.get(), id, block.data()).code != heif_error_Ok) {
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
