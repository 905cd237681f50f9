// BMP images: palette indexes of 1, 4 and 8 bits, raw or run-length; 24-bit colours; 16- and 32-bit pixels through
// their colour masks, each channel widened to 8 bits as ImageMagick reads them.
#include <cstdlib>

#include "ImageBMPRuns.h"
#include "ImageDecodeDetail.h"

namespace
{
    // One channel of a 16- or 32-bit pixel: the bits of a contiguous mask, widened to 8 bits (a mask of 0: none).
    class CMaskedChannel
    {
    public:
        explicit CMaskedChannel(uint32_t nMask)
        {
            if (!nMask)
                return;
            while (!(nMask >> m_nShift & 1))
                ++m_nShift;
            while (m_nShift + m_nBits < 32 && (nMask >> (m_nShift + m_nBits) & 1))
                ++m_nBits;
            m_nMax = uint32_t((uint64_t(1) << m_nBits) - 1);
        }

        bool Present() const { return m_nBits > 0; }

        // Up to 8 bits their pattern repeated below them (5 bits 3 becomes 24, 6 bits 63 becomes 255), from 9 bits
        // rounded to the nearest of 256 levels; 0 without a mask.
        unsigned Of(uint32_t nPixel) const
        {
            if (!m_nBits)
                return 0;
            const uint32_t v = (nPixel >> m_nShift) & m_nMax;
            if (m_nBits > 8)
                return unsigned((uint64_t(v) * 255 + m_nMax / 2) / m_nMax);
            uint32_t nRepeated = 0;
            unsigned nHave = 0;
            for (; nHave < 8; nHave += m_nBits)
                nRepeated = nRepeated << m_nBits | v;
            return nRepeated >> (nHave - 8);
        }

    private:
        unsigned m_nShift = 0;
        unsigned m_nBits = 0;
        uint32_t m_nMax = 0;
    };

    uint32_t LE(const unsigned char *p, unsigned nBytes)
    {
        uint32_t n = 0;
        for (unsigned i = nBytes; i-- > 0;)
            n = n << 8 | p[i];
        return n;
    }
}

bool ImageDecodeDetail::DecodeBMP(const unsigned char *pData, size_t nBytes, const SImageCheck &check,
                                  FXColor **ppPixels, std::string &sReason)
{
    // The layout was walked by the check: every offset below lies inside the bytes.
    *ppPixels = nullptr;
    const SRasterLayout &raster = check.raster;
    const uint32_t nWidth = check.nWidth, nHeight = check.nHeight;
    // The check found every index inside the palette.
    FXColor aPalette[256] = {};
    const unsigned nEntryBytes = raster.nPaletteEntryBits / 8;
    for (unsigned i = 0; i < raster.nPaletteEntries; ++i)
    {
        const unsigned char *p = pData + raster.nPaletteOffset + size_t(i) * nEntryBytes;
        aPalette[i] = FXRGB(p[2], p[1], p[0]);
    }
    FXColor *pPixels = static_cast<FXColor *>(std::calloc(size_t(nWidth) * nHeight, sizeof(FXColor)));
    if (!pPixels)
    {
        sReason = "is too large to decode";
        return false;
    }

    if (raster.bRunLength)
    {
        // The pixels the data passes over stay transparent black.
        SBMPRunsEnd end;
        DecodeBMPRuns(pData, nBytes, raster.nDataOffset, raster.nBits == 4, nWidth, nHeight, raster.nPaletteEntries,
                      aPalette, pPixels, end);
        *ppPixels = pPixels;
        return true;
    }

    const CMaskedChannel red(raster.anMasks[0]), green(raster.anMasks[1]), blue(raster.anMasks[2]),
        alpha(raster.anMasks[3]);
    const size_t nRowBytes = (size_t(nWidth) * raster.nBits + 31) / 32 * 4;
    for (uint32_t nRow = 0; nRow < nHeight; ++nRow)
    {
        const unsigned char *pRow = pData + raster.nDataOffset + nRow * nRowBytes;
        FXColor *pOut = pPixels + size_t(raster.bTopDown ? nRow : nHeight - 1 - nRow) * nWidth;
        for (uint32_t x = 0; x < nWidth; ++x)
        {
            switch (raster.nBits)
            {
                case 1:
                case 4:
                case 8:
                {
                    // Indexes from the high bits of each byte down.
                    const size_t nBit = size_t(x) * raster.nBits;
                    const unsigned nShift = 8 - raster.nBits - unsigned(nBit % 8);
                    pOut[x] = aPalette[(pRow[nBit / 8] >> nShift) & ((1u << raster.nBits) - 1)];
                    break;
                }
                case 24:
                {
                    const unsigned char *p = pRow + 3 * size_t(x);
                    pOut[x] = FXRGB(p[2], p[1], p[0]);
                    break;
                }
                default:
                {
                    const uint32_t n = LE(pRow + size_t(x) * (raster.nBits / 8), raster.nBits / 8);
                    pOut[x] = FXRGBA(red.Of(n), green.Of(n), blue.Of(n), alpha.Present() ? alpha.Of(n) : 255);
                    break;
                }
            }
        }
    }
    if (raster.bAlphaUnlessAllZero)
        OpaqueUnlessSomeAlpha(pPixels, size_t(nWidth) * nHeight);
    *ppPixels = pPixels;
    return true;
}
