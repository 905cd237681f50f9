// Image files that declare 16384 x 8192 pixels (2^27, the most read) and hold a few bytes of them, one or more per
// format: cut after the header, one pixel then the end code, a scan header then nothing, 8 KB of PNG image data
// for 8192 x 8192 pixels; and run-length BMPs of a few hundred bytes to a few kilobytes that declare a column of up
// to a million pixels. For the tests of what a file may cost and the refusal benchmark.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include <fx.h>
#include <FXJPGImage.h>

#include "ImageHeaderCheck.h"
#include "ImageFileWriters.h"
#include "ImageStreamBytes.h"

namespace image_test
{
    constexpr uint16_t kHugeWidth = 16384, kHugeHeight = 8192;
    static_assert(uint64_t(kHugeWidth) * kHugeHeight == kMaxImagePixels, "the largest picture read");

    // A GIF of kHugeWidth x kHugeHeight with a 4-colour table whose LZW data (code size 2, codes of 3 bits) is vCodes; none
    // at all when vCodes is empty: the file ends after the code size.
    inline Bytes HugeGIF(const std::vector<unsigned> &vCodes)
    {
        Bytes v = {'G', 'I', 'F', '8', '9', 'a'};
        PutLE(v, kHugeWidth, 2);
        PutLE(v, kHugeHeight, 2);
        v.insert(v.end(), {0x81, 0, 0, 0, 0, 0, 255, 255, 255, 255, 0, 0, 0, 0, 255});
        v.push_back(0x2C);
        PutLE(v, 0, 4);
        PutLE(v, kHugeWidth, 2);
        PutLE(v, kHugeHeight, 2);
        v.insert(v.end(), {0, 2});
        if (vCodes.empty())
            return v;
        Bytes vData;
        uint32_t nBits = 0, nCount = 0;
        for (unsigned nCode : vCodes)
            for (nBits |= nCode << nCount, nCount += 3; nCount >= 8; nCount -= 8, nBits >>= 8)
                vData.push_back((unsigned char)nBits);
        if (nCount)
            vData.push_back((unsigned char)nBits);
        v.push_back((unsigned char)vData.size());
        v.insert(v.end(), vData.begin(), vData.end());
        v.insert(v.end(), {0, 0x3B});
        return v;
    }

    inline uint32_t CRC32(const unsigned char *p, size_t n)
    {
        uint32_t c = 0xFFFFFFFFu;
        for (size_t i = 0; i < n; ++i)
        {
            c ^= p[i];
            for (int k = 0; k < 8; ++k)
                c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
        }
        return ~c;
    }

    inline void PutBE(Bytes &v, uint32_t n)
    {
        for (int i = 3; i >= 0; --i)
            v.push_back((unsigned char)(n >> (8 * i)));
    }

    inline void PutChunk(Bytes &v, const char *pszType, const Bytes &vData)
    {
        PutBE(v, uint32_t(vData.size()));
        const size_t nStart = v.size();
        v.insert(v.end(), pszType, pszType + 4);
        v.insert(v.end(), vData.begin(), vData.end());
        PutBE(v, CRC32(v.data() + nStart, v.size() - nStart));
    }

    // A PNG of nWidth x nHeight (8-bit RGB unless said) whose image data is vRaw (filtered rows, at most 65535
    // bytes) in one stored deflate block, after the palette vPalette (R, G, B each) when there is one: a sound file
    // in every chunk, whatever part of its rows vRaw holds.
    inline Bytes StoredPNG(uint32_t nWidth, uint32_t nHeight, const Bytes &vRaw, unsigned char nDepth = 8,
                           unsigned char nColourType = 2, const Bytes &vPalette = {})
    {
        Bytes v = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
        Bytes vHeader;
        PutBE(vHeader, nWidth);
        PutBE(vHeader, nHeight);
        vHeader.insert(vHeader.end(), {nDepth, nColourType, 0, 0, 0});
        PutChunk(v, "IHDR", vHeader);
        if (!vPalette.empty())
            PutChunk(v, "PLTE", vPalette);
        const size_t n = vRaw.size();
        Bytes vZlib = {
            0x78, 0x01, 1, (unsigned char)n, (unsigned char)(n >> 8), (unsigned char)~n, (unsigned char)(~n >> 8)};
        vZlib.insert(vZlib.end(), vRaw.begin(), vRaw.end());
        uint32_t a = 1, b = 0;
        for (unsigned char c : vRaw)
            a = (a + c) % 65521, b = (b + a) % 65521;
        PutBE(vZlib, b << 16 | a);
        PutChunk(v, "IDAT", vZlib);
        PutChunk(v, "IEND", {});
        return v;
    }

