// TGA images: colour-mapped, true-colour and grey pixels, raw or in run-length packets, put in place by both origin
// bits; 5-bit channels widened as ImageMagick reads them.
#include <cstdlib>
#include <vector>

#include "ImageDecodeDetail.h"

namespace
{
    // A 5-bit channel in 8 bits: v x 255 / 31, rounded down.
    unsigned Widen5(unsigned v)
    {
        return v * 255 / 31;
    }

    // A 15- or 16-bit colour: red in bits 10 to 14, green 5 to 9, blue 0 to 4.
    FXColor Colour16(unsigned n, unsigned nAlpha)
    {
        return FXRGBA(Widen5(n >> 10 & 31), Widen5(n >> 5 & 31), Widen5(n & 31), nAlpha);
    }

    // A colour of nBits bits (15, 16, 24 or 32) stored at p: blue first; alpha only in 32 bits (the fourth byte), or
    // in the top bit of 16 when bAlphaBit.
    FXColor ColourAt(const unsigned char *p, unsigned nBits, bool bAlphaBit)
    {
        if (nBits <= 16)
        {
            const unsigned n = p[0] | p[1] << 8;
            return Colour16(n, !bAlphaBit || (n & 0x8000) ? 255 : 0);
        }
        return FXRGBA(p[2], p[1], p[0], nBits == 32 ? p[3] : 255);
    }
}

bool ImageDecodeDetail::DecodeTGA(const unsigned char *pData, size_t /*nBytes*/, const SImageCheck &check,
                                  FXColor **ppPixels, std::string &sReason)
{
    // The layout was walked by the check: every offset below lies inside the bytes.
    *ppPixels = nullptr;
    const SRasterLayout &raster = check.raster;
    const uint32_t nWidth = check.nWidth, nHeight = check.nHeight;
    const bool bMapped = raster.nPaletteEntries > 0 && raster.nBits == 8 && !raster.bGrey;
    // Colour map entries by index; the check found every index inside the map.
    std::vector<FXColor> vMap(256, 0);
    const unsigned nEntryBytes = (raster.nPaletteEntryBits + 7) / 8;
    for (unsigned i = 0; bMapped && i < raster.nPaletteEntries && raster.nPaletteFirst + i < 256; ++i)
        vMap[raster.nPaletteFirst + i] =
            ColourAt(pData + raster.nPaletteOffset + size_t(i) * nEntryBytes, raster.nPaletteEntryBits, false);

    const size_t nPixels = size_t(nWidth) * nHeight;
    FXColor *pPixels = static_cast<FXColor *>(std::malloc(nPixels * sizeof(FXColor)));
    if (!pPixels)
    {
        sReason = "is too large to decode";
        return false;
    }
    const unsigned nPixelBytes = (raster.nBits + 7) / 8;
    auto colourOf = [&](const unsigned char *p)
    {
        if (bMapped)
            return vMap[p[0]];
        if (raster.bGrey)
            return FXRGB(p[0], p[0], p[0]);
        return ColourAt(p, raster.nBits, raster.bAlphaBit);
    };
    // Stored pixel n in its place: rows from the bottom unless the origin is at the top, each from the left unless
    // at the right.
    auto put = [&](size_t n, FXColor c)
    {
        const size_t nRow = n / nWidth, nColumn = n % nWidth;
        const size_t y = raster.bTopDown ? nRow : nHeight - 1 - nRow;
        const size_t x = raster.bRightToLeft ? nWidth - 1 - nColumn : nColumn;
        pPixels[y * nWidth + x] = c;
    };
    const unsigned char *p = pData + raster.nDataOffset;
    for (size_t n = 0; n < nPixels;)
    {
        if (!raster.bRunLength)
        {
            put(n++, colourOf(p));
            p += nPixelBytes;
            continue;
        }
        const unsigned nPacket = *p++;
        const unsigned nRun = nPacket > 127 ? nPacket - 127 : nPacket + 1;
        for (unsigned i = 0; i < nRun; ++i, ++n)
        {
            put(n, colourOf(p));
            if (nPacket <= 127 || i + 1 == nRun)
                p += nPixelBytes;
        }
    }
    if (raster.bAlphaUnlessAllZero)
        OpaqueUnlessSomeAlpha(pPixels, nPixels);
    *ppPixels = pPixels;
    return true;
}
