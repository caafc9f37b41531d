/*
 * Holds the device profile the program runs as, together with the table of profiles that can be
 * picked by name. The current profile starts out empty and is filled on the first read or by an
 * explicit choice, whichever comes first. The screen and manufacturer getters in the header all
 * read through profile(), so a change shows in them at once.
 */
#include "runtime/Capabilities.h"

#include <optional>

namespace runtime {

namespace {

constexpr const char* IOS = "Apple iOS";
constexpr const char* ANDROID = "Android Linux";
constexpr const char* DESKTOP = "Linux";

// Empty until a profile is read or set, which lets profile() tell "not chosen yet" from a chosen
// one.
std::optional<DeviceProfile>& current() {
    static std::optional<DeviceProfile> value;
    return value;
}

}  // namespace

// The first entry is the default profile, so a new one must not be put ahead of it. Names have to
// be unique because the search stops at the first match; size alone does not identify an entry, as
// two are 480 by 800 and differ in density, 240 against 160.
const std::vector<DeviceProfile>& Capabilities::knownProfiles() {
    // Every screen the start-up rules distinguish, on iOS and on Android.
    static const std::vector<DeviceProfile> profiles = {
        {"phone", 640, 960, 326, DESKTOP, "desktop phone window, 640 by 960"},
        {"iphone3", 320, 480, 163, IOS, "iPhone 3GS"},
        {"iphone4", 640, 960, 326, IOS, "iPhone 4"},
        {"iphone5", 640, 1136, 326, IOS, "iPhone 5"},
        {"ipad", 768, 1024, 132, IOS, "iPad 2"},
        {"ipad-retina", 1536, 2048, 264, IOS, "iPad with Retina display"},
        {"iphone6", 750, 1334, 326, IOS, "iPhone 6 (no start-up picture of its own)"},
        {"android-320x480", 320, 480, 160, ANDROID, "small Android phone"},
        {"android-480x800", 480, 800, 240, ANDROID, "Android phone, high density"},
        {"android-480x800-mdpi", 480, 800, 160, ANDROID, "Android phone, medium density"},
        {"android-480x854", 480, 854, 240, ANDROID, "Android phone, 854 high"},
        {"android-640x960", 640, 960, 240, ANDROID, "Android phone, 960 high"},
        {"android-600x1024", 600, 1024, 220, ANDROID, "7-inch Android tablet"},
        {"android-601x1024", 601, 1024, 220, ANDROID, "Android tablet 601 wide"},
        {"android-720x1184", 720, 1184, 320, ANDROID, "Android phone with soft keys"},
        {"android-720x1280", 720, 1280, 320, ANDROID, "Android phone, 720p"},
        {"android-752x1280", 752, 1280, 213, ANDROID, "Android tablet, 752 wide"},
        {"android-768x1280", 768, 1280, 320, ANDROID, "Android phone, 768 wide"},
        {"android-800x1280", 800, 1280, 213, ANDROID, "10-inch Android tablet"},
        {"android-1080x1920", 1080, 1920, 480, ANDROID, "Android phone, 1080p"},
        {"android-1200x1920", 1200, 1920, 323, ANDROID, "Android tablet, 1200 wide"},
        {"android-1080x1800", 1080, 1800, 480, ANDROID, "Android phone, 1800 high"},
        {"android-1600x2560", 1600, 2560, 300, ANDROID, "Android tablet, 2560 high"},
    };
    return profiles;
}

const DeviceProfile& Capabilities::defaultProfile() {
    return knownProfiles().front();
}

const DeviceProfile& Capabilities::profile() {
    // Later choices assign into the same stored object, so a reference kept from here shows the
    // new values after a change; copy the profile to hold on to the old ones.
    if (!current()) current() = defaultProfile();
    return *current();
}

void Capabilities::setProfile(DeviceProfile value) {
    current() = std::move(value);
}

bool Capabilities::selectProfile(const std::string& name) {
    for (const auto& p : knownProfiles()) {
        if (p.name == name) {
            current() = p;
            return true;
        }
    }
    // An unknown name leaves the current profile as it was.
    return false;
}

bool Capabilities::isDebugger() {
#ifdef NDEBUG
    return false;
#else
    return true;
#endif
}

}  // namespace runtime