    // A JPEG from the toolkit's writer whose frame says kHugeWidth x kHugeHeight, cut after its first scan header; a
    // progressive frame (its first scan then a DC scan) on request.
    inline Bytes HugeJPEG(bool bProgressive)
    {
        const std::vector<FXColor> vPixels(16 * 16, FXRGB(90, 140, 200));
        FXMemoryStream stream;
        stream.open(FXStreamSave, nullptr);
        if (!fxsaveJPG(stream, vPixels.data(), 16, 16, 90))
            return {};
        Bytes v = StreamBytes(stream);
        for (size_t i = 2; i + 4 < v.size();)
        {
            const unsigned nMarker = v[i + 1];
            const size_t nLength = size_t(v[i + 2]) << 8 | v[i + 3];
            if (nMarker == 0xC0)
            {
                v[i + 1] = bProgressive ? 0xC2 : 0xC0;
                v[i + 5] = kHugeHeight >> 8;
                v[i + 6] = kHugeHeight & 0xFF;
                v[i + 7] = kHugeWidth >> 8;
                v[i + 8] = kHugeWidth & 0xFF;
            }
            if (nMarker == 0xDA)
            {
                if (bProgressive)
                    v[i + 2 + nLength - 2] = 0; // spectral selection 0 to 0: the DC coefficients
                v.resize(i + 2 + nLength);
                return v;
            }
            i += 2 + nLength;
        }
        return {};
    }

    // Run-length data: a run of 255 pixels in the first row (past the end of a narrow one), nDeltas deltas of 255
    // rows up, the end of the bitmap, then nTrailing bytes after it.
    inline Bytes ColumnRuns(size_t nDeltas, size_t nTrailing)
    {
        Bytes v = {255, 1, 0, 0};
        for (size_t i = 0; i < nDeltas; ++i)
            v.insert(v.end(), {0, 2, 0, 255});
        v.insert(v.end(), {0, 1});
        v.resize(v.size() + nTrailing, 0);
        return v;
    }

    struct SRunLengthBMP
    {
        const char *pszName;
        Bytes vFile;
        bool bRead; // read, or refused as "is cut short"
    };

    // RLE8 columns one pixel wide (a palette of two colours) whose first row's run passes its end: once they cost a
    // row 256 pixels wide for every row, and the bytes after the end of the bitmap counted for more rows.
    inline std::vector<SRunLengthBMP> RunLengthBMPs()
    {
        return {
            {"BMP run-length, 766 bytes, 89,000 rows, ending after its first run",
             MakeBMP(1, 89000, 8, 1, 2, ColumnRuns(0, 698)), false},
            {"BMP run-length, 822 bytes, 96,000 rows of deltas", MakeBMP(1, 96000, 8, 1, 2, ColumnRuns(187, 6)), true},
            {"BMP run-length, 8,288 bytes, 1,048,576 rows, ending after its first run",
             MakeBMP(1, 1048576, 8, 1, 2, ColumnRuns(0, 8220)), false},
            {"BMP run-length, 16,516 bytes, 1,048,576 rows of deltas",
             MakeBMP(1, 1048576, 8, 1, 2, ColumnRuns(4112, 0)), true},
        };
    }

    struct SHugeImageFile
    {
        const char *pszName;
        EImageFormat eFormat;
        Bytes vFile; // empty when the toolkit's JPEG writer failed
    };

    // Each should be refused as "is cut short" before its pixels are allocated.
    inline std::vector<SHugeImageFile> HugeImageFiles()
    {
        return {
            {"BMP cut after the header", EImageFormat::BMP, MakeBMP(kHugeWidth, kHugeHeight, 24, 0, 0, {})},
            {"BMP top-down cut after the header", EImageFormat::BMP, MakeBMP(kHugeWidth, -kHugeHeight, 24, 0, 0, {})},
            {"BMP run-length, one pixel then the end code", EImageFormat::BMP,
             MakeBMP(kHugeWidth, kHugeHeight, 8, 1, 2, {1, 1, 0, 1})},
            {"BMP run-length, rows of one pixel", EImageFormat::BMP,
             MakeBMP(kHugeWidth, kHugeHeight, 8, 1, 2,
                     []
                     {
                         Bytes v;
                         for (int y = 0; y < 600; ++y)
                             v.insert(v.end(), {1, 1, 0, 0});
                         return v;
                     }())},
            {"GIF one pixel then the end code", EImageFormat::GIF, HugeGIF({4, 1, 5})},
            {"GIF cut after the header", EImageFormat::GIF, HugeGIF({})},
            {"TGA cut after the header", EImageFormat::TGA, MakeTGA(2, 24, kHugeWidth, kHugeHeight, 0, {})},
            {"TGA run-length, one packet", EImageFormat::TGA,
             MakeTGA(10, 24, kHugeWidth, kHugeHeight, 0, {0xFF, 1, 2, 3})},
            {"PCX run-length, one packet", EImageFormat::PCX,
             MakePCX(8, 3, kHugeWidth, kHugeHeight, kHugeWidth, 1, {0xFF, 7})},
            {"PNG, a row's first bytes", EImageFormat::PNG,
             StoredPNG(kHugeWidth, kHugeHeight, {0, 10, 20, 30, 40, 50, 60})},
            // Within deflate's largest expansion of its 8 KB, short of the 8 MB its 1-bit grey rows take: once its
            // 256 MiB of colours were allocated before the data was found short.
            {"PNG, 8 KB of image data for 8192 x 8192 pixels", EImageFormat::PNG,
             StoredPNG(8192, 8192, Bytes(8192, 0), 1, 0)},
            {"JPEG baseline, a scan header then nothing", EImageFormat::JPEG, HugeJPEG(false)},
            {"JPEG progressive, a scan header then nothing", EImageFormat::JPEG, HugeJPEG(true)},
        };
    }
}
