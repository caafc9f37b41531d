#pragma once

// Writes HEIC files with libheif's own encoder (x265), as a phone would:
// the picture as stored, the turn a viewer applies (the file's rotation and
// mirror boxes), and an EXIF block beside it.

#include <libheif/heif.h>

#include <QImage>
#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace testing_support {

struct HeifOptions {
    int quality = 60;
    // How a viewer turns the stored picture, as an EXIF Orientation value;
    // written as the file's own rotation and mirror.
    heif_orientation orientation = heif_orientation_normal;
    // The payload of an EXIF block ("Exif\0\0" and the TIFF data), or none.
    std::string exif;
    // x265's speed preset ("ultrafast" for large benchmark pictures).
    std::string preset = "medium";
};

inline std::string encodeHeif(const QImage& picture, const HeifOptions& options = {}) {
    auto check = [](heif_error e, const char* what) {
        if (e.code != heif_error_Ok) {
            throw std::runtime_error(std::string("encodeHeif: ") + what + ": " + e.message);
        }
    };
    const std::unique_ptr<heif_context, void (*)(heif_context*)> context(heif_context_alloc(),
                                                                         heif_context_free);
    heif_encoder* rawEncoder = nullptr;
    check(heif_context_get_encoder_for_format(context.get(), heif_compression_HEVC, &rawEncoder),
          "no HEVC encoder");
    const std::unique_ptr<heif_encoder, void (*)(heif_encoder*)> encoder(rawEncoder,
                                                                         heif_encoder_release);
    check(heif_encoder_set_lossy_quality(encoder.get(), options.quality), "quality");
    check(heif_encoder_set_parameter_string(encoder.get(), "preset", options.preset.c_str()),
          "preset");

    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    heif_image* rawImage = nullptr;
    check(heif_image_create(rgb.width(), rgb.height(), heif_colorspace_RGB,
                            heif_chroma_interleaved_RGB, &rawImage),
          "image");
    const std::unique_ptr<heif_image, void (*)(const heif_image*)> image(rawImage,
                                                                         heif_image_release);
    check(heif_image_add_plane(image.get(), heif_channel_interleaved, rgb.width(), rgb.height(), 8),
          "plane");
    int stride = 0;
    std::uint8_t* plane = heif_image_get_plane(image.get(), heif_channel_interleaved, &stride);
    for (int y = 0; y < rgb.height(); ++y) {
        std::memcpy(plane + std::ptrdiff_t(y) * stride, rgb.constScanLine(y),
                    std::size_t(rgb.width()) * 3);
    }

    const std::unique_ptr<heif_encoding_options, void (*)(heif_encoding_options*)> encoding(
        heif_encoding_options_alloc(), heif_encoding_options_free);
    encoding->image_orientation = options.orientation;
    heif_image_handle* rawHandle = nullptr;
    check(heif_context_encode_image(context.get(), image.get(), encoder.get(), encoding.get(),
                                    &rawHandle),
          "encode");
    const std::unique_ptr<heif_image_handle, void (*)(const heif_image_handle*)> handle(
        rawHandle, heif_image_handle_release);
    if (!options.exif.empty()) {
        check(heif_context_add_exif_metadata(context.get(), handle.get(), options.exif.data(),
                                             int(options.exif.size())),
              "EXIF");
    }

    std::string bytes;
    heif_writer writer{1, [](heif_context*, const void* data, std::size_t size, void* out) {
                           static_cast<std::string*>(out)->append(static_cast<const char*>(data),
                                                                  size);
                           return heif_error{heif_error_Ok, heif_suberror_Unspecified, "ok"};
                       }};
    check(heif_context_write(context.get(), &writer, &bytes), "write");
    return bytes;
}

namespace heif_boxes {

inline void put(std::string& out, std::uint32_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) out.push_back(char((value >> (8 * i)) & 0xFF));
}

inline std::string box(const char* type, const std::string& payload) {
    std::string out;
    put(out, std::uint32_t(8 + payload.size()), 4);
    return out + type + payload;
}

