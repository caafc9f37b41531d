#include "tween/Timeline.h"

#include <algorithm>

namespace tween {

Timeline& Timeline::insert(std::shared_ptr<Animatable> item, double atSeconds) {
    if (item) entries_.push_back({std::move(item), atSeconds});
    return *this;
}

Timeline& Timeline::insertStaggered(const std::vector<std::shared_ptr<Animatable>>& items,
                                    double stagger, double offset) {
    for (std::size_t i = 0; i < items.size(); ++i) insert(items[i], offset + double(i) * stagger);
    return *this;
}

void Timeline::advanceTime(double seconds) {
    const double before = time_;
    time_ += seconds;
    // A snapshot: a completion callback may add to this timeline.
    const auto entries = entries_;
    for (const auto& entry : entries) {
        if (time_ < entry.start || entry.item->isComplete()) continue;
        // An item that starts inside this step gets only the part after its start.
        entry.item->advanceTime(time_ - std::max(before, entry.start));
    }
}

bool Timeline::isComplete() const {
    return std::all_of(entries_.begin(), entries_.end(),
                       [](const Entry& e) { return e.item->isComplete(); });
}

}  // namespace tween
