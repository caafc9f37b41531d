/*
 * Saves bitmaps as PNG files in one folder, on a later turn of the event loop. addBitmap()
 * captures the image and queues a callback, which runs write() and sends COMPLETE with the path or
 * ERROR with the cause. pending_ holds the ids of the queued callbacks so that the destructor can
 * cancel them.
 */
#include "device/PicturesAlbums.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QStandardPaths>
#include <stdexcept>
#include <string>

#include "runtime/AtomicFile.h"

namespace device {

namespace {

QString qpath(const std::filesystem::path& path) {
    return QString::fromStdString(path.string());
}

}  // namespace

PicturesAlbums::PicturesAlbums() : PicturesAlbums(defaultFolder()) {}

PicturesAlbums::PicturesAlbums(std::filesystem::path folder) : folder_(std::move(folder)) {}

PicturesAlbums::~PicturesAlbums() {
    // A queued callback uses `this`, so it must not run after destruction; its picture is then not
    // saved.
    for (const auto& [id, unused] : pending_) runtime::Clock::instance().cancel(id);
}

std::filesystem::path PicturesAlbums::defaultFolder() {
    QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    // Qt may return an empty path; the Pictures folder under the home folder is used then.
    if (pictures.isEmpty()) pictures = QDir::homePath() + "/Pictures";
    return std::filesystem::path(pictures.toStdString()) / "Quorvel";
}

void PicturesAlbums::addBitmap(const raster::BitmapData& bitmap) {
    // A shallow copy: the pixels are duplicated only if the caller changes
    // the bitmap before the write.
    const QImage image = bitmap.image();
    // The callback needs its own id, which callLater() returns only after the callback is built,
    // so both share this cell.
    auto id = std::make_shared<runtime::Clock::Id>(0);
    *id = runtime::callLater([this, image, id] {
        // Taken out before the dispatch, so pending_ lists only callbacks still to run.
        pending_.erase(*id);
        std::string where, cause;
        // write() throws on failure; the catch turns that into the text for ERROR.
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

int PicturesAlbums::sweepLeftovers(const std::filesystem::path& folder) {
    return runtime::sweepTemporaries(folder);
}

std::filesystem::path PicturesAlbums::write(const QImage& image) const {
    if (image.isNull()) throw std::runtime_error("PicturesAlbums: no picture to save");
    if (!QDir().mkpath(qpath(folder_))) {
        throw std::runtime_error("PicturesAlbums: cannot create " + folder_.string());
    }
    sweepLeftovers(folder_);
    // Encoded in memory first, so a failed encoding leaves no partial picture in the folder.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) {
        throw std::runtime_error("PicturesAlbums: cannot encode the picture");
    }
    // A new name for every picture; a name taken meanwhile only moves on to
    // the next one. The picture is the user's like any other in Pictures:
    // the umask decides who may read it.
    const QString stamp = QDateTime::currentDateTime().toString("yyyyMMdd_HHmmss");
    std::string error;
    const std::filesystem::path written = runtime::writeNewFileAtomically(
        folder_, std::string_view(png.constData(), std::size_t(png.size())),
        [&stamp](int n) {
            // n = 1 gives the plain stamp and n = 2 adds "_2", so two pictures saved within one
            // second get different names.
            return ("Quorvel_" + stamp + (n == 1 ? QString() : "_" + QString::number(n)) + ".png")
                .toStdString();
        },
        1000, &error, 0666);
    if (written.empty()) {
        throw std::runtime_error("PicturesAlbums: cannot write the picture into " +
                                 folder_.string() + " (" + error + ")");
    }
    return written;
}

}  // namespace device
