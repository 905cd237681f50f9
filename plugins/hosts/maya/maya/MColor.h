// MColor of the Maya stand-in: red, green, blue and alpha in single precision.
#pragma once

class MColor
{
public:
    MColor() = default;
    MColor(float fR, float fG, float fB, float fA = 1.0f) : r(fR), g(fG), b(fB), a(fA) {}

    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 1.0f;
};
