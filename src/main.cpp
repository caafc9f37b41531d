#include <stdexcept>

#include "Constants.h"
#include "QuorvelAir.h"
#include "runtime/DesktopHost.h"

int main(int argc, char** argv) {
    runtime::DesktopHost host(argc, argv);
    if (host.finished()) return host.exitCode();
    // The device profile is chosen: the platform flags can be read now.
    Constants::initPlatform();
    QuorvelAir air(host.nativeStage(),
                   [&host](const std::invalid_argument& error) { host.fail(error.what()); });
    return host.exec();
}
