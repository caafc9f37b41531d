#pragma once

#include <array>
#include <vector>

#include "BezierSurface/Warp.h"

// The rendered surface of a preset in fractions of the face box, without
// drawing anything: the samples move linearly with the offsets, so one
// basis of Bernstein products gives every sample at every strength.
class PresetModel {
  public:
    static constexpr int N = 11;          // samples per side
    static constexpr int INNER = 6;       // inner control points per side
    static constexpr int VARIABLES = 72;  // dx, dy of the 36 inner points

    struct Move {
        double x = 0, y = 0;
    };
    using Field = std::array<Move, N * N>;  // index s * N + u

    // Offsets of the inner point (column c, row r), c and r from 1 to 6, sit
    // at 2 * ((c - 1) * 6 + (r - 1)) (dx) and one after it (dy).
    using Offsets = std::array<double, VARIABLES>;

    static int variable(int c, int r) { return 2 * ((c - 1) * INNER + (r - 1)); }
    static Offsets fromTable(const WarpTable& table);
    static WarpTable toTable(const Offsets& offsets);

    // Movement of every sample at strength 1.
    static Field field(const Offsets& offsets);

    // Twice the signed area of each of the 200 mesh triangles at strength g,
    // in box fractions; negative is the unturned orientation.
    static std::array<double, 200> areas(const Field& moves, double g);
    static int turnedOver(const Field& moves, double g);

    struct Bands {
        std::array<double, 3> inward{};  // upper, middle, lower
        std::array<double, 3> lift{};
    };
    static Bands bands(const Field& moves);

    // Largest difference between a sample's move and its mirror image's.
    static double asymmetry(const Field& moves);
    static int largest(const Field& moves);  // sample index of the longest move
};
