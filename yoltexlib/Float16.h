// Conversion between 32-bit floats and 16-bit half-float channels (IEEE 754 binary16, truncating).
#pragma once

#include "PixelType.h"

namespace yoltexlib
{

    // Rounds toward zero: finite values beyond 65504 saturate to +-65504, values below 2^-24 become +-0,
    // infinities stay infinite and NaN becomes the quiet NaN 0x7E00 (with its sign).
    float16 float16FromFloat32(float32 f);
    // Exact: zero, subnormals, infinities and NaN included.
    float32 float32FromFloat16(float16 h);

} // namespace yoltexlib
