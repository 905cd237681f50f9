// MEulerRotation of the Maya stand-in: rotation angles about x, y and z in radians, with the order in
// which they apply.
#pragma once

#include <maya/MMatrix.h>

class MEulerRotation
{
public:
    enum RotationOrder
    {
        kXYZ,
        kYZX,
        kZXY,
        kXZY,
        kYXZ,
        kZYX
    };

    MEulerRotation() = default;
    MEulerRotation(double fX, double fY, double fZ, RotationOrder eOrder = kXYZ) : x(fX), y(fY), z(fZ), order(eOrder) {}

    // The rotation's matrix for row vectors: about the axes in the order's sequence, the first applied first.
    MMatrix asMatrix() const;

    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    RotationOrder order = kXYZ;
};
