#pragma once

#include <string>

struct Vector3D {
    double x = 0;
    double y = 0;
    double z = 0;
};

// One control point of a warp.
class Dot {
  public:
    Dot(Vector3D point, std::string id, double mX, double mY);

    Vector3D point;  // crop pixels after the move; z stays 0
    std::string id;  // column digit then row digit, "00" to "77"
    double mX;       // horizontal offset applied, in cells
    double mY;       // vertical offset applied, in cells
};
