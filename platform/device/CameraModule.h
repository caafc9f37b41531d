#pragma once

#include <memory>
#include <string>

#include "device/CameraScreen.h"
#include "loader/SharedLibrary.h"

namespace device {

// The desktop camera screen is built into a module of its own, opened the
// first time a camera screen is made, so that a launch neither maps nor
// relocates Qt Multimedia and the audio and video libraries it brings, which
// only the camera uses. The module's code runs on the program's own layers
// (the screen's base, the event dispatcher, the clock), which the program
// exports to it. Where the module cannot be opened, the screens made are not
// supported: the camera road ends as on a machine without a camera.
class CameraModule {
  public:
    // The module's one entry, looked up by this name. It hands the caller a
    // new screen, which the caller then owns; the screen's destructor is the
    // module's code, so the module must outlive every screen it made.
    using Maker = void(std::unique_ptr<CameraScreen>& made);
    static constexpr const char* MAKER = "quorvel_make_camera_screen";

    // Opens the module `file`. A module that is missing or broken is not an
    // error to the caller: the reason goes once to the console and is kept.
    explicit CameraModule(const std::string& file);

    // A screen of the module's, or an unsupported one where it did not open.
    std::unique_ptr<CameraScreen> make() const;

    // The module beside the running program, else the one of the build tree
    // (test programs run from a folder of their own). Opened on the first
    // call and kept for the rest of the process.
    static const CameraModule& instance();
    static std::string defaultFile();

  private:
    std::unique_ptr<loader::SharedLibrary> library_;
    Maker* maker_ = nullptr;
    std::string failure_;
};

}  // namespace device
