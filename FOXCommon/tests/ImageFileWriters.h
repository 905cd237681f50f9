// Small image files written independently of the decoders under test (BMP, TGA, PCX, GIF), for the image file
// tests and benchmarks.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

namespace image_test
{
    using Bytes = std::vector<unsigned char>;

    inline void PutLE(Bytes &v, uint32_t n, int nBytes)
    {
        for (int i = 0; i < nBytes; ++i)
            v.push_back((unsigned char)(n >> (8 * i)));
    }

    inline void SetLE(Bytes &v, size_t nOffset, uint32_t n, int nBytes)
    {
        for (int i = 0; i < nBytes; ++i)
            v[nOffset + i] = (unsigned char)(n >> (8 * i));
    }

    // ---- Independent writers of small files.

    // A Windows BMP: file header, 40-byte info header, palette (B, G, R, 0 per entry), pixel bytes as given.
    inline Bytes MakeBMP(int32_t nWidth, int32_t nHeight, int nBits, uint32_t nCompression, uint32_t nPalette,
                         const Bytes &vPixels)
    {
        Bytes v = {'B', 'M'};
        const uint32_t nOffBits = 14 + 40 + 4 * nPalette;
        PutLE(v, nOffBits + uint32_t(vPixels.size()), 4);
        PutLE(v, 0, 4);
        PutLE(v, nOffBits, 4);
        PutLE(v, 40, 4);
        PutLE(v, uint32_t(nWidth), 4);
        PutLE(v, uint32_t(nHeight), 4);
        PutLE(v, 1, 2);
        PutLE(v, uint32_t(nBits), 2);
        PutLE(v, nCompression, 4);
        PutLE(v, uint32_t(vPixels.size()), 4);
        PutLE(v, 2835, 4);
        PutLE(v, 2835, 4);
        PutLE(v, nPalette, 4);
        PutLE(v, 0, 4);
        for (uint32_t i = 0; i < nPalette; ++i)
            PutLE(v, 0x00102030u * (i + 1) & 0xFFFFFF, 4);
        v.insert(v.end(), vPixels.begin(), vPixels.end());
        return v;
    }

    // An OS/2 1.x BMP: file header, 12-byte info header, nPalette entries (B, G, R, colour i as MakeBMP's), nGap
    // bytes, then the pixel bytes as given, where the data offset says.
    inline Bytes MakeOS2BMP(uint16_t nWidth, uint16_t nHeight, int nBits, uint32_t nPalette, size_t nGap,
                            const Bytes &vPixels)
    {
        Bytes v = {'B', 'M'};
        const uint32_t nOffBits = uint32_t(14 + 12 + 3 * nPalette + nGap);
        PutLE(v, nOffBits + uint32_t(vPixels.size()), 4);
        PutLE(v, 0, 4);
        PutLE(v, nOffBits, 4);
        PutLE(v, 12, 4);
        PutLE(v, nWidth, 2);
        PutLE(v, nHeight, 2);
        PutLE(v, 1, 2);
        PutLE(v, uint32_t(nBits), 2);
        for (uint32_t i = 0; i < nPalette; ++i)
            PutLE(v, 0x00102030u * (i + 1) & 0xFFFFFF, 3);
        v.resize(nOffBits, 0x5A);
        v.insert(v.end(), vPixels.begin(), vPixels.end());
        return v;
    }

    // A BMP of colour masks (compression 3), 16 or 32 bits: a 40-byte info header with the red, green and blue masks
    // after it, or a V5 header (124 bytes) that holds all four; pixel bytes as given.
    inline Bytes MakeMaskedBMP(int32_t nWidth, int32_t nHeight, int nBits, const uint32_t (&anMasks)[4], bool bV5,
                               const Bytes &vPixels)
    {
        const uint32_t nInfo = bV5 ? 124 : 40, nOffBits = 14 + nInfo + (bV5 ? 0 : 12);
        Bytes v = {'B', 'M'};
        PutLE(v, nOffBits + uint32_t(vPixels.size()), 4);
        PutLE(v, 0, 4);
        PutLE(v, nOffBits, 4);
        PutLE(v, nInfo, 4);
        PutLE(v, uint32_t(nWidth), 4);
        PutLE(v, uint32_t(nHeight), 4);
        PutLE(v, 1, 2);
        PutLE(v, uint32_t(nBits), 2);
        PutLE(v, 3, 4);
        PutLE(v, uint32_t(vPixels.size()), 4);
        PutLE(v, 2835, 4);
        PutLE(v, 2835, 4);
        PutLE(v, 0, 4);
        PutLE(v, 0, 4);
        for (int c = 0; c < (bV5 ? 4 : 3); ++c)
            PutLE(v, anMasks[c], 4);
        if (bV5)
        {
            v.insert(v.end(), {'B', 'G', 'R', 's'}); // colour space sRGB
            v.resize(14 + nInfo, 0);
        }
        v.insert(v.end(), vPixels.begin(), vPixels.end());
        return v;
    }

