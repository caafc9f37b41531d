/*
 * Runs a pick in two stages: a CameraRoll chooses the file, then a PictureLoader decodes it if the
 * options ask for that. roll_ and loader_ hold the stage under way, and both are null when idle.
 * Each stage's object is dropped before its result is dispatched, so a listener may call browse()
 * again from "cancel", "loaded" or "error".
 */
#include "device/DesktopCameraRollExtension.h"

#include <string>
#include <vector>

#include "runtime/Clock.h"

namespace device {

std::unique_ptr<CameraRollExtension> CameraRollExtension::create() {
    return Factory::make([] { return std::make_unique<DesktopCameraRollExtension>(); });
}

DesktopCameraRollExtension::~DesktopCameraRollExtension() {
    dropRoll();
    dropLoader();
}

// Asks a short-lived roll, so no dialog is opened for the answer.
bool DesktopCameraRollExtension::isSupported() const {
    return CameraRoll::create()->isSupported();
}

void DesktopCameraRollExtension::browse(const BrowseOptions& options) {
    // A call during the dialog or the decoding returns without any event.
    if (roll_ || loader_) return;
    roll_ = CameraRoll::create();
    if (!roll_->isSupported()) {
        dropRoll();
        const auto alive = aliveToken();
        runtime::callLater([this, alive] {
            if (*alive) dispatchEvent(ERROR, std::string("the camera roll cannot be browsed here"));
        });
        return;
    }
    const bool load = options.autoLoadBitmap;
    roll_->addEventListener(CameraRoll::SELECT, this, [this, load](runtime::Event& e) {
        // Copied out because dropRoll() destroys the roll that sent the event.
        const MediaFile file = e.dataAs<MediaFile>();
        dropRoll();
        onSelect(file, load);
    });
    roll_->addEventListener(CameraRoll::CANCEL, this, [this](runtime::Event&) {
        dropRoll();
        dispatchEvent(CANCEL);
    });
    roll_->addEventListener(CameraRoll::ERROR, this, [this](runtime::Event& e) {
        const std::string cause = e.dataAs<std::string>();
        dropRoll();
        dispatchEvent(ERROR, cause);
    });
    roll_->browseForImage();
}

void DesktopCameraRollExtension::onSelect(const MediaFile& file, bool load) {
    // Sent before decoding, so a file that cannot be decoded gives "select" and then "error".
    dispatchEvent(SELECT);
    if (!load) {
        dispatchEvent(LOADED, std::vector<Asset>{{file.path, nullptr}});
        return;
    }
    loader_ = std::make_unique<runtime::PictureLoader>();
    loader_->addEventListener(runtime::PictureLoader::COMPLETE, this,
                              [this, url = file.path](runtime::Event&) {
                                  // The bitmap is fetched first, since dropLoader() destroys the
                                  // loader.
                                  raster::BitmapDataPtr bitmap = loader_->bitmapData();
                                  dropLoader();
                                  dispatchEvent(LOADED, std::vector<Asset>{{url, bitmap}});
                              });
    loader_->addEventListener(runtime::PictureLoader::IO_ERROR, this, [this](runtime::Event& e) {
        const std::string cause = e.dataAs<std::string>();
        dropLoader();
        dispatchEvent(ERROR, cause);
    });
    loader_->load(file.path);
}

void DesktopCameraRollExtension::dropRoll() {
    if (!roll_) return;
    roll_->removeEventListeners();
    roll_.reset();
}

void DesktopCameraRollExtension::dropLoader() {
    if (!loader_) return;
    loader_->removeEventListeners();
    loader_.reset();
}

}  // namespace device
