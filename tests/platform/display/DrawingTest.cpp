/*
 * Draws vector shapes into memory bitmaps and reads single pixels back, and measures laid-out text
 * through its bounds. Shapes record fill or line style before the drawing call that uses it, and
 * nothing reaches a bitmap until rasterize. Text results are compared with each other or with wide
 * ranges, not with exact font metrics.
 */
#include <gtest/gtest.h>

#include <string>

#include "display/TextField.h"
#include "display/VectorShape.h"

using namespace display;

namespace {
// Pixels are ARGB with alpha in the top byte, so 0xFF87D1FF gives 0xFF.
std::uint32_t alphaAt(const raster::BitmapData& b, int x, int y) {
    return b.getPixel32(x, y) >> 24;
}
}  // namespace

// Filled shapes land where asked, multiplied by the scale factor; outside
// them the bitmap keeps its transparent pixels.
TEST(VectorShapeTest, FilledShapesAtAScaleFactor) {
    struct Case {
        const char* name;
        int kind;  // 0 ellipse, 1 rectangle, 2 rounded rectangle
        double scale;
    };
    for (const Case& c : {Case{"ellipse", 0, 1}, Case{"ellipse_x2", 0, 2}, Case{"rect", 1, 1},
                          Case{"round_x2", 2, 2}}) {
        SCOPED_TRACE(c.name);
        VectorShape shape;
        shape.beginFill(0x87D1FF);
        if (c.kind == 0) shape.drawEllipse(10, 10, 40, 20);
        if (c.kind == 1) shape.drawRect(10, 10, 40, 20);
        if (c.kind == 2) shape.drawRoundRect(10, 10, 40, 20, 16, 16);
        // The canvas grows with the scale: 60 by 40 at scale 1 and 120 by 80 at scale 2.
        raster::BitmapData bitmap(int(60 * c.scale), int(40 * c.scale), true, 0);
        shape.rasterize(bitmap, c.scale);
        // Takes shape units, so one set of points serves both scales: 10.5 reads pixel 10 at scale
        // 1 and pixel 21 at scale 2.
        const auto at = [&](double x, double y) {
            return bitmap.getPixel32(int(x * c.scale), int(y * c.scale));
        };
        EXPECT_EQ(at(30, 20), 0xFF87D1FFu);  // centre
        EXPECT_EQ(at(5, 5) >> 24, 0u);       // outside the box
        // The box's corner is covered by the rectangle only.
        EXPECT_EQ(at(10.5, 10.5) >> 24 > 128, c.kind == 1);
    }
}

TEST(VectorShapeTest, OutlinesHaveTheirLineWidthAndLeaveTheInsideEmpty) {
    VectorShape shape;
    shape.lineStyle(2, 0x87D1FF);
    shape.drawRoundRect(10, 10, 40, 30, 5, 5);
    raster::BitmapData bitmap(60, 50, true, 0);
    shape.rasterize(bitmap);
    // The line is centred on the path: around y = 10 a width of 2 covers 9 to 11, so row 10 is
    // fully coloured and row 12 is untouched.
    EXPECT_EQ(bitmap.getPixel32(30, 10), 0xFF87D1FFu);  // on the top edge
    EXPECT_EQ(alphaAt(bitmap, 30, 12), 0u);             // past the line's width
    EXPECT_EQ(alphaAt(bitmap, 30, 25), 0u);             // inside
    // Half the line width is added on each side: 10 - 1 = 9 and 40 + 2 = 42.
    EXPECT_EQ(shape.bounds(), (raster::Rect{9, 9, 42, 32}));
}

TEST(TextFieldTest, TextIsCentredInItsBoxAndMeasured) {
    TextField small(200, 100, "Saving to albums...", "Helvetica", 18);
    // The text bounds are in the field's own coordinates, so the centre is compared with that of
    // the 200 by 100 box.
    const raster::Rect b = small.textBounds();
    EXPECT_GT(b.width, 50);
    EXPECT_LT(b.width, 200);
    EXPECT_NEAR(b.x + b.width / 2, 100, 2);
    EXPECT_NEAR(b.y + b.height / 2, 50, 2);
    EXPECT_EQ(small.width(), 200);  // the box, not the text
    EXPECT_EQ(small.height(), 100);

    const double word = TextField(200, 100, "Action!", "Helvetica", 18).textBounds().width;
    EXPECT_GT(TextField(200, 100, "Action!", "Helvetica", 24).textBounds().width, word);
    EXPECT_GT(TextField(200, 100, "Action!", "Helvetica", 18, 0, true).textBounds().width, word);

    // A line break makes two lines.
    TextField twoLines(200, 100, "Please, enable\ninternet connection", "Helvetica", 18);
    EXPECT_GT(twoLines.textBounds().height, 1.5 * b.height);
}

TEST(TextFieldTest, NativeSizeIsTheFontsOwnSize) {
    TextField native(200, 100, "Action!", "Arial", TextField::NATIVE_SIZE);
    TextField explicitSize(200, 100, "Action!", "Arial", TextField::NATIVE_POINTS);
    // The field keeps the marker value it was given; only the effective size resolves it to
    // points.
    EXPECT_EQ(native.fontSize(), TextField::NATIVE_SIZE);
    EXPECT_EQ(native.effectiveFontSize(), TextField::NATIVE_POINTS);
    EXPECT_EQ(native.textBounds(), explicitSize.textBounds());
}
