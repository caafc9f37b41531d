#pragma once

#include <any>
#include <string>

namespace runtime {

class EventDispatcher;

// A named event with an optional data value. Events that bubble travel from
// their target up through the target's parent chain.
struct Event {
    explicit Event(std::string type, std::any data = {}, bool bubbles = false)
        : type(std::move(type)), data(std::move(data)), bubbles(bubbles) {}

    std::string type;
    std::any data;
    bool bubbles = false;
    EventDispatcher* target = nullptr;
    EventDispatcher* currentTarget = nullptr;

    void stopPropagation() { stopped = true; }
    bool propagationStopped() const { return stopped; }

    // The data value as T, or the fallback when it holds something else.
    template <typename T>
    T dataAs(T fallback = T{}) const {
        if (const T* value = std::any_cast<T>(&data)) return *value;
        return fallback;
    }

  private:
    bool stopped = false;
};

}  // namespace runtime
