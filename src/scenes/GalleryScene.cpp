/*
 * Runs the photo picker as a chain of events: a change in the list reaches onChange(), which
 * starts a picture load, and the load ends in onPictureLoaded() or onPictureFailed(). The select
 * button is disabled at the start of that chain and enabled again only when a picture has arrived.
 * layout() places the strip, preview and message and is called again whenever the picture, the
 * text or the stage size changes. The stage, the loader and the juggler may call back into the
 * scene, so both the destructor and dispose() detach from them.
 */
#include "scenes/GalleryScene.h"

#include <algorithm>
#include <any>
#include <cmath>

#include "AppStatics.h"
#include "Constants.h"
#include "display/Display.h"
#include "display/DisplayEvents.h"
#include "display/Stage.h"
#include "gallery/GalleryItem.h"
#include "gallery/GalleryItemRenderer.h"
#include "runtime/NativeApplication.h"

namespace {

const char* const MESSAGE_FONT = "Helvetica,Arial,_sans";

// Null when there is no display; callers then do without animation.
tween::Juggler* juggler() {
    display::Display* display = display::Display::current();
    return display ? &display->juggler() : nullptr;
}

}  // namespace

GalleryScene::GalleryScene(std::vector<UserPhoto> photos, int leftMargin)
    : Scene(nullptr, true,
            raster::Point{0, Constants::STAGE_HEIGHT - 80 * Constants::INTERFACE_SCALE}),
      _photos(std::move(photos)),
      _leftMargin(leftMargin) {
    background_ = bgDef;
    mSelectButton =
        std::make_shared<display::Button>(AppStatics::texture(Constants::nameFacebookSelectButton));
    mSelectButton->setScale(1);
    const double w = mSelectButton->upState()->width(), h = mSelectButton->upState()->height();
    // Centred across the stage, with the lower edge 110 × INTERFACE_SCALE above the bottom. The
    // size comes from the up state, measured at scale 1.
    mSelectButton->setPosition(Constants::CenterX - w / 2,
                               Constants::STAGE_HEIGHT - 110 * Constants::INTERFACE_SCALE - h);
    mSelectButton->addEventListener(display::events::TRIGGERED, this, [this](runtime::Event&) {
        dispatchEvent(PHOTO_SELECTED, currentItem);
    });
    addEventListener(display::events::ADDED_TO_STAGE, this,
                     [this](runtime::Event&) { onAddedToStage(); });
}

// The button is a public shared pointer and can outlive the scene, so the listener that captures
// this scene has to go. Textures are not freed here; dispose() does that.
GalleryScene::~GalleryScene() {
    stopFollowingStage();
    stopLoading();
    stopFade();
    mSelectButton->removeEventListener(display::events::TRIGGERED, this);
}

void GalleryScene::onAddedToStage() {
    // Built once: a scene is shown once.
    removeEventListener(display::events::ADDED_TO_STAGE, this);
    if (built_ || disposed()) return;
    built_ = true;

    addEventListener(CLOSING, this, [this](runtime::Event&) { onClosing(); });

    mSelectButton->setEnabled(false);
    if (display::Stage* s = stage()) {
        // Kept weakly, so that the RESIZE listener can be removed even after the scene has left
        // the stage, without keeping the stage alive.
        stage_ = s->weak_from_this();
        s->addEventListener(display::events::RESIZE, this, [this](runtime::Event&) { layout(); });
    }

    list = std::make_shared<ui::List>();
    list->setItemRendererFactory([] { return std::make_shared<GalleryItemRenderer>(); });
    list->addEventListener(ui::List::CHANGE, this, [this](runtime::Event&) { onChange(); });
    addChild(list);

    message = std::make_shared<display::TextField>(0, 0, LOADING_TEXT, MESSAGE_FONT,
                                                   14 * Constants::INTERFACE_SCALE, 0xFFFFFF, true);
    message->setTouchable(false);
    addChild(message);

    // Items are in the order of _photos, so a list index, and with it currentItem, is also the
    // index of the photo.
    std::vector<std::any> items;
    items.reserve(_photos.size());
    for (const UserPhoto& photo : _photos)
        items.push_back(GalleryItem(photo.caption(), photo.src_big(), photo.src_small()));
    list->setDataProvider(std::move(items));
    // Cleared before the selection, because onChange() sets the loading text and must not have it
    // wiped. With no photos nothing is selected and the button stays disabled.
    setMessage("");
    if (!_photos.empty()) list->setSelectedIndex(0);

    layout();
    // Added last, so it lies above the strip and the message.
    addChild(mSelectButton);
}

void GalleryScene::onChange() {
    // Select stays off until the new picture has arrived; otherwise it could send an index whose
    // preview is not shown.
    mSelectButton->setEnabled(false);
    const int index = list->selectedIndex();
    if (index < 0) {
        if (selectedImage) selectedImage->setVisible(false);
        return;
    }
    if (loader) {
        loader->close();
    } else {
        // The loader is made once and reused, so its listeners are attached only once, however
        // many photos are chosen.
        loader = std::make_unique<runtime::PictureLoader>();
        loader->addEventListener(runtime::PictureLoader::COMPLETE, this,
                                 [this](runtime::Event&) { onPictureLoaded(); });
        loader->addEventListener(runtime::PictureLoader::IO_ERROR, this,
                                 [this](runtime::Event&) { onPictureFailed(); });
    }
    const auto& item = std::any_cast<const GalleryItem&>(list->dataProvider()[index]);
    loader->load(item.url, true);

    // The old preview is only hidden; its texture lives on until the next picture replaces it or
    // the scene is disposed.
    if (selectedImage) selectedImage->setVisible(false);
    currentItem = index;
    stopFade();
    setMessage(LOADING_TEXT);
    layout();
}

