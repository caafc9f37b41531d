/*
 * Feeds the EXIF reader intact, damaged and truncated files built in memory, plus HEIC photos from
 * the fixtures. Most JPEG cases start from one small picture, get an EXIF block inserted as an
 * APP1 segment and are then changed at fixed byte offsets, so those tests depend on the exact
 * layout of that block. A result without a value means that no usable block was found, whereas a
 * missing tag shows up later, in find(). The last test checks separately whether a JPEG still has
 * its end marker.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "exif/ExifReader.h"
#include "exif/JpegSegments.h"
#include "support/PhotoFixtures.h"
#include "support/TestPaths.h"

using exif::ExifReader;
using exif::JpegSegments;
using namespace testing_support;

namespace {

// Encoded once, on the first call, and shared by the tests, which work on copies. The reference
// stays valid until the program ends.
const std::string& plainJpeg() {
    static const std::string jpeg = quadrantJpeg(32, 32);
    return jpeg;
}

}  // namespace

TEST(ExifReaderTest, GivesTheOrientationOfThePrimaryDirectoryAsPlainNumbers) {
    for (bool bigEndian : {false, true}) {
        // EXIF defines orientations 1 to 8. The values 0 and 9 on either side show that the reader
        // passes on the stored number without judging it, in both byte orders.
        for (int value = 0; value <= 9; ++value) {
            SCOPED_TRACE("Orientation " + std::to_string(value) + (bigEndian ? " MM" : " II"));
            const auto tags =
                ExifReader::primaryTags(withApp1(plainJpeg(), exifBlock(value, bigEndian)));
            ASSERT_TRUE(tags.has_value());
            EXPECT_EQ(ExifReader::find(*tags, "Orientation"), std::to_string(value));
            EXPECT_EQ(ExifReader::find(*tags, "Make"), "Quorvel");
        }
    }
}

TEST(ExifReaderTest, ABlockWithoutTheTagHasNoOrientation) {
    const auto tags = ExifReader::primaryTags(withApp1(plainJpeg(), exifBlock(std::nullopt)));
    ASSERT_TRUE(tags.has_value());
    EXPECT_EQ(ExifReader::find(*tags, "Orientation"), std::nullopt);
    // Finding the maker shows that the block was read, so the missing orientation is not the
    // result of a failed parse.
    EXPECT_EQ(ExifReader::find(*tags, "Make"), "Quorvel");
}

TEST(ExifReaderTest, FilesWithoutAWholeEXIFBlockGiveNothing) {
    const std::string good = withApp1(plainJpeg(), exifBlock(6));
    std::string badMagic = exifBlock(6);
    // The block opens with the six bytes of "Exif" and two zeros. The TIFF header follows: byte
    // order at 6, magic number at 8, offset of IFD0 at 10. That offset is 8 and counts from the
    // header, so the entry count lies at 6 + 8 = 14. The changes hit the low bytes of
    // little-endian numbers.
    badMagic[8] = 7;  // TIFF magic number 42 becomes 7
    std::string countOverrun = exifBlock(6);
    countOverrun[14] = char(0x40);  // 64 entries in a block holding two
    std::string ifdOutside = exifBlock(6);
    ifdOutside[10] = char(0xF0);  // IFD0 beyond the block
    std::string segmentTooLong = good;
    // The file starts with two bytes for the start of the image and two for the APP1 marker, so
    // byte 4 is the high byte of the segment length. JPEG lengths are big-endian whatever order
    // the TIFF block uses, so 0x7F claims at least 32512 bytes.
    segmentTooLong[4] = char(0x7F);  // APP1 length past the end of the file
    struct Case {
        const char* name;
        std::string file;
    };
    const Case cases[] = {
        {"plain JPEG", plainJpeg()},
        {"XMP segment only", withApp1(plainJpeg(), "http://ns.adobe.com/xap/1.0/\0<x/>")},
        {"not a JPEG", encode(quadrants(8, 8), "PNG")},
        {"empty", ""},
        {"cut inside the EXIF block", good.substr(0, 40)},
        {"bad TIFF magic", withApp1(plainJpeg(), badMagic)},
        {"entry table past the block", withApp1(plainJpeg(), countOverrun)},
        {"IFD0 outside the block", withApp1(plainJpeg(), ifdOutside)},
        {"segment longer than the file", segmentTooLong},
        {"header only", withApp1(plainJpeg(), std::string("Exif\0\0", 6))},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(ExifReader::primaryTags(c.file).has_value()) << c.name;
    }
}

// Every prefix of a file with EXIF, and the block with any one byte
// changed, must be read without a crash or a read past the buffer (the
// sanitizer build makes the latter visible).
TEST(ExifReaderTest, SurvivesEveryTruncationAndSingleByteDamage) {
    const std::string good = withApp1(plainJpeg(), exifBlock(6));
    // Two bytes of image start, two of marker and two of length precede the block. A shorter
    // prefix cannot hold the whole block and must give nothing; from here on the prefixes only
    // have to be survived.
    const std::size_t blockEnd = 4 + exifBlock(6).size() + 2;
    for (std::size_t length = 0; length < good.size(); ++length) {
        // A copy of its own rather than a view into the whole file, so the bytes after the cut are
        // not lying right behind it.
        const std::string prefix = good.substr(0, length);
        const auto tags = ExifReader::primaryTags(std::string_view(prefix));
        if (length < blockEnd) {
            EXPECT_FALSE(tags.has_value()) << "cut at " << length;
        }
    }
    // Starts after the two bytes that mark the file as a JPEG, so the damage reaches the segment
    // and block parsing. Results are ignored, because a change inside a text value, for instance,
    // can leave a readable block.
    for (std::size_t at = 2; at < blockEnd; ++at) {
        for (int value : {0x00, 0xFF, 0x80}) {
            std::string damaged = good;
            damaged[at] = char(value);
            ExifReader::primaryTags(damaged);
        }
    }
}

TEST(ExifReaderTest, AHeicFileGivesItsPrimaryImagesExifBlock) {
    // No orientation here stands for a file that gives no tags at all, not for a block lacking
    // that one tag.
    const struct {
        const char* file;
        std::optional<std::string> orientation;
    } cases[] = {
        {"portrait-turned.heic", "6"},
        {"portrait-mirrored.heic", "5"},
        {"portrait.heic", std::nullopt},
        {"portrait-rotation.heic", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto tags = ExifReader::primaryTags(readFile(fixture(c.file)));
        EXPECT_EQ(tags.has_value(), c.orientation.has_value()) << c.file;
        if (tags) {
            EXPECT_EQ(ExifReader::find(*tags, "Orientation"), c.orientation) << c.file;
            EXPECT_EQ(ExifReader::find(*tags, "Make"), "Quorvel") << c.file;
        }
    }
    // Cut anywhere in its boxes, the file gives nothing or its block, and
    // never a read past the buffer.
    const std::string heic = readFile(fixture("portrait-turned.heic"));
    // Tries at most the first 1500 lengths. A block that does come back must carry the right
    // orientation, so a half-read value counts as an error.
    for (std::size_t length = 0; length < std::min<std::size_t>(heic.size(), 1500); ++length) {
        const auto tags = ExifReader::primaryTags(std::string_view(heic).substr(0, length));
        if (tags) {
            EXPECT_EQ(ExifReader::find(*tags, "Orientation"), "6") << "cut at " << length;
        }
    }
}

TEST(JpegSegmentsTest, TellsACompleteJpegFromACutOne) {
    const std::string jpeg = withApp1(plainJpeg(), exifBlock(3));
    EXPECT_TRUE(JpegSegments::hasEndOfImage(jpeg));
    // Bytes after the end, as some cameras append them.
    EXPECT_TRUE(JpegSegments::hasEndOfImage(jpeg + std::string(5000, 'x')));
    // An end marker before the scan (inside the EXIF block) does not count.
    const std::string markerInHeader =
        withApp1(plainJpeg(), exifBlock(3) + std::string("\xFF\xD9", 2));
    EXPECT_TRUE(JpegSegments::hasEndOfImage(markerInHeader));
    // Dropping the last two bytes removes the real end marker and leaves just the copy inside the
    // EXIF block. A plain search for FF D9 would still find that one and take the file for
    // complete.
    EXPECT_FALSE(JpegSegments::hasEndOfImage(markerInHeader.substr(0, markerInHeader.size() - 2)));
    EXPECT_FALSE(JpegSegments::hasEndOfImage(jpeg.substr(0, jpeg.size() - 2)));
    EXPECT_FALSE(JpegSegments::hasEndOfImage(jpeg.substr(0, jpeg.size() / 2)));
    EXPECT_FALSE(JpegSegments::hasEndOfImage(jpeg.substr(0, 100)));
}
