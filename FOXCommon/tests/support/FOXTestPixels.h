// Reads back what the X server shows: a window's or an icon's pixels, for tests that check drawing.
#pragma once

#include <fx.h>

#include <vector>

namespace fox_test
{
    struct SPixels
    {
        int nWidth = 0, nHeight = 0;
        std::vector<FXColor> vPixels; // row by row; FOX colour layout

        FXColor At(int x, int y) const { return vPixels[size_t(y) * size_t(nWidth) + size_t(x)]; }
        bool operator==(const SPixels &o) const
        {
            return nWidth == o.nWidth && nHeight == o.nHeight && vPixels == o.vPixels;
        }
        bool operator!=(const SPixels &o) const { return !(*this == o); }
        // The pixels of the rectangle (x, y, w, h).
        SPixels Crop(int x, int y, int w, int h) const;
    };

    // The pixels of a created drawable (a shown window, unobscured, or an image or icon), as the server holds
    // them; pending repaints of the application are done first. An icon's mask is not applied.
    SPixels ReadPixels(FXDrawable *pDrawable);
}
