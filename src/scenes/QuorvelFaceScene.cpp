#include "scenes/QuorvelFaceScene.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "AppStatics.h"
#include "BezierSurface/BezierSurface.h"
#include "BezierSurface/WarpData.h"
#include "Constants.h"
#include "display/Display.h"
#include "display/DisplayEvents.h"
#include "display/VectorShape.h"
#include "ext/FilterView.h"
#include "ext/FxProcessors.h"
#include "ext/WarpView.h"
#include "gpu/Context3D.h"
#include "gpu/image/FxPipeline.h"
#include "log.h"
#include "morph/FaceData.h"
#include "runtime/NativeApplication.h"
#include "tween/DelayedCall.h"
#include "tween/Timeline.h"
#include "tween/Transitions.h"
#include "tween/Tween.h"
#include "ui/Slider.h"
#include "utils/ExportImage.h"
#include "utils/Utils.h"

namespace {

// The bottom bar and the top margin leave this much of the stage's height
// for the picture.
constexpr double BOTTOM_BAR = 80;
constexpr std::uint32_t FRAME_COLOUR = 0x87D1FF;
constexpr double FRAME_LINE = 2;
constexpr double FRAME_CORNER = 5;
// The slider's values; the strength is 1 + value / 10.
constexpr int SLIDER_MIN = -5;
constexpr int SLIDER_MAX = 5;

display::Display* currentDisplay() {
    return display::Display::current();
}

gpu::Context3D* gpuContext() {
    display::Display* d = currentDisplay();
    return d ? d->context() : nullptr;
}

void collect(bool imminent) {
    runtime::NativeApplication::instance().requestGarbageCollection(imminent);
}

// A whole-pixel side of the scaled picture. The scale is a quotient of
// whole numbers, so a side that should come out whole (the stage's width,
// the free height) may fall a hair short of it in binary; the hair is not
// allowed to cut a whole pixel.
int scaledSide(int side, double scale) {
    return static_cast<int>(side * scale + 1e-9);
}

std::shared_ptr<display::Image> mainBackground() {
    return std::make_shared<display::Image>(AppStatics::texture("quorvel_main"));
}

std::shared_ptr<display::Button> button(const char* name) {
    return std::make_shared<display::Button>(AppStatics::texture(name));
}

double skinWidth(const display::Button& b) {
    return b.upState()->width();
}

double skinHeight(const display::Button& b) {
    return b.upState()->height();
}

// One grow from scale 0 to `to` in 2 s with an elastic ease-out per button,
// their starts 0.3 s apart.
std::shared_ptr<tween::Timeline> popIn(const std::vector<std::shared_ptr<display::Button>>& buttons,
                                       double to) {
    auto timeline = std::make_shared<tween::Timeline>();
    std::vector<std::shared_ptr<tween::Animatable>> grows;
    for (const auto& b : buttons) {
        b->setScale(0);
        auto t = std::make_shared<tween::Tween>(b, 2.0, tween::transitions::easeOutElastic);
        t->scaleTo(*b, to);
        grows.push_back(std::move(t));
    }
    timeline->insertStaggered(grows, 0.3);
    return timeline;
}

// Stops listening to the button, takes it off and releases it.
void detach(const std::shared_ptr<display::Button>& b, const void* owner) {
    if (!b) return;
    b->removeEventListener(display::events::TRIGGERED, owner);
    b->removeFromParent(true);
}

}  // namespace

