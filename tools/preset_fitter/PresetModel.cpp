/*
 * Turns the offsets of a warp table into the moves of 11 by 11 surface samples, and measures those
 * moves. field() does the conversion with a fixed table of weights, and the other measures read
 * its result, so one field serves any strength.
 */
#include "PresetModel.h"

#include <cmath>

#include "BezierSurface/BezierSurface.h"
#include "raster/TriangleRasterizer.h"

namespace {

// basis[k][i]: weight of inner point i (column-major, as the offsets) on
// sample k, already divided by the seven cells of the box.
const std::array<std::array<double, 36>, PresetModel::N * PresetModel::N>& basis() {
    // Built once, on the first call. A weight is the product of a row part and a column part, so
    // moving one inner point shifts the samples around it in both directions.
    static const auto table = [] {
        std::array<std::array<double, 36>, PresetModel::N * PresetModel::N> b{};
        const auto& w = BezierSurface::dotMatrixRows();
        for (int s = 0; s < PresetModel::N; ++s)
            for (int u = 0; u < PresetModel::N; ++u)
                for (int c = 1; c <= 6; ++c)
                    for (int r = 1; r <= 6; ++r)
                        b[s * PresetModel::N + u][(c - 1) * 6 + (r - 1)] = w[s][r] * w[u][c] / 7;
        return b;
    }();
    return table;
}

}  // namespace

// The table is indexed by row first and the offsets by column first, so the indices swap here and
// in toTable().
PresetModel::Offsets PresetModel::fromTable(const WarpTable& table) {
    Offsets o{};
    for (int c = 1; c <= 6; ++c) {
        for (int r = 1; r <= 6; ++r) {
            o[variable(c, r)] = table[r][c][0];
            o[variable(c, r) + 1] = table[r][c][1];
        }
    }
    return o;
}

WarpTable PresetModel::toTable(const Offsets& o) {
    WarpTable table{};
    for (int c = 1; c <= 6; ++c)
        for (int r = 1; r <= 6; ++r) table[r][c] = {o[variable(c, r)], o[variable(c, r) + 1]};
    return table;
}

PresetModel::Field PresetModel::field(const Offsets& o) {
    Field f{};
    const auto& b = basis();
    for (int k = 0; k < N * N; ++k) {
        double x = 0, y = 0;
        for (int i = 0; i < 36; ++i) {
            x += b[k][i] * o[2 * i];
            y += b[k][i] * o[2 * i + 1];
        }
        f[k] = {x, y};
    }
    return f;
}

std::array<double, 200> PresetModel::areas(const Field& m, double g) {
    // A sample's resting place plus its move scaled by the strength; s grows downwards.
    auto at = [&](int s, int u) {
        const Move& d = m[s * N + u];
        return raster::Point{u / 10.0 + g * d.x, s / 10.0 + g * d.y};
    };
    std::array<double, 200> a{};
    for (int s = 0; s < 10; ++s) {
        for (int u = 0; u < 10; ++u) {
            // Both triangles share the diagonal from bl to tr and run the same way round, so one
            // sign means unturned for both. Cell s = 3, u = 4 is n = 34 and gives triangles 68 and
            // 69.
            const auto tl = at(s, u), bl = at(s + 1, u), br = at(s + 1, u + 1), tr = at(s, u + 1);
            const int n = 10 * s + u;
            a[2 * n] = raster::TriangleRasterizer::signedArea(tl, bl, tr);
            a[2 * n + 1] = raster::TriangleRasterizer::signedArea(bl, br, tr);
        }
    }
    return a;
}

int PresetModel::turnedOver(const Field& m, double g) {
    int count = 0;
    for (double a : areas(m, g)) count += a > 0;
    return count;
}

PresetModel::Bands PresetModel::bands(const Field& m) {
    Bands b;
    for (int band = 0; band < 3; ++band) {
        double inward = 0, lift = 0;
        // Band 0 covers rows 1 to 3, band 1 rows 4 to 6 and band 2 rows 7 to 9; the border samples
        // stay out.
        for (int s = 1 + 3 * band; s <= 3 + 3 * band; ++s) {
            for (int u = 1; u <= 9; ++u) {
                const Move& d = m[s * N + u];
                // Inward is rightwards on the left half and leftwards on the right half. The
                // middle column has no inward side, which leaves 3 * 8 = 24 samples for the mean,
                // against 27 for the lift.
                if (u != 5) inward += u < 5 ? d.x : -d.x;
                lift -= d.y;
            }
        }
        b.inward[band] = inward / 24;
        b.lift[band] = lift / 27;
    }
    return b;
}

double PresetModel::asymmetry(const Field& m) {
    double worst = 0;
    for (int s = 0; s < N; ++s) {
        for (int u = 0; u < N; ++u) {
            const Move& a = m[s * N + u];
            const Move& b = m[s * N + (10 - u)];
            worst = std::max(worst, std::hypot(a.x + b.x, a.y - b.y));
        }
    }
    return worst;
}

int PresetModel::largest(const Field& m) {
    // The comparison is strict, so the lowest index wins a tie.
    int best = 0;
    for (int k = 1; k < N * N; ++k)
        if (std::hypot(m[k].x, m[k].y) > std::hypot(m[best].x, m[best].y)) best = k;
    return best;
}
