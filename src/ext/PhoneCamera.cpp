/*
 * Opens the camera screen, passes the captured file to an upright photo reader and reports the
 * outcome as taken, error or cancel. The screen is released once it delivers a file or ends
 * without one, before any reading starts. The reader is made with the object and lasts until
 * dispose().
 */
#include "ext/PhoneCamera.h"

#include "log.h"
#include "runtime/Clock.h"

using device::CameraScreen;

PhoneCamera::PhoneCamera() : myLoader(std::make_unique<UprightPhotoReader>()) {}

PhoneCamera::~PhoneCamera() {
    dispose();
}

bool PhoneCamera::isSupported() {
    return CameraScreen::create()->isSupported();
}

const std::string& PhoneCamera::orientation() const {
    static const std::string none;
    return myLoader ? myLoader->orientation() : none;
}

void PhoneCamera::getImage() {
    _camera = CameraScreen::create();
    if (!_camera->isSupported()) {
        _camera.reset();
        // The cancel goes out after getImage() has returned, and not at all if this object is gone
        // by then.
        const auto alive = aliveToken();
        runtime::callLater([this, alive] {
            if (*alive) dispatchEvent(EVENT_CANCEL);
        });
        return;
    }
    UprightPhotoReader::awaitFile(
        *_camera, this, CameraScreen::COMPLETE,
        [this](const device::MediaFile& file) {
            dropCamera();
            if (!myLoader) return;
            myLoader->read(
                file, this,
                [this] {
                    _loadedPhoto = myLoader->photo();
                    dispatchEvent(EVENT_TAKEN);
                },
                [this](const std::string& cause) {
                    log("PhoneCamera:", cause);
                    dispatchEvent(EVENT_ONERROR);
                });
        },
        [this](const std::string& cause) {
            // With or without a cause the outcome is EVENT_CANCEL; the cause itself goes only to
            // the log.
            if (!cause.empty()) log("PhoneCamera:", cause);
            dropCamera();
            dispatchEvent(EVENT_CANCEL);
        });
    _camera->launch("image");
}

void PhoneCamera::dropCamera() {
    if (!_camera) return;
    // Safe inside the screen's own event: a dispatcher may go in its handler.
    _camera->removeEventListeners();
    _camera.reset();
}

void PhoneCamera::dispose() {
    // This disposes of the bitmap itself, so it also affects pointers handed out earlier by
    // getPhoto().
    if (_loadedPhoto) _loadedPhoto->dispose();
    _loadedPhoto.reset();
    myLoader.reset();
    if (_camera) _camera->removeEventListeners();
    _camera.reset();
}