QuorvelFaceScene::QuorvelFaceScene(bool backFromSh, std::shared_ptr<EditRecord> data)
    : Scene(mainBackground(), true, std::nullopt, CLOSING, TOPLEFT, 5, 5) {
    if (!AppStatics::_statImage || AppStatics::_statImage->disposed()) {
        throw std::logic_error("QuorvelFaceScene::QuorvelFaceScene: no working photo");
    }
    _backFromShare = backFromSh;
    _data = std::move(data);

    _btnQuorvel = button("btnquorvel");
    _btnFilter = button("btnfilter");
    _btnShare = button("btnshare");
    _btnShare->setScale(0);
    _btnSurprise = button("btnsurprise");

    // The picture: the photo scaled into the free area, never enlarged.
    const raster::BitmapData& photo = *AppStatics::_statImage;
    const double W = Constants::STAGE_WIDTH;
    const double A = Constants::STAGE_HEIGHT - BOTTOM_BAR - Constants::TopMargin;
    _scale = std::min({1.0, W / photo.width(), A / photo.height()});
    const int pw = std::max(1, scaledSide(photo.width(), _scale));
    const int ph = std::max(1, scaledSide(photo.height(), _scale));
    _testImage = std::make_shared<raster::BitmapData>(pw, ph, false, 0xFF000000);
    _testImage->draw(photo, raster::Matrix::scaling(_scale, _scale), true);

    _view = std::make_shared<display::Sprite>();
    _view->setTouchable(false);
    _view->setPosition((W - pw) / 2, (A - ph) / 2 + Constants::TopMargin);
    addChild(_view);
    _faces = AppStatics::staticfaces;
    mytexture = display::Texture::fromBitmapData(*_testImage, false, false);
    _mainpic = std::make_shared<display::Image>(mytexture);

    gpuProcessors = std::make_unique<FxProcessors>();
    if (!_backFromShare) {
        buildPreviewPanel();
    } else {
        startEditing();
    }
    // Last: a construction that fails before this leaves no listener behind.
    listenToRuntime(true);
    addEventListener(display::events::ADDED_TO_STAGE, this,
                     [this](runtime::Event&) { onAddedToStage(); });
}

QuorvelFaceScene::~QuorvelFaceScene() {
    listenToRuntime(false);
    releaseResources();
}

void QuorvelFaceScene::listenToRuntime(bool listen) {
    auto& app = runtime::NativeApplication::instance();
    if (!listen) {
        app.removeEventListener(runtime::NativeApplication::DEACTIVATE, this);
        app.removeEventListener(runtime::NativeApplication::ACTIVATE, this);
        return;
    }
    // While the app is in the background nothing is drawn and no time passes
    // for the tweens.
    app.addEventListener(runtime::NativeApplication::DEACTIVATE, this, [](runtime::Event&) {
        if (display::Display* d = currentDisplay()) d->stop();
    });
    app.addEventListener(runtime::NativeApplication::ACTIVATE, this, [](runtime::Event&) {
        if (display::Display* d = currentDisplay()) d->start();
    });
}

void QuorvelFaceScene::animate(std::shared_ptr<tween::Animatable> animation) {
    if (display::Display* d = currentDisplay()) d->juggler().add(animation);
    _animations.push_back(std::move(animation));
}

void QuorvelFaceScene::stopAnimations() {
    if (_popIn) _popIn->cancel();
    _popIn.reset();
    display::Display* d = currentDisplay();
    for (const auto& a : _animations) {
        if (d) d->juggler().remove(a.get());
    }
    _animations.clear();
    _warpTween.reset();
    _filterTween.reset();
}

void QuorvelFaceScene::startEditing() {
    // Editing has a pipeline only where the display draws with a GPU.
    gpu::Context3D* context = gpuContext();
    if (context) _gpuImg = std::make_unique<FxPipeline>();
    initUserMenu();
    enableBack();
    if (!_gpuImg) {
        log("QuorvelFaceScene: no GPU context, effects are off");
        return;
    }
    try {
        _gpuImg->init(context, 0, false, _testImage->width(), _testImage->height(),
                      _testImage->width(), _testImage->height());
    } catch (const std::exception& e) {
        // Editing goes on without effects; none is ever chosen, so the
        // record asks the export for none either.
        log(std::string("QuorvelFaceScene: no effects, the pipeline failed: ") + e.what());
        _gpuImg->dispose();
        _gpuImg.reset();
    }
}

