#pragma once

#include <QImage>
#include <filesystem>
#include <map>

#include "device/Albums.h"
#include "runtime/Clock.h"

namespace device {

// The desktop albums: every picture becomes a new PNG file in the user's
// Pictures/Quorvel folder. The file is written under a temporary name and
// renamed when complete, so a failed save never leaves a partial picture.
class PicturesAlbums : public Albums {
  public:
    // Into Pictures/Quorvel.
    PicturesAlbums();
    explicit PicturesAlbums(std::filesystem::path folder);
    ~PicturesAlbums() override;

    bool isSupported() const override { return true; }
    void addBitmap(const raster::BitmapData& bitmap) override;

    const std::filesystem::path& folder() const { return folder_; }

    static std::filesystem::path defaultFolder();

  private:
    // Writes the picture and returns its path, or throws with the cause.
    std::filesystem::path write(const QImage& image) const;

    std::filesystem::path folder_;
    std::map<runtime::Clock::Id, bool> pending_;
};

}  // namespace device
