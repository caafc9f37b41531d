#pragma once

#include <string>
#include <vector>

namespace runtime {

// A device the app can run as: its full screen in pixels, its density and the
// runtime's manufacturer text, from which the app tells iOS and Android.
struct DeviceProfile {
    std::string name;
    int screenWidth = 0;   // full-screen width in device pixels
    int screenHeight = 0;  // full-screen height in device pixels
    double dpi = 0;
    std::string manufacturer;
    std::string description;
};

// What the runtime tells about the device it runs on. The desktop host picks
// a profile at launch (a 640 by 960 phone by default); tests pick their own.
class Capabilities {
  public:
    static const DeviceProfile& profile();
    static void setProfile(DeviceProfile profile);
    // Picks a known profile by name; false when there is none of that name.
    static bool selectProfile(const std::string& name);

    static int screenResolutionX() { return profile().screenWidth; }
    static int screenResolutionY() { return profile().screenHeight; }
    static double screenDPI() { return profile().dpi; }
    static const std::string& manufacturer() { return profile().manufacturer; }
    static bool isDebugger();

    static const std::vector<DeviceProfile>& knownProfiles();
    static const DeviceProfile& defaultProfile();
};

}  // namespace runtime
