/*
 * Turns a string into a texture covering its box and draws that. Setters store their value and
 * drop the texture through invalidate(); the next render() finds it missing, or made for another
 * content scale, and has redraw() rasterise the text again. textBounds() needs no texture: it
 * measures at scale 1, with the font and alignment flags built by the same helpers that redraw()
 * uses.
 */
#include "display/TextField.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <cmath>

#include "display/Display.h"
#include "display/Painter.h"
#include "runtime/GuiApplication.h"

namespace display {

namespace {

// A name may list fonts, "Helvetica,Arial,_sans": the first one present is
// used, and "_sans" stands for the system's sans-serif.
QFont makeFont(const std::string& name, double points, bool bold, double scale) {
    runtime::ensureGuiApplication();
    QStringList families;
    bool sans = false;
    for (const QString& part : QString::fromStdString(name).split(',', Qt::SkipEmptyParts)) {
        const QString family = part.trimmed();
        if (family == "_sans") {
            // Not a family name but a style hint, wherever it stands in the list: "Helvetica,
            // Arial,_sans" gives the families Helvetica and Arial plus the hint.
            sans = true;
        } else if (!family.isEmpty()) {
            families << family;
        }
    }
    QFont font(families);
    if (sans) font.setStyleHint(QFont::SansSerif);
    // Pixel sizes, so that layout does not depend on any screen's density.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(points * scale))));
    font.setBold(bold);
    return font;
}

int flags(TextField::HAlign h, TextField::VAlign v) {
    int f = Qt::TextWordWrap;
    f |= h == TextField::HAlign::Left    ? Qt::AlignLeft
         : h == TextField::HAlign::Right ? Qt::AlignRight
                                         : Qt::AlignHCenter;
    f |= v == TextField::VAlign::Top      ? Qt::AlignTop
         : v == TextField::VAlign::Bottom ? Qt::AlignBottom
                                          : Qt::AlignVCenter;
    return f;
}

}  // namespace

TextField::TextField(double width, double height, std::string text, std::string fontName,
                     double fontSize, std::uint32_t color, bool bold)
    : boxWidth_(std::max(0.0, width)),
      boxHeight_(std::max(0.0, height)),
      text_(std::move(text)),
      fontName_(std::move(fontName)),
      fontSize_(fontSize),
      color_(color & 0xFFFFFF),
      bold_(bold) {}

TextField::~TextField() {
    invalidate();
}

void TextField::invalidate() {
    // The texture comes from redraw() and has no parent, so disposing of it frees its pixels at
    // once.
    if (texture_) texture_->dispose();
    texture_.reset();
    changed();
}

void TextField::setText(std::string value) {
    // Setting the same text again keeps the texture; the other setters drop it even when the value
    // is unchanged.
    if (value == text_) return;
    text_ = std::move(value);
    invalidate();
}

void TextField::setFontName(std::string value) {
    fontName_ = std::move(value);
    invalidate();
}

void TextField::setFontSize(double value) {
    fontSize_ = value;
    invalidate();
}

void TextField::setColor(std::uint32_t rgb) {
    color_ = rgb & 0xFFFFFF;
    invalidate();
}

void TextField::setBold(bool value) {
    bold_ = value;
    invalidate();
}

void TextField::setHAlign(HAlign value) {
    hAlign_ = value;
    invalidate();
}

void TextField::setVAlign(VAlign value) {
    vAlign_ = value;
    invalidate();
}

void TextField::setWidth(double value) {
    boxWidth_ = std::max(0.0, value);
    invalidate();
}

void TextField::setHeight(double value) {
    boxHeight_ = std::max(0.0, value);
    invalidate();
}

raster::Rect TextField::textBounds() const {
    // Empty text covers nothing: a zero-sized rectangle at the middle of the box, whatever the
    // alignment.
    if (text_.empty()) return {boxWidth_ / 2, boxHeight_ / 2, 0, 0};
    const QFont font = makeFont(fontName_, effectiveFontSize(), bold_, 1);
    // Measures against an image, as redraw() paints on one, so that no screen's resolution enters
    // the metrics.
    QImage device(1, 1, QImage::Format_ARGB32_Premultiplied);
    const QFontMetricsF metrics(font, &device);
    const QRectF r = metrics.boundingRect(QRectF(0, 0, boxWidth_, boxHeight_),
                                          flags(hAlign_, vAlign_), QString::fromStdString(text_));
    // Text too long for the box is cut to it here, since the rasterised image shows no more
    // either.
    return raster::Rect{r.x(), r.y(), r.width(), r.height()}.intersection(localBounds());
}

void TextField::redraw(double scale) {
    // The old texture goes first, so an empty box or empty text leaves none and render() draws
    // nothing.
    invalidate();
    // Rounded up to keep a partly covered last column: a width of 50.5 at scale 1.5 is 75.75, so
    // 76 pixels.
    const int w = static_cast<int>(std::ceil(boxWidth_ * scale));
    const int h = static_cast<int>(std::ceil(boxHeight_ * scale));
    if (w <= 0 || h <= 0 || text_.empty()) return;
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The inner block ends the painter, and with it the painting, before the image is read
        // below.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::TextAntialiasing);
        // The font grows with the scale instead of the finished picture: 12 points at scale 2 are
        // set as 24 pixels, which keeps the glyphs sharp.
        painter.setFont(makeFont(fontName_, effectiveFontSize(), bold_, scale));
        painter.setPen(QColor::fromRgb(color_));
        painter.drawText(QRectF(0, 0, boxWidth_ * scale, boxHeight_ * scale),
                         flags(hAlign_, vAlign_), QString::fromStdString(text_));
    }
    // With the scale passed on, the texture measures itself in points again: 200 pixels at scale 2
    // draw 100 wide.
    texture_ = Texture::fromBitmapData(raster::BitmapData(image), false, false, scale);
    textureScale_ = scale;
}

void TextField::render(Painter& painter, double parentAlpha) {
    const Display* display = Display::current();
    const double scale = display ? display->contentScaleFactor() : 1;
    if (!texture_ || textureScale_ != scale) redraw(scale);
    if (texture_)
        painter.drawTexture(*texture_, {0, 0, texture_->width(), texture_->height()},
                            parentAlpha * alpha());
}

void TextField::dispose() {
    invalidate();
    DisplayObject::dispose();
}

}  // namespace display
