// The steps every incoming photo goes through: decoding, the EXIF read, the
// upright turn and the fit into 960 by 960, at camera sizes.

#include <benchmark/benchmark.h>

#include "BenchMain.h"
#include "exif/ExifReader.h"
#include "graphics/ExifOrientation.h"
#include "graphics/ImgManip.h"
#include "runtime/PictureLoader.h"
#include "support/PhotoFixtures.h"

namespace {

const std::string& cameraJpeg() {
    static const std::string jpeg = testing_support::withApp1(
        testing_support::quadrantJpeg(4000, 3000), testing_support::exifBlock(6));
    return jpeg;
}

void BM_DecodeJpeg4000x3000(benchmark::State& state) {
    for (auto _ : state) {
        std::string error;
        benchmark::DoNotOptimize(runtime::PictureLoader::decode(cameraJpeg(), error));
    }
}
BENCHMARK(BM_DecodeJpeg4000x3000)->Unit(benchmark::kMillisecond);

void BM_ReadExif(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(exif::ExifReader::primaryTags(cameraJpeg()));
}
BENCHMARK(BM_ReadExif)->Unit(benchmark::kMicrosecond);

void BM_QuarterTurn4000x3000(benchmark::State& state) {
    const raster::BitmapData photo(4000, 3000, true, 0xFF336699);
    for (auto _ : state) benchmark::DoNotOptimize(ExifOrientation::rotateBitmapData(photo, 90));
}
BENCHMARK(BM_QuarterTurn4000x3000)->Unit(benchmark::kMillisecond);

void BM_Fit3264x2448Into960(benchmark::State& state) {
    const raster::BitmapData photo(3264, 2448, true, 0xFF336699);
    for (auto _ : state) benchmark::DoNotOptimize(ImgManip::fit(photo, 960, 960));
}
BENCHMARK(BM_Fit3264x2448Into960)->Unit(benchmark::kMillisecond);

}  // namespace

QUORVEL_BENCHMARK_MAIN()
