#pragma once

#include <memory>
#include <string>
#include <vector>

#include "EditRecord.h"
#include "display/AssetManager.h"
#include "display/Texture.h"
#include "raster/BitmapData.h"

class FaceData;

// What scenes and subsystems hand to each other: the asset manager, the
// working photo, the faces of the last search, the last edit record and the
// exported picture. The root object App derives from this, so the statics are
// App::_statImage and so on; scenes, strips and widgets, which need only
// these, include this header instead of the root object's.
class AppStatics {
  public:
    // The asset manager (textures by name); set once by start, read by all.
    static const std::shared_ptr<display::AssetManager>& assets() { return assets_; }
    // The working photo: opaque, at most 960 by 960. Owned here.
    static inline raster::BitmapDataPtr _statImage;
    // The faces of the last successful search, in the search's order.
    static inline std::vector<std::shared_ptr<FaceData>> staticfaces;
    // The record of the last share, or none before the first.
    static inline std::shared_ptr<EditRecord> _editData;
    // The exported picture, from the export until the share scene frees it.
    static inline raster::BitmapDataPtr exportBD;

    // The texture of that name from assets; throws std::runtime_error naming
    // it when the manager or the texture is missing (assets not loaded).
    static display::TexturePtr texture(const std::string& name);

    // Start-up's one write of assets (and tests standing in for it).
    static void setAssets(std::shared_ptr<display::AssetManager> manager) {
        assets_ = std::move(manager);
    }

  protected:
    AppStatics() = default;
    ~AppStatics() = default;

  private:
    static inline std::shared_ptr<display::AssetManager> assets_;
};