void QuorvelFaceScene::onAddedToStage() {
    removeEventListener(display::events::ADDED_TO_STAGE, this);
    if (!_backFromShare) {
        morphase(0, false, std::nullopt, true);
        const std::weak_ptr<display::DisplayObject> self = weak_from_this();
        if (display::Display* d = currentDisplay()) {
            _popIn = d->juggler().delayedCall(
                [self] {
                    if (auto scene = self.lock())
                        static_cast<QuorvelFaceScene&>(*scene).popInPanel();
                },
                0.5);
        }
    } else {
        std::optional<std::vector<int>> warps;
        int filterID = -1;
        double strength = 1;
        if (_data) {
            warps = _data->warps;
            filterID = _data->filterID;
            strength = _data->sliderS;
        } else {
            log("QuorvelFaceScene: back from sharing without a record");
        }
        // Back from sharing the editor stands as the user left it: the
        // slider at the record's strength and the faces warped with it, so a
        // second share exports the same picture; the share button shown; the
        // choices marked in the strips.
        setSliderQuietly(sliderValueOf(strength));
        morphase(0, false, warps, false, _currentSlider);
        showShareButton();
        baseView = capturePicture();
        if (filterID >= 0) applyFilter(filterID);
        markChoices();
    }
    addEventListener(CLOSING, this, [this](runtime::Event& e) { onClose(e); });
}

// ---------------------------------------------------------------------------
// The detection preview.

void QuorvelFaceScene::buildPreviewPanel() {
    const double S = Constants::ANDR_SCALE;
    _panelBg = std::make_shared<display::Image>(AppStatics::texture("bgchoosedetect"));
    _panelBg->setScale(S);
    const double pw2 = _panelBg->width(), ph2 = _panelBg->height();
    _btnTryHarder = button("btntryharder");
    _btnGoOn = button("btnuquorvel");
    _btnAnotherPhoto = button("btnanotherphoto");

    _panel = std::make_shared<display::Sprite>();
    _panel->addChild(_panelBg);
    _panel->addChild(_btnTryHarder);
    _panel->addChild(_btnGoOn);
    _panel->addChild(_btnAnotherPhoto);
    _panel->setPosition(Constants::CenterX - pw2 / 2, 2.0 * Constants::CenterY - ph2);

    const double swAnother = skinWidth(*_btnAnotherPhoto);
    _btnTryHarder->setPosition(pw2 / 2 - swAnother / 2 * S - skinWidth(*_btnTryHarder) * S,
                               ph2 - skinHeight(*_btnTryHarder) * 1.3 * S);
    _btnGoOn->setPosition(pw2 / 2 - skinWidth(*_btnGoOn) / 2 * S,
                          ph2 - skinHeight(*_btnGoOn) * 1.1 * S);
    _btnAnotherPhoto->setPosition(pw2 / 2 + swAnother / 2 * S,
                                  ph2 - skinHeight(*_btnTryHarder) * 1.4 * S);
    for (const auto& b : {_btnTryHarder, _btnGoOn, _btnAnotherPhoto}) b->setScale(0);

    _btnTryHarder->addEventListener(display::events::TRIGGERED, this,
                                    [this](runtime::Event&) { onTryHarder(); });
    _btnGoOn->addEventListener(display::events::TRIGGERED, this,
                               [this](runtime::Event&) { onGoOn(); });
    _btnAnotherPhoto->addEventListener(display::events::TRIGGERED, this,
                                       [this](runtime::Event&) { onAnotherPhoto(); });
    addChild(_panel);
}

void QuorvelFaceScene::popInPanel() {
    _popIn.reset();
    if (!_btnTryHarder || !_btnGoOn || !_btnAnotherPhoto) return;
    animate(popIn({_btnTryHarder, _btnGoOn, _btnAnotherPhoto}, Constants::ANDR_SCALE));
}

