/*
 * Runs the launch as a chain of callbacks. The constructor sets the device flags and probes the
 * first GPU feature level; a failure tries the next level after a pause, and a success goes to
 * init, which fixes the logical stage, shows the start-up picture and calls startUp. That queues
 * the assets and requests a context, whose creation event builds the display and then the root
 * object. onRootCreated ends the chain by swapping the native picture for a texture and starting
 * the app.
 */
#include "QuorvelAir.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "App.h"
#include "Constants.h"
#include "display/AssetManager.h"
#include "display/DisplayEvents.h"
#include "display/Texture.h"
#include "gpu/GpuLayer.h"
#include "log.h"
#include "runtime/AppFolder.h"
#include "runtime/Capabilities.h"
#include "runtime/PictureLoader.h"
#include "ui/ScreenSize.h"
#include "utils/Analytics.h"
#include "utils/Utils.h"

namespace {

// The probe waits this long before trying the next, more limited level.
constexpr double RETRY_MS = 100;

}  // namespace

QuorvelAir::QuorvelAir(display::NativeStage& nativeStage, Fatal fatal)
    : nativeStage_(nativeStage),
      fatal_(fatal ? std::move(fatal) : Fatal([](const std::invalid_argument& e) { throw e; })) {
    // Our tweening engine needs no warming up at launch.
    const int w = nativeStage_.fullScreenWidth();
    const int h = nativeStage_.fullScreenHeight();
    Constants::isTablet = !ui::ScreenSize::isPhone(w, h, runtime::Capabilities::screenDPI());
    Constants::isiPadRetina = Constants::iOS && w == 1536;
    // Height alone decides, so a 1080 by 1920 Android screen counts here whatever isTablet says.
    // This has to be set before isAndroidRetina, which excludes it.
    Constants::isAndroidTabletRetina = Constants::Android && h >= 1600;
    Constants::isAndroidRetina =
        Constants::Android && w >= 480 && !Constants::isAndroidTabletRetina;
    // A 540 by 960 Android screen at 240 dpi gets 0.75; at 720 wide, or below 220 dpi, the scale
    // stays 1.
    Constants::ANDR_SCALE =
        Constants::isAndroidRetina && w <= 600 && runtime::Capabilities::screenDPI() >= 220 ? 0.75
                                                                                            : 1;
    Constants::INTERFACE_SCALE =
        Constants::isAndroidTabletRetina || Constants::isiPadRetina ? 2 : 1;
    // Multi-touch is on; the desktop host delivers a single pointer anyway.
    Utils::supportsProfile(
        nativeStage_, gpu::ALL_FEATURE_LEVELS[0],
        [this](gpu::FeatureLevel p, bool ok) { onContextProfileChecked(p, ok); });
}

QuorvelAir::~QuorvelAir() {
    // A waiting retry captures this and would otherwise run on a destroyed object.
    if (retry_) runtime::clearTimeout(retry_);
    if (app_) app_->dispose();
    display_.reset();
    // The display was built on a layer's context, so the contexts are disposed only after it is
    // gone.
    for (auto& layer : nativeStage_.gpuLayers()) layer->disposeContext();
}

void QuorvelAir::onContextProfileChecked(gpu::FeatureLevel profile, bool success) {
    if (success) {
        init(profile, true);
        return;
    }
    const auto& levels = gpu::ALL_FEATURE_LEVELS;
    const auto it = std::find(levels.begin(), levels.end(), profile);
    // The last level, or one not in the list, has no successor. If a custom handler returns
    // instead of throwing, start-up ends here with no display.
    if (it == levels.end() || it + 1 == levels.end()) {
        fatal_(
            std::invalid_argument("QuorvelAir: no GPU context could be created for the profile " +
                                  gpu::featureLevelName(profile)));
        return;
    }
    const gpu::FeatureLevel next = *(it + 1);
    retry_ = runtime::setTimeout(
        [this, next] {
            // The timer has fired, so its id is cleared; otherwise the destructor would cancel an
            // id that is no longer pending.
            retry_ = 0;
            Utils::supportsProfile(nativeStage_, next, [this](gpu::FeatureLevel p, bool ok) {
                onContextProfileChecked(p, ok);
            });
        },
        RETRY_MS);
}

