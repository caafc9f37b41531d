#pragma once

#include <QImage>
#include <QPainter>
#include <QSizeF>
#include <vector>

// The effect strip's thumbnails: the sample photo run through each chain of
// the app's effect table on the GPU.
namespace artwork {

// The square `photo` through effects 0 to 6, in effect id order, on a
// headless GPU context. Effect 6 is shown as the editor previews it, as its
// colour negative. Throws std::runtime_error when no GPU context can be made.
std::vector<QImage> effectPictures(const QImage& photo);

// One thumbnail: the picture in a rounded frame.
void drawEffectThumbnail(QPainter& p, QSizeF size, const QImage& picture);

}  // namespace artwork
