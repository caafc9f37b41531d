#pragma once

#include <memory>
#include <optional>
#include <string>

#include "device/CameraScreen.h"
#include "graphics/UprightPhotoReader.h"
#include "raster/BitmapData.h"
#include "runtime/EventDispatcher.h"

// Takes one still photo with the device's camera screen and hands it over
// upright, turned by the EXIF orientation of the captured file. One object
// serves one capture. All three events come without data.
class PhoneCamera : public runtime::EventDispatcher {
  public:
    static constexpr const char* EVENT_TAKEN = "phonecamera:taken";
    static constexpr const char* EVENT_ONERROR = "phonecamera:error";
    static constexpr const char* EVENT_CANCEL = "phonecamera:cancel";

    PhoneCamera();
    ~PhoneCamera() override;

    // Whether the device has a camera screen to open.
    static bool isSupported();

    // Opens the camera screen. Where there is no camera the screen cannot
    // open, which is reported like leaving it: "phonecamera:cancel".
    void getImage();
    // The upright photo, null before "phonecamera:taken". It belongs to this
    // object: a caller that keeps it copies it before dispose().
    raster::BitmapDataPtr getPhoto() const { return _loadedPhoto; }
    void dispose();
    // Lets the capture be decoded smaller when only its fit into fitW by
    // fitH is wanted; the photo is then at least the size of that fit.
    void setFitBox(int fitW, int fitH) {
        if (myLoader) myLoader->setFitBox(fitW, fitH);
    }

    const std::string& orientation() const;

  private:
    void dropCamera();

    std::unique_ptr<device::CameraScreen> _camera;
    std::unique_ptr<UprightPhotoReader> myLoader;
    raster::BitmapDataPtr _loadedPhoto;
};