std::string QuorvelAir::startupPictureName(bool iOS, int fullWidth, int fullHeight) {
    if (iOS) {
        switch (fullHeight) {
            case 480:
                return "preloader_480_320";
            case 960:
                return "preloader_960_640";
            case 1136:
                return "preloader_1136_640";
            case 1024:
                return "preloader_1024_768";
            case 2048:
                return "preloader_2048_1536";
            default:
                break;  // no picture of its own: as on the other platforms
        }
    }
    // Also reached by iOS heights missing above: 1334 ends in the default, preloader_1280_720.
    // Height 1024 stands in both tables because the pictures differ, 768 wide there and 600 here.
    switch (fullHeight) {
        case 480:
            return "preloader_480_320";
        case 800:
            return "preloader_800_480";
        case 854:
            return "preloader_854_480";
        case 960:
            return "preloader_960_640";
        case 1024:
            return "preloader_1024_600";
        case 1280:
            if (fullWidth == 720) return "preloader_1280_720";
            if (fullWidth == 768) return "preloader_1280_768";
            return "preloader_1280_800";
        case 1920:
            return fullWidth == 1080 ? "preloader_1920_1080" : "preloader_1920_1200";
        case 2560:
            return "preloader_2560_1600";
        case 1080:
            return "preloader_1920_1080";
        case 1200:
            return "preloader_1920_1200";
        default:
            return "preloader_1280_720";
    }
}

