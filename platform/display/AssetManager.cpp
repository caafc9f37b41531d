/*
 * Loads queued files into named textures and atlases over many turns, and can later trade atlases
 * for the file bytes that remake them. A run makes two passes over one Loading object: readNext()
 * fetches the files one after another, then finishNext() takes them in the same order, with the
 * pictures decoded in parallel, and hands each to finishItem(). Pictures precede atlas lists
 * because a list looks up its picture among the finished textures. Callbacks on a later turn check
 * an alive watch first, as the manager may be gone by then. Lookups try pictures, then atlases,
 * remaking a freed one through atlasOf().
 */
#include "display/AssetManager.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>

#include "display/PictureDecoder.h"
#include "runtime/AppFolder.h"
#include "runtime/Clock.h"
#include "runtime/Console.h"
#include "runtime/Fetch.h"

namespace display {

namespace {

// Joins the parts with spaces: "a", "b" gives "a b". Each part is appended with +=, so a number
// would go in as a single character; turn it into text first.
template <typename... Parts>
void log(const Parts&... parts) {
    std::string line;
    ((line += (line.empty() ? "" : " "), line += parts), ...);
    runtime::Console::write(line);
}

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

}  // namespace

AssetManager::AssetManager(double scaleFactor) : scaleFactor_(scaleFactor) {
    // Written as a negation so that NaN, which fails every comparison, is refused along with zero
    // and negative factors.
    if (!(scaleFactor > 0)) {
        throw std::invalid_argument("display::AssetManager::AssetManager: scale factor <= 0");
    }
}

AssetManager::~AssetManager() = default;

void AssetManager::enqueue(const std::string& path) {
    std::filesystem::path resolved(path);
    if (!resolved.is_absolute()) resolved = runtime::AppFolder::resolve(path);
    std::error_code error;
    if (resolved.empty() || !std::filesystem::exists(resolved, error)) {
        log("AssetManager: nothing to queue at", path);
        return;
    }
    if (!std::filesystem::is_directory(resolved, error)) {
        enqueueFile(resolved, resolved.string());
        return;
    }
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(resolved, error)) {
        if (entry.is_regular_file()) files.push_back(entry.path());
    }
    // Directory order is unspecified. Sorting settles which file wins when two share a stem: a.jpg
    // comes before a.png, so the texture `a` ends up made from a.png.
    std::sort(files.begin(), files.end());
    for (const auto& file : files) enqueueFile(file, file.string());
}

void AssetManager::enqueueFile(const std::filesystem::path& file, const std::string& location) {
    // Only the extension ignores case: Hero.PNG is queued as the picture `Hero`.
    const std::string ext = lower(file.extension().string());
    const std::string name = file.stem().string();
    if (ext == ".png" || ext == ".jpg" || ext == ".jpeg") {
        queue_.push_back({name, location, Kind::Picture});
    } else if (ext == ".xml") {
        queue_.push_back({name, location, Kind::Atlas});
    } else if (ext == ".mp3" || ext == ".wav" || ext == ".ogg" || ext == ".m4a") {
        queue_.push_back({name, location, Kind::Sound});
    }
}

// The state of one run, from loadQueue() until the last item is taken; isLoading() reports whether
// it exists. The entries of items and bytes, and of decoderIndex once reading has ended, match by
// position.
struct AssetManager::Loading {
    std::vector<Item> items;
    std::vector<std::string> bytes;  // each item's, as read
    std::size_t next = 0;            // the next item to read, then to take
    // Decodes the pictures among the items, once all are read; an item's
    // place in its list, or NOT_DECODED.
    std::unique_ptr<PictureDecoder> decoder;
    // For a picture, a sound, a picture and an atlas this holds 0, NOT_DECODED, 1, NOT_DECODED.
    std::vector<std::size_t> decoderIndex;
    static constexpr std::size_t NOT_DECODED = ~std::size_t(0);
    // The pictures' bytes by name, kept for the atlas lists after them.
    std::map<std::string, std::string> pictureBytes;
};

namespace {

// How long a turn waits for a picture still being decoded before it gives
// the event loop its turn back: short next to a frame, long enough that the
// turns do not spin.
constexpr auto DECODE_WAIT = std::chrono::milliseconds(1);

}  // namespace

