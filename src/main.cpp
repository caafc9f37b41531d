#include <stdexcept>

#include "Constants.h"
#include "QuorvelAir.h"
#include "device/Albums.h"
#include "host/DesktopHost.h"

int main(int argc, char** argv) {
    host::DesktopHost desktop(argc, argv);
    if (desktop.finished()) return desktop.exitCode();
    // The device profile is chosen: the platform flags can be read now.
    Constants::initPlatform();
    // Pictures half written when a crash ended a save; the stores sweep
    // their own when they first open.
    device::Albums::sweepLeftovers();
    QuorvelAir air(desktop.nativeStage(),
                   [&desktop](const std::invalid_argument& error) { desktop.fail(error.what()); });
    return desktop.exec();
}
