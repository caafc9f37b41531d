/*
 * Reads an XML list into a map of named regions of one texture. The constructor does this work
 * once and throws on a null texture, unreadable XML, a missing root element or a region that is
 * not finite; getTexture() and getNames() then only read the map. The two static readers parse the
 * text afresh and answer unusable input with "" or 0 instead of throwing.
 */
#include "display/TextureAtlas.h"

#include <cmath>
#include <cstdlib>
#include <pugixml.hpp>
#include <stdexcept>

namespace display {

TextureAtlas::TextureAtlas(TexturePtr texture, const std::string& xml)
    : texture_(std::move(texture)) {
    if (!texture_) throw std::invalid_argument("display::TextureAtlas::TextureAtlas: null texture");
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_buffer(xml.data(), xml.size());
    if (!parsed) {
        throw std::invalid_argument(std::string("display::TextureAtlas::TextureAtlas: bad XML: ") +
                                    parsed.description());
    }
    const pugi::xml_node root = document.child("TextureAtlas");
    if (!root) {
        throw std::invalid_argument("display::TextureAtlas::TextureAtlas: no TextureAtlas element");
    }
    imagePath_ = root.attribute("imagePath").as_string();
    // Region attributes are in pixels; the texture's regions are in points.
    const double scale = texture_->scale();
    for (const pugi::xml_node sub : root.children("SubTexture")) {
        const std::string name = sub.attribute("name").as_string();
        // At scale 2, x="90" becomes 45 points, which fromTexture() multiplies back to pixel 90. A
        // missing attribute reads as 0.
        const raster::Rect region{sub.attribute("x").as_double() / scale,
                                  sub.attribute("y").as_double() / scale,
                                  sub.attribute("width").as_double() / scale,
                                  sub.attribute("height").as_double() / scale};
        // A region must be a real, finite rectangle ("nan" or "inf" in a
        // damaged atlas would reach the pixel arithmetic of every draw).
        if (!std::isfinite(region.x) || !std::isfinite(region.y) || !std::isfinite(region.width) ||
            !std::isfinite(region.height)) {
            throw std::invalid_argument("display::TextureAtlas::TextureAtlas: region \"" + name +
                                        "\" is not finite");
        }
        // An entry without a name or an area is skipped, and the rest of the list still loads.
        if (name.empty() || region.isEmpty()) continue;
        // When a name occurs twice, the later entry replaces the earlier one.
        regions_[name] = Texture::fromTexture(texture_, region);
    }
}

TexturePtr TextureAtlas::getTexture(const std::string& name) const {
    const auto it = regions_.find(name);
    return it == regions_.end() ? nullptr : it->second;
}

std::vector<std::string> TextureAtlas::getNames(const std::string& prefix) const {
    std::vector<std::string> names;
    for (const auto& [name, texture] : regions_) {
        // Searching backwards from position 0 tests the start of the name alone; an empty prefix
        // matches every name. The map's order gives the sorting.
        if (name.rfind(prefix, 0) == 0) names.push_back(name);
    }
    return names;
}

void TextureAtlas::dispose() {
    // The regions stay in the map; they share this texture's source, so they report disposed() as
    // soon as that source is freed.
    texture_->dispose();
}

namespace {
// An attribute of the list's TextureAtlas element, as text ("" when missing).
std::string rootAttribute(const std::string& xml, const char* name) {
    pugi::xml_document document;
    if (!document.load_buffer(xml.data(), xml.size())) return {};
    // No check for a missing element is needed: pugixml returns a null node, whose attributes read
    // as "".
    return document.child("TextureAtlas").attribute(name).as_string();
}
}  // namespace

std::string TextureAtlas::readImagePath(const std::string& xml) {
    return rootAttribute(xml, "imagePath");
}

double TextureAtlas::readScale(const std::string& xml) {
    const std::string text = rootAttribute(xml, "scale");
    char* end = nullptr;
    const double scale = std::strtod(text.c_str(), &end);
    // An unmoved `end` means no number was read. "2" gives 2, while "", "abc" and "-1" give 0.
    return end != text.c_str() && scale > 0 ? scale : 0;
}

}  // namespace display
