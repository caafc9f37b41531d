#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "display/Texture.h"
#include "display/TextureAtlas.h"

namespace display {

// Loads the app's pictures and atlases from folders and hands out textures
// by name.
//
// enqueue() takes a folder (every file in it, in name order) or a single
// file, as a path inside the application folder or an absolute path.
// Pictures (png, jpg, jpeg) become textures named after the file without its
// extension, made at the manager's scale factor; an XML atlas list becomes a
// texture atlas over the picture its imagePath names (at the scale the list
// gives, when it gives one), and its regions are found by name as well. Sounds (mp3, wav, ogg, m4a)
// are queued and named but never loaded or played. Other files are ignored.
//
// loadQueue() loads the queue one file per turn and reports the share done
// after each, ending with exactly 1. A file that cannot be read or decoded
// is logged and skipped, so loading always ends.
class AssetManager {
  public:
    using Progress = std::function<void(double ratio)>;

    explicit AssetManager(double scaleFactor = 1);
    ~AssetManager();
    AssetManager(const AssetManager&) = delete;
    AssetManager& operator=(const AssetManager&) = delete;

    double scaleFactor() const { return scaleFactor_; }
    void enqueue(const std::string& path);
    int numQueuedAssets() const { return static_cast<int>(queue_.size()); }
    // Starts loading what is queued; a call while loading is ignored.
    void loadQueue(Progress onProgress);
    bool isLoading() const { return loading_; }

    // The texture of that name (a picture or an atlas region), or null.
    TexturePtr getTexture(const std::string& name) const;
    std::vector<std::string> getTextureNames(const std::string& prefix = {}) const;
    std::shared_ptr<TextureAtlas> getTextureAtlas(const std::string& name) const;
    std::vector<std::string> getSoundNames() const;

    void addTexture(const std::string& name, TexturePtr texture);
    void addTextureAtlas(const std::string& name, std::shared_ptr<TextureAtlas> atlas);
    // Releases every texture and atlas and forgets them.
    void purge();

  private:
    enum class Kind { Picture, Atlas, Sound };
    struct Item {
        std::string name;
        std::string location;
        Kind kind;
    };

    void enqueueFile(const std::filesystem::path& file, const std::string& location);
    void loadNext();
    void finishItem(const Item& item, const std::string& bytes);

    double scaleFactor_;
    std::vector<Item> queue_;
    std::vector<Item> loadingItems_;
    std::size_t next_ = 0;
    bool loading_ = false;
    Progress onProgress_;
    std::map<std::string, TexturePtr> textures_;
    std::map<std::string, std::shared_ptr<TextureAtlas>> atlases_;
    std::vector<std::string> sounds_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace display