void AssetManager::loadQueue(Progress onProgress) {
    // A call during a run is dropped together with its callback; files queued meanwhile stay in
    // queue_ for a later call.
    if (loading_) return;
    loading_ = std::make_unique<Loading>();
    onProgress_ = std::move(onProgress);
    // Pictures before atlas lists, so every list finds the picture it names.
    loading_->items = std::move(queue_);
    // A moved-from vector has no promised content, so it is emptied explicitly.
    queue_.clear();
    std::stable_partition(loading_->items.begin(), loading_->items.end(),
                          [](const Item& item) { return item.kind != Kind::Atlas; });
    loading_->bytes.resize(loading_->items.size());
    const runtime::AliveToken::Watch alive = alive_.watch();
    runtime::callLater([this, alive] {
        if (*alive) readNext();
    });
}

void AssetManager::readNext() {
    Loading& loading = *loading_;
    while (loading.next < loading.items.size() && loading.items[loading.next].kind == Kind::Sound) {
        ++loading.next;
    }
    if (loading.next < loading.items.size()) {
        const Item item = loading.items[loading.next];
        const runtime::AliveToken::Watch alive = alive_.watch();
        runtime::fetch(item.location, [this, alive, item](runtime::FetchResult result) {
            if (!*alive) return;
            if (!result.ok) log("AssetManager: cannot load", item.location, result.error);
            // `next` moves only when an answer arrives, so the slot matches the item requested. A
            // failed read advances it too, which lets the run reach its end.
            loading_->bytes[loading_->next++] = std::move(result.bytes);
            readNext();
        });
        return;
    }
    // Everything is read: the pictures decode side by side while this
    // thread takes the items in order, each picture once it is decoded.
    std::vector<std::string> pictures;
    loading.decoderIndex.assign(loading.items.size(), Loading::NOT_DECODED);
    for (std::size_t i = 0; i < loading.items.size(); ++i) {
        // A picture without bytes never reaches the decoder; finishItem() then gets no bitmap and
        // skips it.
        if (loading.items[i].kind != Kind::Picture || loading.bytes[i].empty()) continue;
        loading.decoderIndex[i] = pictures.size();
        // The bytes are lent to the decoder: take() returns them with the bitmap, and finishItem()
        // keeps them for remaking an atlas.
        pictures.push_back(std::move(loading.bytes[i]));
    }
    loading.decoder = std::make_unique<PictureDecoder>(std::move(pictures));
    // From here `next` counts the items taken, no longer those read.
    loading.next = 0;
    finishNext();
}

void AssetManager::finishNext() {
    if (loading_->items.empty()) {
        // An empty queue still reports its end.
        loading_.reset();
        auto progress = onProgress_;
        if (progress) progress(1.0);
        return;
    }
    Loading& loading = *loading_;
    const std::size_t index = loading.next;
    const Item item = loading.items[index];
    const runtime::AliveToken::Watch alive = alive_.watch();
    std::string bytes;
    std::shared_ptr<raster::BitmapData> bitmap;
    if (loading.decoderIndex[index] != Loading::NOT_DECODED) {
        std::optional<PictureDecoder::Result> decoded =
            loading.decoder->take(loading.decoderIndex[index], DECODE_WAIT);
        // `next` has not moved, so the later turn asks for the same picture again, and no progress
        // is reported for the wait.
        if (!decoded) {
            // Not decoded yet: the frames go on meanwhile.
            runtime::callLater([this, alive] {
                if (*alive) finishNext();
            });
            return;
        }
        if (!decoded->bitmap) log("AssetManager: cannot decode", item.location, decoded->error);
        bitmap = std::move(decoded->bitmap);
        bytes = std::move(decoded->bytes);
    } else {
        bytes = std::move(loading.bytes[index]);
    }
    finishItem(item, std::move(bytes), bitmap);
    bitmap.reset();
    ++loading.next;
    // Worked out before the reset below, because `loading` refers to the object freed there. Three
    // items report 1/3, 2/3 and exactly 1.
    const double ratio = double(loading.next) / double(loading.items.size());
    // Done: the decoder's thread has ended with the last picture taken.
    if (loading.next >= loading.items.size()) loading_.reset();
    // Held: the callback may release this manager.
    auto progress = onProgress_;
    if (progress) progress(ratio);
    if (*alive && loading_) {
        runtime::callLater([this, alive] {
            if (*alive) finishNext();
        });
    }
}

