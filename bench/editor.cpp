// The editor on the default phone (a 640 by 960 screen showing the 320 by
// 480 logical stage) with a 960 by 720 photo and four faces: one preset
// change, one slider step and one effect choice, each with the frame that
// shows it. A frame is drawn, presented and waited for, so the software
// GPU's rasterising counts.
#include <benchmark/benchmark.h>

#include <QOpenGLContext>
#include <QOpenGLFunctions>

#include <memory>

#include "App.h"
#include "BenchContext.h"
#include "BenchMain.h"
#include "Constants.h"
#include "display/Display.h"
#include "ext/FilterView.h"
#include "ext/FxProcessors.h"
#include "ext/WarpView.h"
#include "gpu/Context3D.h"
#include "runtime/ManualClock.h"
#include "scenes/QuorvelFaceScene.h"
#include "src/scenes/gl/EditorPhoto.h"
#include "ui/Slider.h"

namespace {

// The editor in editing, after go on, with its menu popped in.
class Editor {
  public:
    explicit Editor(gpu::Context3D& context) : context_(context), display_(&context, 320, 480) {
        Constants::init(320, 480);
        Constants::INTERFACE_SCALE = 1;
        Constants::ANDR_SCALE = 1;
        display_.setViewPort({0, 0, 640, 960});
        root_ = std::make_shared<display::Sprite>();
        display_.setRoot(root_);
        App::setAssets(editor_test::standInAssets());
        App::_statImage = editor_test::photo960x720();
        App::staticfaces = editor_test::fourFaces(*App::_statImage);
        scene_ = std::make_shared<QuorvelFaceScene>();
        root_->addChild(scene_);
        advance(3.5);
        tap(*scene_->goOnButton());
        advance(3.0);
    }
    ~Editor() {
        scene_->removeFromParent();
        scene_->dispose();
        scene_.reset();
        App::staticfaces.clear();
        App::_statImage.reset();
        App::setAssets(nullptr);
    }

    QuorvelFaceScene& scene() { return *scene_; }
    void choosePreset(int preset) { scene_->presetStrip()->list()->setSelectedIndex(preset - 1); }
    void chooseEffect(int id) { scene_->effectStrip()->list()->setSelectedIndex(id); }
    void tap(const display::DisplayObject& object) {
        const raster::Rect r = object.getBounds(nullptr);
        display_.touchProcessor().began(0, r.x + r.width / 2, r.y + r.height / 2);
        display_.touchProcessor().ended(0, r.x + r.width / 2, r.y + r.height / 2);
    }
    void advance(double seconds) {
        for (int i = 0; i < int(seconds * 60); ++i) display_.advanceTime(1.0 / 60);
    }
    void frame() {
        display_.advanceTime(1.0 / 60);
        display_.render();
        context_.present();
        QOpenGLContext::currentContext()->functions()->glFinish();
    }

  private:
    runtime::ManualClock::Scope clock_;
    gpu::Context3D& context_;
    display::Display display_;
    std::shared_ptr<display::Sprite> root_;
    std::shared_ptr<QuorvelFaceScene> scene_;
};

// Preset id 3 and 4 in turn on every face: four warps, their textures, one
// frame. With effect k on (argument 0 to 6; -1 for none) also the capture of
// the new caricature, the chain, the read-back and the result's texture.
void BM_PresetChange(benchmark::State& state) {
    const auto context = makeContext("editor");
    if (!context) return state.SkipWithError("no GPU context");
    const int id = int(state.range(0));
    Editor editor(*context);
    if (id >= 0) {
        editor.choosePreset(5);
        editor.tap(*editor.scene().effectButton());
        editor.chooseEffect(id);
    }
    int preset = 3;
    for (auto _ : state) {
        editor.choosePreset(preset);
        editor.frame();
        preset = preset == 3 ? 4 : 3;
    }
}
BENCHMARK(BM_PresetChange)->Arg(-1)->DenseRange(0, 6)->Unit(benchmark::kMillisecond);

// The slider one step up or down: the four faces warped again, one frame.
void BM_SliderStep(benchmark::State& state) {
    const auto context = makeContext("editor");
    if (!context) return state.SkipWithError("no GPU context");
    Editor editor(*context);
    editor.choosePreset(5);
    int value = 1;
    for (auto _ : state) {
        editor.scene().slider()->setValue(value);
        editor.frame();
        value = value == 1 ? 2 : 1;
    }
}
BENCHMARK(BM_SliderStep)->Unit(benchmark::kMillisecond);

// Effect k chosen in the open strip: the chain over the capture, the
// read-back, the result's texture, one frame.
void BM_EffectChoice(benchmark::State& state) {
    const auto context = makeContext("editor");
    if (!context) return state.SkipWithError("no GPU context");
    const int id = int(state.range(0));
    Editor editor(*context);
    editor.choosePreset(5);
    editor.tap(*editor.scene().effectButton());
    for (auto _ : state) {
        state.PauseTiming();
        editor.chooseEffect((id + 1) % FxProcessors::EFFECT_COUNT);
        editor.frame();
        state.ResumeTiming();
        editor.chooseEffect(id);
        editor.frame();
    }
}
BENCHMARK(BM_EffectChoice)->DenseRange(0, 6)->Unit(benchmark::kMillisecond);

}  // namespace

QUORVEL_BENCHMARK_MAIN();
