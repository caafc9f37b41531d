// The steps every incoming photo goes through: decoding, the EXIF read, the
// upright turn and the fit into 960 by 960, at camera sizes.
//
// BM_RollIntake runs the camera roll's whole road from the file to the
// working photo, for JPEGs of 12, 48 and 108 megapixels, a PNG, an iPhone's
// 12-megapixel HEIC and a 48-megapixel CMYK JPEG; its counter PeakExtraMB is
// the resident memory the first road added at its peak. BM_PlainTurboDecode
// is libjpeg-turbo's own decode of the same JPEGs at the same scale, the
// floor of the JPEG road. Memory the allocator keeps between cases makes
// later cases of one process read low: run one case a process for that
// figure (--benchmark_filter=BM_RollIntake/48).

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <turbojpeg.h>

#include <QImage>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "BenchMain.h"
#include "device/MediaFile.h"
#include "exif/ExifReader.h"
#include "graphics/ExifOrientation.h"
#include "graphics/ImgManip.h"
#include "graphics/UprightPhotoReader.h"
#include "raster/Resampler.h"
#include "runtime/JpegDecoder.h"
#include "runtime/ManualClock.h"
#include "runtime/PictureLoader.h"
#include "support/CmykJpeg.h"
#include "support/HeifWriter.h"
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

// The upright turn and the fit of a 12-megapixel photo decoded at a
// quarter, in the one resampling the road makes of them, band by band as
// the road hands them out, on one thread.
void BM_TurnAndFit1000x750(benchmark::State& state) {
    const raster::BitmapData decoded(1000, 750, false, 0xFF336699);
    const raster::Resampler resampler(decoded, 90, 0.96, {720, 960}, 1000, 750);
    raster::BitmapData out(720, 960, false, raster::BitmapData::Unfilled{});
    for (auto _ : state) {
        for (int band = 0; band < 960; band += 16) resampler.run(out, band, 16);
        benchmark::DoNotOptimize(out.scanLine(0));
    }
}
BENCHMARK(BM_TurnAndFit1000x750)->Unit(benchmark::kMillisecond);

enum Kind : int { JPEG, PNG, HEIC, CMYK };

const char* kindLabel(Kind kind) {
    switch (kind) {
        case PNG:
            return "PNG";
        case HEIC:
            return "HEIC grid, rotation and EXIF 6";
        case CMYK:
            return "Adobe CMYK JPEG, EXIF 6";
        case JPEG:
            break;
    }
    return "JPEG, EXIF 6";
}

// Camera photos of about `megapixels` in 4:3, lying on their side (EXIF 6;
// a HEIC also by its grid's rotation, as an iPhone writes it), and a PNG;
// written once into a temporary folder.
const std::string& photoFile(int megapixels, Kind kind) {
    static std::map<std::pair<int, Kind>, std::string> files;
    const auto key = std::make_pair(megapixels, kind);
    if (auto it = files.find(key); it != files.end()) return it->second;
    const int width = int(std::sqrt(megapixels * 1e6 * 4 / 3)) / 16 * 16;
    const int height = width * 3 / 4;
    // Quadrants under a grain of noise, so the file holds about as much data
    // as a camera's photo of that size (a flat picture would decode far
    // quicker than any real one).
    // Made as a QImage: a bitmap of the app's holds no more than 64
    // megapixels.
    QImage photo(width, height, QImage::Format_RGB32);
    std::uint32_t seed = 7;
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(photo.scanLine(y));
        for (int x = 0; x < width; ++x) {
            seed = seed * 1664525u + 1013904223u;
            const int grain = int(seed >> 28) - 8;
            const bool right = x >= width / 2, bottom = y >= height / 2;
            using namespace testing_support;
            std::uint32_t p =
                bottom ? (right ? BOTTOM_RIGHT : BOTTOM_LEFT) : (right ? TOP_RIGHT : TOP_LEFT);
            for (int shift = 0; shift < 24; shift += 8) {
                const int c = std::clamp(int((p >> shift) & 0xFF) + grain, 0, 255);
                p = (p & ~(0xFFu << shift)) | (std::uint32_t(c) << shift);
            }
            row[x] = p;
        }
    }
    static const char* const suffixes[] = {".jpg", ".png", ".heic", "-cmyk.jpg"};
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() /
        ("quorvel-intake-bench-" + std::to_string(megapixels) + suffixes[kind]);
    std::string bytes;
    switch (kind) {
        case JPEG:
            bytes = testing_support::withApp1(testing_support::encode(photo, "JPEG"),
                                              testing_support::exifBlock(6));
            break;
        case PNG:
            bytes = testing_support::encode(photo, "PNG");
            break;
        case HEIC:
            // Tiles of 512 by 512 under a grid, as an iPhone writes it.
            bytes = testing_support::encodeHeifGrid(
                photo,
                {60, heif_orientation_rotate_90_cw, testing_support::exifBlock(6), "ultrafast"});
            break;
        case CMYK:
            bytes = testing_support::withApp1(
                testing_support::cmykJpeg(photo, testing_support::CmykKind::AdobeCmyk, 90),
                testing_support::exifBlock(6));
            break;
    }
    testing_support::writeFile(path, bytes);
    std::fprintf(stderr, "%s: %dx%d, %.1f MB\n", path.c_str(), width, height, bytes.size() / 1e6);
    return files[key] = path.string();
}

