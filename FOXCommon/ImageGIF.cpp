// GIF images: the first image of the file through the LZW reader, in the toolkit loader's colours; the index a
// graphic control block marks transparent is transparent.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "ImageDecodeDetail.h"
#include "ImageGIFLZW.h"

namespace
{
    const unsigned char kGIFExtension = 0x21, kGIFGraphicControl = 0xF9;

    // The GIF rows of an interlaced image in the order they are stored: every 8th from 0, every 8th from 4,
    // every 4th from 2, every 2nd from 1.
    std::vector<uint32_t> InterlacedRowOrder(uint32_t nHeight)
    {
        std::vector<uint32_t> vRows;
        vRows.reserve(nHeight);
        const uint32_t anStart[4] = {0, 4, 2, 1}, anStep[4] = {8, 8, 4, 2};
        for (int nPass = 0; nPass < 4; ++nPass)
            for (uint32_t y = anStart[nPass]; y < nHeight; y += anStep[nPass])
                vRows.push_back(y);
        return vRows;
    }

    // Loads nEntries red, green, blue triples at pTable into the map, opaque.
    void LoadTable(const unsigned char *pTable, unsigned nEntries, FXColor *pMap)
    {
        for (unsigned i = 0; i < nEntries; ++i, pTable += 3)
            pMap[i] = FXRGB(pTable[0], pTable[1], pTable[2]);
    }
}

bool ImageDecodeDetail::DecodeGIF(const unsigned char *pData, size_t nBytes, uint32_t nWidth, uint32_t nHeight,
                                  FXColor **ppPixels, std::string &sReason)
{
    // The layout was walked by the check: every offset below lies inside the bytes.
    *ppPixels = nullptr;
    // The table in use: the image's own, else the screen's, else black and white; the check found every index
    // inside it.
    FXColor aMap[256] = {FXRGB(0, 0, 0), FXRGB(255, 255, 255)};
    size_t nPos = 13;
    const unsigned nScreenFlags = pData[10];
    int nTransparent = -1;
    const size_t nScreenTable = nPos;
    if (nScreenFlags & 0x80)
        nPos += 3 * (size_t(2) << (nScreenFlags & 7));
    while (pData[nPos] == kGIFExtension)
    {
        if (pData[nPos + 1] == kGIFGraphicControl)
        {
            if (pData[nPos + 3] & 1)
                nTransparent = pData[nPos + 6];
            nPos += 8;
            continue;
        }
        for (nPos += 2; pData[nPos] != 0; nPos += 1 + size_t(pData[nPos]))
        {
        }
        ++nPos;
    }
    const unsigned nFlags = pData[nPos + 9];
    nPos += 10;
    if (nFlags & 0x80)
    {
        LoadTable(pData + nPos, 2u << (nFlags & 7), aMap);
        nPos += 3 * (size_t(2) << (nFlags & 7));
    }
    else if (nScreenFlags & 0x80)
        LoadTable(pData + nScreenTable, 2u << (nScreenFlags & 7), aMap);
    if (nTransparent >= 0)
        aMap[nTransparent] &= FXRGBA(255, 255, 255, 0);
    const unsigned nCodeSize = pData[nPos++];

    // Indexes first, in the upper quarter of the pixels; then colours from the front, each written behind the
    // indexes still to be read.
    const size_t nPixels = size_t(nWidth) * nHeight;
    FXColor *pPixels = static_cast<FXColor *>(std::malloc(nPixels * sizeof(FXColor)));
    if (!pPixels)
    {
        sReason = "is too large to decode";
        return false;
    }
    unsigned char *pIndexes = reinterpret_cast<unsigned char *>(pPixels) + 3 * nPixels;
    unsigned nPastTable = 0; // none: the check refused every index past the table in use
    const EGIFLZW eResult = DecodeGIFLZW(pData, nBytes, nPos, nCodeSize, 256, nPixels, pIndexes, nPastTable);
    if (eResult != EGIFLZW::Complete)
    {
        std::free(pPixels);
        sReason = eResult == EGIFLZW::CutShort ? "is cut short" : "has damaged image data";
        return false;
    }
    if (nFlags & 0x40)
    {
        // Interlaced: rows in place first, through a copy of the indexes.
        const std::vector<unsigned char> vStored(pIndexes, pIndexes + nPixels);
        const std::vector<uint32_t> vRows = InterlacedRowOrder(nHeight);
        for (uint32_t i = 0; i < nHeight; ++i)
            std::memcpy(pIndexes + size_t(vRows[i]) * nWidth, vStored.data() + size_t(i) * nWidth, nWidth);
    }
    for (size_t i = 0; i < nPixels; ++i)
        pPixels[i] = aMap[pIndexes[i]];
    *ppPixels = pPixels;
    return true;
}
