#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "EditRecord.h"
#include "components/data/SliderSettings.h"
#include "display/Button.h"
#include "display/Image.h"
#include "display/Sprite.h"
#include "display/Texture.h"
#include "raster/BitmapData.h"
#include "scenes/Scene.h"

class BezierSurface;
class FaceData;
class FilterView;
class FxPipeline;
class FxProcessors;
class WarpView;
namespace tween {
class Animatable;
class DelayedCall;
class Tween;
}  // namespace tween
namespace ui {
class Slider;
}

// The editor: the working photo scaled into the free area of the screen,
// the detection preview with its three answers, then the caricature editing
// (a preset on every face, surprise, the strength slider), the seven effects
// and share. It leaves through one exit, onClose, which releases what the
// scene made and sends where to go next: "Tryharder" or "QuorvelScreenshot"
// on the scene, or lets the bubbling "closing" travel on to the root object.
//
// What the picture area shows always agrees with the edit record the scene
// writes: a rebuild of the caricature while an effect is chosen runs the
// effect again over the new caricature, every effect runs over the
// caricature alone (never over an earlier effect's result), and dropping
// the effect shows the caricature again.
class QuorvelFaceScene final : public Scene {
  public:
    static inline const std::string TRYHARDER = "Tryharder";
    static inline const std::string SCREENSHOT = "QuorvelScreenshot";

    // The data of a close request, sent by the scene's own buttons as a
    // "closing" event on the scene, not bubbling.
    struct CloseRequest {
        std::string eventName;
    };

    // With backFromSh false the scene opens with the detection preview;
    // with true it opens in editing and re-applies `data`. Reads
    // App::_statImage, App::staticfaces and App::assets(). Throws
    // std::logic_error when there is no working photo and
    // std::runtime_error naming a texture the assets lack.
    explicit QuorvelFaceScene(bool backFromSh = false, std::shared_ptr<EditRecord> data = nullptr);
    ~QuorvelFaceScene() override;

    // Releases the scene's children like every scene, and with them every
    // texture, bitmap and GPU object the scene made. Leaves the scene's own
    // listeners in place (Back relies on them); safe to repeat.
    void dispose() override;

    // What tests and the benchmark look at.
    double scale() const { return _scale; }
    int pictureWidth() const { return _testImage ? _testImage->width() : 0; }
    int pictureHeight() const { return _testImage ? _testImage->height() : 0; }
    const std::shared_ptr<display::Sprite>& view() const { return _view; }
    const std::shared_ptr<display::Image>& mainpic() const { return _mainpic; }
    const display::TexturePtr& texture() const { return mytexture; }
    const std::vector<int>& warps() const { return currentWarps; }
    int filter() const { return currentFilter; }
    double strength() const { return _currentSlider; }
    const raster::BitmapDataPtr& capture() const { return baseView; }
    bool effectShown() const { return _effectImage != nullptr; }
    bool editing() const { return _gpuImg != nullptr || wV != nullptr; }
    bool presetStripOpen() const { return _warpOpen; }
    bool effectStripOpen() const { return _filterOpen; }
    bool shareShown() const { return firstWarp; }
    const std::shared_ptr<display::Sprite>& panel() const { return _panel; }
    const std::shared_ptr<display::Button>& tryHarderButton() const { return _btnTryHarder; }
    const std::shared_ptr<display::Button>& goOnButton() const { return _btnGoOn; }
    const std::shared_ptr<display::Button>& anotherPhotoButton() const { return _btnAnotherPhoto; }
    const std::shared_ptr<display::Button>& presetButton() const { return _btnQuorvel; }
    const std::shared_ptr<display::Button>& effectButton() const { return _btnFilter; }
    const std::shared_ptr<display::Button>& shareButton() const { return _btnShare; }
    const std::shared_ptr<display::Button>& surpriseButton() const { return _btnSurprise; }
    const std::shared_ptr<WarpView>& presetStrip() const { return wV; }
    const std::shared_ptr<FilterView>& effectStrip() const { return fV; }
    const std::shared_ptr<ui::Slider>& slider() const { return _slider; }
    // One renderer per warped face on show, in face order.
    const std::vector<std::unique_ptr<BezierSurface>>& faceRenderers() const { return _surfaces; }

