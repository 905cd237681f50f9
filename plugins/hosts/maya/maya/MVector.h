// MVector of the Maya stand-in: a direction in double precision.
#pragma once

class MVector
{
public:
    MVector() = default;
    MVector(double fX, double fY, double fZ) : x(fX), y(fY), z(fZ) {}

    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};
