/*
 * Warps a face crop by laying an 8 by 8 grid of control dots over it, shifting the dots by a
 * warp's offsets and drawing the crop through the Bézier surface they define. A call to warp moves
 * the dots, samples the surface, has buildMesh turn the samples into textured triangles and
 * renders those into a buffer. The texture is made from that buffer, so a warp has to come first.
 * Once disposeAssets has run, warp throws.
 */
#include "BezierSurface/BezierSurface.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "raster/TriangleRasterizer.h"

BezierSurface::BezierSurface(const raster::BitmapData& image, std::shared_ptr<const FaceData> fd,
                             double scale, bool /*debug*/)
    : _fd(std::move(fd)), _scale(scale) {
    if (image.disposed()) {
        throw std::invalid_argument("BezierSurface::BezierSurface: the face crop is empty");
    }
    // A copy that shares the pixels until either side writes to them: the
    // renderer only reads its crop, so the pixels are copied only if the
    // caller changes its own crop later.
    _bmdSource = std::make_shared<raster::BitmapData>(image);
    // Eight dots a side leave seven gaps: a crop 140 wide has columns 20 apart, and the last, at 7
    // * 20, lies on the right edge.
    _colW = _bmdSource->width() / 7.0;
    _rowH = _bmdSource->height() / 7.0;
}

const BezierSurface::Weights& BezierSurface::dotMatrixRows() {
    // They depend on nothing but the degree, so they are made once.
    static const Weights weights = [] {
        static constexpr double binomial[GRID] = {1, 7, 21, 35, 35, 21, 7, 1};
        Weights w{};
        for (int s = 0; s < SAMPLES; ++s) {
            // At t = 0.5 the weights are the binomials over 128, so the middle two are 35 / 128
            // each; at every t the eight add up to 1.
            const double t = s / 10.0;
            for (int i = 0; i < GRID; ++i) {
                // std::pow(0.0, 0) is 1, which the end rows rely on.
                w[s][i] = binomial[i] * std::pow(1 - t, 7 - i) * std::pow(t, i);
            }
        }
        return w;
    }();
    return weights;
}

void BezierSurface::warp(const Warp& aW, double sliderSet, double scale) {
    if (!_bmdSource) throw std::logic_error("BezierSurface::warp: used after disposeAssets");
    _scale = scale;
    _dots.clear();
    _indices.clear();
    _uvts.clear();
    _sliderSet = sliderSet;
    _currentWrapPoints = aW.warpData();

    _dots.reserve(GRID * GRID);
    for (int c = 0; c < GRID; ++c) {
        for (int r = 0; r < GRID; ++r) {
            const auto [dx, dy] = _currentWrapPoints[c * GRID + r];
            Vector3D p{c * _colW, r * _rowH, 0};
            // Offsets are fractions of a gap, so one warp fits crops of any size: with gaps of 20,
            // dx 0.5 and slider 0.4 the dot moves 4 pixels.
            p.x += _colW * dx * sliderSet;
            p.y += _rowH * dy * sliderSet;
            _dots.emplace_back(p, std::to_string(c) + std::to_string(r), dx * sliderSet,
                               dy * sliderSet);
        }
    }

    const Weights& weight = dotMatrixRows();
    for (int s = 0; s < SAMPLES; ++s) {
        for (int u = 0; u < SAMPLES; ++u) {
            double x = 0, y = 0;
            for (int c = 0; c < GRID; ++c) {
                for (int r = 0; r < GRID; ++r) {
                    // Samples run down with s and across with u, so s weighs the dot's row and u
                    // its column. With the slider at 0 the dots are evenly spaced and so are the
                    // samples, which leaves the picture unwarped.
                    const double w = weight[s][r] * weight[u][c];
                    const Vector3D& p = _dots[c * GRID + r].point;
                    x += w * p.x;
                    y += w * p.y;
                }
            }
            _posXYZ[s][u] = {x, y};
        }
    }

    std::vector<raster::Point> vertices;
    buildMesh(vertices);

    auto result =
        std::make_shared<raster::BitmapData>(_bmdSource->width(), _bmdSource->height(), true, 0);
    // A triangle that the warp has turned over has a positive signed area.
    raster::TriangleRasterizer::drawTriangles(*result, *_bmdSource, {vertices, _indices, _uvts},
                                              raster::TriangleCulling::Positive,
                                              raster::Matrix::scaling(_scale, _scale));
    _buffer = std::move(result);
}

void BezierSurface::buildMesh(std::vector<raster::Point>& vertices) {
    constexpr int CELLS = SAMPLES - 1;
    vertices.reserve(4 * CELLS * CELLS);
    _indices.reserve(6 * CELLS * CELLS);
    _uvts.reserve(8 * CELLS * CELLS);
    // Every cell has four vertices of its own: top left, bottom left, bottom
    // right, top right.
    for (int s = 0; s < CELLS; ++s) {
        for (int u = 0; u < CELLS; ++u) {
            const int n = static_cast<int>(vertices.size());
            vertices.push_back(_posXYZ[s][u]);
            vertices.push_back(_posXYZ[s + 1][u]);
            vertices.push_back(_posXYZ[s + 1][u + 1]);
            vertices.push_back(_posXYZ[s][u + 1]);
            const double u0 = u / 10.0, u1 = (u + 1) / 10.0;
            const double v0 = s / 10.0, v1 = (s + 1) / 10.0;
            _uvts.insert(_uvts.end(), {u0, v0, u0, v1, u1, v1, u1, v0});
            // Both triangles keep the same winding, which has a negative signed area with y
            // pointing down; listing the corners the other way round would get an unwarped cell
            // culled as turned over.
            _indices.insert(_indices.end(), {n, n + 1, n + 3, n + 1, n + 2, n + 3});
        }
    }
}

// Null until a warp has filled the buffer.
const display::TexturePtr& BezierSurface::quorvelTexture() {
    if (!mytexture && _buffer) mytexture = display::Texture::fromBitmapData(*_buffer, false, true);
    return mytexture;
}

void BezierSurface::disposeAssets() {
    // The null checks let this run twice, or before any warp.
    if (mytexture) mytexture->dispose();
    mytexture.reset();
    if (_bmdSource) _bmdSource->dispose();
    if (_buffer) _buffer->dispose();
    _bmdSource.reset();
    _buffer.reset();
    _fd.reset();
    _dots.clear();
    _posXYZ = {};
    _indices.clear();
    _uvts.clear();
}