    // rand(min, max): a whole number from min to max with equal chances.
    static int rand(int min, int max);

  private:
    void onAddedToStage();
    void buildPreviewPanel();
    void popInPanel();
    void releasePanel();
    void onTryHarder();
    void onAnotherPhoto();
    void onGoOn();
    void startEditing();
    void onClose(runtime::Event& event);

    void initUserMenu();
    void morphase(int warpID = 0, bool randomise = false,
                  const std::optional<std::vector<int>>& tempWarps = std::nullopt,
                  bool drawBorder = false, double sliderSet = 1);
    void rebuildFaces(int& warpID, bool randomise, const std::optional<std::vector<int>>& tempWarps,
                      bool drawBorder, double sliderSet);
    std::shared_ptr<display::Image> faceFrame(const FaceData& face);
    // The slider value nearest to a strength, within the slider's range.
    static int sliderValueOf(double strength);
    // Puts the slider at `value` and the strength with it, without a rebuild.
    void setSliderQuietly(int value);
    // Marks the presets on the faces and the chosen effect in the strips.
    void markChoices();
    void onNewWarp(int index);
    void onSurprise();
    void onSliderChange();
    void onPresetButton();
    void dropEffect();
    void showShareButton();
    void onShare();
    void openStrip(display::DisplayObject& strip, std::shared_ptr<tween::Tween>& tween);
    void closeStrip(display::DisplayObject& strip, const display::Button& button,
                    std::shared_ptr<tween::Tween>& tween);

    void onEffectButton();
    void applyFilter(int filterID);
    void renderView(const raster::BitmapData& BD);
    raster::BitmapDataPtr capturePicture();

    void requestClose(const std::string& eventName);
    void showPicture();
    void releaseFaces();
    void releaseEffectResult();
    void releasePictureArea();
    void releaseMytexture();
    void releaseMenu();
    void releaseGpu();
    void releaseResources();
    void stopAnimations();
    void listenToRuntime(bool listen);
    void animate(std::shared_ptr<tween::Animatable> animation);

    // Scene state.
    double _scale = 1;
    raster::BitmapDataPtr _testImage;
    std::shared_ptr<display::Image> _mainpic;
    // The picture's texture, or the effect result's while one is shown.
    display::TexturePtr mytexture;
    std::shared_ptr<display::Sprite> _view;
    std::vector<std::shared_ptr<FaceData>> _faces;
    std::vector<int> currentWarps;
    int currentFilter = -1;
    double _currentSlider = 1;
    raster::BitmapDataPtr baseView;
    std::unique_ptr<FxPipeline> _gpuImg;
    std::unique_ptr<FxProcessors> gpuProcessors;
    bool _backFromShare = false;
    std::shared_ptr<EditRecord> _data;

    // The caricature on show: one renderer per warped face (each holds its
    // face image's texture) and the preview's frame textures.
    std::vector<std::unique_ptr<BezierSurface>> _surfaces;
    std::vector<display::TexturePtr> _frameTextures;
    // The image of the effect result while one is shown.
    std::shared_ptr<display::Image> _effectImage;

    // The detection preview panel.
    std::shared_ptr<display::Sprite> _panel;
    std::shared_ptr<display::Image> _panelBg;
    std::shared_ptr<display::Button> _btnTryHarder, _btnGoOn, _btnAnotherPhoto;
    std::shared_ptr<tween::DelayedCall> _popIn;

    // The editing menu.
    std::shared_ptr<display::Button> _btnQuorvel, _btnFilter, _btnShare, _btnSurprise;
    std::shared_ptr<WarpView> wV;
    std::shared_ptr<FilterView> fV;
    bool _warpOpen = true;
    bool _filterOpen = false;
    std::shared_ptr<ui::Slider> _slider;
    SliderSettings _settings;
    bool firstWarp = false;
    std::shared_ptr<tween::Tween> _warpTween, _filterTween;
    // A preset choice and the return road move the slider without a
    // rebuild of its own.
    bool _settingSlider = false;

    std::vector<std::shared_ptr<tween::Animatable>> _animations;
    bool _closed = false;
};
