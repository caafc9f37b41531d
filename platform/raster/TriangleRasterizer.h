#pragma once

#include <span>

#include "raster/BitmapData.h"
#include "raster/Geometry.h"

namespace raster {

// Which triangles are left out, by the sign of
// (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x) of their vertices a, b,
// c in index order, in drawing coordinates with y pointing down.
enum class TriangleCulling { None, Positive, Negative };

// A textured triangle mesh: vertex positions, three vertex numbers per
// triangle, and two texture coordinates (u, v) per vertex as fractions of the
// texture's width and height.
struct TriangleMesh {
    std::span<const Point> vertices;
    std::span<const int> indices;
    std::span<const double> uvts;
};

// Draws textured triangles into a bitmap, in index order, each over the
// earlier ones with source-over blending. Texture coordinates are
// interpolated linearly and sampled at the nearest texel; coordinates outside
// 0..1 wrap around.
//
// Vertices are snapped to 1/256 pixel and the edges tested in whole numbers
// with a top-left rule at pixel centres, so that two triangles sharing an
// edge cover every pixel along it exactly once.
class TriangleRasterizer {
  public:
    // `transform` maps the mesh's coordinates into the target's pixels; the
    // culling sign is taken before it, in the mesh's own coordinates.
    // Throws std::invalid_argument when the mesh refers to missing vertices or
    // texture coordinates.
    static void drawTriangles(BitmapData& target, const BitmapData& texture,
                              const TriangleMesh& mesh,
                              TriangleCulling culling = TriangleCulling::None,
                              const Matrix& transform = {});

    // The culling sign of one triangle (twice its signed area).
    static double signedArea(Point a, Point b, Point c) {
        return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    }
};

}  // namespace raster
