#pragma once

#include <QImage>
#include <QPainter>
#include <QRectF>

// The app's cartoon face: a round, friendly head drawn so that it fills a
// face box the way a detected face fills its crop (eyes a little above the
// middle, chin near the bottom edge).
namespace artwork {

void drawCartoonFace(QPainter& p, const QRectF& box);
// The face alone on a transparent square picture of `side` pixels.
QImage cartoonFaceCrop(int side);

}  // namespace artwork
