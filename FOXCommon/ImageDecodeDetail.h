// The decoders behind DecodeImage that are not the toolkit's, for image bytes that passed CheckImageHeader.
#pragma once

#include <fx.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "ImageHeaderCheck.h"

namespace ImageDecodeDetail
{
    // Each decodes into *ppPixels (malloc'd, nWidth x nHeight colours, top row first) and returns true; or
    // returns false with nothing allocated and sReason set ("is cut short", "cannot be decoded: <why>", "is
    // damaged: <why>" for what libjpeg finds wrong, PaletteIndexReason's for a PNG index past its palette).
    // Neither prints anything.
    bool DecodePNG(const unsigned char *pData, size_t nBytes, uint32_t nWidth, uint32_t nHeight, FXColor **ppPixels,
                   std::string &sReason);
    // GIF: the first image of a file that passed the check, which walked its layout and its LZW data.
    bool DecodeGIF(const unsigned char *pData, size_t nBytes, uint32_t nWidth, uint32_t nHeight, FXColor **ppPixels,
                   std::string &sReason);
    // JPEG: on success sReason holds a warning, or is empty (a file whose scans are whole without its end marker).
    bool DecodeJPEG(const unsigned char *pData, size_t nBytes, uint32_t nWidth, uint32_t nHeight, FXColor **ppPixels,
                    std::string &sReason);
    // BMP and TGA: the layout the check found (check.raster).
    bool DecodeBMP(const unsigned char *pData, size_t nBytes, const SImageCheck &check, FXColor **ppPixels,
                   std::string &sReason);
    bool DecodeTGA(const unsigned char *pData, size_t nBytes, const SImageCheck &check, FXColor **ppPixels,
                   std::string &sReason);

    // For SRasterLayout::bAlphaUnlessAllZero: a fourth byte left 0 in every one of the nPixels pixels at pPixels is
    // no alpha, and they become opaque; any other alpha stays.
    inline void OpaqueUnlessSomeAlpha(FXColor *pPixels, size_t nPixels)
    {
        if (std::all_of(pPixels, pPixels + nPixels, [](FXColor c) { return !FXALPHAVAL(c); }))
            std::for_each(pPixels, pPixels + nPixels, [](FXColor &c) { c |= FXRGBA(0, 0, 0, 255); });
    }
}
