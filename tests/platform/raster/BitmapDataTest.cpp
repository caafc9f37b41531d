/*
 * Checks the pixel rules of BitmapData on small bitmaps whose results can be worked out by hand.
 * Most tests fill a bitmap, run one operation and read pixels back. The three tests that work on
 * bands or rows build a reference bitmap as well and compare pixel by pixel, so they show that the
 * parts agree with the whole, not that the whole is right. Where threads are used, they share one
 * bitmap, get separate rows and are joined before anything is read.
 */
#include "raster/BitmapData.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>
#include <vector>

using raster::BitmapData;
using raster::Matrix;
using raster::Rect;

TEST(BitmapData, OpaqueBitmapsKeepFullAlpha) {
    // Both the fill colour and the later write carry alpha 00; without transparency each must
    // still read back with alpha FF.
    BitmapData opaque(4, 3, false, 0x00123456);
    EXPECT_EQ(opaque.getPixel32(0, 0), 0xFF123456u);
    opaque.setPixel32(1, 1, 0x00ABCDEF);
    EXPECT_EQ(opaque.getPixel32(1, 1), 0xFFABCDEFu);
    BitmapData clear(2, 2, true, 0);
    EXPECT_EQ(clear.getPixel32(1, 1), 0u);
    EXPECT_EQ(clear.getPixel32(5, 5), 0u);  // outside reads as nothing
}

TEST(BitmapData, RefusesImpossibleSizes) {
    EXPECT_THROW(BitmapData(0, 5), std::invalid_argument);
    EXPECT_THROW(BitmapData(5, -1), std::invalid_argument);
    // 20000 x 10 is only 200,000 pixels, so a long side is refused even where the area is small.
    // The next case has shorter sides but 256,000,000 pixels.
    EXPECT_THROW(BitmapData(20000, 10), std::invalid_argument);
    EXPECT_THROW(BitmapData(16000, 16000), std::invalid_argument);
}

TEST(BitmapData, CopyPixelsClipsAgainstBothBitmaps) {
    BitmapData src(4, 4, true, 0xFF0000FF);
    BitmapData dst(4, 4, true, 0xFFFFFFFF);
    // A destination coordinate is the source coordinate plus 3: source 0 lands at 3, source 1 at
    // 4, which is past the last column and row. One pixel changes.
    dst.copyPixels(src, Rect{-1, -1, 3, 3}, {2, 2});
    // Source rows/cols -1 are left out: only (0..1, 0..1) of the source land,
    // at destination (3, 3) only, since (2, 2) corresponds to source (-1, -1).
    EXPECT_EQ(dst.getPixel32(2, 2), 0xFFFFFFFFu);
    EXPECT_EQ(dst.getPixel32(3, 3), 0xFF0000FFu);
    // Column 3 matches source column 0, but row 2 matches source row -1, so the pixel keeps its
    // white.
    EXPECT_EQ(dst.getPixel32(3, 2), 0xFFFFFFFFu);
}

// A copy replaces alpha too: clear source pixels erase the opaque white, where blending would have
// left it.
TEST(BitmapData, CopyPixelsDoesNotBlend) {
    BitmapData src(2, 2, true, 0x00000000);
    BitmapData dst(2, 2, true, 0xFFFFFFFF);
    dst.copyPixels(src, src.rect(), {0, 0});
    EXPECT_EQ(dst.getPixel32(0, 0), 0u);
}

TEST(BitmapData, DrawThroughAScaleWithSmoothingAverages) {
    BitmapData src(4, 2, false, 0);
    for (int y = 0; y < 2; ++y) {
        // Columns 0 and 2 turn white while 1 and 3 stay black, so sampling a single nearest column
        // would give 0 or 255 and never a middle grey.
        src.setPixel(0, y, 0xFFFFFF);
        src.setPixel(2, y, 0xFFFFFF);
    }
    BitmapData dst(2, 1, false, 0);
    dst.draw(src, Matrix::scaling(0.5, 0.5), true);
    // Each destination pixel covers one white and one black column.
    for (int x = 0; x < 2; ++x) {
        // The exact mean is 127.5. The picture is grey, so red stands for all three channels.
        const int red = (dst.getPixel(x, 0) >> 16) & 0xFF;
        EXPECT_NEAR(red, 128, 3) << x;
    }
}

// Drawing a picture band by band, on several threads, must give every pixel
// what one whole draw gives it, for the reductions the face search uses.
TEST(BitmapData, DrawInBandsMatchesTheWholeDraw) {
    BitmapData src(301, 203, false, 0);
    for (int y = 0; y < src.height(); ++y) {
        for (int x = 0; x < src.width(); ++x) {
            // Each channel follows its own formula, so neighbouring pixels differ and a band that
            // sampled from a slightly shifted place would show up.
            src.setPixel(x, y,
                         std::uint32_t((x * 37 + y * 11) & 0xFF) << 16 |
                             std::uint32_t((x * y) & 0xFF) << 8 | std::uint32_t(x ^ y));
        }
    }
    for (double factor : {2.0, 1.5}) {
        const Matrix reduction = Matrix::scaling(1 / factor, 1 / factor);
        // Cut to whole pixels: factor 2 gives 150 x 101, factor 1.5 gives 200 x 135. Neither
        // height is a multiple of 16, so the last band hangs over the edge.
        const int w = int(src.width() / factor), h = int(src.height() / factor);
        BitmapData whole(w, h, false, 0xFF000000);
        whole.draw(src, reduction, true);
        BitmapData banded(w, h, false, 0xFF000000);
        banded.scanLine(0);
        std::vector<std::thread> threads;
        // At factor 2 the bands start at 0, 16 and so on to 96; the last asks for 16 rows where 5
        // remain.
        for (int top = 0; top < h; top += 16) {
            // The loop changes top while threads are running, so it is captured by value. The rest
            // may be captured by reference because the threads are joined before those objects go
            // away.
            threads.emplace_back([&, top] { banded.draw(src, reduction, true, top, 16); });
        }
        for (std::thread& t : threads) t.join();
        // Differences are counted rather than checked one by one, so a mismatch gives one message
        // for each factor instead of thousands.
        int differing = 0;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x)
                differing += whole.getPixel32(x, y) != banded.getPixel32(x, y);
        }
        EXPECT_EQ(differing, 0) << "factor " << factor;
    }
}

