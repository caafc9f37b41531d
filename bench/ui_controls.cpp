// The UI kit's work on the main thread: one drag step of the preset strip
// (touch, scroll, placing the thirteen icons) and the decoding of a photo
// of the working size by the image loader.
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QImage>
#include <memory>
#include <string>

#include "BenchMain.h"
#include "display/Display.h"
#include "raster/BitmapData.h"
#include "ui/IconItem.h"
#include "ui/ImageLoader.h"
#include "ui/List.h"

namespace {

void BM_ListDragStep(benchmark::State& state) {
    display::Display display(nullptr, 320, 480);
    auto icon = display::Texture::fromBitmapData(raster::BitmapData(60, 60, true, 0xFF336699));
    auto list = std::make_shared<ui::List>();
    list->setSize(320, 60);
    std::vector<std::any> items(13, std::any(ui::IconItem{icon}));
    list->setDataProvider(std::move(items));
    display.stage().addChild(list);
    auto& touch = display.touchProcessor();
    touch.began(0, 300, 30);
    double x = 300;
    double dx = -1;
    for (auto _ : state) {
        x += dx;
        if (x < 20 || x > 300) dx = -dx;
        touch.moved(0, x, 30);
    }
    touch.ended(0, x, 30);
}
BENCHMARK(BM_ListDragStep);

void BM_DecodeWorkingPhoto(benchmark::State& state) {
    QImage photo(960, 960, QImage::Format_RGB32);
    for (int y = 0; y < photo.height(); ++y) {
        auto* line = reinterpret_cast<std::uint32_t*>(photo.scanLine(y));
        for (int x = 0; x < photo.width(); ++x)
            line[x] = 0xFF000000u | (x * 977 + y * 131) * 2654435761u >> 8;
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    photo.save(&buffer, "JPEG", 90);
    const std::string data = bytes.toStdString();
    for (auto _ : state) {
        std::string error;
        auto bitmap = ui::ImageLoader::decode(data, error);
        benchmark::DoNotOptimize(bitmap);
    }
}
BENCHMARK(BM_DecodeWorkingPhoto)->Unit(benchmark::kMillisecond);

}  // namespace

QUORVEL_BENCHMARK_MAIN()
