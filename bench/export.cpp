// One full-resolution export of a 960 by 960 photo with four warped faces and
// the watermark, without an effect and with each of the seven effects, on the
// display's GPU context as the app runs it (a 320 by 480 stage drawn at twice
// its size).
//
// Besides the time, each run reports the peak of heap memory one export
// holds beyond what was held before it ("peak_MB"), and that peak in
// 960 by 960 32-bit bitmaps ("full_bitmaps"). The heap counts everything the
// process allocates, the software GPU's textures and framebuffers included.
//
// Run under a display (xvfb-run -a) with LIBGL_ALWAYS_SOFTWARE=1 for llvmpipe.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <QImage>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>

#include "App.h"
#include "BenchContext.h"
#include "BenchMain.h"
#include "EditRecord.h"
#include "display/Display.h"
#include "gpu/Context3D.h"
#include "morph/FaceData.h"
#include "raster/BitmapData.h"
#include "utils/ExportImage.h"

// --- heap accounting -----------------------------------------------------------
// The process's allocator, counted: every block's usable size is added while
// it lives, and the highest total since the last reset is kept.

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* block);
}

namespace {

std::atomic<long long> liveBytes{0};
std::atomic<long long> peakBytes{0};

void counted(void* block) {
    if (!block) return;
    const long long now = liveBytes.fetch_add(static_cast<long long>(malloc_usable_size(block)),
                                              std::memory_order_relaxed) +
                          static_cast<long long>(malloc_usable_size(block));
    long long peak = peakBytes.load(std::memory_order_relaxed);
    while (now > peak && !peakBytes.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
    }
}

void uncounted(void* block) {
    if (block)
        liveBytes.fetch_sub(static_cast<long long>(malloc_usable_size(block)),
                            std::memory_order_relaxed);
}

}  // namespace

extern "C" {
void* malloc(std::size_t size) {
    void* block = __libc_malloc(size);
    counted(block);
    return block;
}
void* calloc(std::size_t count, std::size_t size) {
    void* block = __libc_calloc(count, size);
    counted(block);
    return block;
}
void* realloc(void* block, std::size_t size) {
    uncounted(block);
    void* moved = __libc_realloc(block, size);
    // A failed reallocation leaves the old block alive.
    counted(moved ? moved : (size ? block : nullptr));
    return moved;
}
void free(void* block) {
    uncounted(block);
    __libc_free(block);
}
void* memalign(std::size_t alignment, std::size_t size) {
    void* block = __libc_memalign(alignment, size);
    counted(block);
    return block;
}
void* aligned_alloc(std::size_t alignment, std::size_t size) {
    return memalign(alignment, size);
}
int posix_memalign(void** out, std::size_t alignment, std::size_t size) {
    void* block = memalign(alignment, size);
    if (!block) return ENOMEM;
    *out = block;
    return 0;
}
void* valloc(std::size_t size) {
    return memalign(4096, size);
}
void* pvalloc(std::size_t size) {
    return memalign(4096, (size + 4095) & ~std::size_t(4095));
}
}

namespace {

constexpr int SIDE = 960;
constexpr double FULL_BITMAP_BYTES = double(SIDE) * SIDE * 4;

struct Setup {
    std::unique_ptr<gpu::Context3D> context;
    std::unique_ptr<display::Display> display;
};

Setup& setup() {
    static Setup s = [] {
        Setup made;
        made.context = makeContext("export");
        if (made.context) {
            made.display = std::make_unique<display::Display>(made.context.get(), 320, 480);
            made.display->setViewPort({0, 0, 640, 960});
        }
        return made;
    }();
    return s;
}

// The working photo and four faces on it, as a search would leave them.
void setPhotoAndFaces() {
    static const QImage photo(QString(QUORVEL_TEST_FIXTURES) + "/chelsea.png");
    App::_statImage = std::make_shared<raster::BitmapData>(
        photo.scaled(SIDE, SIDE, Qt::IgnoreAspectRatio, Qt::SmoothTransformation), false);
    App::staticfaces.clear();
    const int boxes[4][4] = {
        {80, 90, 220, 260}, {560, 70, 240, 280}, {150, 560, 200, 230}, {600, 600, 260, 300}};
    for (const auto& b : boxes) {
        auto crop = std::make_shared<raster::BitmapData>(b[2], b[3], true, 0xFFFFFFFF);
        crop->copyPixels(*App::_statImage, {double(b[0]), double(b[1]), double(b[2]), double(b[3])},
                         {0, 0});
        const raster::Rect box{double(b[0]), double(b[1]), double(b[2]), double(b[3])};
        App::staticfaces.push_back(
            std::make_shared<FaceData>(FaceData::Rects{box, box, box, box}, crop));
    }
}

void GetFullImage(benchmark::State& state) {
    if (!setup().context) {
        state.SkipWithError("no GPU context");
        return;
    }
    setPhotoAndFaces();
    const EditRecord record{"QuorvelScreenshot", int(state.range(0)), {1, 4, 7, 10}, 1.2};
    // The first export lets the driver build what it keeps between runs.
    ExportImage::getfullImage(record)->dispose();

    long long peak = 0;
    for (auto _ : state) {
        const long long before = liveBytes.load();
        peakBytes.store(before);
        raster::BitmapDataPtr picture = ExportImage::getfullImage(record);
        peak = std::max(peak, peakBytes.load() - before);
        benchmark::DoNotOptimize(picture->scanLine(0));
    }
    state.counters["peak_MB"] = double(peak) / (1024 * 1024);
    state.counters["full_bitmaps"] = double(peak) / FULL_BITMAP_BYTES;
    App::_statImage.reset();
    App::staticfaces.clear();
}

BENCHMARK(GetFullImage)
    ->DenseRange(-1, 6)
    ->ArgName("filter")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    runtime::MemoryPolicy::keepFreedMemory();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The context goes while Qt is still whole.
    setup().display.reset();
    setup().context.reset();
    return 0;
}
