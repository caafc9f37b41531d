#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "PresetModel.h"

// What one preset must look like: the hard facts of its table and the
// measures of its rendered surface.
struct PresetTarget {
    std::string table;           // name of the constant, "wMax1"
    int nonZero = 0;             // non-zero pairs
    std::array<bool, 8> rows{};  // grid rows that hold them
    double dxMin = 0, dxMax = 0, dyMin = 0, dyMax = 0;
    // A row given in full (columns 0 to 7), or -1.
    int fixedRow = -1;
    std::array<WarpPair, 8> fixedPairs{};
    // Largest movement at strength 1: sample (u, s) and its move.
    int atU = 0, atS = 0;
    double byX = 0, byY = 0;
    // Per band (upper, middle, lower) a code for the inward and the lifting
    // movement: 'I' clearly positive, 'i' slightly positive, 'O' clearly
    // negative, 'o' slightly negative, 'S' small either way, '?' free.
    std::string inward = "???", lift = "???";
    int mostInward = -1, mostLifted = -1;  // band that moves most, or -1
    // Index in 0.5, 0.6, ... 1.5 of the first strength with a turned-over
    // triangle, or -1 for none.
    int firstTurn = -1;
    // Triangle that alone is turned at the first strength, or -1.
    int onlyTriangle = -1;
    // Number of triangles turned at strength 1.5, or -1 for at most MAX_FOLDS.
    int turnedAtMost = -1;
};

class PresetFitter {
  public:
    static constexpr int MAX_FOLDS = 20;
    // Thresholds of the band codes, in fractions of the box.
    static constexpr double CLEAR = 0.03;
    static constexpr double SLIGHT = 0.005;

    explicit PresetFitter(const PresetTarget& target);

    // Runs the whole search and returns the table with four decimals.
    PresetModel::Offsets fit();

    // Every hard condition that `offsets` breaks, empty when none.
    static std::vector<std::string> violations(const PresetTarget& target,
                                               const PresetModel::Offsets& offsets);

    static double strength(int index) { return 0.5 + 0.1 * index; }

  private:
    double penalty(const PresetModel::Offsets& x) const;
    void descend(PresetModel::Offsets& x, int iterations, double rate) const;
    void clamp(PresetModel::Offsets& x) const;
    void pinExtremes(PresetModel::Offsets& x);
    void chooseZeros(PresetModel::Offsets& x);

    PresetTarget target_;
    std::array<bool, PresetModel::VARIABLES> free_{};
};
