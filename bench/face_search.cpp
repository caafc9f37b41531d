// One whole face search, from detect() to its event, on a 960 by 720 photo,
// with the 60 ms ticks taken out by the manual clock; beside it, when OpenCV
// is there, its cascade detector on the same reduced grey map as a baseline.
// Both report the threads they use; bench/face_search_cores.sh runs them on
// 1, 2, 4, 8 and all cores. Apart, the parse of the cascade file that every
// search makes, on the pool and on one thread.
#include <benchmark/benchmark.h>

#include <QImage>
#include <stdexcept>
#include <string>

#include "BenchMain.h"
#include "facedetect/FacedetectorWeb.h"
#include "haar/CascadeDocument.h"
#include "runtime/AppFolder.h"
#include "runtime/ManualClock.h"
#include "runtime/WorkerPool.h"
#include "support/TestPaths.h"

#ifdef QUORVEL_HAVE_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/objdetect.hpp>
#endif

namespace {

// The astronaut scaled to 720 by 720 in the middle of a grey 960 by 720 photo.
raster::BitmapDataPtr photo() {
    static raster::BitmapDataPtr made = [] {
        QImage image(QUORVEL_TEST_FIXTURES "/astronaut.png");
        if (image.isNull()) throw std::runtime_error("face_search: astronaut.png is missing");
        raster::BitmapData face(image, false);
        auto out = std::make_shared<raster::BitmapData>(960, 720, false, 0xFF7F7F7F);
        const double scale = 720.0 / face.width();
        out->draw(face,
                  raster::Matrix::scaling(scale, scale).then(raster::Matrix::translation(120, 0)),
                  true);
        return out;
    }();
    return made;
}

struct Outcome {
    std::size_t faces = 0;
    raster::BitmapDataPtr map;
};

// Runs one search to its event; keeps the grey map when asked. The release
// afterwards is left out of the timing when `state` is given.
Outcome search(runtime::ManualClock& clock, const std::string& source, bool keepMap,
               benchmark::State* state = nullptr) {
    Outcome outcome;
    FacedetectorWeb detector;
    bool done = false;
    detector.detect(photo(), 2, source);
    detector.addEventListener(FacedetectorWeb::FACE_DETECTED, &outcome, [&](runtime::Event&) {
        done = true;
        outcome.faces = detector.getAllFaces().size();
    });
    detector.addEventListener(FacedetectorWeb::FACE_NOT_DETECTED, &outcome,
                              [&](runtime::Event&) { done = true; });
    while (!done && clock.step()) {
    }
    if (keepMap && detector.detectionMap()) outcome.map = detector.detectionMap()->clone();
    if (state) state->PauseTiming();
    detector.dispose();
    return outcome;
}

void BM_FaceSearch(benchmark::State& state, const std::string& source) {
    runtime::AppFolder::set(QUORVEL_ASSETS_DIR);
    runtime::ManualClock::Scope clock;
    std::size_t faces = 0;
    for (auto _ : state) {
        faces = search(*clock, source, false, &state).faces;
        state.ResumeTiming();
    }
    state.counters["faces"] = double(faces);
    state.counters["threads"] = double(runtime::WorkerPool::concurrency());
}
BENCHMARK_CAPTURE(BM_FaceSearch, normal, std::string("photo"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FaceSearch, advanced, std::string("webcam"))->Unit(benchmark::kMillisecond);

// The text is copied each time, since a parse keeps the text it is given.
void BM_CascadeParse(benchmark::State& state, unsigned threads) {
    const std::string text = testing_support::readFile(testing_support::assetsDir() / "data" /
                                                       "haarcascade_frontalface_default.xml");
    runtime::WorkerPool::setConcurrency(threads);
    std::string error;
    for (auto _ : state) {
        haar::CascadeDocument document;
        if (!document.parse(text, error)) {
            state.SkipWithError(error.c_str());
            break;
        }
    }
    state.counters["threads"] = double(runtime::WorkerPool::concurrency());
    runtime::WorkerPool::setConcurrency(0);
}
BENCHMARK_CAPTURE(BM_CascadeParse, pool, 0u)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CascadeParse, one_thread, 1u)->Unit(benchmark::kMillisecond);

#ifdef QUORVEL_HAVE_OPENCV
void BM_OpenCVCascade(benchmark::State& state, const std::string& source) {
    runtime::AppFolder::set(QUORVEL_ASSETS_DIR);
    runtime::ManualClock::Scope clock;
    const raster::BitmapDataPtr map = search(*clock, source, true).map;
    cv::Mat grey(map->height(), map->width(), CV_8UC1);
    for (int y = 0; y < map->height(); ++y) {
        for (int x = 0; x < map->width(); ++x)
            grey.at<std::uint8_t>(y, x) = map->scanLine(y)[x] & 0xFF;
    }
    cv::CascadeClassifier cascade(
        "/usr/share/opencv4/haarcascades/haarcascade_frontalface_default.xml");
    if (cascade.empty()) {
        state.SkipWithError("opencv-data cascade missing");
        return;
    }
    std::vector<cv::Rect> faces;
    for (auto _ : state) {
        cascade.detectMultiScale(grey, faces, 1.2, 3, 0, cv::Size(48, 48));
        benchmark::DoNotOptimize(faces.data());
    }
    state.counters["faces"] = double(faces.size());
    state.counters["threads"] = double(cv::getNumThreads());
}
BENCHMARK_CAPTURE(BM_OpenCVCascade, normal, std::string("photo"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OpenCVCascade, advanced, std::string("webcam"))->Unit(benchmark::kMillisecond);
#endif

}  // namespace

QUORVEL_BENCHMARK_MAIN()
