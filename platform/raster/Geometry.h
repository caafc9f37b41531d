/*
 * Plain double-precision value types for the raster code: rectangles are clipped by intersecting
 * them, and transforms are built from simple ones, chained with then() and applied to points.
 * Nothing here rounds to whole pixels or changes an existing value.
 */
#pragma once

#include <algorithm>
#include <cmath>

namespace raster {

struct Point {
    double x = 0;
    double y = 0;
    bool operator==(const Point&) const = default;
};

// A rectangle given by its top-left corner and its size.
struct Rect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    double left() const { return x; }
    double top() const { return y; }
    double right() const { return x + width; }
    double bottom() const { return y + height; }
    bool isEmpty() const { return width <= 0 || height <= 0; }
    // Right and bottom edges are excluded, so a point on the border of two adjoining rectangles
    // belongs to just one.
    bool contains(double px, double py) const {
        return px >= x && px < right() && py >= y && py < bottom();
    }
    Rect intersection(const Rect& other) const {
        const double l = std::max(x, other.x), t = std::max(y, other.y);
        const double r = std::min(right(), other.right()), b = std::min(bottom(), other.bottom());
        // Rectangles that merely touch give the zero rectangle at the origin, not an empty one in
        // place.
        if (r <= l || b <= t) return {};
        return {l, t, r - l, b - t};
    }
    bool operator==(const Rect&) const = default;
};

// An affine transform: x' = a x + c y + tx, y' = b x + d y + ty.
struct Matrix {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static Matrix scaling(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
    static Matrix translation(double dx, double dy) { return {1, 0, 0, 1, dx, dy}; }
    // Degrees, clockwise on screen (y down).
    static Matrix rotation(double degrees) {
        const double r = degrees * M_PI / 180.0;
        return {std::cos(r), std::sin(r), -std::sin(r), std::cos(r), 0, 0};
    }

    // This transform followed by `next`.
    Matrix then(const Matrix& next) const {
        return {a * next.a + b * next.c,
                a * next.b + b * next.d,
                c * next.a + d * next.c,
                c * next.b + d * next.d,
                tx * next.a + ty * next.c + next.tx,
                tx * next.b + ty * next.d + next.ty};
    }
    Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Matrix inverted() const {
        const double det = a * d - b * c;
        // A transform that flattens the plane has no inverse; the result is then the identity,
        // since default members are a = d = 1.
        if (det == 0) return {};
        return {
            d / det, -b / det, -c / det, a / det, (c * ty - d * tx) / det, (b * tx - a * ty) / det};
    }
    bool operator==(const Matrix&) const = default;
};

}  // namespace raster
