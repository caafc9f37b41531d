#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <variant>

namespace runtime {

class Value;
// Named values. Objects are shared by reference, as the app's stores hand
// out the object they hold rather than a copy.
using Object = std::map<std::string, Value>;
using ObjectPtr = std::shared_ptr<Object>;

// One value of a local store: nothing, a boolean, a whole number, a real, a
// text or an object of named values.
class Value {
  public:
    Value() = default;
    Value(bool b) : v_(b) {}
    Value(int i) : v_(std::int64_t(i)) {}
    Value(std::int64_t i) : v_(i) {}
    Value(double d) : v_(d) {}
    Value(const char* s) : v_(std::string(s)) {}
    Value(std::string s) : v_(std::move(s)) {}
    Value(ObjectPtr o) : v_(std::move(o)) {}

    bool isNull() const { return std::holds_alternative<std::monostate>(v_); }
    bool isBool() const { return std::holds_alternative<bool>(v_); }
    bool isInt() const { return std::holds_alternative<std::int64_t>(v_); }
    bool isNumber() const { return isInt() || std::holds_alternative<double>(v_); }
    bool isString() const { return std::holds_alternative<std::string>(v_); }
    bool isObject() const { return std::holds_alternative<ObjectPtr>(v_) && object(); }

    bool toBool() const;
    std::int64_t toInt() const;
    double toNumber() const;
    // The text, or empty when the value is not a text.
    std::string toString() const;
    // The object, or null when the value is not an object.
    ObjectPtr object() const;

    // False values: nothing, false, 0, NaN and the empty text.
    bool truthy() const;

    bool operator==(const Value& other) const;

  private:
    std::variant<std::monostate, bool, std::int64_t, double, std::string, ObjectPtr> v_;
};

}  // namespace runtime
