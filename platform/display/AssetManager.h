#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "display/Texture.h"
#include "display/TextureAtlas.h"
#include "runtime/AliveToken.h"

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
// loadQueue() reads the queued files, decodes every picture side by side on
// the worker pool away from the calling thread, and takes the files in queue
// order, one per turn (the pictures as their decoding ends), reporting the
// share done after each and ending with exactly 1. A file that cannot be
// read or decoded is logged and skipped, so loading always ends.
//
// After keepOnlyTexturesInUse() an atlas from the queue stays a texture only
// while something holds one of its textures; asked for again after that, it
// is decoded anew from its picture's bytes, which the manager keeps. Its
// picture is then no texture by a name of its own.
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
    bool isLoading() const { return loading_ != nullptr; }

    // The texture of that name (a picture or an atlas region), or null.
    TexturePtr getTexture(const std::string& name) const;
    std::vector<std::string> getTextureNames(const std::string& prefix = {}) const;
    std::shared_ptr<TextureAtlas> getTextureAtlas(const std::string& name) const;
    std::vector<std::string> getSoundNames() const;

    void addTexture(const std::string& name, TexturePtr texture);
    void addTextureAtlas(const std::string& name, std::shared_ptr<TextureAtlas> atlas);
    // From now on the atlases loaded from the queue are kept only while in
    // use (see above): the textures that nothing shows are freed. Atlases
    // added by hand stay as they are.
    void keepOnlyTexturesInUse();
    // Releases every texture and atlas and forgets them.
    void purge();

  private:
    enum class Kind { Picture, Atlas, Sound };
    struct Item {
        std::string name;
        std::string location;
        Kind kind;
    };
    // An atlas, held for good or, once kept only in use, remade on demand.
    struct Atlas {
        std::shared_ptr<TextureAtlas> held;
        // Once kept only in use: the atlas handed out last, alive while one
        // of its textures is held, and its texture, alive while one of any
        // atlas over it is.
        std::weak_ptr<TextureAtlas> shown;
        std::weak_ptr<Texture> texture;
        std::vector<std::string> names;
        // What remakes it: its list and its picture's name and file bytes
        // (empty for an atlas added by hand).
        std::string xml;
        std::string pictureName;
        std::string pictureBytes;
    };
    struct Loading;

    void enqueueFile(const std::filesystem::path& file, const std::string& location);
    void readNext();
    void finishNext();
    void finishItem(const Item& item, std::string bytes,
                    const std::shared_ptr<raster::BitmapData>& bitmap);
    // An atlas over `texture` (the list's own scale given to it first).
    std::shared_ptr<TextureAtlas> makeAtlas(TexturePtr texture, const std::string& xml) const;
    // The atlas as it stands, remade when it was freed; null when it cannot be.
    std::shared_ptr<TextureAtlas> atlasOf(Atlas& atlas) const;

    double scaleFactor_;
    std::vector<Item> queue_;
    std::unique_ptr<Loading> loading_;
    Progress onProgress_;
    std::map<std::string, TexturePtr> textures_;
    // Mutable: asking for a freed atlas's texture makes it again.
    mutable std::map<std::string, Atlas> atlases_;
    std::vector<std::string> sounds_;
    runtime::AliveToken alive_;
};

}  // namespace display
