/*
 * Turns the EXIF block of a photo into a list of tag names and text values. primaryTags finds the
 * block, through libheif for a HEIF file and in the APP1 segments for a JPEG, and hands it to
 * tagsOf, which checks its frame, lets libexif parse it and converts the entries of IFD0 one by
 * one. A block that fails the frame check gives nothing at all, while a value whose data is
 * missing or too short gives an empty text and keeps its tag in the list.
 */
#include "exif/ExifReader.h"

#include <libexif/exif-data.h>
#include <libexif/exif-tag.h>

#include <cstdio>
#include <memory>

#include "exif/HeifFile.h"
#include "exif/JpegSegments.h"

namespace exif {

namespace {

// The length is given because the literal holds NUL bytes, at the first of which a plain C string
// would end.
constexpr std::string_view EXIF_HEADER{"Exif\0\0", 6};
constexpr std::size_t ENTRY_SIZE = 12;

std::uint32_t read16(const unsigned char* p, bool little) {
    return little ? (p[0] | (p[1] << 8)) : ((p[0] << 8) | p[1]);
}

std::uint32_t read32(const unsigned char* p, bool little) {
    return little ? (std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) |
                     (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24))
                  : ((std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) |
                     (std::uint32_t(p[2]) << 8) | std::uint32_t(p[3]));
}

// Checks the frame of the block before libexif sees it: the TIFF header and
// the whole entry table of IFD0 must lie inside the block. libexif itself
// would quietly hand back an empty or partial directory for a cut-off block,
// which the caller could not tell from a picture without tags.
bool wellFramed(std::string_view block) {
    // Besides the six-byte header there must be eight bytes of TIFF header: byte order, the number
    // 42 and the offset of IFD0.
    if (block.size() < EXIF_HEADER.size() + 8 || block.substr(0, 6) != EXIF_HEADER) return false;
    const auto* tiff = reinterpret_cast<const unsigned char*>(block.data()) + EXIF_HEADER.size();
    const std::size_t size = block.size() - EXIF_HEADER.size();
    bool little;
    if (tiff[0] == 'I' && tiff[1] == 'I') {
        little = true;
    } else if (tiff[0] == 'M' && tiff[1] == 'M') {
        little = false;
    } else {
        return false;
    }
    // Read in the order just found: 2A 00 is 42 only in a little-endian block, 00 2A only in a
    // big-endian one.
    if (read16(tiff + 2, little) != 42) return false;
    const std::size_t ifd0 = read32(tiff + 4, little);
    if (ifd0 < 8 || ifd0 + 2 > size) return false;
    const std::size_t count = read16(tiff + ifd0, little);
    // Two bytes of count, then 12 for each entry: a table at offset 8 with 3 entries needs 8 + 2 +
    // 36 = 46 bytes.
    return ifd0 + 2 + count * ENTRY_SIZE <= size;
}

// Reads components * size bytes from entry.data without a bound of its own; valueText has checked
// them against entry.size. Two shorts of 8 come out as "8, 8".
std::string numbers(const ExifEntry& entry, ExifByteOrder order) {
    const unsigned size = exif_format_get_size(entry.format);
    std::string text;
    for (unsigned long i = 0; i < entry.components; ++i) {
        const unsigned char* p = entry.data + i * size;
        std::string one;
        switch (entry.format) {
            case EXIF_FORMAT_BYTE:
                one = std::to_string(unsigned(*p));
                break;
            case EXIF_FORMAT_SBYTE:
                one = std::to_string(int(static_cast<signed char>(*p)));
                break;
            case EXIF_FORMAT_SHORT:
                one = std::to_string(exif_get_short(p, order));
                break;
            case EXIF_FORMAT_SSHORT:
                one = std::to_string(exif_get_sshort(p, order));
                break;
            case EXIF_FORMAT_LONG:
                one = std::to_string(exif_get_long(p, order));
                break;
            case EXIF_FORMAT_SLONG:
                one = std::to_string(exif_get_slong(p, order));
                break;
            case EXIF_FORMAT_RATIONAL: {
                const ExifRational r = exif_get_rational(p, order);
                one = std::to_string(r.numerator) + "/" + std::to_string(r.denominator);
                break;
            }
            case EXIF_FORMAT_SRATIONAL: {
                const ExifSRational r = exif_get_srational(p, order);
                one = std::to_string(r.numerator) + "/" + std::to_string(r.denominator);
                break;
            }
            default:
                break;
        }
        if (i) text += ", ";
        text += one;
    }
    return text;
}

std::string valueText(ExifEntry& entry, ExifByteOrder order) {
    if (!entry.data) return {};
    const unsigned size = exif_format_get_size(entry.format);
    switch (entry.format) {
        case EXIF_FORMAT_BYTE:
        case EXIF_FORMAT_SBYTE:
        case EXIF_FORMAT_SHORT:
        case EXIF_FORMAT_SSHORT:
        case EXIF_FORMAT_LONG:
        case EXIF_FORMAT_SLONG:
        case EXIF_FORMAT_RATIONAL:
        case EXIF_FORMAT_SRATIONAL:
            // Such a value claims more components than its data holds; numbers would read past the
            // end.
            if (std::uint64_t(entry.components) * size > entry.size) return {};
            return numbers(entry, order);
        case EXIF_FORMAT_ASCII: {
            const auto* chars = reinterpret_cast<const char*>(entry.data);
            std::string text(chars, entry.size);
            // ASCII values are stored with a closing NUL; the text ends at the first one, or at
            // the data's end when there is none.
            text.resize(text.find('\0') == std::string::npos ? text.size() : text.find('\0'));
            return text;
        }
        default: {
            // Text beyond the buffer is cut off.
            char buffer[1024] = {};
            exif_entry_get_value(&entry, buffer, sizeof buffer);
            return buffer;
        }
    }
}

std::string tagName(::ExifTag tag) {
    if (const char* name = exif_tag_get_name_in_ifd(tag, EXIF_IFD_0)) return name;
    // Room for "0x", four digits and the closing NUL.
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%04x", unsigned(tag));
    return hex;
}

// The tags of IFD0 of an EXIF block ("Exif\0\0" and the TIFF data).
std::optional<ExifTags> tagsOf(std::string_view block) {
    if (!wellFramed(block)) return std::nullopt;
    std::unique_ptr<ExifData, decltype(&exif_data_unref)> data(exif_data_new(), &exif_data_unref);
    if (!data) return std::nullopt;
    // Read the tags as stored: without this libexif adds the tags the
    // standard calls mandatory and rewrites values it finds odd.
    exif_data_unset_option(data.get(), EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
    exif_data_load_data(data.get(), reinterpret_cast<const unsigned char*>(block.data()),
                        static_cast<unsigned int>(block.size()));
    const ExifByteOrder order = exif_data_get_byte_order(data.get());
    ExifTags tags;
    ExifContent* ifd0 = data->ifd[EXIF_IFD_0];
    for (unsigned i = 0; ifd0 && i < ifd0->count; ++i) {
        ExifEntry* entry = ifd0->entries[i];
        if (!entry) continue;
        tags.push_back({tagName(entry->tag), valueText(*entry, order)});
    }
    return tags;
}

}  // namespace

std::optional<ExifTags> ExifReader::primaryTags(std::string_view file) {
    if (HeifFile::isHeif(file)) {
        // Kept in a local because tagsOf only views the bytes; the tags it returns own their
        // strings.
        const std::optional<std::string> block = HeifFile::exifBlock(file);
        if (!block) return std::nullopt;
        return tagsOf(*block);
    }
    // head.complete is not asked for: segments found before a cut still count.
    const JpegSegments::Header head = JpegSegments::header(file);
    for (const JpegSegment& segment : head.segments) {
        if (segment.marker != JpegSegments::APP1) continue;
        const std::string_view block = segment.payload(file);
        if (block.substr(0, EXIF_HEADER.size()) != EXIF_HEADER) continue;  // e.g. XMP
        // The first EXIF segment decides: when it is malformed the result is empty and later
        // segments are not tried.
        return tagsOf(block);
    }
    return std::nullopt;
}

std::optional<std::string> ExifReader::find(const ExifTags& tags, std::string_view name) {
    for (const ExifTag& tag : tags) {
        // With duplicate names the first in file order wins.
        if (tag.name == name) return tag.value;
    }
    return std::nullopt;
}

}  // namespace exif
