/*
 * Turns a JSON text into a tree of GraphValues and reads it without failing. parse() has Qt check
 * the text and fromJson() copies the result, level by level. The readers test the kind first and
 * fall back to an empty value, so lookups can be chained through parts that are not there.
 */
#include "sharing/GraphValue.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace device {

namespace {

GraphValue fromJson(const QJsonValue& value) {
    // JSON numbers arrive as doubles, so whole numbers are exact up to 2^53. Objects land in a
    // std::map, ordered by name and not as in the text. JSON null becomes nothing, like a missing
    // entry.
    switch (value.type()) {
        case QJsonValue::Bool:
            return GraphValue(value.toBool());
        case QJsonValue::Double:
            return GraphValue(value.toDouble());
        case QJsonValue::String:
            return GraphValue(value.toString().toStdString());
        case QJsonValue::Array: {
            GraphValue::List list;
            const QJsonArray array = value.toArray();
            list.reserve(array.size());
            for (const QJsonValue& entry : array) list.push_back(fromJson(entry));
            return GraphValue(std::move(list));
        }
        case QJsonValue::Object: {
            GraphValue::Object object;
            const QJsonObject json = value.toObject();
            for (auto it = json.begin(); it != json.end(); ++it) {
                object.emplace(it.key().toStdString(), fromJson(it.value()));
            }
            return GraphValue(std::move(object));
        }
        default:
            return GraphValue();
    }
}

const GraphValue& nothing() {
    // The index operators return references, so a missing entry needs an object that outlives the
    // call; they all share this one.
    static const GraphValue none;
    return none;
}

}  // namespace

GraphValue GraphValue::parse(const std::string& json) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(json), &error);
    // Broken or empty text gives nothing, which graphAnswered() reports as a failed request.
    if (error.error != QJsonParseError::NoError) return GraphValue();
    if (document.isArray()) return fromJson(document.array());
    if (document.isObject()) return fromJson(document.object());
    return GraphValue();
}

bool GraphValue::toBool() const {
    if (isBool()) return std::get<bool>(v_);
    if (isNumber()) return std::get<double>(v_) != 0;
    return false;
}

double GraphValue::toNumber() const {
    // No text is converted: "12" gives 0 just as a missing value does.
    return isNumber() ? std::get<double>(v_) : 0.0;
}

std::string GraphValue::toString() const {
    if (isString()) return std::get<std::string>(v_);
    if (isNumber()) {
        const double n = std::get<double>(v_);
        if (!std::isfinite(n)) return {};
        // The shortest form that reads back as the same number.
        char text[32] = "";
        for (int digits = 1; digits <= 17; ++digits) {
            std::snprintf(text, sizeof text, "%.*g", digits, n);
            if (std::strtod(text, nullptr) == n) break;
        }
        return text;
    }
    return {};
}

std::size_t GraphValue::size() const {
    if (isList()) return std::get<std::shared_ptr<List>>(v_)->size();
    if (isObject()) return std::get<std::shared_ptr<Object>>(v_)->size();
    return 0;
}

const GraphValue& GraphValue::operator[](std::size_t index) const {
    const List& entries = list();
    // list() is empty for anything but a list, so this one comparison covers a wrong kind as well
    // as a wrong index.
    return index < entries.size() ? entries[index] : nothing();
}

const GraphValue& GraphValue::operator[](int index) const {
    return index < 0 ? nothing() : (*this)[std::size_t(index)];
}

const GraphValue& GraphValue::operator[](const std::string& key) const {
    const Object& names = object();
    const auto it = names.find(key);
    // On an answer {} the chain ["error"]["code"] finds nothing twice and ends in nothing(). The
    // reference is valid only as long as the tree it points into.
    return it != names.end() ? it->second : nothing();
}

const GraphValue::List& GraphValue::list() const {
    static const List empty;
    return isList() ? *std::get<std::shared_ptr<List>>(v_) : empty;
}

const GraphValue::Object& GraphValue::object() const {
    static const Object empty;
    return isObject() ? *std::get<std::shared_ptr<Object>>(v_) : empty;
}

bool GraphValue::operator==(const GraphValue& other) const {
    if (v_.index() != other.v_.index()) return false;
    // Lists and objects are compared by content, entry by entry: comparing the variants would
    // compare the shared pointers, and two separate parses of [1] would differ. Different kinds
    // are unequal, so true is not 1.
    if (isList()) return list() == other.list();
    if (isObject()) return object() == other.object();
    return v_ == other.v_;
}

}  // namespace device
