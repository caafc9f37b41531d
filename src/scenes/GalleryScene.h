#pragma once

#include <memory>
#include <string>
#include <vector>

#include "display/Button.h"
#include "display/Image.h"
#include "display/TextField.h"
#include "runtime/PictureLoader.h"
#include "scenes/Scene.h"
#include "social/UserPhoto.h"
#include "tween/Tween.h"
#include "ui/List.h"

// The picker over the user's Facebook photos: a strip of thumbnails along
// the bottom (from _leftMargin on, so the back button stays clear), a
// preview of the chosen photo above it, a select button and Back.
//
// Choosing a thumbnail loads its full picture for the preview; a new choice
// stops the load before it, so only the last chosen picture arrives. The
// preview fades in, never enlarged, centred in the area above the strip;
// "Loading..." and "Error loading image." stand in the middle of the area
// above the strip meanwhile. Select, enabled only while a preview shows,
// sends "PhotoSelected" (not bubbling) with the previewed photo's index.
// Back returns with "closing", bubbling, from the Scene base.
//
// Everything past the two buttons is built when the scene is first added
// to the stage.
class GalleryScene : public Scene {
  public:
    static inline const std::string PHOTO_SELECTED = "PhotoSelected";
    static inline const std::string LOADING_TEXT = "Loading...";
    static inline const std::string ERROR_TEXT = "Error loading image.";
    static constexpr double STRIP_HEIGHT = 120;
    static constexpr double FADE_SECONDS = 0.5;

    explicit GalleryScene(std::vector<UserPhoto> photos, int leftMargin = 0);
    ~GalleryScene() override;

    // Stops following the stage's resizes and any picture load, frees the
    // preview's texture, then releases the children as every scene does;
    // safe to repeat.
    void dispose() override;

    int currentItem = 0;
    std::shared_ptr<display::Button> mSelectButton;
    std::shared_ptr<ui::List> list;
    std::shared_ptr<display::TextField> message;
    std::shared_ptr<display::Image> selectedImage;

    const std::vector<UserPhoto>& photos() const { return _photos; }
    int leftMargin() const { return _leftMargin; }
    const runtime::PictureLoader* pictureLoader() const { return loader.get(); }
    bool isFading() const { return fadeTween != nullptr; }

  private:
    void onAddedToStage();
    void onChange();
    void onPictureLoaded();
    void onPictureFailed();
    void onClosing();
    void layout();
    void setMessage(const std::string& text);
    void stopFade();
    void stopFollowingStage();
    void stopLoading();
    double stageWidth() const;
    double stageHeight() const;

    std::vector<UserPhoto> _photos;
    int _leftMargin;
    std::shared_ptr<display::Image> background_;
    std::unique_ptr<runtime::PictureLoader> loader;
    std::shared_ptr<tween::Tween> fadeTween;
    double imageWidth_ = 0;
    double imageHeight_ = 0;
    std::weak_ptr<display::DisplayObject> stage_;
    bool built_ = false;
};
