#include "ext/PhoneCamera.h"

#include "log.h"
#include "runtime/Clock.h"

using device::CameraScreen;

PhoneCamera::PhoneCamera() : myLoader(std::make_unique<UprightPhotoReader>()) {}

PhoneCamera::~PhoneCamera() {
    dispose();
}

const std::string& PhoneCamera::orientation() const {
    static const std::string none;
    return myLoader ? myLoader->orientation() : none;
}

void PhoneCamera::getImage() {
    _camera = CameraScreen::create();
    if (!_camera->isSupported()) {
        _camera.reset();
        const auto alive = aliveToken();
        runtime::callLater([this, alive] {
            if (*alive) dispatchEvent(EVENT_CANCEL);
        });
        return;
    }
    auto cancelled = [this](runtime::Event& e) {
        if (e.type == CameraScreen::ERROR) log("PhoneCamera:", e.dataAs<std::string>());
        dropCamera();
        dispatchEvent(EVENT_CANCEL);
    };
    _camera->addEventListener(CameraScreen::CANCEL, this, cancelled);
    _camera->addEventListener(CameraScreen::ERROR, this, cancelled);
    _camera->addEventListener(CameraScreen::COMPLETE, this, [this](runtime::Event& e) {
        const auto file = e.dataAs<device::MediaFile>();
        dropCamera();
        if (!myLoader) return;
        myLoader->addEventListener(UprightPhotoReader::COMPLETE, this, [this](runtime::Event&) {
            myLoader->removeEventListeners();
            _loadedPhoto = myLoader->photo();
            dispatchEvent(EVENT_TAKEN);
        });
        myLoader->addEventListener(UprightPhotoReader::ERROR, this, [this](runtime::Event& e) {
            log("PhoneCamera:", e.dataAs<std::string>());
            myLoader->removeEventListeners();
            dispatchEvent(EVENT_ONERROR);
        });
        myLoader->read(file);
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
    if (_loadedPhoto) _loadedPhoto->dispose();
    _loadedPhoto.reset();
    myLoader.reset();
    if (_camera) _camera->removeEventListeners();
    _camera.reset();
}
