// Luminance 0.299 R + 0.587 G + 0.114 B with single-precision weights summed in double and truncated;
// the weights add up to slightly more than 1, so every grey maps to itself.
#pragma once

#include "PixelType.h"

namespace yoltexlib {

template <typename T>
inline T luminanceOf(const Pixel<T>& p)
{
    const double dL = double(0.299f) * p.Red + double(0.587f) * p.Green + double(0.114f) * p.Blue;
    return static_cast<T>(dL);
}

} // namespace yoltexlib
