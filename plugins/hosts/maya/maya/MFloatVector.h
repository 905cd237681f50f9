// MFloatVector of the Maya stand-in: a direction in single precision.
#pragma once

class MFloatVector
{
public:
    MFloatVector() = default;
    MFloatVector(float fX, float fY, float fZ) : x(fX), y(fY), z(fZ) {}

    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};
