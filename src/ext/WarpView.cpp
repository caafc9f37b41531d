/*
 * Names the strip's icons Qvl_iph_1 to Qvl_iph_13 and passes each selection change on with its
 * zero-based index.
 */
#include "ext/WarpView.h"

#include <vector>

namespace {
std::vector<std::string> presetIcons() {
    std::vector<std::string> names;
    for (int i = 0; i < WarpView::NUM_PRESETS; ++i)
        names.push_back("Qvl_iph_" + std::to_string(i + 1));
    return names;
}
}  // namespace

WarpView::WarpView() : IconStrip(presetIcons()) {}

void WarpView::onSelectionChange(int index) {
    dispatchEvent(NEW_WARP, index);
}
