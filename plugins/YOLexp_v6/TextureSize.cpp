// The side of the square power-of-two texture the older 3ds Max exporter resamples a bitmap to.
#include "TextureSize.h"

#include <algorithm>

namespace yolexp
{
    int FloorPowerOfTwo(int n)
    {
        int p = 1;
        while (n >= 2 && p <= n / 2)
            p *= 2;
        return p;
    }

    int TextureSide(int nWidth, int nHeight, bool bShrink, int nMaxSize)
    {
        const int pw = FloorPowerOfTwo(nWidth), ph = FloorPowerOfTwo(nHeight);
        int nSide = bShrink ? std::min(pw, ph) : std::max(pw, ph);
        if (nSide <= kMinTextureSide)
            nSide = kMinTextureSide;
        if (nSide >= nMaxSize)
            nSide = nMaxSize;
        return nSide;
    }
} // namespace yolexp
