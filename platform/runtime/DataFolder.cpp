#include "runtime/DataFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QStandardPaths>
#include <cstdlib>
#include <string>
#include <system_error>

#include "runtime/AtomicFile.h"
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

// `folder`, made the user's alone: created private when missing, and one of
// the user's that earlier versions made open to all (0755) loses the rights
// of the group and the others. A folder of someone else's, or a link, is
// left as it is.
std::filesystem::path madePrivate(const std::filesystem::path& folder) {
    makePrivateFolders(folder);
    struct stat status {};
    if (::lstat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode) &&
        status.st_uid == ::geteuid() && (status.st_mode & 077) != 0) {
        ::chmod(folder.c_str(), mode_t(PRIVATE_FOLDER_MODE));
    }
    return folder;
}

// The platform's data folder for the app.
FolderSetting& folder() {
    static FolderSetting setting([] {
        const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        if (base.isEmpty()) return privateFallback();
        return madePrivate(std::filesystem::path(base.toStdString()) / "quorvel");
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