void QuorvelFaceScene::releasePanel() {
    if (_popIn) _popIn->cancel();
    _popIn.reset();
    for (auto* b : {&_btnTryHarder, &_btnGoOn, &_btnAnotherPhoto}) {
        detach(*b, this);
        b->reset();
    }
    if (_panelBg) _panelBg->removeFromParent(true);
    _panelBg.reset();
}

void QuorvelFaceScene::onTryHarder() {
    releasePanel();
    if (_panel) _panel->removeFromParent(true);
    _panel.reset();
    requestClose(TRYHARDER);
}

void QuorvelFaceScene::onAnotherPhoto() {
    releasePanel();
    if (_panel) _panel->removeFromParent(true);
    _panel.reset();
    dispatchEvent(CLOSING, {}, true);
}

void QuorvelFaceScene::onGoOn() {
    releasePanel();
    startEditing();
    if (_panel) _panel->removeFromParent(true);
    _panel.reset();
    morphase(0, false, std::nullopt, false);
    collect(true);
}

void QuorvelFaceScene::requestClose(const std::string& eventName) {
    dispatchEvent(CLOSING, CloseRequest{eventName}, false);
}

// ---------------------------------------------------------------------------
// The exit.

void QuorvelFaceScene::onClose(runtime::Event& event) {
    removeEventListener(CLOSING, this);
    if (_closed) return;
    _closed = true;
    const CloseRequest* request = std::any_cast<CloseRequest>(&event.data);
    const std::string eventName = request ? request->eventName : std::string();

    releaseMenu();
    releaseGpu();
    _faces.clear();
    removeChildren(0, -1, false);
    if (_testImage) _testImage->dispose();
    collect(true);
    listenToRuntime(false);
    // Every exit releases the picture area with all it shows and the
    // textures, so nothing of the scene stays on the GPU once it is closed.
    releaseResources();

    if (eventName == TRYHARDER) {
        dispatchEvent(TRYHARDER);
    } else if (eventName == SCREENSHOT) {
        auto record = std::make_shared<EditRecord>();
        record->eventName = SCREENSHOT;
        record->filterID = currentFilter;
        record->warps = currentWarps;
        record->sliderS = _currentSlider;
        AppStatics::_editData = record;
        dispatchEvent(record->eventName);
    }
    // Without a request (another photo, Back) the bubbling "closing" goes on
    // to the root object, which returns to the main menu.
}

void QuorvelFaceScene::dispose() {
    Scene::dispose();
    releaseResources();
}

void QuorvelFaceScene::releaseMenu() {
    stopAnimations();
    for (const auto& b : {_btnFilter, _btnQuorvel, _btnSurprise, _btnShare}) detach(b, this);
    if (wV) {
        wV->removeEventListener(WarpView::NEW_WARP, this);
        wV->removeChildren();
        wV->removeListeners();
        wV->dispose();
        wV.reset();
    }
    if (fV) {
        fV->removeEventListener(FilterView::NEW_FILTER, this);
        fV->removeListeners();
        fV->removeChildren();
        fV->dispose();
        fV.reset();
    }
    if (_slider) {
        _slider->removeEventListener(ui::Slider::CHANGE, this);
        _slider->removeFromParent(true);
    }
}

void QuorvelFaceScene::releaseGpu() {
    if (!_gpuImg) {
        // Without a pipeline the chains never reached the GPU: dropping
        // them is all.
        gpuProcessors.reset();
        return;
    }
    _gpuImg->dispose();
    _gpuImg->removeAllProcessors();
    _gpuImg.reset();
    if (gpuProcessors) gpuProcessors->dispose();
    gpuProcessors.reset();
}

void QuorvelFaceScene::releaseResources() {
    releasePanel();
    if (_panel) _panel->removeFromParent(true);
    _panel.reset();
    releaseMenu();
    releaseGpu();
    releasePictureArea();
    releaseMytexture();
    if (baseView) baseView->dispose();
    baseView.reset();
    if (_testImage) _testImage->dispose();
}

