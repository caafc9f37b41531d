#pragma once

#include <cstddef>
#include <cstdint>

#include "haar/HaarCascade.h"

namespace haar {

// The cascade scaled to one window size, with what the scan needs to know
// of the size: its steps, its norms and where its windows read their sums.
struct ScaledSize {
    // One stump with its rectangles scaled to the size: element offsets of
    // the four corners (top-left, top-right, bottom-left, bottom-right) from
    // the window's corner. Unused rectangles weigh 0 at offset 0, so every
    // stump is evaluated the same way without a branch on its rectangle
    // count.
    struct Node {
        std::uint32_t corner[HaarCascade::MAX_RECTS][4];
    };

    int width, height, stepX, stepY;
    double edgeLimit;   // W * H * edge density
    double greyNorm;    // W * H * 255
    double squareNorm;  // W * H * 65025
    // Squared grey sums of a whole window can pass 32 bits; the window is then
    // summed in bands of `bandRows` rows, each of which stays below 2^32.
    int bandRows;
    bool wholeWeights;  // every weight a whole number of small size
    // Whole weights small enough that every feature of the size, and every
    // weighted rectangle sum in it, fits in 31 bits.
    bool featuresIn32Bits;
    // The step whose split grey sums the features are read from, with
    // their corners as offsets in that layout; 0 for the grey sums as they
    // are.
    int split;
    const std::uint8_t* splitSums;  // the split sums for `split`
    std::size_t splitStride;        // their entries per row
    const Node* nodes;              // in cascade order
};

}  // namespace haar
