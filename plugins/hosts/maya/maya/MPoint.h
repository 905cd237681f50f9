// MPoint of the Maya stand-in: a homogeneous point in double precision.
#pragma once

class MPoint
{
public:
    MPoint() = default;
    MPoint(double fX, double fY, double fZ, double fW = 1.0) : x(fX), y(fY), z(fZ), w(fW) {}

    // Exact comparison of all four coordinates.
    bool operator==(const MPoint &s) const { return x == s.x && y == s.y && z == s.z && w == s.w; }
    bool operator!=(const MPoint &s) const { return !(*this == s); }

    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    double w = 1.0;
};
