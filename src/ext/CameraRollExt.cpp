#include "ext/CameraRollExt.h"

#include <exception>

#include "log.h"

CameraRollExt::~CameraRollExt() {
    if (_cameraRolla) _cameraRolla->removeEventListeners();
}

void CameraRollExt::init() {
    // A failure to start is logged and otherwise ignored: the pick simply
    // reports nothing.
    try {
        _cameraRolla = std::make_unique<CameraRollA>();
        _cameraRolla->addEventListener(CameraRollA::EVENT_IMAGELOADED, this,
                                       [this](runtime::Event&) {
                                           _loadedPhoto = _cameraRolla->getPhoto();
                                           dispatchEvent(IMAGE_LOADED);
                                       });
        _cameraRolla->addEventListener(CameraRollA::EVENT_ROLLCANCELLED, this,
                                       [this](runtime::Event&) { dispatchEvent(ROLL_CANCELLED); });
        _cameraRolla->getImg(CameraRollA::TYPE_ROLL);
    } catch (const std::exception& e) {
        log("CameraRollExt:", e.what());
    }
}