TEST(BitmapData, ColorMatrixGreyRoundsAndClamps) {
    BitmapData bmp(3, 1, false, 0);
    bmp.setPixel(0, 0, 0xFFFFFF);
    bmp.setPixel(1, 0, 0xFF0000);
    bmp.setPixel(2, 0, 0x0000FF);
    // Four rows of five, for output red, green, blue and alpha: a factor for each input channel,
    // then a constant in levels of 0 to 255. The last row passes alpha through.
    const std::array<float, 20> grey = {0.2989f, 0.587f, 0.114f, 0,       0,      0.2989f, 0.587f,
                                        0.114f,  0,      0,      0.2989f, 0.587f, 0.114f,  0,
                                        0,       0,      0,      0,       1,      0};
    bmp.applyColorMatrix(grey);
    EXPECT_EQ(bmp.getPixel(0, 0), 0xFFFFFFu);  // 254.97 rounds to 255
    EXPECT_EQ(bmp.getPixel(1, 0), 0x4C4C4Cu);  // 76.2
    EXPECT_EQ(bmp.getPixel(2, 0), 0x1D1D1Du);  // 29.07
    const std::array<float, 20> boost = {2, 0, 0, 0, 100, 0, 1, 0, 0, 0,
                                         0, 0, 1, 0, 0,   0, 0, 0, 1, 0};
    // Works on the greys left by the first matrix. Red becomes twice itself plus 100, so the white
    // pixel reaches 610 and has to be clamped.
    bmp.applyColorMatrix(boost);
    EXPECT_EQ(bmp.getPixel(2, 0) >> 16, 0x9Eu);  // 29 * 2 + 100
    EXPECT_EQ(bmp.getPixel(0, 0) >> 16, 0xFFu);  // clamped
}

TEST(BitmapData, ColorMatrixOverRowsChangesOnlyThoseRows) {
    const std::array<float, 20> grey = {0.2989f, 0.587f, 0.114f, 0,       0,      0.2989f, 0.587f,
                                        0.114f,  0,      0,      0.2989f, 0.587f, 0.114f,  0,
                                        0,       0,      0,      0,       1,      0};
    BitmapData whole(5, 4, true, 0);
    for (int y = 0; y < 4; ++y) {
        // Half alpha, and steps that stay within a byte: at most 4 * 60 = 240 in red and 3 * 70 =
        // 210 in blue.
        for (int x = 0; x < 5; ++x) whole.setPixel32(x, y, 0x80000000u | (x * 60u) << 16 | y * 70u);
    }
    auto parts = whole.clone();
    const auto before = whole.clone();
    whole.applyColorMatrix(grey);
    // The arguments are the first row and the number of rows, so this changes rows 1 and 2.
    parts->applyColorMatrix(grey, 1, 2);
    for (int y = 0; y < 4; ++y) {
        const BitmapData& want = y == 1 || y == 2 ? whole : *before;
        for (int x = 0; x < 5; ++x) EXPECT_EQ(parts->getPixel32(x, y), want.getPixel32(x, y)) << y;
    }
    parts->applyColorMatrix(grey, 3, 5);  // rows past the end are left out
    // One row from -1 ends before row 0, so nothing may change; row 0 is compared with the
    // untouched copy below.
    parts->applyColorMatrix(grey, -1, 1);
    EXPECT_EQ(parts->getPixel32(0, 3), whole.getPixel32(0, 3));
    EXPECT_EQ(parts->getPixel32(0, 0), before->getPixel32(0, 0));
}

// An unfilled bitmap filled band by band on threads of its own is the
// filled bitmap, with full alpha where it is opaque; bands past its edges
// are cut.
TEST(BitmapData, FillingRowsBandByBandGivesTheFilledBitmap) {
    BitmapData bands(7, 10, false, BitmapData::Unfilled{});
    std::vector<std::thread> threads;
    // Bands start at -2, 2, 6 and 10. The first is cut to rows 0 and 1, the next two fill rows 2
    // to 9, and the last lies wholly below the bitmap.
    for (int top = -2; top < 12; top += 4) {
        threads.emplace_back([&bands, top] { bands.fillRows(0x00102030, top, 4); });
    }
    for (std::thread& thread : threads) thread.join();
    const BitmapData want(7, 10, false, 0x00102030);
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 7; ++x) ASSERT_EQ(bands.getPixel32(x, y), want.getPixel32(x, y));
    }
    EXPECT_EQ(bands.getPixel32(3, 4), 0xFF102030u);
}

TEST(BitmapData, DisposeIsIdempotentAndCloneIsDeep) {
    BitmapData bmp(2, 2, true, 0xFF112233);
    auto copy = bmp.clone();
    // Written after the clone was taken: the copy would show this 0 if the two shared their
    // pixels.
    bmp.setPixel32(0, 0, 0);
    EXPECT_EQ(copy->getPixel32(0, 0), 0xFF112233u);
    bmp.dispose();
    bmp.dispose();
    EXPECT_TRUE(bmp.disposed());
    EXPECT_EQ(bmp.width(), 0);
}