void QuorvelFaceScene::releasePictureArea() {
    releaseFaces();
    releaseEffectResult();
    if (_view) _view->removeFromParent(true);
}

void QuorvelFaceScene::releaseMytexture() {
    if (mytexture) mytexture->dispose();
}

// ---------------------------------------------------------------------------
// The editing menu.

void QuorvelFaceScene::initUserMenu() {
    const double S = Constants::ANDR_SCALE;
    const double W = Constants::STAGE_WIDTH, H = Constants::STAGE_HEIGHT;

    wV = std::make_shared<WarpView>();
    wV->addEventListener(WarpView::NEW_WARP, this,
                         [this](runtime::Event& e) { onNewWarp(e.dataAs<int>(-1)); });
    fV = std::make_shared<FilterView>();
    fV->addEventListener(FilterView::NEW_FILTER, this,
                         [this](runtime::Event& e) { applyFilter(e.dataAs<int>(-1)); });

    _btnQuorvel->setPosition(W / 2 - skinWidth(*_btnQuorvel) * 1.3 * S - 5,
                             H - skinHeight(*_btnQuorvel) - 5);
    _btnSurprise->setPosition(W / 2 - skinWidth(*_btnSurprise) * 0.4 * S,
                              H - skinHeight(*_btnSurprise) - 5);
    _btnFilter->setPosition(W / 2 + skinWidth(*_btnFilter) * 0.6 * S + 5 * S,
                            H - skinHeight(*_btnFilter) - 5);
    _btnQuorvel->addEventListener(display::events::TRIGGERED, this,
                                  [this](runtime::Event&) { onPresetButton(); });
    _btnSurprise->addEventListener(display::events::TRIGGERED, this,
                                   [this](runtime::Event&) { onSurprise(); });
    _btnFilter->addEventListener(display::events::TRIGGERED, this,
                                 [this](runtime::Event&) { onEffectButton(); });
    animate(popIn({_btnQuorvel, _btnSurprise, _btnFilter}, S));

    fV->setAlpha(0);
    fV->setScale(0);
    fV->setPosition(_btnFilter->x(), _btnFilter->y());
    fV->setTouchable(false);

    addChild(_btnFilter);
    addChild(_btnQuorvel);
    addChild(_btnSurprise);
    addChild(fV);
    addChild(wV);

    _slider = std::make_shared<ui::Slider>(
        AppStatics::texture("background-inset-skin"), AppStatics::texture("background-down-skin"),
        AppStatics::texture("button-up-skin"), AppStatics::texture("button-selected-up-skin"));
    _slider->setMinimum(SLIDER_MIN);
    _slider->setMaximum(SLIDER_MAX);
    _slider->setValue(0);
    _slider->setStep(1);
    _slider->setDirection(_settings.direction);
    _slider->setLiveDragging(_settings.liveDragging);
    _slider->setTrackSize(W, 20);
    _slider->setX(0);
    _slider->addEventListener(ui::Slider::CHANGE, this,
                              [this](runtime::Event&) { onSliderChange(); });
}

int QuorvelFaceScene::rand(int min, int max) {
    return static_cast<int>(std::floor(Utils::random() * (max - min + 1))) + min;
}

void QuorvelFaceScene::morphase(int warpID, bool randomise,
                                const std::optional<std::vector<int>>& tempWarps, bool drawBorder,
                                double sliderSet) {
    rebuildFaces(warpID, randomise, tempWarps, drawBorder, sliderSet);
    // The slider belongs to any warped face, not only to the last one, whose
    // preset is what rebuildFaces leaves in warpID.
    const bool anyWarped =
        std::any_of(currentWarps.begin(), currentWarps.end(), [](int id) { return id != 0; });
    if (anyWarped && _slider && _slider->parent() != this) {
        _slider->setY(_btnSurprise->y() - skinHeight(*_btnSurprise) * 2 * Constants::ANDR_SCALE);
        addChild(_slider);
    }
    collect(true);
    // The chosen effect stays shown over the new caricature, as it will be
    // exported.
    if (currentFilter >= 0 && _gpuImg) {
        if (baseView) baseView->dispose();
        baseView = capturePicture();
        applyFilter(currentFilter);
    }
}

