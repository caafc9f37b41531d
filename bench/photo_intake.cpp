// The steps every incoming photo goes through: decoding, the EXIF read, the
// upright turn and the fit into 960 by 960, at camera sizes.
//
// BM_RollIntake runs the camera roll's whole road from the file to the
// working photo; its counter PeakExtraMB is the resident memory the first
// road added at its peak. Memory the allocator keeps between cases makes
// later cases of one process read low: run one case a process for that
// figure (--benchmark_filter=BM_RollIntake/48).

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <QImage>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

#include "BenchMain.h"
#include "exif/ExifReader.h"
#include "graphics/ExifOrientation.h"
#include "graphics/ImgManip.h"
#include "runtime/PictureLoader.h"
#include "support/PhotoFixtures.h"
#include "support/ProcessMemory.h"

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

// Camera photos of about `megapixels` in 4:3, lying on their side (EXIF 6),
// and a PNG; written once into a temporary folder.
const std::string& photoFile(int megapixels, bool png) {
    static std::map<std::pair<int, bool>, std::string> files;
    const auto key = std::make_pair(megapixels, png);
    if (auto it = files.find(key); it != files.end()) return it->second;
    const int width = int(std::sqrt(megapixels * 1e6 * 4 / 3)) / 16 * 16;
    const int height = width * 3 / 4;
    // Quadrants under a grain of noise, so the file holds about as much data
    // as a camera's photo of that size (a flat picture would decode far
    // quicker than any real one).
    QImage photo =
        testing_support::quadrants(width, height).image().convertToFormat(QImage::Format_RGB32);
    std::uint32_t seed = 7;
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(photo.scanLine(y));
        for (int x = 0; x < width; ++x) {
            seed = seed * 1664525u + 1013904223u;
            const int grain = int(seed >> 28) - 8;
            std::uint32_t p = row[x];
            for (int shift = 0; shift < 24; shift += 8) {
                const int c = std::clamp(int((p >> shift) & 0xFF) + grain, 0, 255);
                p = (p & ~(0xFFu << shift)) | (std::uint32_t(c) << shift);
            }
            row[x] = p;
        }
    }
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() /
        ("quorvel-intake-bench-" + std::to_string(megapixels) + (png ? ".png" : ".jpg"));
    const std::string bytes =
        png ? testing_support::encode(photo, "PNG")
            : testing_support::withApp1(testing_support::encode(photo, "JPEG"),
                                        testing_support::exifBlock(6));
    testing_support::writeFile(path, bytes);
    std::fprintf(stderr, "%s: %dx%d, %.1f MB\n", path.c_str(), width, height, bytes.size() / 1e6);
    return files[key] = path.string();
}

// The camera roll's road: the file read, its EXIF tag, the decode at the
// scale the fit needs, the upright turn and the fit into the working box.
raster::BitmapDataPtr rollIntake(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    const std::string file = bytes.str();
    const auto tags = exif::ExifReader::primaryTags(file);
    const std::string orientation =
        tags ? ExifOrientation::getOrientation(*tags) : ExifOrientation::NORMAL;
    // The working box is square, the same in the file's frame and upright.
    std::string error;
    const auto decoded = runtime::PictureLoader::decode(file, error, 960, 960);
    if (!decoded) throw std::runtime_error(error);
    const auto upright = ExifOrientation::upright(*decoded, orientation);
    return ImgManip::fit(*upright, 960, 960);
}

void BM_RollIntake(benchmark::State& state) {
    const bool png = state.range(1) != 0;
    const std::string& path = photoFile(int(state.range(0)), png);
    // Hand back what making the file took, so the peak counts the road alone.
    malloc_trim(0);
    const long before = testing_support::statusKiB("VmRSS:");
    testing_support::resetResidentPeak();
    rollIntake(path);
    const long peak = testing_support::statusKiB("VmHWM:");
    for (auto _ : state) benchmark::DoNotOptimize(rollIntake(path));
    state.counters["PeakExtraMB"] = double(peak - before) / 1024.0;
    state.SetLabel(png ? "PNG" : "JPEG, EXIF 6");
}
BENCHMARK(BM_RollIntake)
    ->ArgNames({"MP", "png"})
    ->Args({12, 0})
    ->Args({48, 0})
    ->Args({108, 0})
    ->Args({12, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace

QUORVEL_BENCHMARK_MAIN()
