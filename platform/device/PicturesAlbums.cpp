#include "device/PicturesAlbums.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QStandardPaths>

#include <regex>
#include <stdexcept>
#include <string>
#include "runtime/AtomicFile.h"

namespace device {

namespace {

QString qpath(const std::filesystem::path& path) {
    return QString::fromStdString(path.string());
}

// .quorvel-<pid>-<16 hex digits>.part, as write() names its temporaries.
bool isTemporaryName(const std::string& fileName) {
    static const std::regex pattern(R"(\.quorvel-[0-9]+-[0-9a-f]{16}\.part)");
    return std::regex_match(fileName, pattern);
}

}  // namespace

PicturesAlbums::PicturesAlbums() : PicturesAlbums(defaultFolder()) {}

PicturesAlbums::PicturesAlbums(std::filesystem::path folder) : folder_(std::move(folder)) {}

PicturesAlbums::~PicturesAlbums() {
    for (const auto& [id, unused] : pending_) runtime::Clock::instance().cancel(id);
}

std::filesystem::path PicturesAlbums::defaultFolder() {
    QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (pictures.isEmpty()) pictures = QDir::homePath() + "/Pictures";
    return std::filesystem::path(pictures.toStdString()) / "Quorvel";
}

void PicturesAlbums::addBitmap(const raster::BitmapData& bitmap) {
    // A shallow copy: the pixels are duplicated only if the caller changes
    // the bitmap before the write.
    const QImage image = bitmap.image();
    auto id = std::make_shared<runtime::Clock::Id>(0);
    *id = runtime::callLater([this, image, id] {
        pending_.erase(*id);
        std::string where, cause;
        try {
            where = write(image).string();
        } catch (const std::exception& e) {
            cause = e.what();
        }
        if (cause.empty()) {
            dispatchEvent(COMPLETE, where);
        } else {
            dispatchEvent(ERROR, cause);
        }
    });
    pending_[*id] = true;
}

std::filesystem::path PicturesAlbums::write(const QImage& image) const {
    if (image.isNull()) throw std::runtime_error("PicturesAlbums: no picture to save");
    if (!QDir().mkpath(qpath(folder_))) {
        throw std::runtime_error("PicturesAlbums: cannot create " + folder_.string());
    }
    // Pictures of saves that a crash cut short go first; a save under way in
    // another instance is younger than the sweep's minute and stays.
    runtime::sweepTemporaries(folder_, isTemporaryName);
    // A temporary file of our own next to the final one, so that the rename
    // stays inside one file system and is atomic.
    const QString temporaryName =
        QDir(qpath(folder_))
            .filePath(QString(".quorvel-%1-%2.part")
                          .arg(QCoreApplication::applicationPid())
                          .arg(QRandomGenerator::global()->generate64(), 16, 16, QChar('0')));
    {
        QFile temporary(temporaryName);
        if (!temporary.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            throw std::runtime_error("PicturesAlbums: cannot write into " + folder_.string() +
                                     " (" + temporary.errorString().toStdString() + ")");
        }
        const bool written =
            image.save(&temporary, "PNG") && temporary.flush() && ::fsync(temporary.handle()) == 0;
        temporary.close();
        if (!written || temporary.error() != QFile::NoError) {
            QFile::remove(temporaryName);
            throw std::runtime_error("PicturesAlbums: cannot write the picture into " +
                                     folder_.string());
        }
    }

    // A new name for every picture; the rename never replaces an existing
    // file, so a name taken meanwhile only moves on to the next one.
    const QString stamp = QDateTime::currentDateTime().toString("yyyyMMdd_HHmmss");
    for (int n = 1; n <= 1000; ++n) {
        const QString name =
            "Quorvel_" + stamp + (n == 1 ? QString() : "_" + QString::number(n)) + ".png";
        const QString target = QDir(qpath(folder_)).filePath(name);
        if (QFile::exists(target)) continue;
        if (QFile::rename(temporaryName, target)) return target.toStdString();
        if (!QFile::exists(target)) break;
    }
    QFile::remove(temporaryName);
    throw std::runtime_error("PicturesAlbums: cannot name the picture in " + folder_.string());
}

}  // namespace device
