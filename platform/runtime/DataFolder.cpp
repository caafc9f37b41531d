#include "runtime/DataFolder.h"

#include <QStandardPaths>
#include <cstdlib>
#include <string>
#include <system_error>

#include "runtime/FolderSetting.h"

namespace runtime {

namespace {

// A folder of this run alone, for a platform that names no data location: a
// fixed name in the shared temporary folder could be made first by another
// user, who would then read and change the app's files. mkdtemp makes a new
// one that only this user may enter. Where even that fails, a location no
// file can be written under, so that saves fail with their error instead of
// landing anywhere shared.
std::filesystem::path privateFallback() {
    std::error_code error;
    std::filesystem::path shared = std::filesystem::temp_directory_path(error);
    if (error) shared = "/tmp";
    std::string name = (shared / "quorvel-XXXXXX").string();
    if (::mkdtemp(name.data())) return std::filesystem::path(name);
    return "/dev/null/quorvel";
}

// The platform's data folder for the app.
FolderSetting& folder() {
    static FolderSetting setting([] {
        const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        if (base.isEmpty()) return privateFallback();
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