void AssetManager::finishItem(const Item& item, std::string bytes,
                              const std::shared_ptr<raster::BitmapData>& bitmap) {
    switch (item.kind) {
        case Kind::Sound:
            sounds_.push_back(item.name);
            break;
        case Kind::Picture:
            if (!bitmap) break;
            addTexture(item.name, Texture::fromBitmapData(*bitmap, false, false, scaleFactor_));
            // Kept until an atlas claims them or the run ends, when the rest are freed with the
            // Loading object.
            loading_->pictureBytes[item.name] = std::move(bytes);
            break;
        case Kind::Atlas: {
            if (bytes.empty()) break;
            const std::string imagePath = TextureAtlas::readImagePath(bytes);
            // An imagePath of "img/ui.png" gives "ui", the name its picture was queued under.
            const std::string pictureName = std::filesystem::path(imagePath).stem().string();
            const auto picture = textures_.find(pictureName);
            if (picture == textures_.end()) {
                log("AssetManager: no picture for atlas", item.location, imagePath);
                break;
            }
            Atlas atlas;
            try {
                atlas.held = makeAtlas(picture->second, bytes);
            } catch (const std::invalid_argument& error) {
                log("AssetManager: bad atlas", item.location, error.what());
                break;
            }
            // The first atlas over a picture takes the bytes. A second one over the same picture,
            // or one whose picture came from an earlier run, gets none, and
            // keepOnlyTexturesInUse() leaves it held.
            if (auto kept = loading_->pictureBytes.find(pictureName);
                kept != loading_->pictureBytes.end()) {
                atlas.pictureName = pictureName;
                atlas.pictureBytes = std::move(kept->second);
                loading_->pictureBytes.erase(kept);
                atlas.xml = std::move(bytes);
            }
            atlases_[item.name] = std::move(atlas);
            break;
        }
    }
}

// A texture already at the list's scale is used as it is, which is the case when atlasOf() passes
// in the texture of an earlier atlas.
std::shared_ptr<TextureAtlas> AssetManager::makeAtlas(TexturePtr texture,
                                                      const std::string& xml) const {
    // A list that says how many pixels make a point has its own way.
    if (const double scale = TextureAtlas::readScale(xml); scale > 0 && scale != texture->scale()) {
        texture = Texture::atScale(texture, scale);
    }
    return std::make_shared<TextureAtlas>(texture, xml);
}

// Tries the cheapest source first: the held atlas, the one last handed out, its texture if still
// alive, then a fresh decode of the kept bytes. A failed decode leaves `atlas` unchanged, so the
// next request tries again.
std::shared_ptr<TextureAtlas> AssetManager::atlasOf(Atlas& atlas) const {
    if (atlas.held) return atlas.held;
    if (auto shown = atlas.shown.lock()) return shown;
    TexturePtr texture = atlas.texture.lock();
    if (!texture) {
        std::string error;
        const auto bitmap = PictureDecoder::decode(atlas.pictureBytes, error);
        if (!bitmap) {
            log("AssetManager: cannot decode", atlas.pictureName, error);
            return nullptr;
        }
        texture = Texture::fromBitmapData(*bitmap, false, false, scaleFactor_);
    }
    auto made = makeAtlas(texture, atlas.xml);
    // Only weak references are stored, so the remade atlas lives as long as callers hold it or one
    // of the textures getTexture() gave out.
    atlas.shown = made;
    atlas.texture = made->texture();
    return made;
}

