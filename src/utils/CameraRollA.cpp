/*
 * Runs picks and saves against device services and reports each outcome as an event. A pick goes
 * from getImg() through pick(), which waits for a file, to readPhoto(), which decodes it; each
 * pick gets a new reader. Saves share one albums object, kept while any of them is pending.
 */
#include "utils/CameraRollA.h"

#include "graphics/ExifOrientation.h"
#include "log.h"
#include "runtime/Clock.h"

using device::Albums;
using device::CameraRoll;
using device::CameraScreen;

CameraRollA::CameraRollA(std::optional<raster::Point>) {}

// Listeners go first, so that no source calls back into a destroyed object.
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
    failure_.clear();
    if (type == TYPE_ROLL) {
        dropRoll();
        _roll = CameraRoll::create();
        pick(
            *_roll, CameraRoll::SELECT, EVENT_ROLLCANCELLED, [this] { dropRoll(); },
            [this] { _roll->browseForImage(); });
    } else if (type == TYPE_CAMERA) {
        dropCamera();
        _camera = CameraScreen::create();
        pick(
            *_camera, CameraScreen::COMPLETE, EVENT_CAMCANCELLED, [this] { dropCamera(); },
            [this] { _camera->launch("image"); });
    }
}

void CameraRollA::pick(device::MediaSource& source, const char* fileEvent, const char* cancelEvent,
                       std::function<void()> drop, std::function<void()> start) {
    // A file with no EXIF block counts as upright.
    myLoader = std::make_unique<UprightPhotoReader>(ExifOrientation::NORMAL);
    myLoader->setFitBox(fitW_, fitH_);
    if (!source.isSupported()) {
        // This destroys the object `source` refers to, so nothing below may touch it.
        drop();
        later(cancelEvent, "CameraRollA: this source is not supported here");
        return;
    }
    UprightPhotoReader::awaitFile(
        source, this, fileEvent,
        [this, drop, cancelEvent](const device::MediaFile& file) {
            drop();
            readPhoto(file, cancelEvent);
        },
        [this, drop, cancelEvent](const std::string& cause) {
            // A cause given here is only logged; failure() stays empty, as it is kept for pictures
            // that were chosen but could not be read.
            if (!cause.empty()) log("CameraRollA:", cause);
            drop();
            dispatchEvent(cancelEvent);
        });
    // Started last, so that an answer arriving during the call finds its handlers in place.
    start();
}

// A picture that cannot be decoded ends the pick like a cancel, so that the
// caller gets its menu back instead of waiting for ever.
void CameraRollA::readPhoto(const device::MediaFile& file, const char* cancelEvent) {
    myLoader->read(
        file, this,
        [this] {
            // Set only on success: after a cancelled or failed pick getPhoto() still returns the
            // previous photo.
            _loadedPhoto = myLoader->photo();
            dispatchEvent(EVENT_IMAGELOADED);
        },
        [this, cancelEvent](const std::string& cause) {
            log("CameraRollA:", cause);
            failure_ = cause;
            dispatchEvent(cancelEvent);
        });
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
            // Failures count down like successes: with two saves pending, the first answer leaves
            // 1 and keeps the object, the second leaves 0 and drops it.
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
    // Counted before the call, so that an immediate answer does not take the count below zero.
    ++savesPending_;
    _albums->addBitmap(bdToSave);
}

// Reports on a later turn what went wrong before any platform service could
// answer, so that callers always hear back after the call has returned.
void CameraRollA::later(const char* type, std::string cause) {
    // `type` is held as a bare pointer until the later turn, so pass only strings that last, such
    // as the class's event constants.
    log(cause);
    const auto alive = aliveToken();
    const bool withCause = std::string(type) == EVENT_SAVETOROLLFAILED;
    runtime::callLater([this, alive, type, cause, withCause] {
        // The object may be gone by the time this turn comes; the token is checked before any
        // member is used.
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
