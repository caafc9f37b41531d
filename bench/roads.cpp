// The photo road from the camera roll's answer to the first frame of the
// editor's preview (decode, EXIF, fit, the face search, the editor and one
// drawn frame), with the app's fixed waits taken out by a manual clock; and
// the resident memory after whole roads in a row, from the roll through the
// editor, the export and the save-and-share scene back to the menu.

#include <benchmark/benchmark.h>

#include <QImage>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "App.h"
#include "BenchMain.h"
#include "Constants.h"
#include "QuorvelAir.h"
#include "display/Display.h"
#include "display/NativeStage.h"
#include "ext/WarpView.h"
#include "gpu/Context3D.h"
#include "gpu/GpuLayer.h"
#include "runtime/AppFolder.h"
#include "runtime/Capabilities.h"
#include "runtime/GuiApplication.h"
#include "runtime/ManualClock.h"
#include "scenes/QuorvelFaceScene.h"
#include "support/FakeDevices.h"
#include "support/FakeDialogs.h"
#include "support/PhotoFixtures.h"
#include "support/ProcessMemory.h"
#include "support/TempDataFolder.h"
#include "ui/List.h"

namespace {

std::filesystem::path fixture(const std::string& name) {
    return std::filesystem::path(QUORVEL_TEST_FIXTURES) / name;
}

// The astronaut photo stretched to a size and written in a format.
std::string photoFile(const std::filesystem::path& dir, int w, int h, const char* format) {
    QImage source(QString::fromStdString(fixture("astronaut.png").string()));
    const QImage scaled = source.convertToFormat(QImage::Format_RGB32)
                              .scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const auto path = dir / ("photo." + std::string(format));
    testing_support::writeFile(path, testing_support::encode(scaled, format));
    return path.string();
}

// The app on the default phone profile with a real headless GPU context,
// a manual clock and fake roll and dialogs, up to its idle menu.
class HeadlessApp {
  public:
    HeadlessApp() {
        runtime::ensureGuiApplication();
        runtime::AppFolder::set(QUORVEL_ASSETS_DIR);
        runtime::Capabilities::selectProfile("phone");
        Constants::initPlatform();
        const auto& p = runtime::Capabilities::profile();
        stage = std::make_unique<display::NativeStage>(p.screenWidth, p.screenHeight);
        stage->gpuLayers().push_back(std::make_shared<gpu::GpuLayer>(
            nullptr,
            [](gpu::FeatureLevel level, QWindow*) { return gpu::Context3D::create(level); }));
        air = std::make_unique<QuorvelAir>(*stage);
        for (int i = 0; i < 1000 && !(app() && app()->mainMenu()); ++i) clock->advance(10);
        clock->advance(4000);
        std::filesystem::create_directories(dir);
    }
    ~HeadlessApp() {
        air.reset();
        stage.reset();
        std::filesystem::remove_all(dir);
    }

    App* app() const { return air ? air->app().get() : nullptr; }
    display::Display& display() const { return *air->display(); }
    std::shared_ptr<QuorvelFaceScene> editor() const {
        return std::dynamic_pointer_cast<QuorvelFaceScene>(app()->currentScene());
    }

    void tap(const display::DisplayObject& object) {
        const raster::Rect r = object.getBounds(nullptr);
        const double f = display().viewPort().width / display().stage().stageWidth();
        display().pointerDown((r.x + r.width / 2) * f, (r.y + r.height / 2) * f);
        display().pointerUp((r.x + r.width / 2) * f, (r.y + r.height / 2) * f);
    }

    // Runs the clock in steps of `step` ms until `done` (at most `ms`).
    template <typename Done>
    bool until(Done done, double ms, double step) {
        for (double t = 0; t < ms; t += step) {
            if (done()) return true;
            clock->advance(step);
        }
        return done();
    }

