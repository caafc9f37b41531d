/*
 * Reads a stored value as the type asked for and never fails: where the kinds don't convert, the
 * result is 0, an empty text or null. Texts are not parsed, so "12" gives 0 as a number.
 */
#include "runtime/Value.h"

#include <cmath>
#include <limits>

#include "runtime/WholeNumber.h"

namespace runtime {

bool Value::toBool() const {
    return truthy();
}

std::int64_t Value::toInt() const {
    if (auto* i = std::get_if<std::int64_t>(&v_)) return *i;
    // A real outside the integer's range is held at its end rather than
    // converted, which would be undefined.
    if (auto* d = std::get_if<double>(&v_)) {
        // Truncates toward zero: -2.7 gives -2, and 1e30 gives the largest integer. NaN and the
        // infinities give 0.
        return std::isfinite(*d) ? clampedWhole(*d, std::numeric_limits<std::int64_t>::min(),
                                                std::numeric_limits<std::int64_t>::max())
                                 : 0;
    }
    if (auto* b = std::get_if<bool>(&v_)) return *b ? 1 : 0;
    return 0;
}

double Value::toNumber() const {
    if (auto* d = std::get_if<double>(&v_)) return *d;
    if (auto* i = std::get_if<std::int64_t>(&v_)) return double(*i);
    if (auto* b = std::get_if<bool>(&v_)) return *b ? 1 : 0;
    return 0;
}

std::string Value::toString() const {
    if (auto* s = std::get_if<std::string>(&v_)) return *s;
    return {};
}

ObjectPtr Value::object() const {
    if (auto* o = std::get_if<ObjectPtr>(&v_)) return *o;
    return nullptr;
}

bool Value::truthy() const {
    if (isNull()) return false;
    if (auto* b = std::get_if<bool>(&v_)) return *b;
    if (auto* i = std::get_if<std::int64_t>(&v_)) return *i != 0;
    if (auto* d = std::get_if<double>(&v_)) return *d != 0 && !std::isnan(*d);
    if (auto* s = std::get_if<std::string>(&v_)) return !s->empty();
    // An object counts as true even with no entries.
    return true;
}

bool Value::operator==(const Value& other) const {
    const ObjectPtr a = object(), b = other.object();
    // Objects are equal by their contents, not by being the same one.
    if (a || b) return a && b && *a == *b;
    // The kinds must match too: the integer 1 differs from the real 1.0.
    return v_ == other.v_;
}

}  // namespace runtime
