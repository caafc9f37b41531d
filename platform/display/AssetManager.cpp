#include "display/AssetManager.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <algorithm>
#include <stdexcept>

#include "runtime/AppFolder.h"
#include "runtime/Clock.h"
#include "runtime/Console.h"
#include "runtime/Fetch.h"

namespace display {

namespace {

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

// Decodes a picture, refusing sizes a bitmap cannot hold before decoding.
std::shared_ptr<raster::BitmapData> decode(const std::string& bytes, std::string& error) {
    QByteArray data(bytes.data(), qsizetype(bytes.size()));
    QBuffer buffer(&data);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (size.isValid() &&
        (size.width() > raster::BitmapData::MAX_SIDE ||
         size.height() > raster::BitmapData::MAX_SIDE ||
         std::int64_t(size.width()) * size.height() > raster::BitmapData::MAX_PIXELS)) {
        error = "picture too large";
        return nullptr;
    }
    const QImage image = reader.read();
    if (image.isNull()) {
        error = reader.errorString().toStdString();
        return nullptr;
    }
    return std::make_shared<raster::BitmapData>(image);
}

}  // namespace

AssetManager::AssetManager(double scaleFactor) : scaleFactor_(scaleFactor) {
    if (!(scaleFactor > 0)) {
        throw std::invalid_argument("display::AssetManager::AssetManager: scale factor <= 0");
    }
}

AssetManager::~AssetManager() {
    *alive_ = false;
}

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
    std::sort(files.begin(), files.end());
    for (const auto& file : files) enqueueFile(file, file.string());
}

void AssetManager::enqueueFile(const std::filesystem::path& file, const std::string& location) {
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

void AssetManager::loadQueue(Progress onProgress) {
    if (loading_) return;
    loading_ = true;
    onProgress_ = std::move(onProgress);
    // Pictures before atlas lists, so every list finds the picture it names.
    loadingItems_ = std::move(queue_);
    queue_.clear();
    std::stable_partition(loadingItems_.begin(), loadingItems_.end(),
                          [](const Item& item) { return item.kind != Kind::Atlas; });
    next_ = 0;
    std::weak_ptr<bool> alive = alive_;
    runtime::callLater([this, alive] {
        if (alive.lock() && *alive.lock()) loadNext();
    });
}

void AssetManager::loadNext() {
    if (loadingItems_.empty()) {
        // An empty queue still reports its end.
        loading_ = false;
        auto progress = onProgress_;
        if (progress) progress(1.0);
        return;
    }
    const Item item = loadingItems_[next_];
    std::weak_ptr<bool> alive = alive_;
    if (item.kind == Kind::Sound) {
        runtime::callLater([this, alive, item] {
            if (auto a = alive.lock(); a && *a) finishItem(item, {});
        });
        return;
    }
    runtime::fetch(item.location, [this, alive, item](runtime::FetchResult result) {
        auto a = alive.lock();
        if (!a || !*a) return;
        if (!result.ok) log("AssetManager: cannot load", item.location, result.error);
        finishItem(item, result.ok ? result.bytes : std::string());
    });
}

void AssetManager::finishItem(const Item& item, const std::string& bytes) {
    switch (item.kind) {
        case Kind::Sound:
            sounds_.push_back(item.name);
            break;
        case Kind::Picture: {
            if (bytes.empty()) break;
            std::string error;
            const auto bitmap = decode(bytes, error);
            if (!bitmap) {
                log("AssetManager: cannot decode", item.location, error);
                break;
            }
            addTexture(item.name, Texture::fromBitmapData(*bitmap, false, false, scaleFactor_));
            break;
        }
        case Kind::Atlas: {
            if (bytes.empty()) break;
            const std::string imagePath = TextureAtlas::readImagePath(bytes);
            TexturePtr texture = getTexture(std::filesystem::path(imagePath).stem().string());
            if (!texture) {
                log("AssetManager: no picture for atlas", item.location, imagePath);
                break;
            }
            // A list that says how many pixels make a point has its own way.
            if (const double scale = TextureAtlas::readScale(bytes);
                scale > 0 && scale != texture->scale()) {
                texture = Texture::atScale(texture, scale);
            }
            try {
                addTextureAtlas(item.name, std::make_shared<TextureAtlas>(texture, bytes));
            } catch (const std::invalid_argument& error) {
                log("AssetManager: bad atlas", item.location, error.what());
            }
            break;
        }
    }
    ++next_;
    const double ratio = double(next_) / double(loadingItems_.size());
    if (next_ >= loadingItems_.size()) {
        loading_ = false;
        loadingItems_.clear();
    }
    // Held: the callback may release this manager.
    auto progress = onProgress_;
    std::weak_ptr<bool> alive = alive_;
    if (progress) progress(ratio);
    if (auto a = alive.lock(); a && *a && loading_) loadNext();
}

TexturePtr AssetManager::getTexture(const std::string& name) const {
    if (const auto it = textures_.find(name); it != textures_.end()) return it->second;
    for (const auto& [atlasName, atlas] : atlases_) {
        if (TexturePtr texture = atlas->getTexture(name)) return texture;
    }
    return nullptr;
}

std::vector<std::string> AssetManager::getTextureNames(const std::string& prefix) const {
    std::vector<std::string> names;
    for (const auto& [name, texture] : textures_) {
        if (name.rfind(prefix, 0) == 0) names.push_back(name);
    }
    for (const auto& [atlasName, atlas] : atlases_) {
        for (auto& name : atlas->getNames(prefix)) names.push_back(std::move(name));
    }
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

std::shared_ptr<TextureAtlas> AssetManager::getTextureAtlas(const std::string& name) const {
    const auto it = atlases_.find(name);
    return it == atlases_.end() ? nullptr : it->second;
}

std::vector<std::string> AssetManager::getSoundNames() const {
    return sounds_;
}

void AssetManager::addTexture(const std::string& name, TexturePtr texture) {
    if (auto it = textures_.find(name); it != textures_.end() && it->second != texture) {
        it->second->dispose();
    }
    textures_[name] = std::move(texture);
}

void AssetManager::addTextureAtlas(const std::string& name, std::shared_ptr<TextureAtlas> atlas) {
    atlases_[name] = std::move(atlas);
}

void AssetManager::purge() {
    for (auto& [name, texture] : textures_) texture->dispose();
    for (auto& [name, atlas] : atlases_) atlas->dispose();
    textures_.clear();
    atlases_.clear();
    sounds_.clear();
}

}  // namespace display
