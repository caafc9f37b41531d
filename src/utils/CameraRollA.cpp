#include "utils/CameraRollA.h"

#include "graphics/ExifOrientation.h"
#include "log.h"
#include "runtime/Clock.h"

using device::Albums;
using device::CameraRoll;
using device::CameraScreen;

CameraRollA::CameraRollA(std::optional<raster::Point>) {}

CameraRollA::~CameraRollA() {
    dropRoll();
    dropCamera();
    if (_albums) _albums->removeEventListeners();
}

const std::string& CameraRollA::orientation() const {
    static const std::string none;
    return myLoader ? myLoader->orientation() : none;
}

void CameraRollA::getImg(const std::string& type, std::optional<raster::Rect>) {
    if (type == TYPE_ROLL) {
        // A file with no EXIF block counts as upright.
        myLoader = std::make_unique<UprightPhotoReader>(ExifOrientation::NORMAL);
        dropRoll();
        _roll = CameraRoll::create();
        if (!_roll->isSupported()) {
            dropRoll();
            later(EVENT_ROLLCANCELLED, "CameraRollA: the camera roll cannot be browsed here");
            return;
        }
        auto cancelled = [this](runtime::Event& e) {
            if (e.type == CameraRoll::ERROR) log("CameraRollA:", e.dataAs<std::string>());
            dropRoll();
            dispatchEvent(EVENT_ROLLCANCELLED);
        };
        _roll->addEventListener(CameraRoll::CANCEL, this, cancelled);
        _roll->addEventListener(CameraRoll::ERROR, this, cancelled);
        _roll->addEventListener(CameraRoll::SELECT, this, [this](runtime::Event& e) {
            const auto file = e.dataAs<device::MediaFile>();
            dropRoll();
            readPhoto(file, EVENT_ROLLCANCELLED);
        });
        _roll->browseForImage();
    } else if (type == TYPE_CAMERA) {
        myLoader = std::make_unique<UprightPhotoReader>(ExifOrientation::NORMAL);
        dropCamera();
        _camera = CameraScreen::create();
        if (!_camera->isSupported()) {
            dropCamera();
            later(EVENT_CAMCANCELLED, "CameraRollA: there is no camera");
            return;
        }
        auto cancelled = [this](runtime::Event& e) {
            if (e.type == CameraScreen::ERROR) log("CameraRollA:", e.dataAs<std::string>());
            dropCamera();
            dispatchEvent(EVENT_CAMCANCELLED);
        };
        _camera->addEventListener(CameraScreen::CANCEL, this, cancelled);
        _camera->addEventListener(CameraScreen::ERROR, this, cancelled);
        _camera->addEventListener(CameraScreen::COMPLETE, this, [this](runtime::Event& e) {
            const auto file = e.dataAs<device::MediaFile>();
            dropCamera();
            readPhoto(file, EVENT_CAMCANCELLED);
        });
        _camera->launch("image");
    }
}

// A picture that cannot be decoded ends the pick like a cancel, so that the
// caller gets its menu back instead of waiting for ever.
void CameraRollA::readPhoto(const device::MediaFile& file, const char* cancelEvent) {
    myLoader->addEventListener(UprightPhotoReader::COMPLETE, this, [this](runtime::Event&) {
        myLoader->removeEventListeners();
        _loadedPhoto = myLoader->photo();
        dispatchEvent(EVENT_IMAGELOADED);
    });
    myLoader->addEventListener(UprightPhotoReader::ERROR, this,
                               [this, cancelEvent](runtime::Event& e) {
                                   log("CameraRollA:", e.dataAs<std::string>());
                                   myLoader->removeEventListeners();
                                   dispatchEvent(cancelEvent);
                               });
    myLoader->read(file);
}

void CameraRollA::saveImg(const raster::BitmapData& bdToSave) {
    if (!_albums) {
        _albums = Albums::create();
        _albums->addEventListener(Albums::COMPLETE, this, [this](runtime::Event&) {
            // The albums object stays while other saves are still under way.
            if (--savesPending_ == 0) {
                _albums->removeEventListeners();
                _albums.reset();
            }
            dispatchEvent(EVENT_SAVEDTOROLL);
        });
        _albums->addEventListener(Albums::ERROR, this, [this](runtime::Event& e) {
            const std::string cause = e.dataAs<std::string>();
            log("CameraRollA:", cause);
            if (--savesPending_ == 0) {
                _albums->removeEventListeners();
                _albums.reset();
            }
            dispatchEvent(EVENT_SAVETOROLLFAILED, cause);
        });
    }
    if (!_albums->isSupported()) {
        later(EVENT_SAVETOROLLFAILED, "CameraRollA: pictures cannot be added to the albums here");
        if (savesPending_ == 0) {
            _albums->removeEventListeners();
            _albums.reset();
        }
        return;
    }
    ++savesPending_;
    _albums->addBitmap(bdToSave);
}

// Reports on a later turn what went wrong before any platform service could
// answer, so that callers always hear back after the call has returned.
void CameraRollA::later(const char* type, std::string cause) {
    log(cause);
    const auto alive = aliveToken();
    const bool withCause = std::string(type) == EVENT_SAVETOROLLFAILED;
    runtime::callLater([this, alive, type, cause, withCause] {
        if (!*alive) return;
        if (withCause) {
            dispatchEvent(type, cause);
        } else {
            dispatchEvent(type);
        }
    });
}

void CameraRollA::dropRoll() {
    if (!_roll) return;
    _roll->removeEventListeners();
    _roll.reset();
}

void CameraRollA::dropCamera() {
    if (!_camera) return;
    _camera->removeEventListeners();
    _camera.reset();
}