void QuorvelFaceScene::showPicture() {
    releaseEffectResult();
    // An effect result replaced the picture's texture: make it again.
    if (!mytexture || mytexture->disposed() || _mainpic->texture() != mytexture) {
        releaseMytexture();
        mytexture = display::Texture::fromBitmapData(*_testImage, false, false);
        _mainpic->setTexture(mytexture);
    }
    _view->removeChildren(0, -1, true);
    _view->addChild(_mainpic);
}

void QuorvelFaceScene::rebuildFaces(int& warpID, bool randomise,
                                    const std::optional<std::vector<int>>& tempWarps,
                                    bool drawBorder, double sliderSet) {
    // What the area showed goes; its textures go once the new faces stand.
    auto shownSurfaces = std::move(_surfaces);
    auto shownFrames = std::move(_frameTextures);
    _surfaces.clear();
    _frameTextures.clear();
    showPicture();

    currentWarps.clear();
    const WarpData warpData;
    for (std::size_t i = 0; i < _faces.size(); ++i) {
        const auto& face = _faces[i];
        if (randomise) {
            warpID = rand(1, 12);
        } else if (tempWarps) {
            warpID = i < tempWarps->size() ? (*tempWarps)[i] : 0;
        }
        if (warpID < 0 || warpID >= WarpData::COUNT) {
            log("QuorvelFaceScene: no preset " + std::to_string(warpID) + ", face left as is");
            warpID = 0;
        }
        currentWarps.push_back(warpID);
        if (!face) continue;
        if (warpID != 0) {
            const auto& crop = face->bitmapData();
            if (crop && !crop->disposed()) {
                auto surface = std::make_unique<BezierSurface>(*crop, face, _scale, false);
                surface->warp(warpData.getWarpData(warpID), sliderSet);
                auto image = std::make_shared<display::Image>(surface->quorvelTexture());
                image->setPosition(face->x() * _scale, face->y() * _scale);
                image->setScale(_scale);
                _view->addChild(image);
                _surfaces.push_back(std::move(surface));
            } else {
                log("QuorvelFaceScene: a face without its crop is shown unwarped");
            }
        }
        if (drawBorder) _view->addChild(faceFrame(*face));
    }

    for (const auto& s : shownSurfaces) s->disposeAssets();
    for (const auto& t : shownFrames) t->dispose();
}

std::shared_ptr<display::Image> QuorvelFaceScene::faceFrame(const FaceData& face) {
    const double w = face.width() * _scale, h = face.height() * _scale;
    // The line is centred on the outline, so it reaches half its width out.
    const double half = FRAME_LINE / 2;
    display::VectorShape shape;
    shape.lineStyle(FRAME_LINE, FRAME_COLOUR);
    shape.drawRoundRect(half, half, w, h, FRAME_CORNER, FRAME_CORNER);
    raster::BitmapData bitmap(std::max(1, static_cast<int>(std::ceil(w + FRAME_LINE))),
                              std::max(1, static_cast<int>(std::ceil(h + FRAME_LINE))), true,
                              0x00000000);
    shape.rasterize(bitmap, 1);
    auto texture = display::Texture::fromBitmapData(bitmap, false, false);
    bitmap.dispose();
    _frameTextures.push_back(texture);
    auto image = std::make_shared<display::Image>(std::move(texture));
    image->setPosition(face.x() * _scale - half, face.y() * _scale - half);
    return image;
}

int QuorvelFaceScene::sliderValueOf(double strength) {
    if (!std::isfinite(strength)) return 0;
    return std::clamp(static_cast<int>(std::lround((strength - 1) * 10)), SLIDER_MIN, SLIDER_MAX);
}

