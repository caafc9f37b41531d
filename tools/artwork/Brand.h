#pragma once

#include <QImage>
#include <QPainter>
#include <QPointF>
#include <QSizeF>

// The branded background of the start-up pictures (drawn for each screen and
// never stretched, so the only home of the emblem and the wordmark): the
// stage gradient, the face emblem and the wordmark.
namespace artwork {

// The emblem: `face` in a glowing pale disc of `radius` about `centre`.
void drawEmblem(QPainter& p, QPointF centre, double radius, const QImage& face);

// A full branded background of `size`; `unit` is the size of one point of
// the 320 by 480 layout, emblemY and wordY the layout heights (in points) of
// the emblem's and the wordmark's centres.
void drawBrandScene(QPainter& p, QSizeF size, double unit, double emblemY, double wordY,
                    const QImage& face);

}  // namespace artwork
