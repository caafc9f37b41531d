/*
 * Searches for the 72 offsets of a warp table whose surface meets the measures of a PresetTarget,
 * and checks a table against those measures. The search is gradient descent on a single penalty,
 * interrupted twice to freeze offsets that must hold exact values: first the range extremes, then
 * the zero pairs. The steps share free_, which records the offsets that may still move. The
 * penalty aims inside the limits that violations() tests, which leaves room for rounding.
 */
#include "PresetFitter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

namespace {

using Model = PresetModel;

// Squaring makes the slope fall to zero at the limit, so a condition that is just met stops
// pulling without a kink in the gradient.
double hinge(double v) {
    return v > 0 ? v * v : 0;
}

// The hinge of a band code: how far `value` is from meeting it.
double codeMiss(char code, double value, double margin) {
    // The result is positive while the code is missed, and a larger margin is stricter. With 'I'
    // and margin 0.006 a value of 0.02 misses by 0.03 + 0.006 - 0.02 = 0.016. A free band gets -1,
    // which costs nothing after the hinge.
    switch (code) {
        case 'I':
            return PresetFitter::CLEAR + margin - value;
        case 'i':
            return PresetFitter::SLIGHT + margin - value;
        case 'O':
            return value + PresetFitter::CLEAR + margin;
        case 'o':
            return value + PresetFitter::SLIGHT + margin;
        case 'S':
            return std::fabs(value) - PresetFitter::CLEAR + margin;
        default:
            return -1;
    }
}

// Areas are compared in units of an unturned triangle's.
constexpr double UNIT_AREA = 0.01;
// An unturned triangle measures -1 in these units. The search asks for -0.05 or less, or 0.05 or
// more, to stay away from the flip at 0.
constexpr double AREA_MARGIN = 0.05;
// Mirror images may differ by 0.07; the search aims well inside that.
constexpr double SOFT_ASYMMETRY = 0.03;

bool turnAllowed(const PresetTarget& t, int index) {
    return t.firstTurn >= 0 && index >= t.firstTurn;
}

double round4(double v) {
    return std::round(v * 1e4) / 1e4;
}

}  // namespace

PresetFitter::PresetFitter(const PresetTarget& target) : target_(target) {
    for (int c = 1; c <= 6; ++c) {
        for (int r = 1; r <= 6; ++r) {
            const bool open = target.rows[r] && r != target.fixedRow;
            free_[Model::variable(c, r)] = free_[Model::variable(c, r) + 1] = open;
        }
    }
}

double PresetFitter::penalty(const Model::Offsets& x) const {
    const PresetTarget& t = target_;
    const Model::Field f = Model::field(x);
    double p = 0;

    const int star = t.atS * Model::N + t.atU;
    p += 1e5 * (hinge(std::fabs(f[star].x - t.byX) - 0.002) +
                hinge(std::fabs(f[star].y - t.byY) - 0.002));
    const double starLength = std::hypot(f[star].x, f[star].y);
    for (int k = 0; k < Model::N * Model::N; ++k) {
        if (k != star) p += 1e5 * hinge(std::hypot(f[k].x, f[k].y) - starLength + 0.006);
    }
    for (int s = 0; s < Model::N; ++s) {
        for (int u = 0; u < 5; ++u) {
            // A mirrored move has the opposite x and the same y, so a perfect pair gives zero for
            // both a.x + b.x and a.y - b.y.
            const auto& a = f[s * Model::N + u];
            const auto& b = f[s * Model::N + 10 - u];
            p += 1e4 * hinge(std::hypot(a.x + b.x, a.y - b.y) - SOFT_ASYMMETRY);
        }
        // The middle column is its own mirror image, so only its sideways movement counts, doubled
        // as in Model::asymmetry().
        p += 1e4 * hinge(2 * std::fabs(f[s * Model::N + 5].x) - SOFT_ASYMMETRY);
    }

    const Model::Bands bands = Model::bands(f);
    for (int band = 0; band < 3; ++band) {
        p += 1e4 * hinge(codeMiss(t.inward[band], bands.inward[band], 0.006));
        p += 1e4 * hinge(codeMiss(t.lift[band], bands.lift[band], 0.006));
        if (t.mostInward >= 0 && band != t.mostInward)
            p += 1e4 * hinge(bands.inward[band] - bands.inward[t.mostInward] + 0.006);
        if (t.mostLifted >= 0 && band != t.mostLifted)
            p += 1e4 * hinge(bands.lift[band] - bands.lift[t.mostLifted] + 0.006);
    }

    for (int i = 0; i <= 10; ++i) {
        const bool last = i == 10;
        // Between the first turn and strength 1.5 the target sets no condition on the triangles.
        if (turnAllowed(t, i) && i != t.firstTurn && !last) continue;
        std::array<double, 200> a = Model::areas(f, strength(i));
        for (double& v : a) v /= UNIT_AREA;
        if (!turnAllowed(t, i)) {
            for (double v : a) p += 1e3 * hinge(v + AREA_MARGIN);
            continue;
        }
        if (i == t.firstTurn && t.onlyTriangle >= 0) {
            for (int k = 0; k < 200; ++k)
                p += k == t.onlyTriangle ? 1e4 * hinge(AREA_MARGIN - a[k])
                                         : 1e3 * hinge(a[k] + AREA_MARGIN);
        } else if (i == t.firstTurn) {
            p += 1e3 * hinge(AREA_MARGIN - *std::max_element(a.begin(), a.end()));
        }
        if (last) {
            // Sorting loses the triangle numbers, so the test for onlyTriangle has to come first.
            // With turnedAtMost at 3 the third largest area must reach 0.05 and the fourth must
            // stay at -0.05 or below. With -1 only the upper limit of MAX_FOLDS is asked for.
            std::sort(a.begin(), a.end(), std::greater<>());
            const int count = t.turnedAtMost >= 0 ? t.turnedAtMost : MAX_FOLDS;
            if (t.turnedAtMost >= 0) p += 1e3 * hinge(AREA_MARGIN - a[count - 1]);
            p += 1e3 * hinge(a[count] + AREA_MARGIN);
        }
    }

    // This weak pull towards zero favours small offsets among tables that meet the conditions
    // equally well.
    double size = 0;
    for (double v : x) size += v * v;
    return p + 1e-4 * size;
}

