#pragma once

#include <QColor>
#include <QPainter>
#include <QRectF>

// Line-and-fill pictograms of the buttons, each drawn into `box` on a grid of
// 24 by 24 units in one colour. Some cut their details out of their own
// shape, so they are drawn through draw(), which gives each its own layer.
namespace artwork::icons {

using Icon = void (*)(QPainter&, const QRectF&, const QColor&);

// Draws `icon` on a layer of its own at the painter's scale, then over what
// the painter already holds.
void draw(QPainter& p, Icon icon, const QRectF& box, const QColor& c);

void camera(QPainter& p, const QRectF& box, const QColor& c);
void gallery(QPainter& p, const QRectF& box, const QColor& c);
void facebook(QPainter& p, const QRectF& box, const QColor& c);
void info(QPainter& p, const QRectF& box, const QColor& c);
void back(QPainter& p, const QRectF& box, const QColor& c);
void share(QPainter& p, const QRectF& box, const QColor& c);
void magnifier(QPainter& p, const QRectF& box, const QColor& c);
void check(QPainter& p, const QRectF& box, const QColor& c);
void newPhoto(QPainter& p, const QRectF& box, const QColor& c);
void face(QPainter& p, const QRectF& box, const QColor& c);
void sadFace(QPainter& p, const QRectF& box, const QColor& c);
void dice(QPainter& p, const QRectF& box, const QColor& c);
void effects(QPainter& p, const QRectF& box, const QColor& c);
void album(QPainter& p, const QRectF& box, const QColor& c);
void bird(QPainter& p, const QRectF& box, const QColor& c);
void mail(QPainter& p, const QRectF& box, const QColor& c);

}  // namespace artwork::icons
