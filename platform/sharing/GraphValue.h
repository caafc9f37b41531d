#pragma once

#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace device {

// One value of a parsed Graph answer (JSON): nothing, a boolean, a number, a
// text, a list or an object of named values. Reading a missing key or index
// gives nothing rather than failing, so that an answer of an unexpected shape
// reads as empty.
class GraphValue {
  public:
    using List = std::vector<GraphValue>;
    using Object = std::map<std::string, GraphValue>;

    GraphValue() = default;
    GraphValue(bool b) : v_(b) {}
    GraphValue(int n) : v_(double(n)) {}
    GraphValue(double n) : v_(n) {}
    GraphValue(const char* s) : v_(std::string(s)) {}
    GraphValue(std::string s) : v_(std::move(s)) {}
    GraphValue(List list) : v_(std::make_shared<List>(std::move(list))) {}
    GraphValue(Object object) : v_(std::make_shared<Object>(std::move(object))) {}

    // The value of a JSON text; nothing when the text is not JSON.
    static GraphValue parse(const std::string& json);

    bool isNull() const { return std::holds_alternative<std::monostate>(v_); }
    bool isBool() const { return std::holds_alternative<bool>(v_); }
    bool isNumber() const { return std::holds_alternative<double>(v_); }
    bool isString() const { return std::holds_alternative<std::string>(v_); }
    bool isList() const { return std::holds_alternative<std::shared_ptr<List>>(v_); }
    bool isObject() const { return std::holds_alternative<std::shared_ptr<Object>>(v_); }

    bool toBool() const;
    double toNumber() const;
    // The text; a number as its shortest decimal form (Graph ids come either
    // way); empty for anything else.
    std::string toString() const;

    // Entries of a list, or names of an object; 0 for anything else.
    std::size_t size() const;
    // The entry, or nothing when out of range or not a list.
    const GraphValue& operator[](std::size_t index) const;
    const GraphValue& operator[](int index) const;
    // The named value, or nothing when missing or not an object.
    const GraphValue& operator[](const std::string& key) const;
    // Empty when not a list or not an object.
    const List& list() const;
    const Object& object() const;

    bool operator==(const GraphValue& other) const;

  private:
    // Lists and objects are shared: copies of an answer cost nothing.
    std::variant<std::monostate, bool, double, std::string, std::shared_ptr<List>,
                 std::shared_ptr<Object>>
        v_;
};

}  // namespace device
