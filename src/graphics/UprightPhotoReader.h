#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "device/MediaFile.h"
#include "device/MediaSource.h"
#include "exif/ExifReader.h"
#include "raster/BitmapData.h"
#include "runtime/EventDispatcher.h"
#include "runtime/Fetch.h"
#include "runtime/PictureLoader.h"

// The road of a photo file from the camera screen or the camera roll: read
// its bytes, take the orientation from its EXIF block, decode it, turn it
// upright and fit it. Sends "complete" when photo() holds the upright photo, or "error"
// with the cause as a text.
class UprightPhotoReader : public runtime::EventDispatcher {
  public:
    static constexpr const char* COMPLETE = "complete";
    static constexpr const char* ERROR = "error";

    // `labelWithoutExif`: the orientation taken for a file with no EXIF block.
    explicit UprightPhotoReader(std::string labelWithoutExif = "");
    ~UprightPhotoReader() override;

    // Waits on a camera screen or a camera roll for its one answer: the file
    // (sent as `fileEvent`) goes to `onFile`; a cancel or an error goes to
    // `onCancel` with the cause ("" for a cancel).
    static void awaitFile(device::MediaSource& source, const void* owner, const char* fileEvent,
                          std::function<void(const device::MediaFile&)> onFile,
                          std::function<void(const std::string&)> onCancel);

    // The box the upright photo comes fitted into, as ImgManip's fit does it
    // (0 by 0: at its own size); the file is then decoded no larger than
    // that needs.
    void setFitBox(int width, int height) {
        fitWidth_ = width;
        fitHeight_ = height;
    }

    void read(const device::MediaFile& file);
    // read(), answered once to `onPhoto` or `onError` (with the cause); the
    // listeners go before either is called, and either may drop this reader.
    void read(const device::MediaFile& file, const void* owner, std::function<void()> onPhoto,
              std::function<void(const std::string&)> onError);
    void close();

    const std::string& orientation() const { return orientation_; }
    const std::optional<exif::ExifTags>& exif() const { return exif_; }
    // The upright photo after "complete"; it belongs to the caller.
    const raster::BitmapDataPtr& photo() const { return photo_; }

  private:
    void decode(const std::string& bytes);
    void fail(const std::string& cause);

    std::string labelWithoutExif_;
    device::MediaFile promise_;
    runtime::FetchId dataSource_ = 0;
    std::optional<exif::ExifTags> exif_;
    std::string orientation_;
    raster::BitmapDataPtr photo_;
    int fitWidth_ = 0, fitHeight_ = 0;
};