void PresetFitter::clamp(Model::Offsets& x) const {
    for (int i = 0; i < Model::VARIABLES; i += 2) {
        x[i] = std::clamp(x[i], target_.dxMin, target_.dxMax);
        x[i + 1] = std::clamp(x[i + 1], target_.dyMin, target_.dyMax);
    }
}

// Adam on a central-difference gradient over the free offsets, kept inside
// the value ranges.
void PresetFitter::descend(Model::Offsets& x, int iterations, double rate) const {
    Model::Offsets m{}, v{}, grad{};
    const double h = 1e-6, beta1 = 0.9, beta2 = 0.999;
    for (int it = 1; it <= iterations; ++it) {
        for (int i = 0; i < Model::VARIABLES; ++i) {
            if (!free_[i]) continue;
            // The whole gradient is taken before x changes. Each free offset costs two penalties,
            // so a step takes up to 144 of them.
            Model::Offsets up = x, down = x;
            up[i] += h;
            down[i] -= h;
            grad[i] = (penalty(up) - penalty(down)) / (2 * h);
        }
        for (int i = 0; i < Model::VARIABLES; ++i) {
            if (!free_[i]) continue;
            m[i] = beta1 * m[i] + (1 - beta1) * grad[i];
            v[i] = beta2 * v[i] + (1 - beta2) * grad[i] * grad[i];
            // Corrects for averages that start at zero: in step 1 m is 0.1 * grad and the divisor
            // is 0.1, so mh is the gradient itself. Counting steps from 1 keeps the divisors above
            // zero.
            const double mh = m[i] / (1 - std::pow(beta1, it));
            const double vh = v[i] / (1 - std::pow(beta2, it));
            x[i] -= rate * mh / (std::sqrt(vh) + 1e-9);
        }
        clamp(x);
    }
}