void GalleryScene::onPictureLoaded() {
    const raster::BitmapDataPtr bitmap = loader->bitmapData();
    if (!bitmap) return;
    display::TexturePtr texture = display::Texture::fromBitmapData(*bitmap);
    // The texture holds the picture now.
    bitmap->dispose();

    if (selectedImage) {
        // The image object is reused, so the texture it is about to lose is freed here, or it
        // would stay on the GPU.
        if (selectedImage->texture()) selectedImage->texture()->dispose();
        selectedImage->setScale(1);
        selectedImage->setTexture(texture);
    } else {
        selectedImage = std::make_shared<display::Image>(texture);
        // Directly above the background, below the back button and the rest.
        const int background = getChildIndex(background_.get());
        addChildAt(selectedImage, background < 0 ? 0 : background + 1);
    }
    // The unscaled size is kept apart, because layout() works out the scale from it each time.
    imageWidth_ = texture->width();
    imageHeight_ = texture->height();

    // Made transparent before it is made visible, so that the picture does not flash at full
    // strength ahead of the fade.
    selectedImage->setAlpha(0);
    selectedImage->setVisible(true);
    stopFade();
    if (tween::Juggler* j = juggler()) {
        fadeTween = std::make_shared<tween::Tween>(selectedImage, FADE_SECONDS,
                                                   tween::transitions::easeOutCubic);
        // Dropping the finished tween makes isFading() false and leaves stopFade() nothing to
        // remove.
        fadeTween->fadeTo(*selectedImage, 1).onComplete([this] { fadeTween.reset(); });
        j->add(fadeTween);
    } else {
        selectedImage->setAlpha(1);
    }

    setMessage("");
    layout();
    mSelectButton->setEnabled(true);
}

// The button stays disabled and the old preview hidden, as onChange() left them. The layout is
// redone because the message box is cut to its text.
void GalleryScene::onPictureFailed() {
    setMessage(ERROR_TEXT);
    layout();
}

void GalleryScene::setMessage(const std::string& text) {
    if (message) message->setText(text);
}

// Off the stage, the design width stands in for the real one.
double GalleryScene::stageWidth() const {
    const display::Stage* s = stage();
    return s ? s->stageWidth() : Constants::STAGE_WIDTH;
}

double GalleryScene::stageHeight() const {
    const display::Stage* s = stage();
    return s ? s->stageHeight() : Constants::STAGE_HEIGHT;
}

// Does nothing until the list exists; the resize listener is attached before that.
void GalleryScene::layout() {
    if (!list) return;
    const double W = stageWidth(), H = stageHeight();
    list->setSize(W - _leftMargin, STRIP_HEIGHT);
    list->setPosition(_leftMargin, Constants::STAGE_HEIGHT - STRIP_HEIGHT);

    if (selectedImage && imageWidth_ > 0 && imageHeight_ > 0) {
        const double area = Constants::STAGE_HEIGHT - STRIP_HEIGHT - 50;
        // The smallest of the three ratios keeps the whole picture visible, and 1.0 stops
        // enlargement. If the stage constants were 768 by 1024, area would be 1024 - 120 - 50 =
        // 854; a 1536 by 1024 picture would get min(1, 0.5, 0.83) = 0.5 and stand 768 by 512 at
        // (0, 171).
        const double scale =
            std::min({1.0, Constants::STAGE_WIDTH / imageWidth_, area / imageHeight_});
        selectedImage->setScale(scale);
        selectedImage->setPosition((Constants::STAGE_WIDTH - imageWidth_ * scale) / 2,
                                   (area - imageHeight_ * scale) / 2);
    }

    if (message) {
        // Measured in a box as large as the stage, then cut to the text, with
        // a little room: at another pixel density the same text may set a
        // shade wider and would otherwise wrap.
        message->setWidth(W);
        message->setHeight(H);
        const raster::Rect text = message->textBounds();
        // Text 83.2 wide gets a box of 84 + 2 = 86; an empty message gets no extra room.
        const double slack = text.isEmpty() ? 0 : 2;
        message->setWidth(std::ceil(text.width) + slack);
        message->setHeight(std::ceil(text.height) + slack);
        message->setPosition((W - message->width()) / 2,
                             (H - STRIP_HEIGHT - message->height()) / 2);
    }
}

void GalleryScene::stopFade() {
    // Without a running fade this does nothing, so it can be called at any time.
    if (!fadeTween) return;
    if (tween::Juggler* j = juggler()) j->remove(fadeTween.get());
    fadeTween.reset();
}

void GalleryScene::stopFollowingStage() {
    // If the stage is already gone, the lock fails and there is no listener left to remove.
    if (auto s = stage_.lock()) s->removeEventListener(display::events::RESIZE, this);
    stage_.reset();
}

void GalleryScene::stopLoading() {
    if (loader) loader->close();
}

void GalleryScene::onClosing() {
    // The members still share ownership of the parts taken off here, so dispose() can still reach
    // the preview's texture.
    removeChildren(0, -1, true);
    runtime::NativeApplication::instance().requestGarbageCollection();
}

// The load and the fade stop before the texture is freed, so no new picture arrives and no tween
// runs on the image afterwards. The null checks cover a scene disposed before it was ever built.
void GalleryScene::dispose() {
    stopFollowingStage();
    stopLoading();
    stopFade();
    if (selectedImage && selectedImage->texture()) selectedImage->texture()->dispose();
    if (list) list->removeEventListener(ui::List::CHANGE, this);
    Scene::dispose();
}
