/*
 * Building a FakeDevices gives each device factory a lambda that makes a fake and notes its
 * address in camera, roll or albums. The test then plays the user through that pointer, whose
 * take(), choose(), cancel() and fail() dispatch the outcome to the listeners. The support flags
 * are read when a fake is made, so changing one later leaves existing fakes as they were.
 */
#pragma once

// Fakes of the camera screen, the camera roll and the albums, installed for
// the lifetime of a FakeDevices object. Each remembers the last object made,
// so that a test can answer for the platform.

#include <string>
#include <vector>

#include "device/Albums.h"
#include "device/CameraRoll.h"
#include "device/CameraScreen.h"

namespace testing_support {

class FakeCameraScreen : public device::CameraScreen {
  public:
    FakeCameraScreen(bool supported, int* launches) : supported_(supported), launches_(launches) {}
    bool isSupported() const override { return supported_; }
    void launch(const std::string& mediaType) override {
        launched.push_back(mediaType);
        // Counted through the pointer into the owner, which has to outlive this object; `launched`
        // goes when the fake does.
        ++*launches_;
    }

    void take(const std::string& path) { dispatchEvent(COMPLETE, device::MediaFile{path}); }
    void cancel() { dispatchEvent(CANCEL); }
    void fail() { dispatchEvent(ERROR, std::string("camera broke")); }

    std::vector<std::string> launched;

  private:
    bool supported_;
    int* launches_;
};

class FakeCameraRoll : public device::CameraRoll {
  public:
    FakeCameraRoll(bool supported, int* counter) : supported_(supported), counter_(counter) {}
    bool isSupported() const override { return supported_; }
    void browseForImage() override {
        ++browses;
        ++*counter_;
    }

    void choose(const std::string& path) { dispatchEvent(SELECT, device::MediaFile{path}); }
    void cancel() { dispatchEvent(CANCEL); }
    void fail() { dispatchEvent(ERROR, std::string("roll broke")); }

    int browses = 0;

  private:
    bool supported_;
    int* counter_;
};

class FakeAlbums : public device::Albums {
  public:
    explicit FakeAlbums(bool supported) : supported_(supported) {}
    bool isSupported() const override { return supported_; }
    void addBitmap(const raster::BitmapData& bitmap) override {
        // Keeps the size and not the pixels, so a test can check how many pictures arrived and how
        // large they were.
        added.push_back({bitmap.width(), bitmap.height()});
    }

    struct Size {
        int width, height;
    };
    std::vector<Size> added;

  private:
    bool supported_;
};

struct FakeDevices {
    bool cameraSupported = true;
    bool rollSupported = true;
    bool albumsSupported = true;

    // Not owned: the factory gives the object away, so a pointer is good only while the receiver
    // keeps it. Null until the first is made; a later one replaces it.
    FakeCameraScreen* camera = nullptr;
    FakeCameraRoll* roll = nullptr;
    FakeAlbums* albums = nullptr;
    // Counted here as well, since the objects may be gone when a test looks.
    int camerasMade = 0, rollsMade = 0, cameraLaunches = 0, rollBrowses = 0;

    // The lambdas hold `this`, so a FakeDevices has to stay where it was built. The scopes come
    // after the fields they use and are therefore destroyed before them.
    device::CameraScreen::Factory::Scope cameraScope{[this] {
        auto made = std::make_unique<FakeCameraScreen>(cameraSupported, &cameraLaunches);
        camera = made.get();
        ++camerasMade;
        return made;
    }};
    device::CameraRoll::Factory::Scope rollScope{[this] {
        auto made = std::make_unique<FakeCameraRoll>(rollSupported, &rollBrowses);
        roll = made.get();
        ++rollsMade;
        return made;
    }};
    device::Albums::Factory::Scope albumsScope{[this] {
        auto made = std::make_unique<FakeAlbums>(albumsSupported);
        albums = made.get();
        return made;
    }};
};

}  // namespace testing_support
