#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "device/Albums.h"
#include "device/CameraRoll.h"
#include "device/CameraScreen.h"
#include "graphics/UprightPhotoReader.h"
#include "raster/BitmapData.h"
#include "raster/Geometry.h"
#include "runtime/EventDispatcher.h"

// Reads one picture from the camera roll (or the camera screen), turned
// upright by its EXIF orientation, and adds bitmaps to the device albums.
// Its events come without data, except "SaveToRollFailed", which carries the
// cause as a text.
class CameraRollA : public runtime::EventDispatcher {
  public:
    static constexpr const char* EVENT_IMAGELOADED = "ImageLoaded";
    static constexpr const char* EVENT_ROLLCANCELLED = "RollCancelled";
    static constexpr const char* EVENT_CAMCANCELLED = "CamCancelled";
    static constexpr const char* EVENT_SAVEDTOROLL = "SavedToRoll";
    // A save that did not reach the albums; never taken for "SavedToRoll".
    static constexpr const char* EVENT_SAVETOROLLFAILED = "SaveToRollFailed";
    static constexpr const char* TYPE_ROLL = "roll";
    static constexpr const char* TYPE_CAMERA = "camera";

    // The point is not used.
    explicit CameraRollA(std::optional<raster::Point> btnLoc = std::nullopt);
    ~CameraRollA() override;

    // "roll" browses the roll for one picture, "camera" opens the camera
    // screen, anything else does nothing. `_btnLoc` would anchor the browse
    // on a tablet; the desktop roll has no anchor.
    void getImg(const std::string& type, std::optional<raster::Rect> _btnLoc = std::nullopt);
    // Adds the bitmap to the albums: "SavedToRoll" once it is stored in full,
    // "SaveToRollFailed" when it could not be.
    void saveImg(const raster::BitmapData& bdToSave);
    // Lets the picks that follow decode a JPEG smaller when only its fit
    // into fitW by fitH is wanted (UprightPhotoReader::setFitBox).
    void setFitBox(int fitW, int fitH) {
        fitW_ = fitW;
        fitH_ = fitH;
    }
    // The upright photo after "ImageLoaded"; the caller may keep it.
    raster::BitmapDataPtr getPhoto() const { return _loadedPhoto; }

    const std::string& orientation() const;
    // Why the last pick ended in "RollCancelled" or "CamCancelled" although
    // a picture was chosen (it could not be read or decoded); empty when the
    // user left or the browse failed.
    const std::string& failure() const { return failure_; }

  private:
    // Opens a camera roll or camera screen that `start` sets going.
    void pick(device::MediaSource& source, const char* fileEvent, const char* cancelEvent,
              std::function<void()> drop, std::function<void()> start);
    void readPhoto(const device::MediaFile& file, const char* cancelEvent);
    void later(const char* type, std::string cause = {});
    void dropRoll();
    void dropCamera();

    std::unique_ptr<device::CameraRoll> _roll;
    std::unique_ptr<device::CameraScreen> _camera;
    std::unique_ptr<device::Albums> _albums;
    int savesPending_ = 0;
    int fitW_ = 0, fitH_ = 0;
    std::string failure_;
    std::unique_ptr<UprightPhotoReader> myLoader;
    raster::BitmapDataPtr _loadedPhoto;
};
