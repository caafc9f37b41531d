/*
 * Looks textures up in the shared asset manager and throws instead of returning null.
 */
#include "AppStatics.h"

#include <stdexcept>

display::TexturePtr AppStatics::texture(const std::string& name) {
    display::TexturePtr found = assets_ ? assets_->getTexture(name) : nullptr;
    if (!found) throw std::runtime_error("App::texture: no texture named \"" + name + "\"");
    return found;
}
