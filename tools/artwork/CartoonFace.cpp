/*
 * Paints a cartoon head on a grid of 100 by 100 units that is mapped onto the caller's box. Shapes
 * go down back to front, ears first and mouth last, and later ones cover parts of earlier ones, so
 * the order of the blocks matters. Pen and brush carry over from block to block until they are set
 * again.
 */
#include "CartoonFace.h"

#include <QPainterPath>
#include <QRadialGradient>

#include "Canvas.h"

namespace artwork {

namespace {

const QColor skin{0xFF, 0xCF, 0xA1};
const QColor skinShade{0xEE, 0xA8, 0x78};
const QColor line{0x6B, 0x3E, 0x26};
const QColor hair{0x4A, 0x2C, 0x1C};
const QColor hairLight{0x7A, 0x4A, 0x2E};
const QColor iris{0x2F, 0x86, 0xD6};
const QColor lips{0xC2, 0x3B, 0x3B};

QPen outlinePen(double width) {
    QPen pen(line);
    pen.setWidthF(width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

}  // namespace

// A box that isn't square stretches the face, and pen widths scale too: in a 200 by 200 box the
// 1.6 outline comes out 3.2 wide.
void drawCartoonFace(QPainter& p, const QRectF& box) {
    p.save();
    p.translate(box.topLeft());
    p.scale(box.width() / 100, box.height() / 100);

    // Ears behind the head.
    p.setPen(outlinePen(1.6));
    p.setBrush(skin);
    p.drawEllipse(QPointF(15, 52), 7, 10);
    p.drawEllipse(QPointF(85, 52), 7, 10);

    // Head with a soft shade towards the jaw.
    QRadialGradient shade(QPointF(46, 42), 52);
    // Skin stays flat out to 0.75 of the radius, 39 units. The centre sits high, so the crown at
    // (50, 8), about 34 away, is plain while the chin at (50, 94), about 52 away, gets the full
    // shade.
    shade.setColorAt(0, skin);
    shade.setColorAt(0.75, skin);
    shade.setColorAt(1, skinShade);
    p.setBrush(shade);
    QPainterPath head;
    head.moveTo(50, 8);
    head.cubicTo(74, 8, 84, 26, 84, 48);
    head.cubicTo(84, 74, 68, 94, 50, 94);
    head.cubicTo(32, 94, 16, 74, 16, 48);
    head.cubicTo(16, 26, 26, 8, 50, 8);
    p.drawPath(head);

    // Hair: a cap with a swept fringe.
    QPainterPath cap;
    cap.moveTo(14, 50);
    cap.cubicTo(10, 20, 30, 3, 52, 4);
    cap.cubicTo(76, 5, 92, 22, 86, 50);
    cap.cubicTo(84, 38, 80, 30, 74, 26);
    cap.cubicTo(64, 32, 46, 30, 34, 22);
    cap.cubicTo(30, 30, 22, 34, 18, 42);
    cap.closeSubpath();
    QLinearGradient hairShade(QPointF(0, 4), QPointF(0, 50));
    hairShade.setColorAt(0, hairLight);
    hairShade.setColorAt(1, hair);
    p.setBrush(hairShade);
    p.setPen(outlinePen(1.4));
    p.drawPath(cap);

    // Brows.
    p.setPen(outlinePen(3.2));
    p.setBrush(Qt::NoBrush);
    // Qt counts arc angles in sixteenths of a degree, counterclockwise from three o'clock, so this
    // runs from 30 to 150 degrees, over the top of the ellipse.
    p.drawArc(QRectF(26, 34, 18, 10), 30 * 16, 120 * 16);
    p.drawArc(QRectF(56, 34, 18, 10), 30 * 16, 120 * 16);

    // Eyes.
    p.setPen(outlinePen(1.4));
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(36, 47), 8, 7);
    p.drawEllipse(QPointF(64, 47), 8, 7);
    p.setPen(Qt::NoPen);
    p.setBrush(iris);
    p.drawEllipse(QPointF(37, 48), 4.2, 4.2);
    p.drawEllipse(QPointF(63, 48), 4.2, 4.2);
    p.setBrush(QColor(0x10, 0x18, 0x28));
    p.drawEllipse(QPointF(37, 48), 2.2, 2.2);
    p.drawEllipse(QPointF(63, 48), 2.2, 2.2);
    p.setBrush(Qt::white);
    // Both glints sit 1.4 right of and 1.6 above their pupils; mirroring them would make the light
    // come from two sides.
    p.drawEllipse(QPointF(38.4, 46.4), 1.1, 1.1);
    p.drawEllipse(QPointF(64.4, 46.4), 1.1, 1.1);

    // Cheeks.
    p.setBrush(QColor(0xFF, 0x7A, 0x7A, 70));
    p.drawEllipse(QPointF(27, 62), 6, 4);
    p.drawEllipse(QPointF(73, 62), 6, 4);

    // Nose.
    p.setPen(outlinePen(1.8));
    p.setBrush(Qt::NoBrush);
    QPainterPath nose;
    nose.moveTo(50, 50);
    nose.cubicTo(48, 58, 44, 62, 47, 64);
    nose.cubicTo(49, 65.5, 52, 65.5, 54, 64);
    p.drawPath(nose);

    // A wide open smile with teeth.
    QPainterPath mouth;
    mouth.moveTo(33, 70);
    mouth.cubicTo(40, 73, 60, 73, 67, 70);
    mouth.cubicTo(64, 84, 36, 84, 33, 70);
    mouth.closeSubpath();
    p.setPen(outlinePen(1.6));
    p.setBrush(lips);
    p.drawPath(mouth);
    p.save();
    p.setClipPath(mouth);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    // The teeth, like the tongue, are larger than the mouth and rely on the clip to trim them to
    // its curve.
    p.drawRect(QRectF(30, 68, 40, 5.6));
    p.setBrush(QColor(0xFF, 0x8F, 0x8F));
    p.drawEllipse(QPointF(50, 83), 9, 5);
    p.restore();

    p.restore();
}

QImage cartoonFaceCrop(int side) {
    return render(QSizeF(side, side), 1, [](QPainter& p, QSizeF size) {
        drawCartoonFace(p, QRectF(QPointF(0, 0), size));
    });
}

}  // namespace artwork
