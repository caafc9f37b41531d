#pragma once

#include <cstdint>
#include <vector>

#include "raster/BitmapData.h"
#include "raster/Geometry.h"

namespace display {

// A vector drawing of filled and outlined shapes, rasterised into a bitmap
// through QPainter (antialiased). Coordinates are in points; rasterising at
// a scale factor multiplies them.
//
//   VectorShape shape;
//   shape.beginFill(0x87D1FF);
//   shape.drawEllipse(1, 1, 249, 149);
//   shape.rasterize(bitmap, 1);
class VectorShape {
  public:
    // Shapes drawn from now on are filled with `rgb` at `alpha`.
    void beginFill(std::uint32_t rgb, double alpha = 1);
    void endFill();
    // Shapes drawn from now on are outlined `width` points wide; a width of
    // 0 or less switches outlines off.
    void lineStyle(double width, std::uint32_t rgb = 0x000000, double alpha = 1);

    void drawRect(double x, double y, double width, double height);
    void drawEllipse(double x, double y, double width, double height);
    // Corners are quarters of an ellipse `ellipseWidth` by `ellipseHeight`.
    void drawRoundRect(double x, double y, double width, double height, double ellipseWidth,
                       double ellipseHeight);
    void clear() { shapes_.clear(); }

    // The area the shapes cover, outlines included, in points.
    raster::Rect bounds() const;
    // Draws the shapes over `target` (source-over), in order.
    void rasterize(raster::BitmapData& target, double scale = 1) const;

  private:
    enum class Kind { Rect, Ellipse, RoundRect };
    struct Style {
        bool filled = false;
        std::uint32_t fill = 0;
        double fillAlpha = 1;
        double lineWidth = 0;
        std::uint32_t line = 0;
        double lineAlpha = 1;
    };
    struct Shape {
        Kind kind;
        raster::Rect area;
        double ellipseWidth = 0;
        double ellipseHeight = 0;
        Style style;
    };

    Style style_;
    std::vector<Shape> shapes_;
};

}  // namespace display
