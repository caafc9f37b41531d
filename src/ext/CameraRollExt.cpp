/*
 * Starts one of two photo pickers, chosen by Constants::iOS, and turns the events of either into
 * the same three: loaded, cancelled and error. The extension is dropped before its outcome is
 * dispatched, while CameraRollA keeps its listeners after reporting. On both roads _loadedPhoto is
 * set before IMAGE_LOADED goes out, so a listener can call getPhoto() at once. An exception while
 * starting becomes an error event on a later turn.
 */
#include "ext/CameraRollExt.h"

#include <exception>
#include <vector>

#include "Constants.h"
#include "log.h"
#include "runtime/Clock.h"

using device::CameraRollExtension;

CameraRollExt::~CameraRollExt() {
    drop();
}

void CameraRollExt::init() {
    try {
        if (Constants::iOS) {
            initExtension();
        } else {
            initRollA();
        }
    } catch (const std::exception& e) {
        // Listeners may already be registered when the start throws; they go first, so that a
        // half-started picker cannot report besides the error.
        drop();
        failLater(std::string("CameraRollExt::init: ") + e.what());
    }
}

void CameraRollExt::initExtension() {
    _extension = CameraRollExtension::create();
    _extension->addEventListener(CameraRollExtension::CANCEL, this, [this](runtime::Event&) {
        drop();
        dispatchEvent(ROLL_CANCELLED);
    });
    // The loaded report follows a selection; nothing to do before it.
    _extension->addEventListener(CameraRollExtension::SELECT, this, [](runtime::Event&) {});
    _extension->addEventListener(CameraRollExtension::LOADED, this, [this](runtime::Event& e) {
        // The assets are copied out of the event before drop() releases the extension that sent
        // it.
        const auto assets = e.dataAs<std::vector<CameraRollExtension::Asset>>();
        drop();
        for (const auto& asset : assets) {
            // The first asset with a bitmap wins. The error below is sent only when the list is
            // empty or no entry has one.
            if (!asset.bitmap) continue;
            _loadedPhoto = asset.bitmap;
            dispatchEvent(IMAGE_LOADED);
            return;
        }
        log("CameraRollExt: the extension delivered no picture");
        dispatchEvent(ROLL_ERROR, std::string("the extension delivered no picture"));
    });
    _extension->addEventListener(CameraRollExtension::ERROR, this, [this](runtime::Event& e) {
        const std::string cause = e.dataAs<std::string>();
        log("CameraRollExt:", cause);
        drop();
        dispatchEvent(ROLL_ERROR, cause);
    });
    CameraRollExtension::BrowseOptions options;
    options.maxAssets = 1;
    options.assetType = "image";
    options.autoLoadBitmap = true;
    options.loadType = "full:resolution";
    _extension->browse(options);
}

void CameraRollExt::initRollA() {
    _cameraRolla = std::make_unique<CameraRollA>();
    _cameraRolla->setFitBox(fitW_, fitH_);
    _cameraRolla->addEventListener(CameraRollA::EVENT_IMAGELOADED, this, [this](runtime::Event&) {
        _loadedPhoto = _cameraRolla->getPhoto();
        dispatchEvent(IMAGE_LOADED);
    });
    // A chosen picture that cannot be read is no cancel of the user's: it is
    // told apart, so that the user learns why nothing follows.
    _cameraRolla->addEventListener(CameraRollA::EVENT_ROLLCANCELLED, this, [this](runtime::Event&) {
        const std::string cause = _cameraRolla->failure();
        if (cause.empty()) {
            dispatchEvent(ROLL_CANCELLED);
        } else {
            dispatchEvent(ROLL_ERROR, cause);
        }
    });
    _cameraRolla->getImg(CameraRollA::TYPE_ROLL);
}

// A pick that could not start is still answered, after init() has returned,
// so that the caller's menu never waits for ever.
void CameraRollExt::failLater(const std::string& cause) {
    log(cause);
    // The callback can run after this object is gone, so it holds the token by value and asks it
    // before touching a member.
    const auto alive = aliveToken();
    runtime::callLater([this, alive, cause] {
        if (*alive) dispatchEvent(ROLL_ERROR, cause);
    });
}

void CameraRollExt::drop() {
    if (_extension) {
        _extension->removeEventListeners();
        _extension.reset();
    }
    // Unlike the extension, CameraRollA is only silenced here; it is freed with this object or
    // when initRollA() makes a new one.
    if (_cameraRolla) _cameraRolla->removeEventListeners();
}