inline std::string fullBox(const char* type, int version, std::uint32_t flags,
                           const std::string& payload) {
    std::string head;
    put(head, (std::uint32_t(version) << 24) | flags, 4);
    return box(type, head + payload);
}

// The whole box of `type` (header included) found by its name in a file
// libheif wrote, where the name occurs nowhere before the box itself.
inline std::string boxNamed(const std::string& file, const char* type) {
    const std::size_t at = file.find(type);
    if (at == std::string::npos || at < 4) {
        throw std::runtime_error(std::string("encodeHeifGrid: no ") + type + " box");
    }
    std::uint32_t size = 0;
    for (int i = 0; i < 4; ++i) size = (size << 8) | std::uint8_t(file[at - 4 + i]);
    if (size < 8 || at - 4 + size > file.size()) {
        throw std::runtime_error(std::string("encodeHeifGrid: broken ") + type + " box");
    }
    return file.substr(at - 4, size);
}

}  // namespace heif_boxes

// A HEIC as iPhones write it: the picture cut into tiles (512 by 512 there),
// each coded on its own, put together by a grid image that is the primary
// one, with the turn in the grid's rotation box and the EXIF block beside
// it. libheif's encoder codes the tiles; this writes the boxes that join
// them, which that version of libheif cannot write. Only the turns
// (orientations 1, 3, 6 and 8) are written.
inline std::string encodeHeifGrid(const QImage& picture, const HeifOptions& options,
                                  int tileSize = 512) {
    using heif_boxes::box;
    using heif_boxes::fullBox;
    using heif_boxes::put;
    const int width = picture.width(), height = picture.height();
    const int columns = (width + tileSize - 1) / tileSize;
    const int rows = (height + tileSize - 1) / tileSize;
    if (columns > 256 || rows > 256 || width > 65535 || height > 65535) {
        throw std::runtime_error("encodeHeifGrid: picture too large for a grid");
    }
    int quarterTurnsCounterClockwise = 0;
    switch (options.orientation) {
        case heif_orientation_normal:
            break;
        case heif_orientation_rotate_180:
            quarterTurnsCounterClockwise = 2;
            break;
        case heif_orientation_rotate_90_cw:
            quarterTurnsCounterClockwise = 3;
            break;
        case heif_orientation_rotate_270_cw:
            quarterTurnsCounterClockwise = 1;
            break;
        default:
            throw std::runtime_error("encodeHeifGrid: only turns are written");
    }

    // Each tile coded alone; its coded data is all its file's media data.
    const HeifOptions tileOptions{options.quality, heif_orientation_normal, "", options.preset};
    std::string config;
    std::vector<std::string> tiles;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            const std::string file = encodeHeif(
                picture.copy(column * tileSize, row * tileSize, tileSize, tileSize), tileOptions);
            const std::string hvcC = heif_boxes::boxNamed(file, "hvcC");
            if (config.empty()) config = hvcC;
            if (hvcC != config) throw std::runtime_error("encodeHeifGrid: tiles coded apart");
            tiles.push_back(heif_boxes::boxNamed(file, "mdat").substr(8));
        }
    }
    const int tileCount = int(tiles.size());
    const bool withExif = !options.exif.empty();
    const std::uint32_t gridId = 1, exifId = std::uint32_t(tileCount) + 2;

    std::string grid;
    put(grid, 0, 2);  // version 0, sizes in 16 bits
    put(grid, std::uint32_t(rows - 1), 1);
    put(grid, std::uint32_t(columns - 1), 1);
    put(grid, std::uint32_t(width), 2);
    put(grid, std::uint32_t(height), 2);
    std::string exif;
    if (withExif) {
        // Where the TIFF header starts after these four bytes: past "Exif\0\0".
        put(exif, 6, 4);
        exif += options.exif;
    }
    std::vector<const std::string*> items{&grid};
    for (const std::string& tile : tiles) items.push_back(&tile);
    if (withExif) items.push_back(&exif);

    std::string ftyp = box("ftyp", std::string("heic") + std::string(4, '\0') + "mif1heic");
    auto meta = [&](std::uint32_t dataStart) {
        std::string hdlr;
        put(hdlr, 0, 4);
        hdlr += "pict" + std::string(12, '\0') + std::string(1, '\0');
        std::string pitm;
        put(pitm, gridId, 2);

        std::string iloc;
        put(iloc, 0x44, 1);  // 4-byte offsets and lengths
        put(iloc, 0x00, 1);  // no base offset
        put(iloc, std::uint32_t(items.size()), 2);
        std::uint32_t at = dataStart;
        for (std::size_t i = 0; i < items.size(); ++i) {
            put(iloc, std::uint32_t(i + 1), 2);
            put(iloc, 0, 2);  // this file
            put(iloc, 1, 2);  // one extent
            put(iloc, at, 4);
            put(iloc, std::uint32_t(items[i]->size()), 4);
            at += std::uint32_t(items[i]->size());
        }

        std::string entries;
        put(entries, std::uint32_t(items.size()), 2);
        auto infe = [](std::uint32_t id, const char* type, bool hidden) {
            std::string e;
            put(e, id, 2);
            put(e, 0, 2);
            return fullBox("infe", 2, hidden ? 1 : 0, e + type + std::string(1, '\0'));
        };
        entries += infe(gridId, "grid", false);
        for (int t = 0; t < tileCount; ++t) entries += infe(std::uint32_t(t + 2), "hvc1", true);
        if (withExif) entries += infe(exifId, "Exif", false);

        std::string dimg;
        put(dimg, gridId, 2);
        put(dimg, std::uint32_t(tileCount), 2);
        for (int t = 0; t < tileCount; ++t) put(dimg, std::uint32_t(t + 2), 2);
        std::string references = box("dimg", dimg);
        if (withExif) {
            std::string cdsc;
            put(cdsc, exifId, 2);
            put(cdsc, 1, 2);
            put(cdsc, gridId, 2);
            references += box("cdsc", cdsc);
        }

        // Properties, numbered from 1: the tiles' decoder configuration and
        // size, the grid's size and its turn.
        std::string tileSizeBox, gridSizeBox;
        put(tileSizeBox, std::uint32_t(tileSize), 4);
        put(tileSizeBox, std::uint32_t(tileSize), 4);
        put(gridSizeBox, std::uint32_t(width), 4);
        put(gridSizeBox, std::uint32_t(height), 4);
        std::string properties =
            config + fullBox("ispe", 0, 0, tileSizeBox) + fullBox("ispe", 0, 0, gridSizeBox);
        if (quarterTurnsCounterClockwise) {
            properties += box("irot", std::string(1, char(quarterTurnsCounterClockwise)));
        }
        std::string ipma;
        put(ipma, std::uint32_t(1 + tileCount), 4);
        put(ipma, gridId, 2);
        put(ipma, quarterTurnsCounterClockwise ? 2 : 1, 1);
        put(ipma, 3, 1);
        if (quarterTurnsCounterClockwise) put(ipma, 0x80 | 4, 1);
        for (int t = 0; t < tileCount; ++t) {
            put(ipma, std::uint32_t(t + 2), 2);
            put(ipma, 2, 1);
            put(ipma, 0x80 | 1, 1);
            put(ipma, 2, 1);
        }
        return fullBox("meta", 0, 0,
                       fullBox("hdlr", 0, 0, hdlr) + fullBox("pitm", 0, 0, pitm) +
                           fullBox("iloc", 0, 0, iloc) + fullBox("iinf", 0, 0, entries) +
                           fullBox("iref", 0, 0, references) +
                           box("iprp", box("ipco", properties) + fullBox("ipma", 0, 0, ipma)));
    };
    // The boxes' sizes do not depend on the offsets they hold.
    const std::uint32_t dataStart = std::uint32_t(ftyp.size() + meta(0).size() + 8);
    std::string data;
    for (const std::string* item : items) data += *item;
    return ftyp + meta(dataStart) + box("mdat", data);
}

}  // namespace testing_support
