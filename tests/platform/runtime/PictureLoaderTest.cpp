/*
 * Feeds PictureLoader pictures of known size and colour, or damaged bytes, and checks the bitmap
 * or the error text that comes back. Most tests go through a file, the loader's events and a
 * manual clock; the one on large pictures calls the static decode() on bytes in memory. With a
 * file the answer is queued, so a test must start the load, flush the clock and only then look.
 * The size limits are tried with patched or header-only files, which keeps them small.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <cstdint>
#include <filesystem>

#include "runtime/ManualClock.h"
#include "runtime/PictureLoader.h"
#include "support/ImageCheck.h"
#include "support/PhotoFixtures.h"
#include "support/ScratchPath.h"
#include "support/TestPaths.h"

using runtime::Event;
using runtime::PictureLoader;
using namespace testing_support;

namespace {

class PictureLoaderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = testing_support::scratchPath("quorvel-picture-loader-test");
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // Tests that loop pass one name for their cases, so they rely on writeFile replacing the bytes
    // of the case before.
    std::string file(const std::string& name, const std::string& bytes) {
        writeFile(dir_ / name, bytes);
        return (dir_ / name).string();
    }

    // If no event comes, the defaults remain: not complete, an empty error, a count of 0. Both
    // listeners raise the count, so a load that completes and also fails shows as 2.
    struct Outcome {
        bool complete = false;
        std::string error;
        int events = 0;
    };
    Outcome load(PictureLoader& loader, const std::string& location) {
        Outcome outcome;
        loader.addEventListener(PictureLoader::COMPLETE, this, [&](Event&) {
            outcome.complete = true;
            ++outcome.events;
        });
        loader.addEventListener(PictureLoader::IO_ERROR, this, [&](Event& e) {
            outcome.error = e.dataAs<std::string>();
            ++outcome.events;
        });
        loader.load(location);
        EXPECT_EQ(outcome.events, 0) << "answered inside load()";
        clock_->flush();
        // The listeners write to the local outcome by reference, so they must go before it does;
        // the first test loads twice with one loader and would otherwise call the old ones again.
        loader.removeEventListeners();
        return outcome;
    }

    runtime::ManualClock::Scope clock_;
    std::filesystem::path dir_;
};

}  // namespace

TEST_F(PictureLoaderTest, DecodesAFileOnALaterTurnWithoutTurningIt) {
    PictureLoader loader;
    // EXIF says "turn", but the loader leaves turning to the photo roads.
    const std::string jpeg = withApp1(quadrantJpeg(64, 48), exifBlock(6));
    const Outcome outcome = load(loader, file("photo.jpg", jpeg));
    ASSERT_TRUE(outcome.complete) << outcome.error;
    EXPECT_EQ(outcome.events, 1);
    ASSERT_TRUE(loader.bitmapData());
    // A quarter turn would have made this 48 by 64.
    EXPECT_EQ(loader.bitmapData()->width(), 64);
    EXPECT_EQ(loader.bitmapData()->height(), 48);

    // PNG is lossless, so the last pixel of 5 by 3, at (4, 2), can be compared exactly.
    const Outcome png = load(loader, file("photo.png", encode(quadrants(5, 3), "PNG")));
    ASSERT_TRUE(png.complete) << png.error;
    EXPECT_EQ(loader.bitmapData()->getPixel32(4, 2), BOTTOM_RIGHT);
}

TEST_F(PictureLoaderTest, BadFilesAreErrorsWithTheirCause) {
    const std::string jpeg = quadrantJpeg(64, 48);
    std::string corrupt = jpeg;
    // Bytes 0 and 1, the JPEG start marker, stay, so the file still announces itself as a JPEG.
    // The fixture must be at least 200 bytes long for these writes.
    for (std::size_t i = 2; i < 200; ++i) corrupt[i] = char(0x5A);
    const std::string png = encode(quadrants(64, 48), "PNG");
    // Each limit is crossed alone: 10000 x 5001 is 50,010,000 pixels with both sides under 16384,
    // while 40000 x 10 is only 400,000 pixels with one side too long.
    const struct {
        const char* name;
        std::string bytes;
        const char* cause;
    } cases[] = {
        {"corrupt JPEG", corrupt, "PictureLoader:"},
        {"truncated JPEG", jpeg.substr(0, jpeg.size() * 2 / 3), "PictureLoader: truncated"},
        {"truncated PNG", png.substr(0, png.size() / 2), "PictureLoader: cannot decode"},
        {"not a picture", "hello", "PictureLoader: not a picture"},
        {"over 50 megapixels", pngHeaderClaiming(10000, 5001),
         "PictureLoader: picture too large (10000x5001, more than 50 megapixels)"},
        {"side too long", pngHeaderClaiming(40000, 10),
         "PictureLoader: picture too large (40000x10, a side over 16384 pixels)"},
    };
    for (const auto& c : cases) {
        PictureLoader loader;
        const Outcome outcome = load(loader, file("bad", c.bytes));
        EXPECT_FALSE(outcome.complete) << c.name;
        EXPECT_EQ(outcome.events, 1) << c.name;
        // rfind from position 0 can match only at the start, so this asks whether the error begins
        // with the cause.
        EXPECT_EQ(outcome.error.rfind(c.cause, 0), 0u) << c.name << ": " << outcome.error;
        EXPECT_FALSE(loader.bitmapData()) << c.name;
    }
}

TEST_F(PictureLoaderTest, AMissingFileIsAnErrorAndCloseSilencesTheLoad) {
    PictureLoader loader;
    EXPECT_FALSE(load(loader, (dir_ / "missing.jpg").string()).error.empty());

    int events = 0;
    // The helper load() flushes by itself, so this load is run by hand to put close() between the
    // start and the flush. The PNG is a whole one, so only the close keeps COMPLETE from coming.
    loader.addEventListener(PictureLoader::COMPLETE, [&](Event&) { ++events; });
    loader.load(file("late.png", encode(quadrants(2, 2), "PNG")));
    loader.close();
    clock_->flush();
    EXPECT_EQ(events, 0);
}

TEST_F(PictureLoaderTest, AcceptsExactlyFiftyMegapixelsInTheHeader) {
    // 10000 × 5000 is allowed by size; the file itself is only a header, so
    // the refusal, if any, comes from decoding rather than from the limit.
    PictureLoader loader;
    const Outcome outcome = load(loader, file("limit.png", pngHeaderClaiming(10000, 5000)));
    // A success and a decoding error both pass; only the limit's message is ruled out. The product
    // is exactly 50,000,000, which "more than 50 megapixels" does not cover.
    EXPECT_EQ(outcome.error.find("too large"), std::string::npos) << outcome.error;
}

namespace {

// The JPEG with the width and height of its frame header replaced.
std::string withFrameSize(std::string jpeg, int width, int height) {
    // Searches byte by byte, from just after the start marker, for a frame header, FF C0 to FF C2.
    // Two length bytes and one precision byte follow the marker, then height and width, high byte
    // first: a width of 6000 is 0x1770 and is stored as 17 70. The bound keeps i + 8 inside the
    // string.
    for (std::size_t i = 2; i + 9 < jpeg.size(); ++i) {
        const auto marker = std::uint8_t(jpeg[i + 1]);
        // Where char is signed, 0xFF reads as -1 and would not equal 0xFF without the casts.
        if (std::uint8_t(jpeg[i]) == 0xFF && marker >= 0xC0 && marker <= 0xC2) {
            jpeg[i + 5] = char(height >> 8);
            jpeg[i + 6] = char(height & 0xFF);
            jpeg[i + 7] = char(width >> 8);
            jpeg[i + 8] = char(width & 0xFF);
            return jpeg;
        }
    }
    ADD_FAILURE() << "no frame header";
    return jpeg;
}

}  // namespace

TEST_F(PictureLoaderTest, DamagedJpegsAreCorruptPicturesNotGreyPhotos) {
    const std::string jpeg = quadrantJpeg(640, 480);
    // The second half of the scan replaced by noise, the end marker kept:
    // Qt's reader would fill the rest with grey and call it a photo.
    std::string garbled = jpeg;
    // The fixed seed gives the same damage on each run.
    std::uint32_t noise = 12345;
    for (std::size_t i = jpeg.size() / 2; i + 2 < jpeg.size(); ++i) {
        noise = noise * 1103515245u + 12345u;
        garbled[i] = char((noise >> 16) & 0xFE);  // never 0xFF: no stray markers
    }
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"second half garbage", garbled},
        // A tiny file claiming 6000 by 5000 pixels: refused before the
        // decoder would allocate 120 MB for it.
        {"size patched to 6000x5000", withFrameSize(quadrantJpeg(32, 32), 6000, 5000)},
    };
    for (const auto& c : cases) {
        PictureLoader loader;
        const Outcome outcome = load(loader, file("damaged.jpg", c.bytes));
        EXPECT_FALSE(outcome.complete) << c.name;
        EXPECT_EQ(outcome.error.rfind("PictureLoader: corrupt picture", 0), 0u)
            << c.name << ": " << outcome.error;
    }
}

TEST_F(PictureLoaderTest, LargePicturesOpenAndABoxGivesTheirFit) {
    // A fit of 0 by 0 means no box. Otherwise the sides shrink in proportion: 8000 x 6000 times
    // 960 / 8000 gives 960 x 720, while 640 x 480 is not enlarged. An eighth of 8000 is 1000,
    // still enough for 960; half of 1200 is 600, too little.
    const struct {
        const char* name;
        int width, height, fitW, fitH;
        int wantW, wantH;
    } jpegs[] = {
        {"no box: own size", 800, 600, 0, 0, 800, 600},
        {"decoded at an eighth", 8000, 6000, 960, 960, 960, 720},
        {"decoded at a quarter", 4000, 3000, 960, 960, 960, 720},
        {"decoded at a half", 2000, 1500, 960, 960, 960, 720},
        {"decoded whole", 1200, 900, 960, 960, 960, 720},
        {"already fitting", 640, 480, 960, 960, 640, 480},
    };
    for (const auto& c : jpegs) {
        std::string error;
        const auto bitmap =
            PictureLoader::decode(quadrantJpeg(c.width, c.height), error, c.fitW, c.fitH);
        ASSERT_TRUE(bitmap) << c.name << ": " << error;
        EXPECT_EQ(bitmap->width(), c.wantW) << c.name;
        EXPECT_EQ(bitmap->height(), c.wantH) << c.name;
        // JPEG is lossy, so the colour may be a little off; a pixel near the bottom also shows
        // that the last rows were filled.
        EXPECT_LE(channelDistance(bitmap->getPixel32(2, bitmap->height() - 3), BOTTOM_LEFT), 8)
            << c.name;
    }

    // A 49-megapixel PNG is within what the decoder may allocate.
    QImage png(7000, 7000, QImage::Format_RGB32);
    png.fill(0xFF336699);
    std::string error;
    // 49,000,000 pixels of four bytes each take 196,000,000 bytes, and without a box the full size
    // must come back.
    const auto bitmap = PictureLoader::decode(encode(png, "PNG"), error);
    ASSERT_TRUE(bitmap) << error;
    EXPECT_EQ(bitmap->width(), 7000);
    EXPECT_EQ(bitmap->getPixel32(6999, 6999), 0xFF336699u);
}

namespace {

// The HEIC with the width and height of its image's size box replaced.
std::string withImageSize(std::string heic, std::uint32_t width, std::uint32_t height) {
    // The box type is followed by four bytes of version and flags, then width at + 8 and height at
    // + 12, four bytes each, high byte first: 20000 is stored as 00 00 4E 20. Only the first such
    // box is patched.
    const std::size_t at = heic.find("ispe");
    if (at == std::string::npos || at + 16 > heic.size()) {
        ADD_FAILURE() << "no image size box";
        return heic;
    }
    for (int i = 0; i < 4; ++i) {
        heic[at + 8 + i] = char(width >> (24 - 8 * i));
        heic[at + 12 + i] = char(height >> (24 - 8 * i));
    }
    return heic;
}

}  // namespace

// The decoder leaves the turn to the photo roads where the EXIF tag asks for
// one, and applies the file's own rotation where the tag does not.
TEST_F(PictureLoaderTest, AHeicComesInTheFrameItsExifTagSpeaksOf) {
    const struct {
        const char* file;
        int width, height;
    } cases[] = {
        {"portrait.heic", 288, 384},
        {"portrait-turned.heic", 384, 288},
        {"portrait-rotation.heic", 288, 384},
        {"portrait-mirrored.heic", 384, 288},
    };
    for (const auto& c : cases) {
        PictureLoader loader;
        const Outcome outcome = load(loader, fixture(c.file).string());
        ASSERT_TRUE(outcome.complete) << c.file << ": " << outcome.error;
        EXPECT_EQ(loader.bitmapData()->width(), c.width) << c.file;
        EXPECT_EQ(loader.bitmapData()->height(), c.height) << c.file;
        EXPECT_FALSE(loader.bitmapData()->transparent()) << c.file;
    }
}

TEST_F(PictureLoaderTest, HeicsBeyondTheLimitsAreRefusedFromTheirHeader) {
    const std::string heic = readFile(fixture("portrait.heic"));
    // The coded picture stays the small fixture, so the sizes in the message can come only from
    // the patched box. 20000 x 100 breaks the side limit alone, 8000 x 7000 (56,000,000 pixels)
    // the area limit alone.
    const struct {
        std::uint32_t width, height;
        const char* error;
    } cases[] = {
        {20000, 100, "PictureLoader: picture too large (20000x100, a side over 16384 pixels)"},
        {8000, 7000, "PictureLoader: picture too large (8000x7000, more than 50 megapixels)"},
    };
    for (const auto& c : cases) {
        PictureLoader loader;
        const Outcome outcome =
            load(loader, file("huge.heic", withImageSize(heic, c.width, c.height)));
        EXPECT_FALSE(outcome.complete);
        EXPECT_EQ(outcome.error, c.error);
    }
}