void QuorvelFaceScene::setSliderQuietly(int value) {
    _settingSlider = true;
    _slider->setValue(value);
    _settingSlider = false;
    _currentSlider = 1 + value / 10.0;
}

void QuorvelFaceScene::markChoices() {
    // A preset chosen in the strip is on every face; mixed presets (a
    // surprise) mark none.
    const bool onePreset = !currentWarps.empty() && currentWarps.front() > 0 &&
                           std::all_of(currentWarps.begin(), currentWarps.end(),
                                       [&](int id) { return id == currentWarps.front(); });
    if (wV && onePreset) wV->showSelected(currentWarps.front() - 1);
    if (fV && currentFilter >= 0) fV->showChosen(currentFilter);
}

void QuorvelFaceScene::onNewWarp(int index) {
    if (index < 0 || index >= WarpView::NUM_PRESETS) return;
    // The slider goes back to 0 and the strength to 1; the rebuild below is
    // the only one.
    setSliderQuietly(0);
    showShareButton();
    morphase(index + 1);
}

void QuorvelFaceScene::onSurprise() {
    showShareButton();
    // The faces no longer wear the preset marked in the strip; it can be
    // chosen again.
    if (wV) wV->showSelected(-1);
    // At the strength the slider shows, which share records.
    morphase(0, true, std::nullopt, false, _currentSlider);
}

void QuorvelFaceScene::onSliderChange() {
    const double strength = 1 + _slider->value() / 10;
    if (!_settingSlider) morphase(0, false, currentWarps, false, strength);
    _currentSlider = strength;
}

void QuorvelFaceScene::showShareButton() {
    if (firstWarp) return;
    _btnShare->addEventListener(display::events::TRIGGERED, this,
                                [this](runtime::Event&) { onShare(); });
    _btnShare->setPosition(Constants::STAGE_WIDTH - skinWidth(*_btnShare) - 10, 5);
    addChild(_btnShare);
    _btnShare->setScale(0);
    auto grow = std::make_shared<tween::Tween>(_btnShare, 2.0, tween::transitions::easeOutElastic);
    grow->scaleTo(*_btnShare, 1.0);
    animate(grow);
    firstWarp = true;
}

void QuorvelFaceScene::onShare() {
    requestClose(SCREENSHOT);
    collect(false);
}

void QuorvelFaceScene::openStrip(display::DisplayObject& strip,
                                 std::shared_ptr<tween::Tween>& tween) {
    if (tween) {
        if (display::Display* d = currentDisplay()) d->juggler().remove(tween.get());
    }
    strip.setTouchable(true);
    tween = std::make_shared<tween::Tween>(strip.shared_from_this(), 1.0,
                                           tween::transitions::easeOutCubic);
    tween->moveTo(strip, 0, 0).scaleTo(strip, 1.0);
    tween->fadeTo(strip, 1.0);
    animate(tween);
}

void QuorvelFaceScene::closeStrip(display::DisplayObject& strip, const display::Button& b,
                                  std::shared_ptr<tween::Tween>& tween) {
    if (tween) {
        if (display::Display* d = currentDisplay()) d->juggler().remove(tween.get());
    }
    strip.setTouchable(false);
    tween =
        std::make_shared<tween::Tween>(strip.shared_from_this(), 0.5, tween::transitions::linear);
    tween->moveTo(strip, b.x(), b.y()).scaleTo(strip, 0.0);
    tween->fadeTo(strip, 0.0);
    animate(tween);
}

void QuorvelFaceScene::dropEffect() {
    // The caricature without the effect, as the record will have it.
    currentFilter = -1;
    // The effect strip no longer shows a chosen effect, so any thumbnail,
    // the last one included, chooses again.
    if (fV) fV->clearSelection();
    if (_effectImage) {
        int id = 0;
        rebuildFaces(id, false, currentWarps, false, _currentSlider);
    }
}

