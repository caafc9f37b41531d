#include "host/DesktopHost.h"

#include <QApplication>
#include <QScreen>
#include <cstdio>
#include <vector>

#include "display/Display.h"
#include "gpu/Context3D.h"
#include "gpu/GpuLayer.h"
#include "host/ActivationWatch.h"
#include "host/HostWindow.h"
#include "runtime/AppFolder.h"
#include "runtime/Capabilities.h"
#include "runtime/Clock.h"
#include "runtime/DataFolder.h"
#include "runtime/GuiApplication.h"
#include "runtime/MemoryPolicy.h"
#include "runtime/NativeApplication.h"

namespace host {

using runtime::AppFolder;
using runtime::Capabilities;
using runtime::DataFolder;
using runtime::DeviceProfile;
using runtime::MemoryPolicy;
using runtime::NativeApplication;

namespace {

void usage(std::FILE* out) {
    std::fprintf(out,
                 "usage: quorvel [--device NAME] [--data DIR] [--assets DIR] [ARG...]\n"
                 "       quorvel --list-devices\n"
                 "Runs the app in a window the size of the device's screen. ARGs are handed\n"
                 "to the app as the arguments it was opened with.\n");
}

}  // namespace

DesktopHost::DesktopHost(int& argc, char** argv) {
    if (!parse(argc, argv)) return;
    // The one rule of runtime::displayAvailable: without a display there is
    // nothing to show the window on, and Qt would abort.
    if (!runtime::displayAvailable()) {
        fail("no display to show the window on (DISPLAY is not set)");
        return;
    }
    MemoryPolicy::returnFreedMemory();
    app_ = std::make_unique<QApplication>(argc, argv);
    QApplication::setApplicationName("Quorvel");

    const DeviceProfile& device = Capabilities::profile();
    window_ = std::make_unique<HostWindow>(device.screenWidth, device.screenHeight);
    // A device screen larger than the desktop is shown scaled down.
    QSize size(device.screenWidth, device.screenHeight);
    if (QScreen* screen = window_->screen()) {
        const QSize room = screen->availableGeometry().size() * 0.95;
        if (size.width() > room.width() || size.height() > room.height()) {
            size.scale(room, Qt::KeepAspectRatio);
        }
    }
    window_->resize(size);
    // The native window exists from now on, for the GPU contexts, but it is
    // shown only once the display has drawn its first frame (the start-up
    // picture): the window's first picture is that frame, never a black one.
    window_->create();
    nativeStage_ = std::make_unique<display::NativeStage>(device.screenWidth, device.screenHeight);
    const auto layer = std::make_shared<gpu::GpuLayer>(window_.get());
    nativeStage_->gpuLayers().push_back(layer);
    display::Display::setPresentGate([window = window_.get(), layer = layer.get()] {
        if (!window->isVisible()) {
            // The frame goes into the window's buffer before the window
            // maps, so that the expose that follows presents it at once.
            if (gpu::Context3D* context = layer->context3D()) context->copyToWindow();
            window->show();
            return false;  // presented when the window is exposed
        }
        return window->isExposed();
    });
    activation_ = std::make_unique<ActivationWatch>();
}

DesktopHost::~DesktopHost() {
    display::Display::setPresentGate({});
    activation_.reset();
    nativeStage_.reset();
    window_.reset();
    app_.reset();
}

bool DesktopHost::parse(int argc, char** argv) {
    std::vector<std::string> rest;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&](const char* option) -> std::string {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "quorvel: %s needs a value\n", option);
                finished_ = true;
                exitCode_ = 2;
                return {};
            }
            return argv[++i];
        };
        if (arg == "--help" || arg == "-h") {
            usage(stdout);
            finished_ = true;
        } else if (arg == "--list-devices") {
            for (const auto& p : Capabilities::knownProfiles()) {
                std::printf("%-22s %5d x %-5d %4.0f dpi  %-14s %s\n", p.name.c_str(), p.screenWidth,
                            p.screenHeight, p.dpi, p.manufacturer.c_str(), p.description.c_str());
            }
            finished_ = true;
        } else if (arg == "--device") {
            const std::string name = value("--device");
            if (!finished_ && !Capabilities::selectProfile(name)) {
                std::fprintf(stderr, "quorvel: no device named '%s' (see --list-devices)\n",
                             name.c_str());
                finished_ = true;
                exitCode_ = 2;
            }
        } else if (arg == "--data") {
            const std::string dir = value("--data");
            if (!finished_) DataFolder::set(dir);
        } else if (arg == "--assets") {
            const std::string dir = value("--assets");
            if (!finished_) AppFolder::set(dir);
        } else {
            rest.push_back(arg);
        }
        if (finished_) return false;
    }
    NativeApplication::instance().setArguments(rest);
    return true;
}

int DesktopHost::exec() {
    if (finished_) return exitCode_;
    // The app hears its arguments once it is running.
    runtime::callLater([] {
        auto& app = NativeApplication::instance();
        app.dispatchEvent(NativeApplication::INVOKE, app.arguments());
    });
    const int code = app_->exec();
    return exitCode_ ? exitCode_ : code;
}

void DesktopHost::fail(const std::string& message) {
    std::fprintf(stderr, "quorvel: %s\n", message.c_str());
    exitCode_ = 1;
    finished_ = true;
    if (app_) app_->exit(1);
}

}  // namespace host
