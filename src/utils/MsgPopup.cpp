/*
 * Builds the bubble entirely in the constructor: if a background is wanted, a vector shape is
 * rasterised into a texture and added first, so the text added after it is drawn on top. Measures
 * are multiplied by the interface scale, while the font size is passed on unscaled.
 */
#include "utils/MsgPopup.h"

#include "Constants.h"
#include "display/VectorShape.h"

MsgPopup::MsgPopup(const std::string& txt, const std::string& fontName, int fontsize,
                   bool bgPresent, int bgForm, std::uint32_t bgColor, bool txtBold) {
    const double scale = Constants::INTERFACE_SCALE;
    const int w = static_cast<int>(200 * scale);
    const int h = static_cast<int>(120 * scale);
    const double shapeWidth = 249 * scale, shapeHeight = 149 * scale;

    if (bgPresent) {
        display::VectorShape shape;
        shape.beginFill(bgColor, 1);
        if (bgForm == 0) {
            shape.drawEllipse(1, 1, shapeWidth, shapeHeight);
        } else {
            shape.drawRect(1, 1, shapeWidth, shapeHeight);
        }
        shape.endFill();
        // One pixel more than the shape each way; the strip at the left and
        // the top stays transparent.
        raster::BitmapData bitmap(static_cast<int>(shapeWidth + 1),
                                  static_cast<int>(shapeHeight + 1), true, 0x00000000);
        shape.rasterize(bitmap, 1);
        auto texture = display::Texture::fromBitmapData(bitmap, false, false, 1);
        bitmap.dispose();
        background_ = std::make_shared<display::Image>(std::move(texture));
        addChild(background_);
    }

    // Only Helvetica is set at the asked size; other fonts at their own.
    const double size = fontName == "Helvetica" ? fontsize : display::TextField::NATIVE_SIZE;
    text_ = std::make_shared<display::TextField>(w, h, txt, fontName, size, 0xFFFFFF, txtBold);
    text_->setHAlign(display::TextField::HAlign::Center);
    text_->setVAlign(display::TextField::VAlign::Center);
    // At a scale of 1 the box is 200 by 120 and lands at x = 125 - 100 = 25 and y = (149 - 120) /
    // 2 = 14.5. The place is the same without a background.
    text_->setPosition(250 * scale / 2 - 100 * scale, (shapeHeight - h) / 2);
    addChild(text_);
}

void MsgPopup::dispose() {
    // The background is null when the popup was made with bgPresent false.
    if (background_) background_->texture()->dispose();
    Sprite::dispose();
}
