/*
 * Holds each named store in memory for the run and mirrors it to a JSON file. A registry hands out
 * one shared object per cleaned name; its constructor reads the file through fromJson, and flush()
 * writes it back through toJson. Edits in between live in memory only. The file's path is worked
 * out anew at each use, so it follows the data folder of that moment.
 */
#include "runtime/LocalStore.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "runtime/AtomicFile.h"
#include "runtime/Console.h"
#include "runtime/DataFolder.h"

namespace runtime {

namespace {

std::map<std::string, std::shared_ptr<LocalStore>>& opened() {
    static std::map<std::string, std::shared_ptr<LocalStore>> stores;
    return stores;
}

// Different names can clean to the same one and then share a store: "a b" and "a/b" both give
// "a_b".
std::string safeName(const std::string& name) {
    std::string out = name.empty() ? std::string("_") : name;
    for (char& c : out) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.';
        if (!ok) c = '_';
    }
    // No name starts with a dot, so ".." becomes "_." and cannot stand for the parent folder.
    if (out.front() == '.') out.front() = '_';
    return out;
}

// Whole numbers are written with a marker so they come back as whole numbers
// even when their value fits a real.
QJsonValue toJson(const Value& value) {
    if (value.isObject()) {
        QJsonObject object;
        for (const auto& [key, item] : *value.object()) {
            object.insert(QString::fromStdString(key), toJson(item));
        }
        return object;
    }
    if (value.isBool()) return value.toBool();
    // Tested before isNumber() so that whole numbers get the marker: 5 is stored as {"$int":"5"}.
    // The digits are text, so reading them back never passes through a real.
    if (value.isInt()) {
        QJsonObject tagged;
        tagged.insert("$int", QString::number(value.toInt()));
        return tagged;
    }
    if (value.isNumber()) return value.toNumber();
    if (value.isString()) return QString::fromStdString(value.toString());
    // Any other kind is stored as null, which fromJson turns into a default Value.
    return QJsonValue::Null;
}

Value fromJson(const QJsonValue& json) {
    switch (json.type()) {
        case QJsonValue::Bool:
            return Value(json.toBool());
        case QJsonValue::Double:
            return Value(json.toDouble());
        case QJsonValue::String:
            return Value(json.toString().toStdString());
        case QJsonValue::Object: {
            const QJsonObject object = json.toObject();
            // Only a lone "$int" key with text that parses as a number counts as the marker;
            // {"$int":"x"} stays an ordinary object.
            if (object.size() == 1 && object.contains("$int") && object["$int"].isString()) {
                bool ok = false;
                const qlonglong n = object["$int"].toString().toLongLong(&ok);
                if (ok) return Value(std::int64_t(n));
            }
            auto out = std::make_shared<Object>();
            for (auto it = object.begin(); it != object.end(); ++it) {
                (*out)[it.key().toStdString()] = fromJson(it.value());
            }
            return Value(out);
        }
        default:
            return Value();
    }
}

}  // namespace

std::shared_ptr<LocalStore> LocalStore::getLocal(const std::string& name) {
    const std::string key = safeName(name);
    auto& stores = opened();
    if (auto it = stores.find(key); it != stores.end()) return it->second;
    // The first store a run opens clears away the temporaries of flushes
    // that a crash cut short.
    if (stores.empty()) sweepTemporaries(DataFolder::path(), isAtomicTemporaryName);
    std::shared_ptr<LocalStore> store(new LocalStore(key));
    stores.emplace(key, store);
    return store;
}

// Only the registry's references go: nothing is flushed, and a store still held elsewhere lives
// on, while the next getLocal() of its name builds a second object from the file.
void LocalStore::closeAll() {
    opened().clear();
}

LocalStore::LocalStore(std::string name)
    : name_(std::move(name)), data_(std::make_shared<Object>()) {
    const std::filesystem::path file = path();
    std::error_code ec;
    // A store with no file yet is normal and starts empty, without a message.
    if (!std::filesystem::exists(file, ec)) return;
    std::ifstream in(file, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    QJsonParseError error{};
    const QJsonDocument doc =
        QJsonDocument::fromJson(QByteArray::fromStdString(bytes.str()), &error);
    // JSON that parses but whose root is not an object, such as an array, counts as damaged too.
    if (!in.bad() && error.error == QJsonParseError::NoError && doc.isObject()) {
        data_ = fromJson(doc.object()).object();
        // data_ must never be null, since data() and clear() dereference it unchecked.
        if (!data_) data_ = std::make_shared<Object>();
        return;
    }
    // Keep the damaged file for inspection and start afresh.
    const auto stamp = std::chrono::duration_cast<std::chrono::seconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count();
    const std::filesystem::path aside = file.string() + ".corrupt-" + std::to_string(stamp);
    std::filesystem::rename(file, aside, ec);
    Console::write("LocalStore: " + file.string() + " does not parse (" +
                   error.errorString().toStdString() + "); moved to " + aside.string() +
                   ", starting empty");
}

std::string LocalStore::path() const {
    return (DataFolder::path() / (name_ + ".json")).string();
}

// Measures the file as last written, so changes not yet flushed do not count.
std::int64_t LocalStore::size() const {
    std::error_code ec;
    const auto bytes = std::filesystem::file_size(path(), ec);
    return ec ? 0 : std::int64_t(bytes);
}

bool LocalStore::flush() {
    const QJsonDocument doc(toJson(Value(data_)).toObject());
    const QByteArray bytes = doc.toJson(QJsonDocument::Compact);
    std::string error;
    if (!writeFileAtomically(path(), std::string_view(bytes.constData(), bytes.size()), &error)) {
        Console::write("LocalStore: cannot write " + name_ + ": " + error);
        return false;
    }
    return true;
}

// Empties the shared object in place, so references obtained from data() stay valid. A missing
// file is no error here, and a later flush() creates it again.
void LocalStore::clear() {
    data_->clear();
    std::error_code ec;
    std::filesystem::remove(path(), ec);
}

}  // namespace runtime