// Freezes offsets at the limits of the value ranges, because clamp() only keeps offsets within the
// limits and does not make one reach them.
void PresetFitter::pinExtremes(Model::Offsets& x) {
    auto present = [&](int component, double value) {
        // Only frozen offsets count, because a free one on the limit may leave it in the next
        // descent. A limit of 0 needs no pin, as violations() starts its ranges at 0.
        for (int i = component; i < Model::VARIABLES; i += 2)
            if (!free_[i] && x[i] == value) return true;
        return value == 0;
    };
    auto pin = [&](int i, double value) {
        x[i] = value;
        free_[i] = false;
    };
    // Each extreme goes where it costs least. The two horizontal extremes go
    // to mirror places of one row, so that the face keeps its balance.
    if (!present(0, target_.dxMin) && !present(0, target_.dxMax)) {
        int best = -1, bestMirror = -1;
        double bestMiss = 0;
        for (int c = 1; c <= 6; ++c) {
            for (int r = 1; r <= 6; ++r) {
                // Columns 1 and 6, 2 and 5, 3 and 4 mirror each other. As c runs over both sides,
                // each pair is tried with the maximum on either side.
                const int i = Model::variable(c, r), m = Model::variable(7 - c, r);
                if (!free_[i] || !free_[m]) continue;
                Model::Offsets trial = x;
                trial[i] = target_.dxMax;
                trial[m] = target_.dxMin;
                const double miss = penalty(trial);
                if (best < 0 || miss < bestMiss) best = i, bestMirror = m, bestMiss = miss;
            }
        }
        pin(best, target_.dxMax);
        pin(bestMirror, target_.dxMin);
    }
    const struct {
        int component;
        double value;
    } extremes[] = {{0, target_.dxMin}, {0, target_.dxMax}, {1, target_.dyMin}, {1, target_.dyMax}};
    // Picks up the limits that are still missing. A pin closes one component only, so the other
    // one of the same point may stay free.
    for (const auto& e : extremes) {
        if (present(e.component, e.value)) continue;
        int best = -1;
        double bestMiss = 0;
        for (int i = e.component; i < Model::VARIABLES; i += 2) {
            if (!free_[i]) continue;
            Model::Offsets trial = x;
            trial[i] = e.value;
            const double miss = penalty(trial);
            if (best < 0 || miss < bestMiss) best = i, bestMiss = miss;
        }
        pin(best, e.value);
    }
}

// Lowers the number of moved pairs to the target's by freezing the smallest at zero. It counts
// each pair in the target's rows as moved at first, so it cannot raise the number.
void PresetFitter::chooseZeros(Model::Offsets& x) {
    int nonZero = 0;
    std::vector<std::pair<double, int>> candidates;  // size, first variable
    std::array<int, 8> perRow{};
    for (int c = 1; c <= 6; ++c) {
        for (int r = 1; r <= 6; ++r) {
            if (!target_.rows[r]) continue;
            const int i = Model::variable(c, r);
            ++nonZero;
            ++perRow[r];
            // A pair with a pinned half stays out, as zeroing it would lose an extreme. This also
            // keeps the fixed row whole.
            if (free_[i] && free_[i + 1]) candidates.push_back({std::hypot(x[i], x[i + 1]), i});
        }
    }
    std::sort(candidates.begin(), candidates.end());
    for (const auto& [size, i] : candidates) {
        if (nonZero == target_.nonZero) break;
        // Undoes Model::variable(): column 3, row 4 is variable 30, and 30 / 2 = 15, 15 % 6 + 1 =
        // 4.
        const int r = (i / 2) % 6 + 1;
        // The last moved pair of a row stays, because violations() wants movement in each of the
        // target's rows.
        if (perRow[r] == 1) continue;
        x[i] = x[i + 1] = 0;
        free_[i] = free_[i + 1] = false;
        --perRow[r];
        --nonZero;
    }
}

// Extremes come before zeros so that pinned pairs are no candidates for zeroing. A descent follows
// each freeze so that the remaining offsets can make up for it. The frozen state stays in free_
// afterwards, so one object serves one fit.
Model::Offsets PresetFitter::fit() {
    Model::Offsets x{};
    if (target_.fixedRow >= 0) {
        for (int c = 1; c <= 6; ++c) {
            x[Model::variable(c, target_.fixedRow)] = target_.fixedPairs[c][0];
            x[Model::variable(c, target_.fixedRow) + 1] = target_.fixedPairs[c][1];
        }
    }
    descend(x, 1500, 0.02);
    pinExtremes(x);
    descend(x, 800, 0.01);
    chooseZeros(x);
    descend(x, 1500, 0.01);
    descend(x, 500, 0.002);
    for (int i = 0; i < Model::VARIABLES; ++i) {
        if (free_[i]) x[i] = round4(x[i]);
    }
    // Rounding can step over a limit: with a maximum of 0.12347 an offset lying on it becomes
    // 0.1235.
    clamp(x);
    // A pair that rounding has made zero would change the count of moved points.
    for (int c = 1; c <= 6; ++c) {
        for (int r = 1; r <= 6; ++r) {
            const int i = Model::variable(c, r);
            if (free_[i] && x[i] == 0 && x[i + 1] == 0) x[i] = 0.0001;
        }
    }
    return x;
}

