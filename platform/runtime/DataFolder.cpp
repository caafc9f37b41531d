#include "runtime/DataFolder.h"

#include <QStandardPaths>

#include "runtime/FolderSetting.h"

namespace runtime {

namespace {
// The platform's data folder for the app.
FolderSetting& folder() {
    static FolderSetting setting([] {
        QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        if (base.isEmpty()) base = QStringLiteral("/tmp");
        return std::filesystem::path(base.toStdString()) / "quorvel";
    });
    return setting;
}
}  // namespace

std::filesystem::path DataFolder::path() {
    return folder().get();
}

void DataFolder::set(std::filesystem::path value) {
    folder().set(std::move(value));
}

}  // namespace runtime
