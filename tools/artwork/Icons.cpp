/*
 * Draws the button pictograms as filled shapes, strokes and cut-outs on a 24-unit grid. An icon
 * function sets up a Grid, paints in the given colour and, where it needs holes, erases from what
 * is already there. Erasing would also eat into a picture underneath, so draw() runs the icon on a
 * transparent layer first and then lays that layer over the caller's painter. Cuts sit between a
 * save and a restore, which bring normal painting back.
 */
#include "Icons.h"

#include <QPainterPath>
#include <QPolygonF>
#include <cmath>

#include "Canvas.h"

namespace artwork::icons {

namespace {

// Maps the 24-unit grid onto the box for the lifetime of the guard.
class Grid {
  public:
    // Keep the guard in a named variable: a temporary would restore the painter before anything is
    // drawn. Stroke widths scale with the grid, so 2 units in a box of 48 are 4 wide.
    Grid(QPainter& p, const QRectF& box) : p_(p) {
        p_.save();
        p_.translate(box.topLeft());
        p_.scale(box.width() / 24, box.height() / 24);
    }
    // Pops just one level, so each save made inside an icon needs its own restore before the guard
    // ends.
    ~Grid() { p_.restore(); }

  private:
    QPainter& p_;
};

QPen stroke(const QColor& c, double width) {
    QPen pen(c);
    pen.setWidthF(width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

void outline(QPainter& p, const QColor& c, double width) {
    // Qt strokes with the pen and fills with the brush in the same call, so this helper and
    // solid() each set both; otherwise the previous shape's setting would show.
    p.setPen(stroke(c, width));
    p.setBrush(Qt::NoBrush);
}

void solid(QPainter& p, const QColor& c) {
    p.setPen(Qt::NoPen);
    p.setBrush(c);
}

// Cuts a shape out of what is already drawn in the icon.
void punch(QPainter& p) {
    // This mode keeps the destination times one minus the source alpha. Only the alpha of the
    // cutting pen or brush counts, which is why the cuts use opaque black: a half transparent icon
    // colour would leave half of the shape standing.
    p.setCompositionMode(QPainter::CompositionMode_DestinationOut);
}

}  // namespace

void draw(QPainter& p, Icon icon, const QRectF& box, const QColor& c) {
    const QTransform& t = p.worldTransform();
    // The length of the transformed x axis, which gives the right scale for a rotated painter too,
    // where m11 alone would be too small. It stands for both directions, so it suits uniform
    // scaling.
    const double scale = std::hypot(t.m11(), t.m12());
    // Strokes reach a little past the grid, so the layer has a margin.
    const double margin = box.width() * 0.15;
    // For a box 20 wide the margin is 3 and the layer 26 wide, or 52 pixels at scale 2. The icon
    // is drawn at the margin's offset, so it lands exactly on `box` again.
    const QRectF area = box.adjusted(-margin, -margin, margin, margin);
    const QImage layer = render(area.size(), scale, [&](QPainter& lp, QSizeF) {
        icon(lp, QRectF(margin, margin, box.width(), box.height()), c);
    });
    p.drawImage(area, layer);
}

void camera(QPainter& p, const QRectF& box, const QColor& c) {
    Grid g(p, box);
    QPainterPath body;
    body.addRoundedRect(QRectF(1.5, 6, 21, 15), 3, 3);
    body.addRoundedRect(QRectF(7.5, 3, 9, 5), 1.5, 1.5);
    solid(p, c);
    p.drawPath(body.simplified());
    p.save();
    punch(p);
    p.setBrush(Qt::black);
    p.drawEllipse(QPointF(12, 13.5), 5.2, 5.2);
    p.restore();
    solid(p, c);
    // Refills the middle of the cut: between the radii 5.2 and 3.2 a clear ring 2 units wide
    // remains.
    p.drawEllipse(QPointF(12, 13.5), 3.2, 3.2);
    p.save();
    punch(p);
    p.setBrush(Qt::black);
    p.drawEllipse(QPointF(19, 9), 1.1, 1.1);
    p.restore();
}

void gallery(QPainter& p, const QRectF& box, const QColor& c) {
    Grid g(p, box);
    outline(p, c, 2);
    p.drawRoundedRect(QRectF(2, 4, 20, 16), 2.5, 2.5);
    solid(p, c);
    p.drawEllipse(QPointF(8, 9.5), 2, 2);
    // The hills end at x 3 and 21 and y 19, just where the inner edge of the frame's 2-unit stroke
    // runs, so no gap shows.
    p.drawPolygon(QPolygonF({{3, 19}, {9.5, 12}, {13, 15.5}, {16, 12.5}, {21, 19}}));
}

void facebook(QPainter& p, const QRectF& box, const QColor& c) {
    Grid g(p, box);
    solid(p, c);
    p.drawRoundedRect(QRectF(2, 2, 20, 20), 4.5, 4.5);
    p.save();
    punch(p);
    p.setBrush(Qt::black);
    QPainterPath f;
    // The cut starts at y 22, the tile's own bottom edge, so the stem runs out of the tile instead
    // of ending above it.
    f.moveTo(16.5, 22);
    f.lineTo(13, 22);
    f.lineTo(13, 14);
    f.lineTo(10.5, 14);
    f.lineTo(10.5, 11);
    f.lineTo(13, 11);
    f.lineTo(13, 8.6);
    f.cubicTo(13, 6, 14.5, 4.8, 16.8, 4.8);
    f.lineTo(18.5, 4.9);
    f.lineTo(18.5, 7.8);
    f.lineTo(17.3, 7.8);
    f.cubicTo(16.6, 7.8, 16.5, 8.2, 16.5, 8.9);
    f.lineTo(16.5, 11);
    f.lineTo(18.6, 11);
    f.lineTo(18.2, 14);
    f.lineTo(16.5, 14);
    f.closeSubpath();
    p.drawPath(f);
    p.restore();
}

void info(QPainter& p, const QRectF& box, const QColor& c) {
    Grid g(p, box);
    solid(p, c);
    p.drawEllipse(QPointF(12, 6.5), 1.9, 1.9);
    p.drawRoundedRect(QRectF(10.2, 10, 3.6, 10), 1.6, 1.6);
}

void back(QPainter& p, const QRectF& box, const QColor& c) {
    Grid g(p, box);
    outline(p, c, 3);
    p.drawPolyline(QPolygonF({{15, 4}, {7, 12}, {15, 20}}));
}

void share(QPainter& p, const QRectF& box, const QColor& c) {
    Grid g(p, box);
    outline(p, c, 2.4);
    // The top side stays open from x 8 to 16 to let the arrow through.
    p.drawPolyline(QPolygonF({{8, 10}, {4, 10}, {4, 21}, {20, 21}, {20, 10}, {16, 10}}));
    p.drawLine(QPointF(12, 15), QPointF(12, 3));
    p.drawPolyline(QPolygonF({{7.5, 7}, {12, 2.5}, {16.5, 7}}));
}

void magnifier(QPainter& p, const QRectF& box, const QColor& c) {
    Grid g(p, box);
    outline(p, c, 2.6);
    p.drawEllipse(QPointF(10, 10), 6.5, 6.5);
    p.setPen(stroke(c, 3.6));
    p.drawLine(QPointF(15, 15), QPointF(21, 21));
    outline(p, c, 1.6);
    // From 100 to 180 degrees, a glint in the upper left of the lens.
    p.drawArc(QRectF(6, 6, 8, 8), 100 * 16, 80 * 16);
}

void check(QPainter& p, const QRectF& box, const QColor& c) {
    Grid g(p, box);
    outline(p, c, 3.4);
    p.drawPolyline(QPolygonF({{4, 12.5}, {9.5, 18}, {20, 6}}));
}

void newPhoto(QPainter& p, const QRectF& box, const QColor& c) {
    Grid g(p, box);
    outline(p, c, 2);
    p.drawRoundedRect(QRectF(2, 5, 16, 13), 2, 2);
    solid(p, c);
    p.drawPolygon(QPolygonF({{3, 17}, {8, 11}, {11, 14}, {13.5, 11.5}, {17, 17}}));
    p.drawEllipse(QPointF(18.5, 17.5), 5.5, 5.5);
    p.save();
    punch(p);
    p.setPen(stroke(Qt::black, 2));
    p.drawLine(QPointF(18.5, 14.5), QPointF(18.5, 20.5));
    p.drawLine(QPointF(15.5, 17.5), QPointF(21.5, 17.5));
    p.restore();
}

namespace {

// A disc with two eyes cut out of it; the caller cuts the mouth and ends
// with p.restore().
void faceWithEyes(QPainter& p, const QColor& c, double eyeWidth, double eyeHeight) {
    solid(p, c);
    p.drawEllipse(QPointF(12, 12), 10, 10);
    // This save is left open on purpose, so the mouth is cut in the same mode. If a caller left
    // out the restore, the Grid would pop this level and its scaling would stay on the painter.
    p.save();
    punch(p);
    p.setBrush(Qt::black);
    p.drawEllipse(QPointF(8.5, 10), eyeWidth, eyeHeight);
    p.drawEllipse(QPointF(15.5, 10), eyeWidth, eyeHeight);
}

}  // namespace

void face(QPainter& p, const QRectF& box, const QColor& c) {
    Grid g(p, box);
    faceWithEyes(p, c, 1.6, 2.1);
    QPainterPath mouth;
    mouth.moveTo(6.8, 13.8);
    mouth.cubicTo(8, 19.5, 16, 19.5, 17.2, 13.8);
    mouth.closeSubpath();
    // Filled with the black brush and no pen that faceWithEyes() left set.
    p.drawPath(mouth);
    p.restore();
}

void sadFace(QPainter& p, const QRectF& box, const QColor& c) {
    Grid g(p, box);
    faceWithEyes(p, c, 1.5, 1.9);
    p.setPen(stroke(Qt::black, 1.8));
    // The mouth is an open curve; a brush would fill it down to the line between its ends.
    p.setBrush(Qt::NoBrush);
    QPainterPath mouth;
    mouth.moveTo(7.5, 17.5);
    mouth.cubicTo(9.5, 13.8, 14.5, 13.8, 16.5, 17.5);
    p.drawPath(mouth);
    p.restore();
}

void dice(QPainter& p, const QRectF& box, const QColor& c) {
    Grid g(p, box);
    solid(p, c);
    p.save();
    p.translate(12, 12);
    // Turns about the centre, as the origin has just been moved there. The tilted square reaches
    // at most about 10.7 units from it, so it stays within the grid's 12.
    p.rotate(12);
    p.drawRoundedRect(QRectF(-9, -9, 18, 18), 4, 4);
    punch(p);
    p.setBrush(Qt::black);
    for (const QPointF pip : {QPointF(-4.5, -4.5), QPointF(4.5, -4.5), QPointF(0, 0),
                              QPointF(-4.5, 4.5), QPointF(4.5, 4.5)}) {
        p.drawEllipse(pip, 1.8, 1.8);
    }
    p.restore();
}

void effects(QPainter& p, const QRectF& box, const QColor& c) {
    Grid g(p, box);
    outline(p, c, 2);
    p.drawEllipse(QPointF(12, 8), 6, 6);
    p.drawEllipse(QPointF(8, 15), 6, 6);
    p.drawEllipse(QPointF(16, 15), 6, 6);
    QColor fill = c;
    // Replaces the alpha of the colour instead of scaling it, so the disc has 110 even for a
    // translucent icon colour.
    fill.setAlpha(110);
    solid(p, fill);
    p.drawEllipse(QPointF(12, 12.7), 2.6, 2.6);
}

void album(QPainter& p, const QRectF& box, const QColor& c) {
    Grid g(p, box);
    solid(p, c);
    QPainterPath folder;
    folder.moveTo(2, 6);
    folder.cubicTo(2, 4.6, 2.8, 4, 4, 4);
    folder.lineTo(9, 4);
    folder.lineTo(11, 6.5);
    folder.lineTo(20, 6.5);
    folder.cubicTo(21.2, 6.5, 22, 7.3, 22, 8.5);
    folder.lineTo(22, 18.5);
    folder.cubicTo(22, 19.7, 21.2, 20.5, 20, 20.5);
    folder.lineTo(4, 20.5);
    folder.cubicTo(2.8, 20.5, 2, 19.7, 2, 18.5);
    folder.closeSubpath();
    p.drawPath(folder);
    p.save();
    punch(p);
    p.setPen(stroke(Qt::black, 2.4));
    p.drawLine(QPointF(12, 9.5), QPointF(12, 17));
    p.drawPolyline(QPolygonF({{8.8, 14}, {12, 17.2}, {15.2, 14}}));
    p.restore();
}

void bird(QPainter& p, const QRectF& box, const QColor& c) {
    Grid g(p, box);
    solid(p, c);
    QPainterPath b;
    b.moveTo(22.5, 5.5);
    b.cubicTo(21.7, 5.9, 20.9, 6.1, 20, 6.2);
    b.cubicTo(20.9, 5.6, 21.6, 4.8, 21.9, 3.8);
    b.cubicTo(21.1, 4.3, 20.1, 4.7, 19.1, 4.9);
    b.cubicTo(17.4, 3.1, 14.5, 3.2, 12.9, 5.1);
    b.cubicTo(12.1, 6.1, 11.8, 7.4, 12.1, 8.7);
    b.cubicTo(8.6, 8.5, 5.4, 6.9, 3.2, 4.2);
    b.cubicTo(2.1, 6.2, 2.7, 8.7, 4.6, 10);
    b.cubicTo(3.9, 10, 3.2, 9.8, 2.6, 9.5);
    b.cubicTo(2.6, 11.6, 4.1, 13.4, 6.1, 13.8);
    b.cubicTo(5.5, 14, 4.8, 14, 4.2, 13.9);
    b.cubicTo(4.8, 15.7, 6.4, 16.9, 8.3, 17);
    b.cubicTo(6.4, 18.5, 4, 19.2, 1.5, 18.9);
    b.cubicTo(10, 24, 21, 19, 20.6, 7.9);
    // Ends on the starting point, so closing the path adds no visible edge.
    b.cubicTo(21.4, 7.3, 22, 6.5, 22.5, 5.5);
    b.closeSubpath();
    p.drawPath(b);
}

void mail(QPainter& p, const QRectF& box, const QColor& c) {
    Grid g(p, box);
    solid(p, c);
    p.drawRoundedRect(QRectF(2, 5, 20, 14), 2.5, 2.5);
    p.save();
    punch(p);
    p.setPen(stroke(Qt::black, 1.8));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF({{3.5, 7}, {12, 13.5}, {20.5, 7}}));
    p.restore();
}

}  // namespace artwork::icons