std::vector<std::string> PresetFitter::violations(const PresetTarget& t, const Model::Offsets& x) {
    std::vector<std::string> out;
    auto fail = [&](const std::string& what) { out.push_back(t.table + ": " + what); };
    char text[200];

    int nonZero = 0;
    double dxMin = 0, dxMax = 0, dyMin = 0, dyMax = 0;
    for (int c = 1; c <= 6; ++c) {
        for (int r = 1; r <= 6; ++r) {
            const double dx = x[Model::variable(c, r)], dy = x[Model::variable(c, r) + 1];
            const bool moved = dx != 0 || dy != 0;
            nonZero += moved;
            if (moved && !t.rows[r]) fail("row " + std::to_string(r) + " moves");
            dxMin = std::min(dxMin, dx), dxMax = std::max(dxMax, dx);
            dyMin = std::min(dyMin, dy), dyMax = std::max(dyMax, dy);
            // Scaled by 1e5, a value of up to five decimals is whole apart from floating-point
            // error, which 1e-6 absorbs; 0.123456 gives 12345.6 and fails.
            if (std::fabs(dx * 1e5 - std::round(dx * 1e5)) > 1e-6 ||
                std::fabs(dy * 1e5 - std::round(dy * 1e5)) > 1e-6)
                fail("more than five decimals");
        }
    }
    for (int r = 1; r <= 6; ++r) {
        bool any = false;
        for (int c = 1; c <= 6; ++c)
            any = any || x[Model::variable(c, r)] != 0 || x[Model::variable(c, r) + 1] != 0;
        if (any != t.rows[r]) fail("row " + std::to_string(r) + " wrongly moved or still");
    }
    if (nonZero != t.nonZero) fail("non-zero pairs " + std::to_string(nonZero));
    // The exact comparison works because pinExtremes() stores the limits themselves and fit()
    // rounds only free offsets.
    if (dxMin != t.dxMin || dxMax != t.dxMax || dyMin != t.dyMin || dyMax != t.dyMax) {
        std::snprintf(text, sizeof text, "ranges dx %g..%g dy %g..%g", dxMin, dxMax, dyMin, dyMax);
        fail(text);
    }

    const Model::Field f = Model::field(x);
    const int k = Model::largest(f);
    const int star = t.atS * Model::N + t.atU;
    if (k != star || std::fabs(f[k].x - t.byX) > 0.005 || std::fabs(f[k].y - t.byY) > 0.005) {
        std::snprintf(text, sizeof text, "largest at (%d, %d) by (%.4f, %.4f)", k % 11, k / 11,
                      f[k].x, f[k].y);
        fail(text);
    }
    if (Model::asymmetry(f) > 0.06) fail("asymmetry " + std::to_string(Model::asymmetry(f)));
    const Model::Bands bands = Model::bands(f);
    for (int band = 0; band < 3; ++band) {
        if (codeMiss(t.inward[band], bands.inward[band], 0.002) > 0 ||
            codeMiss(t.lift[band], bands.lift[band], 0.002) > 0) {
            std::snprintf(text, sizeof text, "band %d inward %.4f lift %.4f", band,
                          bands.inward[band], bands.lift[band]);
            fail(text);
        }
        if ((t.mostInward >= 0 && bands.inward[band] > bands.inward[t.mostInward]) ||
            (t.mostLifted >= 0 && bands.lift[band] > bands.lift[t.mostLifted]))
            fail("band " + std::to_string(band) + " moves most");
    }
    int first = -1;
    for (int i = 0; i <= 10; ++i) {
        const auto a = Model::areas(f, strength(i));
        int turned = 0;
        for (int n = 0; n < 200; ++n) {
            turned += a[n] > 0;
            // At these strengths the target lays down which or how many triangles turn. An area
            // within 0.0001 of zero fails there, since a tiny numeric difference could flip it.
            const bool counted = !turnAllowed(t, i) || (i == t.firstTurn && t.onlyTriangle >= 0) ||
                                 (i == 10 && t.turnedAtMost >= 0);
            if (counted && std::fabs(a[n]) < 0.01 * UNIT_AREA) {
                std::snprintf(text, sizeof text, "triangle %d near its turning point at %.1f", n,
                              strength(i));
                fail(text);
            }
        }
        if (turned && first < 0) {
            first = i;
            if (t.onlyTriangle >= 0 && (turned != 1 || a[t.onlyTriangle] <= 0))
                fail("the wrong triangles turn first: " + std::to_string(turned));
        }
        if (i == 10 && turned > (t.turnedAtMost >= 0 ? t.turnedAtMost : MAX_FOLDS))
            fail(std::to_string(turned) + " triangles turned at 1.5");
        if (i == 10 && t.turnedAtMost >= 0 && turned != t.turnedAtMost)
            fail(std::to_string(turned) + " triangles turned at 1.5");
    }
    // Both are -1 when no triangle turns and none should.
    if (first != t.firstTurn) fail("first turn at index " + std::to_string(first));
    return out;
}
