/*
 * Builds a control point, moving its id in rather than copying it.
 */
#include "BezierSurface/Dot.h"

#include <utility>

Dot::Dot(Vector3D point, std::string id, double mX, double mY)
    : point(point), id(std::move(id)), mX(mX), mY(mY) {}
