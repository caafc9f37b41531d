#include "device/CameraModule.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <stdexcept>

#include "runtime/Console.h"

namespace device {

namespace {

// What the camera road gets where the module could not be opened.
class UnavailableCameraScreen : public CameraScreen {
  public:
    explicit UnavailableCameraScreen(std::string cause) : cause_(std::move(cause)) {}

    bool isSupported() const override { return false; }
    void launch(const std::string&) override { failLater(cause_); }

  private:
    std::string cause_;
};

}  // namespace

CameraModule::CameraModule(const std::string& file) {
    try {
        library_ = std::make_unique<loader::SharedLibrary>(file);
        maker_ = library_->function<Maker>(MAKER);
    } catch (const std::runtime_error& error) {
        library_.reset();
        failure_ = std::string("CameraModule: no camera screen: ") + error.what();
        runtime::Console::write(failure_);
    }
}

std::unique_ptr<CameraScreen> CameraModule::make() const {
    std::unique_ptr<CameraScreen> made;
    if (maker_) maker_(made);
    if (!made) made = std::make_unique<UnavailableCameraScreen>(failure_);
    return made;
}

const CameraModule& CameraModule::instance() {
    // Never closed: a screen may outlive every other static, and unloading
    // Qt Multimedia while the program ends gains nothing.
    static const CameraModule& module = *new CameraModule(defaultFile());
    return module;
}

std::string CameraModule::defaultFile() {
    if (QCoreApplication::instance()) {
        const QString beside =
            QDir(QCoreApplication::applicationDirPath()).filePath(QUORVEL_CAMERA_MODULE_NAME);
        if (QFileInfo::exists(beside)) return beside.toStdString();
    }
    return QUORVEL_CAMERA_MODULE_BUILT;
}

}  // namespace device