// The camera roll's road itself: the file read once, its EXIF tag, the
// decode at the scale the fit needs, and the upright turn and the fit into
// the working box in one resampling.
raster::BitmapDataPtr rollIntake(const std::string& path) {
    runtime::ManualClock::Scope clock;
    UprightPhotoReader reader(ExifOrientation::NORMAL);
    reader.setFitBox(960, 960);
    std::string error;
    bool done = false;
    reader.read(
        device::MediaFile{path}, &reader, [&] { done = true; },
        [&](const std::string& cause) {
            error = cause;
            done = true;
        });
    clock->flush();
    if (!done || !reader.photo()) throw std::runtime_error("rollIntake: " + error);
    return reader.photo();
}

void BM_RollIntake(benchmark::State& state) {
    const Kind kind = Kind(state.range(1));
    const std::string& path = photoFile(int(state.range(0)), kind);
    // Hand back what making the file took, so the peak counts the road alone.
    malloc_trim(0);
    const long before = testing_support::statusKiB("VmRSS:");
    testing_support::resetResidentPeak();
    rollIntake(path);
    const long peak = testing_support::statusKiB("VmHWM:");
    for (auto _ : state) benchmark::DoNotOptimize(rollIntake(path));
    state.counters["PeakExtraMB"] = double(peak - before) / 1024.0;
    state.SetLabel(kindLabel(kind));
}
BENCHMARK(BM_RollIntake)
    ->ArgNames({"MP", "kind"})
    ->Args({12, JPEG})
    ->Args({48, JPEG})
    ->Args({108, JPEG})
    ->Args({12, PNG})
    ->Args({12, HEIC})
    ->Args({48, CMYK})
    ->Unit(benchmark::kMillisecond);

// The floor of the JPEG road: libjpeg-turbo alone decoding the same file,
// already in memory, at the scale the road decodes it at.
void BM_PlainTurboDecode(benchmark::State& state) {
    const std::string& path = photoFile(int(state.range(0)), JPEG);
    std::ifstream in(path, std::ios::binary);
    const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    tjhandle handle = tjInitDecompress();
    const auto* data = reinterpret_cast<const unsigned char*>(file.data());
    int width = 0, height = 0, subsampling = 0, colorspace = 0;
    if (tjDecompressHeader3(handle, data, file.size(), &width, &height, &subsampling,
                            &colorspace) != 0) {
        tjDestroy(handle);
        state.SkipWithError("not a JPEG");
        return;
    }
    const runtime::JpegDecoder::Box out =
        runtime::JpegDecoder::scaledSize(width, height, {960, 960});
    std::vector<unsigned char> pixels(std::size_t(out.width) * out.height * 4);
    for (auto _ : state) {
        if (tjDecompress2(handle, data, file.size(), pixels.data(), out.width, out.width * 4,
                          out.height, TJPF_BGRA, 0) != 0) {
            state.SkipWithError(tjGetErrorStr2(handle));
            break;
        }
        benchmark::DoNotOptimize(pixels.data());
    }
    tjDestroy(handle);
    state.SetLabel(std::to_string(out.width) + "x" + std::to_string(out.height));
}
BENCHMARK(BM_PlainTurboDecode)->ArgName("MP")->Arg(12)->Arg(48)->Unit(benchmark::kMillisecond);

}  // namespace

QUORVEL_BENCHMARK_MAIN()
