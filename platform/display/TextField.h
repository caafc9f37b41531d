#pragma once

#include <cstdint>
#include <string>

#include "display/DisplayObject.h"
#include "display/Texture.h"

namespace display {

// Text in a box: font, size, colour, bold, aligned inside the box (centred
// both ways unless told otherwise). The text is laid out and rasterised
// through Qt at the display's content scale, wrapped at the box's width and
// clipped to the box, and drawn as one texture; it is laid out again only
// after a change.
//
// Size NATIVE_SIZE means the font's own size, NATIVE_POINTS points. A font
// name may list several, separated by commas: the first one present is used.
class TextField : public DisplayObject {
  public:
    static constexpr double NATIVE_SIZE = -1;
    static constexpr double NATIVE_POINTS = 12;
    enum class HAlign { Left, Center, Right };
    enum class VAlign { Top, Center, Bottom };

    TextField(double width, double height, std::string text, std::string fontName = "Helvetica",
              double fontSize = NATIVE_POINTS, std::uint32_t color = 0x000000, bool bold = false);
    ~TextField() override;

    const std::string& text() const { return text_; }
    void setText(std::string value);
    const std::string& fontName() const { return fontName_; }
    void setFontName(std::string value);
    // As given (NATIVE_SIZE included).
    double fontSize() const { return fontSize_; }
    void setFontSize(double value);
    // The size the text is set at, in points.
    double effectiveFontSize() const {
        return fontSize_ == NATIVE_SIZE ? NATIVE_POINTS : fontSize_;
    }
    std::uint32_t color() const { return color_; }
    void setColor(std::uint32_t rgb);
    bool bold() const { return bold_; }
    void setBold(bool value);
    HAlign hAlign() const { return hAlign_; }
    void setHAlign(HAlign value);
    VAlign vAlign() const { return vAlign_; }
    void setVAlign(VAlign value);

    // The box is the field's own size: these resize it, not scale it.
    void setWidth(double value) override;
    void setHeight(double value) override;
    // The area the laid-out text covers inside the box, in the field's space.
    raster::Rect textBounds() const;

    void render(Painter& painter, double parentAlpha) override;
    void dispose() override;

  protected:
    raster::Rect localBounds() const override { return {0, 0, boxWidth_, boxHeight_}; }

  private:
    void invalidate();
    void redraw(double scale);

    double boxWidth_;
    double boxHeight_;
    std::string text_;
    std::string fontName_;
    double fontSize_;
    std::uint32_t color_;
    bool bold_;
    HAlign hAlign_ = HAlign::Center;
    VAlign vAlign_ = VAlign::Center;
    TexturePtr texture_;
    double textureScale_ = 0;
};

}  // namespace display
