#include "tween/Juggler.h"

#include <algorithm>

namespace tween {

void Juggler::add(std::shared_ptr<Animatable> item) {
    if (!item || item.get() == this || contains(item.get())) return;
    items_.push_back(std::move(item));
    if (onAdd_) onAdd_();
}

void Juggler::remove(const Animatable* item) {
    std::erase_if(items_, [item](const auto& held) { return held.get() == item; });
}

void Juggler::purge() {
    items_.clear();
}

bool Juggler::contains(const Animatable* item) const {
    return std::any_of(items_.begin(), items_.end(),
                       [item](const auto& held) { return held.get() == item; });
}

std::shared_ptr<DelayedCall> Juggler::delayedCall(std::function<void()> call, double delaySeconds) {
    auto delayed = std::make_shared<DelayedCall>(std::move(call), delaySeconds);
    add(delayed);
    return delayed;
}

void Juggler::advanceTime(double seconds) {
    elapsed_ += seconds;
    // Items added during this step wait for the next one; removed ones are
    // skipped. The snapshot also keeps each item alive while it runs.
    const auto snapshot = items_;
    for (const auto& item : snapshot) {
        if (!contains(item.get())) continue;
        item->advanceTime(seconds);
    }
    std::erase_if(items_, [](const auto& item) { return item->isComplete(); });
}

}  // namespace tween
