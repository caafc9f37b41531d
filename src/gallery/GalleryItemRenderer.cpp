/*
 * Loads one thumbnail per list item and keeps the item's width in step with it. commitData reacts
 * to new data by choosing between no picture, the placeholder and a fresh load; the loader's
 * events then finish the job in onThumbnailLoaded or onThumbnailFailed. These paths end in
 * invalidateSize, because measureWidth gives another answer once a picture has loaded or gone. A
 * running fade is registered with the juggler as well as kept in fadeTween, so ending it early
 * means clearing both.
 */
#include "gallery/GalleryItemRenderer.h"

#include <algorithm>
#include <any>

#include "AppStatics.h"
#include "display/Display.h"
#include "gallery/GalleryItem.h"

namespace {

// Null when no display is current; callers then do without the animation.
tween::Juggler* juggler() {
    display::Display* display = display::Display::current();
    return display ? &display->juggler() : nullptr;
}

}  // namespace

GalleryItemRenderer::GalleryItemRenderer() = default;

GalleryItemRenderer::~GalleryItemRenderer() {
    // The tween's completion handler captures this, so the tween must leave the juggler before the
    // renderer is gone.
    if (fadeTween) {
        if (tween::Juggler* j = juggler()) j->remove(fadeTween.get());
    }
}

double GalleryItemRenderer::measureWidth(double) const {
    if (image_ && image_->isLoaded()) return image_->originalWidth();
    const auto cached = CACHED_BOUNDS.find(index());
    return cached != CACHED_BOUNDS.end() ? cached->second.width : DEFAULT_WIDTH;
}

void GalleryItemRenderer::commitData() {
    if (!image_) {
        image_ = std::make_shared<ui::ImageLoader>();
        // Thumbnail addresses come from outside: only allowed addresses, never a file.
        image_->setCheckPolicy(true);
        // The item's whole rectangle takes the touches, thumbnail or not.
        image_->setTouchable(false);
        image_->addEventListener(ui::ImageLoader::COMPLETE, this,
                                 [this](runtime::Event&) { onThumbnailLoaded(); });
        image_->addEventListener(ui::ImageLoader::IO_ERROR, this,
                                 [this](runtime::Event&) { onThumbnailFailed(); });
        addChild(image_);
    }
    // An unfinished fade would go on changing the alpha of the picture now being replaced.
    finishFade();
    const auto* item = std::any_cast<GalleryItem>(&data());
    if (!item) {
        showPlaceholder(false);
        image_->setSource("");
    } else if (item->thumbURL.empty()) {
        image_->setSource("");
        image_->setVisible(false);
        showPlaceholder(true);
    } else if (item->thumbURL != image_->source()) {
        // Reached only when the address changes: the picture stays hidden until onThumbnailLoaded
        // shows the new one. An unchanged address matches no branch and keeps what is on display.
        showPlaceholder(false);
        image_->setVisible(false);
        image_->setSource(item->thumbURL);
    }
    layoutContent();
    invalidateSize();
}

void GalleryItemRenderer::layoutContent() {
    if (image_) image_->setSize(itemWidth(), itemHeight());
    if (placeholder_) {
        const auto& t = *placeholder_->texture();
        // The 1.0 prevents enlargement. A 200 x 100 texture in a 100 x 80 item gets min(1, 0.5,
        // 0.8) = 0.5 and lands at (0, 15).
        const double scale = std::min({1.0, itemWidth() / t.width(), itemHeight() / t.height()});
        placeholder_->setScale(scale);
        placeholder_->setPosition((itemWidth() - t.width() * scale) / 2,
                                  (itemHeight() - t.height() * scale) / 2);
    }
}

void GalleryItemRenderer::onThumbnailFailed() {
    showPlaceholder(true);
    invalidateSize();
}

void GalleryItemRenderer::showPlaceholder(bool shown) {
    if (!shown) {
        if (placeholder_) placeholder_->setVisible(false);
        return;
    }
    // The entry is still there to choose: a placeholder, not a gap.
    if (!placeholder_) {
        const auto& assets = AppStatics::assets();
        display::TexturePtr texture = assets ? assets->getTexture(PLACEHOLDER) : nullptr;
        // Without the texture nothing is created, so the next call tries again.
        if (!texture) return;
        placeholder_ = std::make_shared<display::Image>(std::move(texture));
        placeholder_->setTouchable(false);
        addChild(placeholder_);
    }
    placeholder_->setVisible(true);
    layoutContent();
}

void GalleryItemRenderer::onThumbnailLoaded() {
    CACHED_BOUNDS[index()] = {image_->originalWidth(), image_->originalHeight()};
    // Alpha drops to 0 before the picture becomes visible, so it does not flash at full strength.
    image_->setAlpha(0);
    image_->setVisible(true);
    if (tween::Juggler* j = juggler()) {
        fadeTween =
            std::make_shared<tween::Tween>(image_, FADE_SECONDS, tween::transitions::easeOutCubic);
        fadeTween->fadeTo(*image_, 1).onComplete([this] { fadeTween.reset(); });
        j->add(fadeTween);
    } else {
        image_->setAlpha(1);
    }
    invalidateSize();
}

void GalleryItemRenderer::finishFade() {
    if (!fadeTween) return;
    if (tween::Juggler* j = juggler()) j->remove(fadeTween.get());
    fadeTween.reset();
    image_->setAlpha(1);
}

void GalleryItemRenderer::dispose() {
    finishFade();
    ListItemRenderer::dispose();
}
