#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/AliveToken.h"
#include "runtime/Event.h"

namespace runtime {

// Keeps listeners by event name and calls them in the order they were added.
//
// A listener is identified by its owner (any address, usually the object whose
// method handles the event) together with the event name: adding the same
// owner twice for one name changes nothing, and removing goes by owner.
// Listeners may be added or removed, and the dispatcher itself destroyed,
// from inside a handler: a dispatch works on a snapshot and stops as soon as
// its dispatcher is gone.
class EventDispatcher {
  public:
    using Listener = std::function<void(Event&)>;

    EventDispatcher();
    virtual ~EventDispatcher();
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    void addEventListener(const std::string& type, const void* owner, Listener listener);
    // A listener without an owner; the returned key removes it.
    const void* addEventListener(const std::string& type, Listener listener);
    void removeEventListener(const std::string& type, const void* owner);
    void removeEventListeners(const std::string& type = {});
    bool hasEventListener(const std::string& type) const;

    // Calls the target's own listeners, then, when the event bubbles, those of
    // each parent in turn. Returns false when a listener stopped propagation.
    bool dispatchEvent(Event& event);
    bool dispatchEvent(const std::string& type, std::any data = {}, bool bubbles = false);

  protected:
    // True while this dispatcher exists; lets a caller that dispatches several
    // events in a row stop when a handler destroyed the dispatcher.
    AliveToken::Watch aliveToken() const { return alive_.watch(); }

    // The next dispatcher up the chain for bubbling events; none by default.
    virtual EventDispatcher* bubbleParent() const { return nullptr; }

  private:
    struct Entry {
        std::string type;
        const void* owner;
        Listener listener;
        bool removed = false;
    };

    void callListeners(Event& event);

    std::vector<std::shared_ptr<Entry>> entries_;
    AliveToken alive_;
    std::vector<std::unique_ptr<char>> anonymousKeys_;
};

}  // namespace runtime
