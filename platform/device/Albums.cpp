/*
 * PicturesAlbums stands behind both the albums made through the factory and the launch sweep.
 */
#include "device/Albums.h"

#include "device/PicturesAlbums.h"

namespace device {

std::unique_ptr<Albums> Albums::create() {
    return Factory::make([] { return std::make_unique<PicturesAlbums>(); });
}

void Albums::sweepLeftovers() {
    PicturesAlbums::sweepLeftovers();
}

}  // namespace device
