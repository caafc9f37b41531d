/*
 * Stores listeners as shared entries and delivers events to them, first on the target and then,
 * for bubbling events, up its parents. Removal both erases an entry and flags it, because a
 * dispatch under way iterates over its own copy of the list. Handlers run synchronously inside
 * dispatchEvent, on the caller's stack.
 */
#include "runtime/EventDispatcher.h"

#include <algorithm>

namespace runtime {

EventDispatcher::EventDispatcher() = default;

EventDispatcher::~EventDispatcher() {
    for (auto& entry : entries_) entry->removed = true;
}

void EventDispatcher::addEventListener(const std::string& type, const void* owner,
                                       Listener listener) {
    for (const auto& entry : entries_) {
        // The first listener stays in place and the new callable is dropped; to replace one,
        // remove it first.
        if (!entry->removed && entry->type == type && entry->owner == owner) return;
    }
    entries_.push_back(std::make_shared<Entry>(Entry{type, owner, std::move(listener)}));
}

const void* EventDispatcher::addEventListener(const std::string& type, Listener listener) {
    // The allocated char serves only for its address. Keeping it for the dispatcher's lifetime
    // means no later key can equal an earlier one.
    anonymousKeys_.push_back(std::make_unique<char>());
    const void* key = anonymousKeys_.back().get();
    addEventListener(type, key, std::move(listener));
    return key;
}

void EventDispatcher::removeEventListener(const std::string& type, const void* owner) {
    auto it = std::find_if(entries_.begin(), entries_.end(), [&](const auto& entry) {
        return entry->type == type && entry->owner == owner;
    });
    if (it == entries_.end()) return;
    (*it)->removed = true;
    entries_.erase(it);
}

void EventDispatcher::removeEventListeners(const std::string& type) {
    std::erase_if(entries_, [&](const auto& entry) {
        // An empty type matches every entry, so the default argument clears the whole list.
        if (!type.empty() && entry->type != type) return false;
        entry->removed = true;
        return true;
    });
}

bool EventDispatcher::hasEventListener(const std::string& type) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const auto& entry) { return entry->type == type; });
}

void EventDispatcher::callListeners(Event& event) {
    std::vector<std::shared_ptr<Entry>> snapshot;
    for (const auto& entry : entries_) {
        // Listeners added by a handler are not in this copy and first hear the next dispatch.
        if (entry->type == event.type) snapshot.push_back(entry);
    }
    const AliveToken::Watch alive = alive_.watch();
    event.currentTarget = this;
    for (const auto& entry : snapshot) {
        // Checked before each call, since the previous handler may have destroyed this object.
        if (!*alive) return;
        if (entry->removed) continue;
        // Hold the callable: the handler may remove itself while it runs.
        Listener listener = entry->listener;
        listener(event);
    }
}

bool EventDispatcher::dispatchEvent(Event& event) {
    event.target = this;
    // The chain is taken before any handler runs, each link with its own
    // liveness flag, so a handler that destroys a parent ends the walk there.
    std::vector<std::pair<EventDispatcher*, AliveToken::Watch>> chain{{this, alive_.watch()}};
    if (event.bubbles) {
        for (EventDispatcher* parent = bubbleParent(); parent; parent = parent->bubbleParent()) {
            chain.emplace_back(parent, parent->alive_.watch());
        }
    }
    for (auto& [dispatcher, alive] : chain) {
        if (!*alive) break;
        dispatcher->callListeners(event);
        // Tested only between links: with two listeners on the target, a stop by the first still
        // lets the second run, but no parent is called.
        if (event.propagationStopped()) return false;
    }
    return true;
}

bool EventDispatcher::dispatchEvent(const std::string& type, std::any data, bool bubbles) {
    Event event(type, std::move(data), bubbles);
    return dispatchEvent(event);
}

}  // namespace runtime
