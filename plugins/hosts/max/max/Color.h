// Stand-in of the 3ds Max SDK's colour: red, green and blue, 1 for full intensity.
#pragma once

#include "max/MaxTypes.h"

namespace yolmax
{
    class Color
    {
    public:
        float r = 0.0f, g = 0.0f, b = 0.0f;

        Color() = default;
        Color(float fR, float fG, float fB) : r(fR), g(fG), b(fB) {}
    };
} // namespace yolmax
