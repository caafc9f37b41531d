#pragma once

#include <QImage>
#include <QPainter>
#include <QSizeF>
#include <vector>

// The preset strip's icons: the cartoon face warped by each caricature preset.
namespace artwork {

// The face warped by presets 1 to 13 at strength 1 (entry i is preset i + 1),
// each on a transparent square of `side` pixels.
std::vector<QImage> warpedFaces(int side);

// One icon: a pale rounded tile with the warped face on it.
void drawPresetIcon(QPainter& p, QSizeF size, const QImage& face);

}  // namespace artwork
