// MQuaternion of the Maya stand-in: a rotation as a unit quaternion (x, y, z, w).
#pragma once

#include <maya/MMatrix.h>

class MQuaternion
{
public:
    MQuaternion() = default;
    MQuaternion(double fX, double fY, double fZ, double fW) : x(fX), y(fY), z(fZ), w(fW) {}

    // The rotation's matrix for row vectors.
    MMatrix asMatrix() const;

    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    double w = 1.0;
};
