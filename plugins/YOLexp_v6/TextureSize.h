// The side of the square power-of-two texture the older 3ds Max exporter resamples a bitmap to.
#pragma once

namespace yolexp
{
    // The smallest side written.
    const int kMinTextureSide = 8;

    // The largest power of two not above n; 1 below 2.
    int FloorPowerOfTwo(int n);

    // The side for a w x h bitmap: the smaller (bShrink) or larger of the floor powers of two of w and
    // h, at least kMinTextureSide, at most nMaxSize.
    int TextureSide(int nWidth, int nHeight, bool bShrink, int nMaxSize);
} // namespace yolexp
