// The body shared by the image fuzz targets: one format through the shared check and its decoder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "ImageFile.h"

// The check's own pixel budget: what an input may cost is bounded by its bytes, as for every file read.
inline int FuzzImageFile(const uint8_t *pData, size_t nSize, EImageFormat eFormat)
{
    CImagePixels pixels;
    std::string sReason;
    if (DecodeImage(pData, nSize, eFormat, pixels, sReason))
    {
        // Every decoded pixel must be there: read them all.
        volatile FXColor nSum = 0;
        const size_t nPixels = size_t(pixels.Width()) * size_t(pixels.Height());
        for (size_t i = 0; i < nPixels; ++i)
            nSum = nSum + pixels.Data()[i];
    }
    else if (sReason.empty())
        __builtin_trap(); // every refusal says why
    return 0;
}
