#pragma once

#include <QImage>

#include <memory>
#include <string>
#include <vector>

#include "display/AssetManager.h"
#include "morph/FaceData.h"
#include "raster/BitmapData.h"

// What the editor's tests and its benchmark open the editor with: stand-in
// skins of known sizes and a 960 by 720 working photo with four faces.
namespace editor_test {

// The unscaled sizes of the stand-in skins, so that places can be worked out.
struct Skin {
    const char* name;
    int w, h;
};
inline const Skin SKINS[] = {
    {"quorvel_main", 64, 64},
    {"btnback", 45, 45},
    {"bgchoosedetect", 300, 100},
    {"btntryharder", 80, 40},
    {"btnuquorvel", 90, 50},
    {"btnanotherphoto", 70, 30},
    {"btnquorvel", 50, 50},
    {"btnsurprise", 60, 44},
    {"btnfilter", 40, 48},
    {"btnshare", 55, 45},
    {"background-inset-skin", 10, 10},
    {"background-down-skin", 10, 10},
    {"button-up-skin", 20, 20},
    {"button-selected-up-skin", 20, 20},
};

// Every texture the editor and its strips ask for, each of its own colour,
// but the one named `leaveOut`.
inline std::shared_ptr<display::AssetManager> standInAssets(const std::string& leaveOut = {}) {
    auto assets = std::make_shared<display::AssetManager>(1);
    std::uint32_t colour = 0xFF203040;
    auto add = [&](const std::string& name, int w, int h) {
        if (name == leaveOut) return;
        assets->addTexture(
            name, display::Texture::fromBitmapData(raster::BitmapData(w, h, true, colour)));
        colour += 0x00070503;
    };
    for (const Skin& s : SKINS) add(s.name, s.w, s.h);
    for (int i = 1; i <= 13; ++i) add("Qvl_iph_" + std::to_string(i), 20, 20);
    for (const char* name : {"filter_01", "filter_05", "filter_08", "filter_09", "filter_17",
                             "filter_19", "filter_21"})
        add(name, 30, 30);
    add("strip_selected", 30, 30);
    return assets;
}

// A face of the working photo: its box and its crop, white beyond the photo.
inline std::shared_ptr<FaceData> faceOf(const raster::BitmapData& photo, int x, int y, int w,
                                        int h) {
    auto crop = std::make_shared<raster::BitmapData>(w, h, false, 0xFFFFFFFF);
    crop->copyPixels(photo, {double(x), double(y), double(w), double(h)}, {0, 0});
    const raster::Rect box{double(x), double(y), double(w), double(h)};
    const FaceData::Rects rects{box,
                                {x + w * 0.55, y + h * 0.3, w * 0.2, h * 0.15},
                                {x + w * 0.25, y + h * 0.3, w * 0.2, h * 0.15},
                                {x + w * 0.3, y + h * 0.65, w * 0.4, h * 0.2}};
    return std::make_shared<FaceData>(rects, std::move(crop));
}

// A 960 by 720 photo: the astronaut fixture stretched over it.
inline raster::BitmapDataPtr photo960x720() {
    QImage source(QString::fromStdString(std::string(QUORVEL_TEST_FIXTURES) + "/astronaut.png"));
    QImage scaled = source.convertToFormat(QImage::Format_RGB32)
                        .scaled(960, 720, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return std::make_shared<raster::BitmapData>(scaled, false);
}

// Four faces of the 960 by 720 photo, the last reaching past its right and
// bottom edges.
inline std::vector<std::shared_ptr<FaceData>> fourFaces(const raster::BitmapData& photo) {
    return {faceOf(photo, 90, 60, 240, 240), faceOf(photo, 560, 40, 260, 260),
            faceOf(photo, 150, 400, 210, 210), faceOf(photo, 700, 470, 300, 300)};
}

}  // namespace editor_test
