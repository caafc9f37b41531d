#include "raster/TriangleRasterizer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace raster {

namespace {

// Sub-pixel steps per pixel of the snapped vertices.
constexpr std::int64_t SUB = 256;
// Vertices farther out than this are beyond what the whole-number edge tests
// can hold without overflow; a triangle with such a vertex is left out.
constexpr double MAX_COORDINATE = double(1 << 21);

struct Vertex {
    std::int64_t x, y;  // snapped, in 1/SUB pixel
    double u, v;        // texel coordinates
};

std::int64_t floorDiv(std::int64_t a, std::int64_t b) {  // b > 0
    const std::int64_t q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}

// The first x with s * x + o >= 0 (s > 0), and the last x with
// o - s * x >= 0. A floating-point quotient gives the place; the whole-number
// test then settles it exactly, which a division of 64-bit integers per row
// and edge would do far more slowly.
std::int64_t firstInside(std::int64_t s, std::int64_t o) {
    std::int64_t x = std::int64_t(double(-o) / double(s));
    while (s * x + o < 0) ++x;
    while (s * (x - 1) + o >= 0) --x;
    return x;
}

std::int64_t lastInside(std::int64_t s, std::int64_t o) {
    std::int64_t x = std::int64_t(double(o) / double(s));
    while (o - s * x < 0) --x;
    while (o - s * (x + 1) >= 0) ++x;
    return x;
}

int wrap(double t, int size) {
    if (std::fabs(t) < 1e9) {
        int i = int(t);
        if (t < i) --i;
        if (unsigned(i) < unsigned(size)) return i;
        i %= size;
        return i < 0 ? i + size : i;
    }
    const double r = t - std::floor(t / size) * size;
    return std::clamp(int(r), 0, size - 1);
}

// Source-over of a non-premultiplied colour onto another.
std::uint32_t blend(std::uint32_t src, std::uint32_t dst) {
    const std::uint32_t sa = src >> 24;
    if (sa == 0xFF) return src;
    if (sa == 0) return dst;
    const std::uint32_t da = dst >> 24;
    const std::uint32_t outA255 = sa * 255 + da * (255 - sa);  // alpha times 255
    if (outA255 == 0) return 0;
    std::uint32_t out = ((outA255 + 127) / 255) << 24;
    for (int shift = 0; shift <= 16; shift += 8) {
        const std::uint32_t sc = (src >> shift) & 0xFF, dc = (dst >> shift) & 0xFF;
        const std::uint32_t c = (sc * sa * 255 + dc * da * (255 - sa) + outA255 / 2) / outA255;
        out |= std::min<std::uint32_t>(c, 0xFF) << shift;
    }
    return out;
}

// One edge p -> q of a triangle turned so that its inside lies to the right
// of every edge on the screen: inside means a * px + b >= 0 at the pixel
// centres of a row, with the tie broken by the top-left rule.
struct Edge {
    std::int64_t dx, dy, px, py;
    bool topLeft;

    Edge(const Vertex& p, const Vertex& q)
        : dx(q.x - p.x), dy(q.y - p.y), px(p.x), py(p.y), topLeft(dy < 0 || (dy == 0 && dx > 0)) {}

