/*
 * Keeps four packed RGB colours, one per corner, and hands them to the painter with the rectangle;
 * corner numbers are checked before they index the array, and both setters end in changed().
 */
#include "display/Quad.h"

#include <stdexcept>
#include <string>

#include "display/Painter.h"

namespace display {

namespace {
void checkCorner(int corner, const char* where) {
    if (corner < 0 || corner > 3) {
        throw std::out_of_range(std::string("display::Quad::") + where + " corner " +
                                std::to_string(corner));
    }
}
}  // namespace

Quad::Quad(double width, double height, std::uint32_t color) : width_(width), height_(height) {
    setColor(color);
}

void Quad::setColor(std::uint32_t rgb) {
    // Bits above the low 24 are dropped: 0xFF112233 is kept as 0x112233.
    colors_.fill(rgb & 0xFFFFFF);
    changed();
}

std::uint32_t Quad::vertexColor(int corner) const {
    checkCorner(corner, "vertexColor");
    return colors_[corner];
}

void Quad::setVertexColor(int corner, std::uint32_t rgb) {
    checkCorner(corner, "setVertexColor");
    colors_[corner] = rgb & 0xFFFFFF;
    changed();
}

void Quad::render(Painter& painter, double parentAlpha) {
    painter.drawColoredQuad(localBounds(), colors_, parentAlpha * alpha());
}

}  // namespace display
