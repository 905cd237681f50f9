// Alternative YOLTC coders (4 bits per texel): block colours picked from the image's own texels, modulation
// chosen against the bilinearly interpolated colours; colours are stored opaque.
#pragma once

#include "PixelType.h"

namespace yoltexlib
{

    // pSrc: width x height Pixel<uint8>, rows top to bottom. Writes width x height / 2 bytes and returns that count;
    // 0 when a side is not a power of two of at least 4. Throws YOLException for 2 bpp and when out of memory.
    unsigned int yoltcCompressQX(void *pSrc, void *pDst, unsigned int uWidth, unsigned int uHeight, bool bUnused1,
                                 bool bUnused2, bool b2bpp);
    // As yoltcCompressQX, with colours from the 9x9 texels around each block.
    unsigned int yoltcCompressQX2(void *pSrc, void *pDst, unsigned int uWidth, unsigned int uHeight, bool bUnused1,
                                  bool bUnused2, bool b2bpp);

    // The farthest pair (RGB distance) of uCount texels, the darker as A.
    void ChooseDistActualColours(const Pixel<uint8> *pTexels, unsigned int uCount, Pixel<uint8> &colA,
                                 Pixel<uint8> &colB);
    inline void ChooseDistActualColours(const Pixel<uint8> texels[16], Pixel<uint8> &colA, Pixel<uint8> &colB)
    {
        ChooseDistActualColours(texels, 16, colA, colB);
    }
    inline void ChooseDistActualColours49(const Pixel<uint8> texels[81], Pixel<uint8> &colA, Pixel<uint8> &colB)
    {
        ChooseDistActualColours(texels, 81, colA, colB);
    }

} // namespace yoltexlib
