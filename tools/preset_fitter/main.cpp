// Searches the tables of "max1" to "max12" and writes them as
// src/BezierSurface/WarpTables.cpp:
//
//     build/tools/preset_fitter src/BezierSurface/WarpTables.cpp
//
// The search is deterministic, so the same targets give the same file.

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "PresetFitter.h"

namespace {

// Turns a list of row indices into one flag per table row. Value-initialising the array makes each
// row not named false, and naming a row twice changes nothing. Indices must stay within 0 to 7,
// because the write is not bounds-checked.
std::array<bool, 8> rows(std::initializer_list<int> moved) {
    std::array<bool, 8> r{};
    for (int row : moved) r[row] = true;
    return r;
}

// Builds the twelve targets in two passes: the positional initialisers below replace whole
// entries, then the helpers and single assignments fill in further fields. An entry must therefore
// be assigned before anything is added to it. Indices are zero-based, so t[7] is wMax8.
std::vector<PresetTarget> targets() {
    const auto all = rows({1, 2, 3, 4, 5, 6});
    const auto fromTwo = rows({2, 3, 4, 5, 6});
    std::vector<PresetTarget> t(12);
    // name, pairs, rows, dx range, dy range.
    t[0] = {"wMax1", 31, all, -5, 5.3673, -3.2812, 0.3281};
    t[1] = {"wMax2", 17, rows({3, 4, 5, 6}), -8.551, 5.469, -1.28125, 0.53125};
    t[2] = {"wMax3", 30, fromTwo, -6.9388, 6, -1.7812, 0.25};
    t[3] = {"wMax4", 25, rows({1, 3, 4, 5, 6}), -4.7551, 4.8367, -1.0156, 2.4688};
    t[4] = {"wMax5", 27, fromTwo, -8.4286, 8.3265, -3.1875, 2.8281};
    t[5] = {"wMax6", 34, all, -2.0408, 2.0612, -3.5156, 1.5469};
    t[6] = {"wMax7", 33, all, -8.102, 7.8776, -1.3594, 0.8594};
    t[7] = {"wMax8", 30, all, -5.2449, 5.1429, -5.7187, 0.2188};
    t[8] = {"wMax9", 25, fromTwo, -3.449, 3.7347, -1.0781, 2.3906};
    t[9] = {"wMax10", 33, all, -2.0408, 2.0612, -3.6562, 1.5938};
    t[10] = {"wMax11", 30, fromTwo, -6.8163, 5.551, -0.9531, 2.2813};
    t[11] = {"wMax12", 32, all, -9.3061, 10.2449, -1.0469, 1.4688};

    // Pins one whole row to given pairs, listed from column 0 to column 7. The pairs have to agree
    // with the ranges above: in row 4 of wMax12, 10.2449 and -9.3061 are exactly the ends of its
    // dx range.
    auto fix = [](PresetTarget& p, int row, std::array<WarpPair, 8> pairs) {
        p.fixedRow = row;
        p.fixedPairs = pairs;
    };
    fix(t[11], 4,
        {{{0, 0},
          {10.2449, -0.7812},
          {2.4082, -0.2656},
          {-0.1633, 0.0781},
          {0.1429, 0.0156},
          {-2.4082, -0.25},
          {-9.3061, -0.7344},
          {0, 0}}});
    fix(t[7], 4,
        {{{0, 0},
          {2.2857, -5.7187},
          {0.0612, -1.6719},
          {0.1633, -0.8281},
          {-0.2857, -0.7656},
          {-0.2245, -1.6562},
          {-2.2653, -5.6562},
          {0, 0}}});
    fix(t[4], 4,
        {{{0, 0},
          {1.5306, -0.9375},
          {1.551, -0.5469},
          {-8.4286, -2.2344},
          {8.3265, -3.1875},
          {-1.5102, -0.5312},
          {-1.3469, -0.6406},
          {0, 0}}});
    fix(t[5], 3,
        {{{0, 0},
          {-1.6122, -3.3281},
          {-0.0612, -1.75},
          {-0.3265, -3.5156},
          {0.0816, -3.5156},
          {0.0612, -1.7656},
          {2.0612, -3.3437},
          {0, 0}}});

    // Largest movement at strength 1: sample column u, sample row s, move.
    auto largest = [](PresetTarget& p, int u, int s, double x, double y) {
        p.atU = u, p.atS = s, p.byX = x, p.byY = y;
    };
    largest(t[0], 7, 4, -0.093, -0.117);
    largest(t[1], 8, 4, -0.183, -0.005);
    largest(t[2], 2, 5, 0.133, -0.053);
    largest(t[3], 2, 6, 0.141, 0.071);
    largest(t[4], 5, 6, -0.009, -0.134);
    largest(t[5], 5, 4, -0.005, -0.228);
    largest(t[6], 5, 8, 0.008, -0.118);
    largest(t[7], 2, 5, 0.150, -0.169);
    largest(t[8], 2, 4, 0.134, 0.110);
    largest(t[9], 3, 7, 0.067, -0.136);
    largest(t[10], 2, 5, 0.176, 0.051);
    largest(t[11], 2, 6, 0.161, -0.014);

    // Main movement per band: inward codes, lift codes (lift is toward the
    // top edge, so "lowered" is 'O').
    auto bands = [](PresetTarget& p, std::string in, std::string lift, int mostIn, int mostUp) {
        p.inward = in, p.lift = lift, p.mostInward = mostIn, p.mostLifted = mostUp;
    };
    bands(t[0], "III", "III", 1, 1);
    bands(t[1], "IIO", "SSS", -1, -1);
    bands(t[2], "II?", "?II", 1, -1);
    bands(t[3], "?II", "?OO", -1, -1);
    bands(t[4], "?IO", "?II", -1, -1);
    bands(t[5], "o??", "III", -1, 1);
    bands(t[6], "ooo", "?iI", -1, 2);
    bands(t[7], "III", "III", 1, 1);
    bands(t[8], "II?", "OO?", -1, -1);
    bands(t[9], "II?", "?II", -1, -1);
    bands(t[10], "III", "oo?", 1, -1);
    bands(t[11], "?I?", "SSS", -1, -1);

    // First strength with a turned-over triangle (index in 0.5 .. 1.5).
    t[1].firstTurn = 5;
    // Cells are numbered row by row, ten to a row, with two triangles each: cell 10 * 7 + 9 = 79,
    // so its second triangle is 2 * 79 + 1 = 159.
    t[1].onlyTriangle = 2 * (10 * 7 + 9) + 1;  // second triangle of cell (s 7, u 9)
    t[5].firstTurn = 8;
    t[5].turnedAtMost = 16;
    t[7].firstTurn = 9;
    t[10].firstTurn = 10;
    return t;
}

// Formats with five decimals, then trims: 0.32810 becomes 0.3281 and -5.00000 becomes -5.
std::string number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.5f", v);
    // The decimal point stops the loop, so zeros of the whole part survive: 10.00000 ends as 10,
    // not 1.
    std::string s = text;
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
    // A tiny negative value rounds to -0.00000 and is trimmed to -0, which is written as a plain
    // 0.
    return s == "-0" ? "0" : s;
}

