// BMP run-length data: two-byte codes, a count and an index (RLE4: two alternating indexes, high nibble first), or
// 0 and an escape: 0 end of line, 1 end of bitmap, 2 a delta of two bytes, 3 to 255 a literal stretch of that many
// indexes padded to a 16-bit word.
#include "ImageBMPRuns.h"

#include <algorithm>

EBMPRuns DecodeBMPRuns(const unsigned char *pData, size_t nBytes, size_t nOffset, bool bRLE4, uint32_t nWidth,
                       uint32_t nHeight, unsigned nPaletteEntries, const uint32_t *pPalette, uint32_t *pPixels,
                       SBMPRunsEnd &end)
{
    size_t nPos = nOffset;
    uint64_t x = 0, y = 0; // y counts rows from the bottom, as stored
    // Pixel x of stored row y, when it lies inside the image; false for an index past the palette.
    auto put = [&](uint64_t nColumn, unsigned nIndex)
    {
        if (nColumn >= nWidth)
            return true;
        if (nIndex >= nPaletteEntries)
        {
            end.nIndex = nIndex;
            return false;
        }
        if (pPixels)
            pPixels[(nHeight - 1 - y) * uint64_t(nWidth) + nColumn] = pPalette[nIndex];
        return true;
    };
    while (y < nHeight)
    {
        if (nBytes - nPos < 2)
            return EBMPRuns::CutShort;
        const unsigned nCount = pData[nPos], nCode = pData[nPos + 1];
        nPos += 2;
        if (nCount > 0) // a run: its one index (RLE4: two in turn) checked once, written only when decoding
        {
            for (unsigned i = 0; i < (pPixels ? nCount : std::min(nCount, bRLE4 ? 2u : 1u)); ++i)
                if (!put(x + i, bRLE4 ? (i % 2 == 0 ? nCode >> 4 : nCode & 15) : nCode))
                    return EBMPRuns::PastPalette;
            x += nCount;
        }
        else if (nCode == 0) // end of line
        {
            x = 0;
            ++y;
            continue;
        }
        else if (nCode == 1) // end of bitmap
        {
            end.nPos = nPos;
            return EBMPRuns::Complete;
        }
        else if (nCode == 2) // delta
        {
            if (nBytes - nPos < 2)
                return EBMPRuns::CutShort;
            x += pData[nPos];
            y += pData[nPos + 1];
            nPos += 2;
            continue;
        }
        else // nCode indexes, padded to a whole 16-bit word
        {
            const size_t nStretch = bRLE4 ? (nCode + 1) / 2 : nCode;
            const size_t nPadded = (nStretch + 1) / 2 * 2;
            if (nBytes - nPos < nPadded)
                return EBMPRuns::CutShort;
            for (unsigned i = 0; i < nCode; ++i)
            {
                const unsigned char nByte = pData[nPos + (bRLE4 ? i / 2 : i)];
                if (!put(x + i, bRLE4 ? (i % 2 == 0 ? nByte >> 4 : nByte & 15) : nByte))
                    return EBMPRuns::PastPalette;
            }
            nPos += nPadded;
            x += nCode;
        }
        if (x > uint64_t(nWidth) + kBMPMaxPastRow)
            return EBMPRuns::PastImage;
    }
    end.nPos = nPos;
    return EBMPRuns::Complete;
}
