// PNG images through libpng, with the toolkit loader's transforms (RGB, opaque filler), 16-bit samples brought to 8
// bits as ImageMagick reads them, palette indexes checked against the palette, and no output.
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ImageDecodeDetail.h"

namespace
{
    // The most memory one ancillary chunk may take, inflated text and profiles included.
    const png_alloc_size_t kMaxChunkMemory = png_alloc_size_t(1) << 24;

    // Everything the error path must release or report; reached through libpng's pointers.
    struct SPNGRead
    {
        const unsigned char *pData;
        size_t nBytes;
        size_t nPos;
        bool bCutShort;
        char acMessage[128];
        FXColor *pPixels;
        png_bytep *ppRows;
    };

    void ReadBytes(png_structp png, png_bytep pOut, png_size_t nWanted)
    {
        SPNGRead *pRead = static_cast<SPNGRead *>(png_get_io_ptr(png));
        if (nWanted > pRead->nBytes - pRead->nPos)
        {
            pRead->bCutShort = true;
            png_error(png, "cut short");
        }
        std::memcpy(pOut, pRead->pData + pRead->nPos, nWanted);
        pRead->nPos += nWanted;
    }

    // libpng's words for image data that ends before the last row, as an error or (by default) a warning.
    bool SaysCutShort(png_const_charp pszMessage)
    {
        return pszMessage && std::strstr(pszMessage, "Not enough image data");
    }

    [[noreturn]] void OnError(png_structp png, png_const_charp pszMessage)
    {
        SPNGRead *pRead = static_cast<SPNGRead *>(png_get_error_ptr(png));
        std::snprintf(pRead->acMessage, sizeof(pRead->acMessage), "%s", pszMessage ? pszMessage : "");
        pRead->bCutShort = pRead->bCutShort || SaysCutShort(pszMessage);
        png_longjmp(png, 1);
    }

    // Warnings are not printed; missing image data ends the reading instead of leaving rows blank.
    void OnWarning(png_structp png, png_const_charp pszMessage)
    {
        if (SaysCutShort(pszMessage))
            OnError(png, pszMessage);
    }

    // libpng's last transform of a 16-bit row of R, G, B, A samples (most significant byte first): each sample v in
    // 8 bits, in place. Colours become v / 257 rounded down, alpha v / 257 rounded up (ImageMagick keeps it as an
    // opacity), so that a pixel not quite transparent stays visible.
    void SixteenToEight(png_structp, png_row_infop pRow, png_bytep pData)
    {
        for (png_uint_32 i = 0; i < pRow->width * 4; ++i)
        {
            const unsigned v = unsigned(pData[2 * i]) << 8 | pData[2 * i + 1];
            pData[i] = png_byte(i % 4 == 3 ? (v + 256) / 257 : v / 257);
        }
    }

    // Rows of nWidth indexes, a byte each at the start of each row of nWidth colours, into those colours from the
    // palette of nPalette entries; false with sReason for the first index past it, in the order of the rows.
    bool IndexesToColours(FXColor *pPixels, uint32_t nWidth, uint32_t nHeight, const FXColor *pPalette,
                          unsigned nPalette, std::string &sReason)
    {
        for (uint32_t y = 0; y < nHeight; ++y)
        {
            FXColor *pRow = pPixels + size_t(y) * nWidth;
            const unsigned char *pIndexes = reinterpret_cast<const unsigned char *>(pRow);
            for (uint32_t x = 0; x < nWidth; ++x)
                if (pIndexes[x] >= nPalette)
                {
                    sReason = PaletteIndexReason(pIndexes[x], nPalette);
                    return false;
                }
            // From the row's end: colour x covers only indexes from x on, already read.
            for (uint32_t x = nWidth; x-- > 0;)
                pRow[x] = pPalette[pIndexes[x]];
        }
        return true;
    }
}

