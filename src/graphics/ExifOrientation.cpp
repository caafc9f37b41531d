/*
 * Turns a photo upright in three steps: getOrientation reads a label from the tags, turnFor maps
 * it to a clockwise angle, and rotateBitmapData draws the pixels turned by that angle. A label
 * without a turn gives 0, which still makes a new bitmap.
 */
#include "graphics/ExifOrientation.h"

#include <stdexcept>

using raster::BitmapData;
using raster::Matrix;

std::string ExifOrientation::getOrientation(const exif::ExifTags& tags) {
    const std::string value = exif::ExifReader::find(tags, "Orientation").value_or("");
    if (value == "1") return NORMAL;
    if (value == "3") return UPSIDE_DOWN;
    if (value == "6") return ROTATED_LEFT;
    if (value == "8") return ROTATED_RIGHT;
    if (value == "9") return UNKNOWN;
    return value;
}

int ExifOrientation::turnFor(const std::string& label) {
    if (label == UPSIDE_DOWN) return 180;
    if (label == ROTATED_LEFT) return 90;
    if (label == ROTATED_RIGHT) return -90;
    return 0;
}

raster::BitmapDataPtr ExifOrientation::rotateBitmapData(const BitmapData& bitmap, int degree) {
    const double w = bitmap.width(), h = bitmap.height();
    int width = bitmap.width(), height = bitmap.height();
    // The turn written out exactly: rounding in cos and sin would let the
    // smoothed drawing blend the edge pixels with the empty surround.
    Matrix turn;
    switch (degree) {
        case 0:
        case 360:
            break;
        case 90:
            // Maps (x, y) to (h - y, x). The offset h brings the turned picture back into the
            // positive range, and the swapped sides make a 4 by 3 bitmap 3 by 4.
            turn = {0, 1, -1, 0, h, 0};
            std::swap(width, height);
            break;
        case -90:
        case 270:
            turn = {0, -1, 1, 0, 0, w};
            std::swap(width, height);
            break;
        case 180:
        case -180:
            turn = {-1, 0, 0, -1, w, h};
            break;
        default:
            throw std::invalid_argument("ExifOrientation::rotateBitmapData: cannot turn by " +
                                        std::to_string(degree) + " degrees");
    }
    // Created only after the switch, because a quarter turn has swapped the sides by then.
    auto turned = std::make_shared<BitmapData>(width, height, true, 0);
    turned->draw(bitmap, turn, true);
    return turned;
}