    // The roll's answer to the first drawn frame of the preview. Frames are
    // drawn by hand here, so the frame loop's own timing stays out.
    bool rollToPreview(const std::string& photo) {
        devices.roll->choose(photo);
        const bool opened = until([this] { return editor() != nullptr; }, 5000, 60);
        display().render();
        gpu::Context3D* context = display().context();
        raster::BitmapData pixels(context->backBufferWidth(), context->backBufferHeight(), false,
                                  0xFF000000);
        context->drawToBitmapData(pixels);
        return opened;
    }

    runtime::ManualClock::Scope clock;
    testing_support::TempDataFolder data;
    device::Dialogs::Factory::Scope dialogs{
        [] { return std::make_unique<testing_support::FakeDialogs>(); }};
    testing_support::FakeDevices devices;
    std::unique_ptr<display::NativeStage> stage;
    std::unique_ptr<QuorvelAir> air;
    std::filesystem::path dir = std::filesystem::temp_directory_path() / "quorvel-bench-roads";
};

void roadToPreview(benchmark::State& state, int w, int h, const char* format) {
    HeadlessApp a;
    if (!a.display().context()) {
        state.SkipWithError("no GPU context");
        return;
    }
    const std::string photo = photoFile(a.dir, w, h, format);
    for (auto _ : state) {
        state.PauseTiming();
        a.display().stop();
        a.app()->onRollBtnTriggered();
        state.ResumeTiming();
        if (!a.rollToPreview(photo)) {
            state.SkipWithError("the editor did not open");
            break;
        }
        state.PauseTiming();
        a.display().start();
        a.clock->advance(100);
        a.tap(*a.editor()->mBackButton);
        a.clock->advance(100);
        state.ResumeTiming();
    }
}

void BM_RollToPreview_Jpeg4000x3000(benchmark::State& state) {
    roadToPreview(state, 4000, 3000, "jpg");
}
BENCHMARK(BM_RollToPreview_Jpeg4000x3000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RollToPreview_Png960x720(benchmark::State& state) {
    roadToPreview(state, 960, 720, "png");
}
BENCHMARK(BM_RollToPreview_Png960x720)->Unit(benchmark::kMillisecond)->UseRealTime();

// One whole road: the roll, the preview, go on, a preset, share, the export,
// the save-and-share scene and its Back, the rebuilt editor and its Back.
bool wholeRoad(HeadlessApp& a, const std::string& photo) {
    a.app()->onRollBtnTriggered();
    a.devices.roll->choose(photo);
    if (!a.until([&] { return a.editor() != nullptr; }, 5000, 10)) return false;
    a.clock->advance(3500);
    a.tap(*a.editor()->goOnButton());
    a.clock->advance(500);
    a.editor()->presetStrip()->list()->setSelectedIndex(2);
    a.clock->advance(2500);
    a.tap(*a.editor()->shareButton());
    a.clock->advance(App::EXPORT_WAIT_MS + 100);
    if (a.app()->currentScene() && !a.editor()) {
        a.clock->advance(3000);
        a.tap(*a.app()->currentScene()->mBackButton);
    }
    if (!a.until([&] { return a.editor() != nullptr; }, 2000, 10)) return false;
    a.clock->advance(1000);
    a.tap(*a.editor()->mBackButton);
    a.clock->advance(4000);
    return a.app()->currentScene() == nullptr;
}

void BM_TenWholeRoads(benchmark::State& state) {
    for (auto _ : state) {
        HeadlessApp a;
        if (!a.display().context()) {
            state.SkipWithError("no GPU context");
            return;
        }
        const std::string photo = photoFile(a.dir, 4000, 3000, "jpg");
        const long before = testing_support::residentKiB();
        long afterOne = 0;
        for (int i = 0; i < 10; ++i) {
            if (!wholeRoad(a, photo)) {
                state.SkipWithError("a road did not come back to the menu");
                return;
            }
            if (i == 0) afterOne = testing_support::residentKiB();
        }
        state.counters["rss_before_kib"] = double(before);
        state.counters["rss_after_1_kib"] = double(afterOne);
        state.counters["rss_after_10_kib"] = double(testing_support::residentKiB());
    }
}
BENCHMARK(BM_TenWholeRoads)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

QUORVEL_BENCHMARK_MAIN()