bool ImageDecodeDetail::DecodePNG(const unsigned char *pData, size_t nBytes, uint32_t nWidth, uint32_t nHeight,
                                  FXColor **ppPixels, std::string &sReason)
{
    *ppPixels = nullptr;
    SPNGRead read = {pData, nBytes, 0, false, {0}, nullptr, nullptr};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &read, OnError, OnWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info)
    {
        png_destroy_read_struct(&png, nullptr, nullptr);
        sReason = "cannot be decoded: out of memory";
        return false;
    }
    // Nothing with a destructor lives between here and the last libpng call.
    if (setjmp(png_jmpbuf(png)))
    {
        png_destroy_read_struct(&png, &info, nullptr);
        std::free(read.pPixels);
        std::free(read.ppRows);
        sReason = read.bCutShort ? "is cut short" : std::string("cannot be decoded: ") + read.acMessage;
        return false;
    }
    png_set_read_fn(png, &read, ReadBytes);
    png_set_user_limits(png, nWidth, nHeight);
    png_set_chunk_malloc_max(png, kMaxChunkMemory);
    png_read_info(png, info);
    png_uint_32 w = 0, h = 0;
    int nDepth = 0, nColour = 0;
    png_get_IHDR(png, info, &w, &h, &nDepth, &nColour, nullptr, nullptr, nullptr);
    if (w != nWidth || h != nHeight)
        png_error(png, "the header changed");

    // Palette images are read as indexes, a byte each at the start of each row, and turned into colours here:
    // libpng would show an index past the palette as black.
    const bool bIndexes = nColour == PNG_COLOR_TYPE_PALETTE;
    FXColor aPalette[256];
    unsigned nPalette = 0;
    if (bIndexes)
    {
        png_colorp pPalette = nullptr;
        int nEntries = 0;
        png_bytep pAlpha = nullptr;
        int nAlphas = 0;
        png_get_PLTE(png, info, &pPalette, &nEntries);
        png_get_tRNS(png, info, &pAlpha, &nAlphas, nullptr);
        nPalette = unsigned(std::max(nEntries, 0));
        for (unsigned i = 0; i < nPalette && i < 256; ++i)
            aPalette[i] =
                FXRGBA(pPalette[i].red, pPalette[i].green, pPalette[i].blue, int(i) < nAlphas ? pAlpha[i] : 255);
        png_set_packing(png);
    }
    else
    {
        if ((nColour == PNG_COLOR_TYPE_GRAY && nDepth < 8) || png_get_valid(png, info, PNG_INFO_tRNS))
            png_set_expand(png);
        if (nColour == PNG_COLOR_TYPE_GRAY || nColour == PNG_COLOR_TYPE_GRAY_ALPHA)
            png_set_gray_to_rgb(png);
        png_set_filler(png, nDepth == 16 ? 0xFFFF : 0xFF, PNG_FILLER_AFTER);
    }
    if (nDepth == 16)
    {
        png_set_read_user_transform_fn(png, SixteenToEight);
        png_set_user_transform_info(png, nullptr, 8, 4);
    }
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != size_t(nWidth) * (bIndexes ? 1 : sizeof(FXColor)))
        png_error(png, "unexpected row size");

    read.pPixels = static_cast<FXColor *>(std::malloc(size_t(nWidth) * nHeight * sizeof(FXColor)));
    read.ppRows = static_cast<png_bytep *>(std::malloc(size_t(nHeight) * sizeof(png_bytep)));
    if (!read.pPixels || !read.ppRows)
        png_error(png, "out of memory");
    for (uint32_t y = 0; y < nHeight; ++y)
        read.ppRows[y] = reinterpret_cast<png_bytep>(read.pPixels + size_t(y) * nWidth);
    png_read_image(png, read.ppRows);
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    std::free(read.ppRows);
    if (bIndexes && !IndexesToColours(read.pPixels, nWidth, nHeight, aPalette, nPalette, sReason))
    {
        std::free(read.pPixels);
        return false;
    }
    *ppPixels = read.pPixels;
    return true;
}
