#pragma once

#include <QImage>
#include <QSizeF>
#include <string>
#include <vector>

#include "Canvas.h"

// Every named texture of the app's atlases, with its size in points of the
// 320 by 480 logical stage and how it is drawn.
namespace artwork {

struct TextureSpec {
    std::string name;
    QSizeF points;
    std::string atlas;
    DrawFn draw;
};

struct TextureInputs {
    std::vector<QImage> presetFaces;     // presets 1 to 13
    std::vector<QImage> effectPictures;  // effect ids 0 to 6
};

std::vector<TextureSpec> textureCatalogue(const TextureInputs& inputs);

}  // namespace artwork
