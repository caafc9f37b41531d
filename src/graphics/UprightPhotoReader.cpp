/*
 * Fetches a photo file's bytes, takes the orientation from them and decodes those same bytes into
 * an upright, fitted bitmap. read() starts the fetch; its callback settles orientation_ and calls
 * decode(), which sends COMPLETE, while a failed fetch or decode goes through fail() to ERROR.
 * dataSource_ is non-zero only while a fetch is under way, and close() uses it to cancel. A fit
 * box has to be set before the bytes arrive, since decode() reads it then.
 */
#include "graphics/UprightPhotoReader.h"

#include "graphics/ExifOrientation.h"

UprightPhotoReader::UprightPhotoReader(std::string labelWithoutExif)
    : labelWithoutExif_(std::move(labelWithoutExif)) {}

UprightPhotoReader::~UprightPhotoReader() {
    close();
}

void UprightPhotoReader::awaitFile(device::MediaSource& source, const void* owner,
                                   const char* fileEvent,
                                   std::function<void(const device::MediaFile&)> onFile,
                                   std::function<void(const std::string&)> onCancel) {
    // One handler serves both events: an ERROR carries its cause as a string, a CANCEL is passed
    // on as "".
    auto cancelled = [onCancel](runtime::Event& e) {
        onCancel(e.type == device::MediaSource::ERROR ? e.dataAs<std::string>() : "");
    };
    source.addEventListener(device::MediaSource::CANCEL, owner, cancelled);
    source.addEventListener(device::MediaSource::ERROR, owner, cancelled);
    source.addEventListener(fileEvent, owner,
                            [onFile](runtime::Event& e) { onFile(e.dataAs<device::MediaFile>()); });
}

void UprightPhotoReader::read(const device::MediaFile& file) {
    // An earlier fetch is cancelled first, so its bytes cannot land in the fields cleared below.
    // Clearing them keeps the accessors from showing the last file's results during this read; a
    // caller still holding the old photo keeps it.
    close();
    promise_ = file;
    exif_.reset();
    orientation_.clear();
    photo_.reset();
    dataSource_ = runtime::fetch(file.path, [this](runtime::FetchResult bytes) {
        // The fetch is over, so its id is forgotten before any listener runs; a listener that
        // calls read() or close() then cancels nothing stale.
        dataSource_ = 0;
        if (!bytes.ok) {
            fail(bytes.error);
            return;
        }
        exif_ = exif::ExifReader::primaryTags(bytes.bytes);
        // The constructor's label stands in only when there is no EXIF block at all; with a block,
        // getOrientation() decides.
        orientation_ = exif_ ? ExifOrientation::getOrientation(*exif_) : labelWithoutExif_;
        // The bytes already read are decoded as they are; the file is read once.
        decode(bytes.bytes);
    });
}

void UprightPhotoReader::read(const device::MediaFile& file, const void* owner,
                              std::function<void()> onPhoto,
                              std::function<void(const std::string&)> onError) {
    // Both listeners are in place before the fetch starts, and whichever answers removes the other
    // too, so a later read() does not call these callbacks again.
    addEventListener(COMPLETE, owner, [this, onPhoto](runtime::Event&) {
        removeEventListeners();
        onPhoto();
    });
    addEventListener(ERROR, owner, [this, onError](runtime::Event& e) {
        removeEventListeners();
        onError(e.dataAs<std::string>());
    });
    read(file);
}

void UprightPhotoReader::decode(const std::string& bytes) {
    // The turn and the fit are one resampling of the decoded picture.
    std::string error;
    photo_ = runtime::PictureLoader::decode(bytes, error, fitWidth_, fitHeight_,
                                            ExifOrientation::turnFor(orientation_));
    if (!photo_) {
        fail(error);
        return;
    }
    // This stays the last step: a listener may destroy the reader, so no member may be touched
    // afterwards. The same holds after fail(), whose callers return at once.
    dispatchEvent(COMPLETE);
}

void UprightPhotoReader::fail(const std::string& cause) {
    dispatchEvent(ERROR, cause);
}

void UprightPhotoReader::close() {
    if (dataSource_) runtime::cancelFetch(dataSource_);
    dataSource_ = 0;
}