    // A TGA: 18-byte header, a colour map of 24-bit entries, pixel bytes as given.
    inline Bytes MakeTGA(int nType, int nDepth, uint16_t nWidth, uint16_t nHeight, uint16_t nMap, const Bytes &vPixels)
    {
        Bytes v = {0, (unsigned char)(nMap ? 1 : 0), (unsigned char)nType};
        PutLE(v, 0, 2);
        PutLE(v, nMap, 2);
        v.push_back(nMap ? 24 : 0);
        PutLE(v, 0, 4);
        PutLE(v, nWidth, 2);
        PutLE(v, nHeight, 2);
        v.push_back((unsigned char)nDepth);
        v.push_back(0x20); // top-left origin
        for (uint16_t i = 0; i < nMap; ++i)
            PutLE(v, 0x010203u * i, 3);
        v.insert(v.end(), vPixels.begin(), vPixels.end());
        return v;
    }

    // A PCX: 128-byte header and the scan-line bytes as given.
    inline Bytes MakePCX(int nBits, int nPlanes, uint16_t nWidth, uint16_t nHeight, uint16_t nBytesPerLine,
                         int nEncoding, const Bytes &vLines)
    {
        Bytes v(128, 0);
        v[0] = 10;
        v[1] = 5;
        v[2] = (unsigned char)nEncoding;
        v[3] = (unsigned char)nBits;
        SetLE(v, 8, nWidth - 1u, 2);
        SetLE(v, 10, nHeight - 1u, 2);
        v[65] = (unsigned char)nPlanes;
        SetLE(v, 66, nBytesPerLine, 2);
        v.insert(v.end(), vLines.begin(), vLines.end());
        return v;
    }

    // A GIF of colour indexes (16-colour palette, colour i = (16 i, 255 - 16 i, i)), its LZW codes 5 bits wide:
    // a clear code before every pixel, so the table never grows. Rows are stored in interlaced order on request.
    inline Bytes MakeGIF(uint16_t nWidth, uint16_t nHeight, const std::vector<int> &vIndexes, bool bInterlaced)
    {
        Bytes v = {'G', 'I', 'F', '8', '9', 'a'};
        PutLE(v, nWidth, 2);
        PutLE(v, nHeight, 2);
        v.insert(v.end(), {0xF3, 0, 0}); // global table of 16 entries
        for (int i = 0; i < 16; ++i)
            v.insert(v.end(), {(unsigned char)(16 * i), (unsigned char)(255 - 16 * i), (unsigned char)i});
        v.push_back(0x2C);
        PutLE(v, 0, 4);
        PutLE(v, nWidth, 2);
        PutLE(v, nHeight, 2);
        v.push_back(bInterlaced ? 0x40 : 0);
        v.push_back(4); // code size: clear 16, end 17, codes of 5 bits
        std::vector<int> vRows;
        const int anStart[4] = {0, 4, 2, 1}, anStep[4] = {8, 8, 4, 2};
        for (int p = 0; p < (bInterlaced ? 4 : 1); ++p)
            for (int y = bInterlaced ? anStart[p] : 0; y < nHeight; y += bInterlaced ? anStep[p] : 1)
                vRows.push_back(y);
        std::vector<int> vCodes;
        for (int y : vRows)
            for (int x = 0; x < nWidth; ++x)
                vCodes.insert(vCodes.end(), {16, vIndexes[size_t(y) * nWidth + x]});
        vCodes.push_back(17);
        Bytes vData;
        uint32_t nBits = 0, nCount = 0;
        for (int nCode : vCodes)
        {
            nBits |= uint32_t(nCode) << nCount;
            for (nCount += 5; nCount >= 8; nCount -= 8, nBits >>= 8)
                vData.push_back((unsigned char)nBits);
        }
        if (nCount)
            vData.push_back((unsigned char)nBits);
        for (size_t i = 0; i < vData.size(); i += 255)
        {
            const size_t n = std::min<size_t>(255, vData.size() - i);
            v.push_back((unsigned char)n);
            v.insert(v.end(), vData.begin() + long(i), vData.begin() + long(i + n));
        }
        v.insert(v.end(), {0, 0x3B});
        return v;
    }

}