void QuorvelFaceScene::onPresetButton() {
    dropEffect();
    closeStrip(*fV, *_btnFilter, _filterTween);
    _filterOpen = false;
    if (_warpOpen) {
        closeStrip(*wV, *_btnQuorvel, _warpTween);
        _warpOpen = false;
    } else {
        openStrip(*wV, _warpTween);
        _warpOpen = true;
    }
}

// ---------------------------------------------------------------------------
// Effects.

void QuorvelFaceScene::onEffectButton() {
    // The capture is always of the caricature: while an effect result is
    // shown, the capture it was run over still holds the caricature.
    if (!_effectImage || !baseView) {
        if (baseView) baseView->dispose();
        baseView = capturePicture();
    }
    if (_slider && _slider->parent() == this) _slider->removeFromParent();
    showShareButton();
    closeStrip(*wV, *_btnQuorvel, _warpTween);
    _warpOpen = false;
    if (!_filterOpen) {
        _filterOpen = true;
        setChildIndex(fV.get(), numChildren() - 1);
        openStrip(*fV, _filterTween);
    } else {
        _filterOpen = false;
        closeStrip(*fV, *_btnFilter, _filterTween);
    }
}

raster::BitmapDataPtr QuorvelFaceScene::capturePicture() {
    raster::BitmapDataPtr whole = ExportImage::copyAsBitmapData(_view.get());
    if (!whole) return nullptr;
    const int pw = _testImage->width(), ph = _testImage->height();
    if (whole->width() == pw && whole->height() == ph) return whole;
    // A face reaching past the picture's edge widens the area; the effects
    // run on the picture alone.
    auto picture = std::make_shared<raster::BitmapData>(pw, ph, true, 0xFF000000);
    picture->copyPixels(*whole, {0, 0, double(pw), double(ph)}, {0, 0});
    whole->dispose();
    return picture;
}

void QuorvelFaceScene::applyFilter(int filterID) {
    if (filterID < 0 || filterID >= FxProcessors::EFFECT_COUNT) {
        log("QuorvelFaceScene: no effect " + std::to_string(filterID));
        return;
    }
    // An effect that cannot be shown is not chosen either: the record
    // keeps what the picture area shows.
    display::Display* d = currentDisplay();
    if (!_gpuImg || !gpuProcessors || !d || !d->context() || !baseView) return;
    currentFilter = filterID;

    raster::BitmapDataPtr result;
    try {
        _gpuImg->uploadBitmap(*baseView);
        // The export renders the recorded effect through the same run.
        result = gpuProcessors->render(filterID, *_gpuImg, *d);
    } catch (const std::exception& e) {
        // The display has its back buffer back; the picture area and the
        // record agree on no effect.
        log(std::string("QuorvelFaceScene: effect ") + std::to_string(filterID) +
            " failed: " + e.what());
        dropEffect();
        return;
    }
    collect(false);
    renderView(*result);
    result->dispose();
    collect(true);
}

void QuorvelFaceScene::renderView(const raster::BitmapData& BD) {
    display::TexturePtr shown = display::Texture::fromBitmapData(BD, false, false);
    _view->removeChildren(0, -1, false);
    // Nothing shows the caricature's textures or an earlier result now.
    releaseFaces();
    releaseEffectResult();
    releaseMytexture();
    mytexture = std::move(shown);
    _effectImage = std::make_shared<display::Image>(mytexture);
    _effectImage->setPosition(0, 0);
    _view->addChild(_effectImage);
}

void QuorvelFaceScene::releaseFaces() {
    for (const auto& s : _surfaces) s->disposeAssets();
    _surfaces.clear();
    for (const auto& t : _frameTextures) t->dispose();
    _frameTextures.clear();
}

void QuorvelFaceScene::releaseEffectResult() {
    if (!_effectImage) return;
    _effectImage->removeFromParent(true);
    // mytexture is the result's texture while one is shown; the caller
    // decides when it goes.
    _effectImage.reset();
}
