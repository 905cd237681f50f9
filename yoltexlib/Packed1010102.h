// 10:10:10:2 texels over 16-bit working channels: three 10-bit fields (low, middle, high) and 2 bits of alpha.
#pragma once

#include "PixelType.h"

namespace yoltexlib
{

    // A 10-bit field widened by repeating its top bits; the 2-bit alpha by repetition (0, 0x5555, 0xAAAA, 0xFFFF).
    inline uint16 widen1010102Field(uint32 f)
    {
        return static_cast<uint16>((f << 6) | (f >> 4));
    }
    inline uint16 widen1010102Alpha(uint32 a)
    {
        return static_cast<uint16>(a * 0x5555u);
    }

    // Writes the fields of t into the channels named low, middle, high and alpha.
    inline void unpack1010102(uint32 t, uint16 &low, uint16 &mid, uint16 &high, uint16 &alpha)
    {
        low = widen1010102Field(t & 0x3FFu);
        mid = widen1010102Field((t >> 10) & 0x3FFu);
        high = widen1010102Field((t >> 20) & 0x3FFu);
        alpha = widen1010102Alpha(t >> 30);
    }

    // Keeps the top 10 bits of each colour channel and the top 2 bits of alpha.
    inline uint32 pack1010102(uint16 low, uint16 mid, uint16 high, uint16 alpha)
    {
        return uint32(low >> 6) | (uint32(mid >> 6) << 10) | (uint32(high >> 6) << 20) | (uint32(alpha >> 14) << 30);
    }

} // namespace yoltexlib