    std::int64_t slope() const { return -dy * SUB; }
    std::int64_t offset(std::int64_t centreY) const {
        return dx * (centreY - py) - dy * (SUB / 2 - px) - (topLeft ? 0 : 1);
    }
};

void fillTriangle(BitmapData& target, const BitmapData& texture, Vertex a, Vertex b, Vertex c) {
    std::int64_t area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    if (area == 0) return;
    if (area < 0) {
        std::swap(b, c);
        area = -area;
    }
    const Edge edges[3] = {Edge(a, b), Edge(b, c), Edge(c, a)};

    // Texel coordinates as affine functions of the pixel position.
    const double x1 = double(b.x - a.x) / SUB, y1 = double(b.y - a.y) / SUB;
    const double x2 = double(c.x - a.x) / SUB, y2 = double(c.y - a.y) / SUB;
    const double den = x1 * y2 - y1 * x2;
    const double dudx = ((b.u - a.u) * y2 - (c.u - a.u) * y1) / den;
    const double dudy = ((c.u - a.u) * x1 - (b.u - a.u) * x2) / den;
    const double dvdx = ((b.v - a.v) * y2 - (c.v - a.v) * y1) / den;
    const double dvdy = ((c.v - a.v) * x1 - (b.v - a.v) * x2) / den;
    const double ax = double(a.x) / SUB, ay = double(a.y) / SUB;

    const std::int64_t minY = std::min({a.y, b.y, c.y}), maxY = std::max({a.y, b.y, c.y});
    const std::int64_t minX = std::min({a.x, b.x, c.x}), maxX = std::max({a.x, b.x, c.x});
    const int rowFirst = int(std::max<std::int64_t>(0, floorDiv(minY, SUB)));
    const int rowLast = int(std::min<std::int64_t>(target.height() - 1, floorDiv(maxY, SUB)));
    const std::int64_t colFirst = std::max<std::int64_t>(0, floorDiv(minX, SUB));
    const std::int64_t colLast = std::min<std::int64_t>(target.width() - 1, floorDiv(maxX, SUB));
    const int tw = texture.width(), th = texture.height();
    const std::uint8_t* texels = texture.image().constBits();
    const std::ptrdiff_t stride = texture.image().bytesPerLine();
    const std::uint32_t alphaOr = texture.transparent() ? 0 : 0xFF000000u;
    const std::uint32_t targetAlphaOr = target.transparent() ? 0 : 0xFF000000u;

    for (int row = rowFirst; row <= rowLast; ++row) {
        const std::int64_t centreY = std::int64_t(row) * SUB + SUB / 2;
        std::int64_t lo = colFirst, hi = colLast;
        for (const Edge& e : edges) {
            const std::int64_t s = e.slope(), o = e.offset(centreY);
            if (s > 0) {
                lo = std::max(lo, firstInside(s, o));
            } else if (s < 0) {
                hi = std::min(hi, lastInside(-s, o));
            } else if (o < 0) {
                hi = lo - 1;
            }
        }
        if (hi < lo) continue;
        const double cx = double(lo) + 0.5 - ax, cy = double(row) + 0.5 - ay;
        double u = (a.u + dudx * cx + dudy * cy) * tw, v = (a.v + dvdx * cx + dvdy * cy) * th;
        const double du = dudx * tw, dv = dvdx * th;
        std::uint32_t* line = target.scanLine(row) + lo;
        const std::int64_t count = hi - lo + 1;
        // Texel coordinates are linear along the span: when both ends lie
        // inside the texture, so does every pixel between them.
        const double uEnd = u + du * double(count - 1), vEnd = v + dv * double(count - 1);
        const bool inside = std::min(u, uEnd) >= 0 && std::max(u, uEnd) < tw &&
                            std::min(v, vEnd) >= 0 && std::max(v, vEnd) < th;
        if (inside && alphaOr != 0) {
            // The common case: an opaque texture sampled without wrapping.
            // Texel coordinates step in 16.16 fixed point.
            std::int64_t fu = std::int64_t(u * 65536), fv = std::int64_t(v * 65536);
            const std::int64_t fdu = std::int64_t(du * 65536), fdv = std::int64_t(dv * 65536);
            for (std::int64_t i = 0; i < count; ++i, fu += fdu, fv += fdv) {
                const int tx = std::clamp(int(fu >> 16), 0, tw - 1);
                const int ty = std::clamp(int(fv >> 16), 0, th - 1);
                line[i] = *reinterpret_cast<const std::uint32_t*>(texels + ty * stride + tx * 4) |
                          alphaOr;
            }
            continue;
        }
        for (std::int64_t i = 0; i < count; ++i, u += du, v += dv) {
            const int tx = inside ? int(u) : wrap(u, tw);
            const int ty = inside ? int(v) : wrap(v, th);
            const std::uint32_t texel =
                *reinterpret_cast<const std::uint32_t*>(texels + ty * stride + tx * 4) | alphaOr;
            std::uint32_t& pixel = line[i];
            pixel = (texel >> 24) == 0xFF ? texel : (blend(texel, pixel) | targetAlphaOr);
        }
    }
}

}  // namespace

void TriangleRasterizer::drawTriangles(BitmapData& target, const BitmapData& texture,
                                       const TriangleMesh& mesh, TriangleCulling culling,
                                       const Matrix& transform) {
    const std::size_t vertexCount = mesh.vertices.size();
    if (mesh.indices.size() % 3 != 0) {
        throw std::invalid_argument("raster::TriangleRasterizer::drawTriangles: index count " +
                                    std::to_string(mesh.indices.size()) +
                                    " is not a multiple of 3");
    }
    if (mesh.uvts.size() < 2 * vertexCount) {
        throw std::invalid_argument(
            "raster::TriangleRasterizer::drawTriangles: " + std::to_string(mesh.uvts.size()) +
            " texture coordinates for " + std::to_string(vertexCount) + " vertices");
    }
    for (const int index : mesh.indices) {
        if (index < 0 || std::size_t(index) >= vertexCount) {
            throw std::invalid_argument("raster::TriangleRasterizer::drawTriangles: vertex " +
                                        std::to_string(index) + " of " +
                                        std::to_string(vertexCount) + " does not exist");
        }
    }
    if (target.disposed() || texture.disposed()) return;

    for (std::size_t t = 0; t < mesh.indices.size(); t += 3) {
        const int ia = mesh.indices[t], ib = mesh.indices[t + 1], ic = mesh.indices[t + 2];
        const double area = signedArea(mesh.vertices[ia], mesh.vertices[ib], mesh.vertices[ic]);
        if ((culling == TriangleCulling::Positive && area > 0) ||
            (culling == TriangleCulling::Negative && area < 0)) {
            continue;
        }
        Vertex snapped[3];
        bool usable = true;
        const int ids[3] = {ia, ib, ic};
        for (int k = 0; k < 3; ++k) {
            const Point p = transform.apply(mesh.vertices[ids[k]]);
            const double u = mesh.uvts[2 * ids[k]], v = mesh.uvts[2 * ids[k] + 1];
            if (!(std::fabs(p.x) < MAX_COORDINATE && std::fabs(p.y) < MAX_COORDINATE) ||
                !std::isfinite(u) || !std::isfinite(v)) {
                usable = false;
                break;
            }
            snapped[k] = {std::llround(p.x * SUB), std::llround(p.y * SUB), u, v};
        }
        if (usable) fillTriangle(target, texture, snapped[0], snapped[1], snapped[2]);
    }
}

}  // namespace raster