// Builds the whole C++ source in memory, keeping the order of the tables. Each name becomes a
// qualified definition, so it must match a member declared in WarpData.h.
std::string source(const std::vector<std::pair<std::string, WarpTable>>& tables) {
    std::ostringstream out;
    out << "// Made by tools/preset_fitter; run it again to change these tables.\n\n"
        << "#include \"BezierSurface/WarpData.h\"\n\n"
        << "// clang-format off\n";
    for (const auto& [name, table] : tables) {
        out << "\nconst WarpTable WarpData::" << name << "{{\n";
        for (const auto& row : table) {
            out << "    {{";
            // The separator goes before each pair except the first, so no row ends in a comma.
            for (int c = 0; c < 8; ++c)
                out << (c ? ", " : "") << "{" << number(row[c][0]) << ", " << number(row[c][1])
                    << "}";
            out << "}},\n";
        }
        out << "}};\n";
    }
    out << "\n// clang-format on\n";
    return out.str();
}

}  // namespace

// Fits each target in turn and reports on stderr, which keeps stdout free for the generated
// source.
int main(int argc, char** argv) {
    std::vector<std::pair<std::string, WarpTable>> tables;
    bool ok = true;
    for (const PresetTarget& target : targets()) {
        PresetFitter fitter(target);
        const PresetModel::Offsets offsets = fitter.fit();
        const auto field = PresetModel::field(offsets);
        const int k = PresetModel::largest(field);
        // The field index runs row by row with 11 samples to a row, so k = 51 gives column 7 and
        // row 4, printed as (0.7, 0.4).
        std::fprintf(stderr, "%-7s largest at (%.1f, %.1f) by (%+.4f, %+.4f), asymmetry %.4f\n",
                     target.table.c_str(), (k % 11) / 10.0, (k / 11) / 10.0, field[k].x, field[k].y,
                     PresetModel::asymmetry(field));
        // The check sees the fitted offsets, before toTable and the rounding to five decimals. A
        // failure does not stop the run: the remaining targets are still fitted and the table is
        // still written, but the exit code becomes 1.
        for (const std::string& v : PresetFitter::violations(target, offsets)) {
            std::fprintf(stderr, "  FAILS %s\n", v.c_str());
            ok = false;
        }
        tables.push_back({target.table, PresetModel::toTable(offsets)});
    }
    // The output file is opened only after all the fitting is done, so a run interrupted during
    // the search leaves the previous file as it was.
    const std::string text = source(tables);
    if (argc > 1) {
        std::ofstream(argv[1]) << text;
    } else {
        std::cout << text;
    }
    return ok ? 0 : 1;
}