raster::BitmapDataPtr QuorvelAir::loadStartupPicture(const std::string& name) const {
    // The only PNG of the set is the smallest; the others are JPEGs.
    const std::string file = "startup/" + name + (name == "preloader_480_320" ? ".png" : ".jpg");
    std::ifstream in(runtime::AppFolder::resolve(file), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    std::string error;
    raster::BitmapDataPtr picture = runtime::PictureLoader::decode(bytes.str(), error);
    if (!picture) {
        // Start-up goes on with a plain picture rather than stopping here.
        log("QuorvelAir: start-up picture", file, "unusable:", error);
        // Gives the caller a picture in any case: onRootCreated dereferences background_ without a
        // check.
        picture = std::make_shared<raster::BitmapData>(
            nativeStage_.fullScreenWidth(), nativeStage_.fullScreenHeight(), false, 0xFF000000);
    }
    return picture;
}

void QuorvelAir::init(gpu::FeatureLevel profile, bool) {
    const int w = nativeStage_.fullScreenWidth();
    const int h = nativeStage_.fullScreenHeight();
    // Screens wider than 320 get a logical stage of half their size: 640 by 960 becomes 320 by
    // 480. updateViewport divides by these values, so they are set first.
    if (w > 320) {
        Constants::init(w / 2, h / 2);
    } else {
        Constants::init(w, h);
    }
    startupPicture_ = startupPictureName(Constants::iOS, w, h);
    background_ = loadStartupPicture(startupPicture_);
    // Passes the full screen size, not the logical stage, so the fit factor inside startUp comes
    // out as 1.
    startUp(w, h, profile);
    updateViewport(w, h);
    nativeStage_.addChild({background_, 0, 0, true});
}

void QuorvelAir::startUp(int stageWidth, int stageHeight, gpu::FeatureLevel profile) {
    Analytics::getInstance().init(Constants::USER_ID);
    Analytics::getInstance().startTimedEvent("App_initial_load");

    // The stage's rectangle fitted into the full screen, keeping its aspect.
    const double fullW = nativeStage_.fullScreenWidth(), fullH = nativeStage_.fullScreenHeight();
    // The smaller ratio keeps the whole stage visible. A 320 by 480 stage on a 640 by 1136 screen
    // would give 2, a rectangle of 640 by 960 and a top offset of 88.
    const double fit = std::min(fullW / stageWidth, fullH / stageHeight);
    const raster::Rect viewPort{(fullW - stageWidth * fit) / 2, (fullH - stageHeight * fit) / 2,
                                stageWidth * fit, stageHeight * fit};

    assets_ = std::make_shared<display::AssetManager>(
        Constants::isiPadRetina || Constants::isAndroidTabletRetina ? 1 : 2);
    const int folderScale = viewPort.width <= 400 ? 1 : 2;
    assets_->enqueue("audio/effects");
    textureFolder_ = "textures/" + std::to_string(folderScale) + "x";
    assets_->enqueue(textureFolder_);

    // The framework draws on the first GPU layer, with a context of the level
    // the probe accepted.
    const auto layer =
        nativeStage_.gpuLayers().empty() ? nullptr : nativeStage_.gpuLayers().front();
    if (!layer) return;
    // Both listeners are in place before the request at the end, so an early event is not lost.
    layer->addEventListener(
        gpu::GpuLayer::CONTEXT3D_CREATE, this,
        [this, layer, viewPort, stageWidth, stageHeight](runtime::Event&) {
            // Dropping both listeners keeps a later context event from building a second display
            // and a later error from reaching fatal_.
            layer->removeEventListener(gpu::GpuLayer::CONTEXT3D_CREATE, this);
            layer->removeEventListener(gpu::GpuLayer::ERROR, this);
            display_ =
                std::make_unique<display::Display>(layer->context3D(), stageWidth, stageHeight);
            display_->setViewPort(viewPort);
            display_->stage().setSize(nativeStage_.fullScreenWidth(),
                                      nativeStage_.fullScreenHeight());
            updateViewport(nativeStage_.fullScreenWidth(), nativeStage_.fullScreenHeight());
            display_->addEventListener(display::events::ROOT_CREATED, this,
                                       [this](runtime::Event&) { onRootCreated(); });
            // The root comes on a later turn, once the framework has its context.
            runtime::callLater([this] {
                if (!display_) return;
                // Assigned before setRoot because onRootCreated uses app_, and its listener is
                // already registered.
                app_ = std::make_shared<App>();
                display_->setRoot(app_);
            });
        });
    // The probe made a context of this level a moment ago; should this one
    // fail all the same, start-up cannot go on.
    layer->addEventListener(gpu::GpuLayer::ERROR, this, [this, layer](runtime::Event& e) {
        layer->removeEventListener(gpu::GpuLayer::ERROR, this);
        fatal_(std::invalid_argument("QuorvelAir: no GPU context for the display: " +
                                     e.dataAs<std::string>()));
    });
    layer->requestContext3D(profile);
}

void QuorvelAir::updateViewport(double width, double height) {
    // init can call this before the context event has made the display; the handler of that event
    // calls it again.
    if (!display_) return;
    display_->setViewPort({0, 0, width, height});
    // The larger ratio keeps both stage sides within the logical stage. A 641 by 960 screen has
    // the logical stage 320 by 480, so f is 641 / 320, about 2.003, and the stage height 960 / f
    // truncates to 479.
    const double f = std::max(width / Constants::STAGE_WIDTH, height / Constants::STAGE_HEIGHT);
    display_->stage().setSize(int(width / f), int(height / f));
}

void QuorvelAir::onRootCreated() {
    display_->removeEventListener(display::events::ROOT_CREATED, this);
    // background_ identifies the child to remove and then supplies the texture's pixels, so it is
    // released only after both.
    nativeStage_.removeChild(background_);
    auto texture = display::Texture::fromBitmapData(*background_, false, false);
    background_.reset();
    app_->start(texture, assets_);
    display_->start();
    started_ = true;
}