TexturePtr AssetManager::getTexture(const std::string& name) const {
    // A picture hides an atlas region of the same name; among atlases, the first in name order
    // wins.
    if (const auto it = textures_.find(name); it != textures_.end()) return it->second;
    for (auto& [atlasName, atlas] : atlases_) {
        if (atlas.held) {
            if (TexturePtr texture = atlas.held->getTexture(name)) return texture;
            continue;
        }
        // Avoids decoding an atlas that lacks the name. binary_search() needs `names` in ascending
        // order.
        if (!std::binary_search(atlas.names.begin(), atlas.names.end(), name)) continue;
        const std::shared_ptr<TextureAtlas> made = atlasOf(atlas);
        // The pointer returned below shares the atlas's reference count, not the region's own, so
        // it relies on the atlas keeping its regions alive.
        const TexturePtr texture = made ? made->getTexture(name) : nullptr;
        // Whoever holds the texture holds the atlas, so that asking again
        // meanwhile finds the same one.
        if (texture) return TexturePtr(made, texture.get());
    }
    return nullptr;
}

std::vector<std::string> AssetManager::getTextureNames(const std::string& prefix) const {
    std::vector<std::string> names;
    for (const auto& [name, texture] : textures_) {
        // rfind() from position 0 can match only at the start, so this is a prefix test; an empty
        // prefix accepts every name.
        if (name.rfind(prefix, 0) == 0) names.push_back(name);
    }
    for (const auto& [atlasName, atlas] : atlases_) {
        if (atlas.held) {
            for (auto& name : atlas.held->getNames(prefix)) names.push_back(std::move(name));
            continue;
        }
        for (const auto& name : atlas.names) {
            if (name.rfind(prefix, 0) == 0) names.push_back(name);
        }
    }
    // unique() removes only neighbours, hence the sort; a name shared by a picture and a region is
    // listed once.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

std::shared_ptr<TextureAtlas> AssetManager::getTextureAtlas(const std::string& name) const {
    const auto it = atlases_.find(name);
    return it == atlases_.end() ? nullptr : atlasOf(it->second);
}

std::vector<std::string> AssetManager::getSoundNames() const {
    return sounds_;
}

void AssetManager::addTexture(const std::string& name, TexturePtr texture) {
    // A replaced texture is disposed even if others still hold it. The comparison keeps the same
    // object, added again under its name, from being disposed.
    if (auto it = textures_.find(name); it != textures_.end() && it->second != texture) {
        it->second->dispose();
    }
    textures_[name] = std::move(texture);
}

void AssetManager::addTextureAtlas(const std::string& name, std::shared_ptr<TextureAtlas> atlas) {
    // pictureBytes stays empty, the mark by which keepOnlyTexturesInUse() passes over this atlas.
    Atlas added;
    added.held = std::move(atlas);
    atlases_[name] = std::move(added);
}

// Works on the atlases present at the call; one loaded afterwards stays held until this is called
// again.
void AssetManager::keepOnlyTexturesInUse() {
    for (auto& [name, atlas] : atlases_) {
        if (!atlas.held || atlas.pictureBytes.empty()) continue;
        // The names and weak references must be taken before the reset below: lookups depend on
        // them once the atlas is no longer held.
        atlas.names = atlas.held->getNames();
        atlas.texture = atlas.held->texture();
        atlas.shown = atlas.held;
        // The picture is the atlas's pixels and nothing else's: it goes with
        // the atlas.
        if (const auto picture = textures_.find(atlas.pictureName);
            picture != textures_.end() && (picture->second == atlas.held->texture() ||
                                           picture->second == atlas.held->texture()->parent())) {
            // Erased but not disposed, so textures still shown keep working. The test above spares
            // a different picture that addTexture() has since put under this name.
            textures_.erase(picture);
        }
        atlas.held.reset();
    }
}

// Disposes textures even where others hold them. queue_ and a run under way are left alone.
void AssetManager::purge() {
    for (auto& [name, texture] : textures_) texture->dispose();
    for (auto& [name, atlas] : atlases_) {
        // The whole picture under the atlas's texture, which may be the same
        // pixels at the list's own scale.
        TexturePtr texture = atlas.held ? atlas.held->texture() : atlas.texture.lock();
        while (texture && texture->parent()) texture = texture->parent();
        // The first loop may have disposed this same picture, so dispose() has to accept a
        // repeated call. For a freed atlas that nothing uses, `texture` is null.
        if (texture) texture->dispose();
    }
    textures_.clear();
    atlases_.clear();
    sounds_.clear();
}

}  // namespace display
