#pragma once

#include <QImage>
#include <filesystem>
#include <map>

#include "device/Albums.h"
#include "runtime/Clock.h"

namespace device {

// The desktop albums: every picture becomes a new PNG file in the user's
// Pictures/Quorvel folder, written by the app's atomic writer (a temporary
// file, synced, renamed to a name no picture has yet, the folder synced), so
// a failed save never leaves a partial picture or replaces one.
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
    // Removes what saves cut short by a crash left in `folder`; a save under
    // way in another instance is younger than a minute and stays.
    static int sweepLeftovers(const std::filesystem::path& folder = defaultFolder());

  private:
    // Writes the picture and returns its path, or throws with the cause.
    std::filesystem::path write(const QImage& image) const;

    std::filesystem::path folder_;
    std::map<runtime::Clock::Id, bool> pending_;
};

}  // namespace device
