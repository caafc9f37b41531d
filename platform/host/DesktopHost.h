#pragma once

#include <memory>
#include <string>

#include "display/NativeStage.h"

class QApplication;

namespace host {

class ActivationWatch;
class HostWindow;

// The desktop stand-in for the phone: a window whose pixels are the chosen
// device's full screen (shown scaled down when the desktop is smaller), the
// GPU layer on it, the real clock, mouse input as touch, the application's
// state (ActivationWatch) as the activate and deactivate events, and the
// command-line arguments after the host's own options as the invoke event.
//
// Options: --device NAME (a device profile; the default is a 640 by 960
// phone), --list-devices, --data DIR (where the app keeps its stores),
// --assets DIR (the application folder), --help.
class DesktopHost {
  public:
    DesktopHost(int& argc, char** argv);
    ~DesktopHost();
    DesktopHost(const DesktopHost&) = delete;
    DesktopHost& operator=(const DesktopHost&) = delete;

    // True when the options asked for no app (help, device list, an error);
    // exitCode() then tells how to end.
    bool finished() const { return finished_; }
    int exitCode() const { return exitCode_; }

    display::NativeStage& nativeStage() { return *nativeStage_; }
    // Runs the event loop until the window is closed.
    int exec();
    // Ends the run with an error message.
    void fail(const std::string& message);

  private:
    bool parse(int argc, char** argv);

    std::unique_ptr<QApplication> app_;
    std::unique_ptr<HostWindow> window_;
    std::unique_ptr<ActivationWatch> activation_;
    std::unique_ptr<display::NativeStage> nativeStage_;
    bool finished_ = false;
    int exitCode_ = 0;
};

}  // namespace host
