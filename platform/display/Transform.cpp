/*
 * Chains the steps with then(), the leftmost applied first; a zero rotation leaves out its step.
 */
#include "display/Transform.h"

namespace display {

raster::Matrix Transform::matrix() const {
    using raster::Matrix;
    Matrix m = Matrix::translation(-pivotX, -pivotY).then(Matrix::scaling(scaleX, scaleY));
    if (rotation != 0) m = m.then(Matrix::rotation(rotation));
    return m.then(Matrix::translation(x, y));
}

}  // namespace display
