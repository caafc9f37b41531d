#include "runtime/DataFolder.h"

#include <QStandardPaths>

namespace runtime {

namespace {
std::filesystem::path& folder() {
    static std::filesystem::path value;
    return value;
}
}  // namespace

std::filesystem::path DataFolder::path() {
    if (folder().empty()) {
        QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        if (base.isEmpty()) base = QStringLiteral("/tmp");
        folder() = std::filesystem::path(base.toStdString()) / "quorvel";
    }
    return folder();
}

void DataFolder::set(std::filesystem::path value) {
    folder() = std::move(value);
}

}  // namespace runtime
