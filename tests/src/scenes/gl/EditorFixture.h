#pragma once

#include <gtest/gtest.h>

#include <malloc.h>

#include <QImage>
#include <QOpenGLContext>
#include <QOpenGLFunctions>

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "App.h"
#include "BezierSurface/BezierSurface.h"
#include "Constants.h"
#include "EditorPhoto.h"
#include "display/AssetManager.h"
#include "display/Display.h"
#include "display/DisplayEvents.h"
#include "ext/FilterView.h"
#include "ext/FxProcessors.h"
#include "ext/WarpView.h"
#include "gpu/image/FxPipeline.h"
#include "graphics/ImgManip.h"
#include "morph/FaceData.h"
#include "runtime/ManualClock.h"
#include "scenes/QuorvelFaceScene.h"
#include "support/GpuTestContext.h"
#include "support/ImageCheck.h"
#include "support/ProcessMemory.h"
#include "support/TestPaths.h"
#include "utils/ExportImage.h"

namespace editor_test {

// Textures the GL context holds now: names that are textures, counted.
inline int liveTextures() {
    QOpenGLContext* c = QOpenGLContext::currentContext();
    if (!c) return -1;
    QOpenGLFunctions* f = c->functions();
    int count = 0;
    for (unsigned name = 1; name < 65536; ++name) count += f->glIsTexture(name) ? 1 : 0;
    return count;
}

using testing_support::residentKiB;

// What the process has allocated and not freed, in KiB: the main heap's
// blocks in use and the large blocks mapped on their own.
inline long heapInUseKiB() {
    const struct mallinfo2 info = mallinfo2();
    return static_cast<long>((info.uordblks + info.hblkhd) / 1024);
}

using testing_support::meanDifference;

// The phone of the default profile: a 640 by 960 screen showing a 320 by 480
// logical stage, a real GPU context, the manual clock, stand-in skins of
// known sizes, and a 960 by 720 working photo with four faces.
class EditorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        context_ = testing_support::gpuContext();
        if (!context_) GTEST_SKIP();
        Constants::init(320, 480);
        Constants::INTERFACE_SCALE = 1;
        Constants::ANDR_SCALE = 1;
        display_ = std::make_unique<display::Display>(context_, 320, 480);
        display_->setViewPort({0, 0, 640, 960});
        root_ = std::make_shared<display::Sprite>();
        display_->setRoot(root_);

        App::setAssets(standInAssets());

        App::_statImage = photo960x720();
        App::staticfaces = fourFaces(*App::_statImage);
        App::_editData.reset();
    }

    void TearDown() override {
        closeScene();
        // The last scene's background holds a texture of this test's assets.
        Scene::bgDef.reset();
        root_.reset();
        display_.reset();
        App::setAssets(nullptr);
        App::_statImage.reset();
        App::staticfaces.clear();
        App::_editData.reset();
        Constants::init(320, 480);
        Constants::INTERFACE_SCALE = 2;
        Constants::ANDR_SCALE = 1;
    }

    // Builds the scene and puts it on the stage.
    QuorvelFaceScene& open(bool backFromSh = false, std::shared_ptr<EditRecord> data = nullptr) {
        scene_ = std::make_shared<QuorvelFaceScene>(backFromSh, std::move(data));
        root_->addChild(scene_);
        return *scene_;
    }

    // Takes the scene off the stage and lets it go, as the root object does.
    void closeScene() {
        if (!scene_) return;
        scene_->removeFromParent();
        scene_->dispose();
        scene_.reset();
    }

    // Frame time on the manual clock: tweens and delayed calls move on.
    void advance(double seconds) {
        const int frames = static_cast<int>(seconds * 60 + 0.5);
        for (int i = 0; i < frames; ++i) display_->advanceTime(1.0 / 60);
        clock_->advance(seconds * 1000);
    }

    // The preview up to the end of the panel's pop-in, then go on.
    QuorvelFaceScene& openEditing() {
        QuorvelFaceScene& scene = open();
        advance(3.5);
        tapCentre(*scene.goOnButton());
        advance(3.0);
        return scene;
    }

    void tap(double x, double y) {
        display_->touchProcessor().began(0, x, y);
        display_->touchProcessor().ended(0, x, y);
    }
    void tapCentre(const display::DisplayObject& object) {
        const raster::Rect r = object.getBounds(nullptr);
        tap(r.x + r.width / 2, r.y + r.height / 2);
    }

    // The screen as the display draws it now (640 by 960 pixels).
    raster::BitmapData frame() {
        display_->render();
        raster::BitmapData pixels(context_->backBufferWidth(), context_->backBufferHeight(), false,
                                  0xFF000000);
        context_->drawToBitmapData(pixels);
        return pixels;
    }

    // What the picture area shows over the picture, one pixel a point (a
    // face reaching past the picture is cut at its edge).
    raster::BitmapDataPtr shown() {
        auto whole = ExportImage::copyAsBitmapData(scene_->view().get());
        if (!whole) return nullptr;
        const int pw = scene_->pictureWidth(), ph = scene_->pictureHeight();
        auto picture = std::make_shared<raster::BitmapData>(pw, ph, true, 0xFF000000);
        picture->copyPixels(*whole, {0, 0, double(pw), double(ph)}, {0, 0});
        return picture;
    }

    // Effect `id` run over `input` through a pipeline and a table of its own,
    // by the run the editor and the export share.
    raster::BitmapDataPtr expectedEffect(const raster::BitmapData& input, int id) {
        FxProcessors chains;
        FxPipeline pipeline;
        const int w = input.width(), h = input.height();
        pipeline.init(context_, 0, false, w, h, w, h);
        pipeline.uploadBitmap(input);
        raster::BitmapDataPtr out = chains.render(id, pipeline, *display_);
        pipeline.dispose();
        chains.dispose();
        return out;
    }

    // Chooses an effect in the open effect strip.
    void chooseEffect(int id) { scene_->effectStrip()->list()->setSelectedIndex(id); }
    // Chooses preset id `preset` (1 to 13) in the preset strip.
    void choosePreset(int preset) { scene_->presetStrip()->list()->setSelectedIndex(preset - 1); }

    runtime::ManualClock::Scope clock_;
    gpu::Context3D* context_ = nullptr;
    std::unique_ptr<display::Display> display_;
    std::shared_ptr<display::Sprite> root_;
    std::shared_ptr<QuorvelFaceScene> scene_;
};

// Records the events of one name that reach a dispatcher.
struct EventLog {
    EventLog(runtime::EventDispatcher& on, const std::string& type) : on_(on), type_(type) {
        on_.addEventListener(type, this, [this](runtime::Event& e) {
            ++count;
            bubbles = e.bubbles;
            hadData = e.data.has_value();
        });
    }
    ~EventLog() { on_.removeEventListener(type_, this); }
    runtime::EventDispatcher& on_;
    std::string type_;
    int count = 0;
    bool bubbles = false;
    bool hadData = false;
};

}  // namespace editor_test
