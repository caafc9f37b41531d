/*
 * Feeds PictureLoader with pictures written to a temporary directory and checks what it decodes,
 * which errors it reports and when. A load answers through events on a later turn of the clock, so
 * the fixture installs a ManualClock and flushes it to let the answer arrive. Its load helper
 * wraps that sequence and returns which events came, and how many.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "runtime/ManualClock.h"
#include "runtime/PictureLoader.h"
#include "support/PhotoFixtures.h"

using runtime::Event;
using runtime::PictureLoader;
using namespace testing_support;

namespace {

class PictureLoaderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() / "quorvel-picture-loader-test";
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::string file(const std::string& name, const std::string& bytes) {
        writeFile(dir_ / name, bytes);
        return (dir_ / name).string();
    }

    struct Outcome {
        bool complete = false;
        std::string error;
        int events = 0;
    };
    // Runs one load to its end. The event count lets callers prove that exactly one answer came,
    // and the check before the flush proves that load() itself sent none.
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
        // The listeners hold references to the local outcome, so they must go before it does; this
        // also lets one loader be used for several loads.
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
    EXPECT_EQ(loader.bitmapData()->width(), 64);
    EXPECT_EQ(loader.bitmapData()->height(), 48);

    const Outcome png = load(loader, file("photo.png", encode(quadrants(5, 3), "PNG")));
    ASSERT_TRUE(png.complete) << png.error;
    // (4, 2) is the last pixel of the 5 by 3 picture; PNG is lossless, so the colour must match
    // exactly.
    EXPECT_EQ(loader.bitmapData()->getPixel32(4, 2), BOTTOM_RIGHT);
}

TEST_F(PictureLoaderTest, BadFilesAreErrorsWithTheirCause) {
    const std::string jpeg = quadrantJpeg(64, 48);
    std::string corrupt = jpeg;
    // The first two bytes, the JPEG start marker, are kept so that the data is still recognised as
    // a JPEG and fails later, in decoding.
    for (std::size_t i = 2; i < 200; ++i) corrupt[i] = char(0x5A);
    const std::string png = encode(quadrants(64, 48), "PNG");
    // 10000 x 5001 is 50,010,000 pixels, just over the limit. 40000 x 10 is a mere 400,000, so
    // that case is refused for its side alone.
    const struct {
        const char* name;
        std::string bytes;
        const char* cause;
    } cases[] = {
        {"corrupt JPEG", corrupt, "PictureLoader:"},
        {"truncated JPEG", jpeg.substr(0, jpeg.size() * 2 / 3), "PictureLoader: truncated"},
        {"truncated PNG", png.substr(0, png.size() / 2), "PictureLoader: cannot decode"},
        {"not a picture", "hello", "PictureLoader: not a picture"},
        {"over 50 megapixels", pngHeaderClaiming(10000, 5001), "PictureLoader: picture too large"},
        {"side too long", pngHeaderClaiming(40000, 10), "PictureLoader: picture too large"},
    };
    for (const auto& c : cases) {
        PictureLoader loader;
        const Outcome outcome = load(loader, file("bad", c.bytes));
        EXPECT_FALSE(outcome.complete) << c.name;
        EXPECT_EQ(outcome.events, 1) << c.name;
        // rfind with position 0 matches at the start alone, so this tests that the message begins
        // with the cause.
        EXPECT_EQ(outcome.error.rfind(c.cause, 0), 0u) << c.name << ": " << outcome.error;
        EXPECT_FALSE(loader.bitmapData()) << c.name;
    }
}

TEST_F(PictureLoaderTest, AMissingFileIsAnErrorAndCloseSilencesTheLoad) {
    PictureLoader loader;
    EXPECT_FALSE(load(loader, (dir_ / "missing.jpg").string()).error.empty());

    int events = 0;
    loader.addEventListener(PictureLoader::COMPLETE, [&](Event&) { ++events; });
    loader.load(file("late.png", encode(quadrants(2, 2), "PNG")));
    // The answer is still pending here because the clock has not been flushed; close() must keep
    // it from being delivered.
    loader.close();
    clock_->flush();
    EXPECT_EQ(events, 0);
}

TEST_F(PictureLoaderTest, AcceptsExactlyFiftyMegapixelsInTheHeader) {
    // 10000 × 5000 is allowed by size; the file itself is only a header, so
    // the refusal, if any, comes from decoding rather than from the limit.
    PictureLoader loader;
    const Outcome outcome = load(loader, file("limit.png", pngHeaderClaiming(10000, 5000)));
    EXPECT_EQ(outcome.error.find("too large"), std::string::npos) << outcome.error;
}
