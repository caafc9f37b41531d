/*
 * Exercises the image loader on picture files in a scratch directory and on PNG bytes assembled by
 * hand. The fixture writes good and bad files, counts completion events and collects error texts;
 * a loading test sets a source, flushes the manual clock and reads those tallies. Results arrive
 * only with the flush, so a check made before it sees a load still pending. The size-limit test
 * calls the static decode directly, since its pictures exist only as headers.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "runtime/ManualClock.h"
#include "support/ScratchPath.h"
#include "ui/ImageLoader.h"

using ui::ImageLoader;

namespace {

// PNG readers check this sum on each chunk, so a wrong one would fail the picture for a reason
// other than its size.
std::uint32_t crc32(const std::string& bytes) {
    std::uint32_t crc = 0xFFFFFFFFu;
    // Unsigned, so that a byte of 0x80 or more is not sign-extended into the upper bits of crc.
    for (unsigned char c : bytes) {
        crc ^= c;
        // 0u - (crc & 1u) is all ones when the low bit is set and zero otherwise, which applies
        // the polynomial without a branch.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// PNG stores its integers high byte first: 10000 (0x2710) becomes 00 00 27 10.
std::string bigEndian(std::uint32_t v) {
    return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}

// The length counts the data alone, while the checksum also covers the type: an IHDR states 13
// bytes but is summed over 17.
std::string chunk(const std::string& type, const std::string& data) {
    const std::string body = type + data;
    return bigEndian(std::uint32_t(data.size())) + body + bigEndian(crc32(body));
}

// A PNG of the given size whose pixel data is cut off after a few bytes.
std::string pngHeaderOnly(std::uint32_t width, std::uint32_t height) {
    // The explicit lengths fix how many bytes are taken from each literal. The five bytes after
    // the size mean 8 bits per channel, RGBA, the standard compression and filter, and no
    // interlacing.
    return std::string("\x89PNG\r\n\x1a\n", 8) +
           chunk("IHDR", bigEndian(width) + bigEndian(height) + std::string{8, 6, 0, 0, 0}) +
           chunk("IDAT", std::string("\x78\x9c\x01\x02", 4));
}

std::string pngBytes(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(0xFF336699);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return data.toStdString();
}

class ImageLoaderTest : public ::testing::Test {
  protected:
    ImageLoaderTest() {
        dir_ = testing_support::scratchPath("quorvel-image-loader-test");
        std::filesystem::create_directories(dir_);
        write("a.png", pngBytes(30, 20));
        write("b.png", pngBytes(8, 40));
        // Signature and IHDR take 8 + 25 = 33 bytes, so the first 60 keep a readable size and the
        // loss falls in what follows.
        write("corrupt.png", pngBytes(30, 20).substr(0, 60));
        write("text.png", "not a picture at all");
        loader_.addEventListener(ImageLoader::COMPLETE, [this](runtime::Event&) { ++completes_; });
        loader_.addEventListener(ImageLoader::IO_ERROR, [this](runtime::Event& e) {
            errors_.push_back(e.dataAs<std::string>());
        });
    }
    ~ImageLoaderTest() override { std::filesystem::remove_all(dir_); }

    void write(const std::string& name, const std::string& bytes) {
        std::ofstream(dir_ / name, std::ios::binary) << bytes;
    }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }

    // Declared before loader_, so the manual clock is in place before the loader is built and
    // stays until after it is destroyed.
    runtime::ManualClock::Scope clock_;
    std::filesystem::path dir_;
    ImageLoader loader_;
    int completes_ = 0;
    std::vector<std::string> errors_;
};

}  // namespace

TEST_F(ImageLoaderTest, LoadsLaterAndTakesThePicturesSize) {
    loader_.setSource(path("a.png"));
    EXPECT_TRUE(loader_.isLoading());
    EXPECT_EQ(completes_, 0);
    clock_->flush();
    EXPECT_EQ(completes_, 1);
    ASSERT_TRUE(loader_.isLoaded());
    EXPECT_DOUBLE_EQ(loader_.width(), 30);
    EXPECT_DOUBLE_EQ(loader_.height(), 20);
    EXPECT_TRUE(errors_.empty());
}

// 30 by 20 in 60 by 60 scales by min(60/30, 60/20) = 2 to 60 by 40, and half of the 20 left over
// gives y = 10.
TEST_F(ImageLoaderTest, AGivenSizeFitsThePictureCentred) {
    loader_.setSize(60, 60);
    loader_.setSource(path("a.png"));
    clock_->flush();
    EXPECT_DOUBLE_EQ(loader_.width(), 60);
    EXPECT_DOUBLE_EQ(loader_.height(), 60);
    const auto& image = loader_.getChildAt(0);
    EXPECT_DOUBLE_EQ(image->scale(), 2);
    EXPECT_DOUBLE_EQ(image->x(), 0);
    EXPECT_DOUBLE_EQ(image->y(), 10);
}

// Both sources are set before the flush, so a load that was not dropped would show as a second
// completion or a second child.
TEST_F(ImageLoaderTest, ANewSourceStopsTheLoadBefore) {
    loader_.setSource(path("a.png"));
    loader_.setSource(path("b.png"));
    clock_->flush();
    EXPECT_EQ(completes_, 1);
    EXPECT_DOUBLE_EQ(loader_.width(), 8);
    EXPECT_EQ(loader_.numChildren(), 1);

    loader_.setSource("");
    EXPECT_FALSE(loader_.isLoaded());
    EXPECT_EQ(loader_.texture(), nullptr);
}

TEST_F(ImageLoaderTest, BadFilesAreErrorsWithTheirCause) {
    struct Case {
        const char* name;
        std::string file;
        const char* causeContains;
    };
    for (const Case& c : {Case{"missing", "missing.png", "missing.png"},
                          Case{"cut short", "corrupt.png", "cannot decode"},
                          Case{"no picture", "text.png", "not a picture"}}) {
        SCOPED_TRACE(c.name);
        // The listeners keep adding to the same tallies, so the errors are cleared for each case;
        // completes_ must stay 0 through all three.
        errors_.clear();
        loader_.setSource(path(c.file));
        clock_->flush();
        ASSERT_EQ(errors_.size(), 1u);
        EXPECT_NE(errors_[0].find(c.causeContains), std::string::npos) << errors_[0];
        EXPECT_FALSE(loader_.isLoaded());
        EXPECT_EQ(completes_, 0);
        loader_.unload();
    }
}

// The two close cases pin the limit: 5000 x 10000 = 50,000,000 pixels gets as far as decoding,
// 50001 x 1000 = 50,001,000 does not.
TEST_F(ImageLoaderTest, HugePicturesAreRefusedBeforeDecoding) {
    struct Case {
        const char* name;
        std::uint32_t width, height;
        const char* causeContains;
    };
    // Headers only: a picture the limit lets through fails for lack of pixels.
    for (const Case& c : {Case{"60 megapixels", 10000, 6000, "too large"},
                          Case{"just over", 50001, 1000, "too large"},
                          Case{"within the limit", 5000, 10000, "cannot decode"}}) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_EQ(ImageLoader::decode(pngHeaderOnly(c.width, c.height), error), nullptr);
        EXPECT_NE(error.find(c.causeContains), std::string::npos) << error;
    }
}

TEST_F(ImageLoaderTest, DisposeWhileLoadingSendsNothing) {
    loader_.setSource(path("a.png"));
    loader_.dispose();
    loader_.dispose();
    clock_->flush();
    EXPECT_EQ(completes_, 0);
    EXPECT_TRUE(errors_.empty());
}
