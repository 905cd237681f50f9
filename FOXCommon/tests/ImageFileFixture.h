// The image file tests' helpers: the toolkit's PNG and JPEG writers and decoding into a vector.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <fx.h>
#include <FXJPGImage.h>
#include <FXPNGImage.h>
#include <gtest/gtest.h>

#include "ImageFile.h"
#include "ImageFileWriters.h"
#include "ImageStreamBytes.h"

namespace image_test
{
    // The toolkit's PNG and JPEG writers, which are not the decoders under test.
    template<bool (*Save)(FXStream &, const FXColor *, FXint, FXint)>
    inline Bytes Saved(const std::vector<FXColor> &vPixels, FXint nWidth, FXint nHeight)
    {
        FXMemoryStream stream;
        stream.open(FXStreamSave, nullptr);
        EXPECT_TRUE(Save(stream, vPixels.data(), nWidth, nHeight));
        return StreamBytes(stream);
    }

    inline bool SavePNG(FXStream &s, const FXColor *p, FXint w, FXint h)
    {
        return fxsavePNG(s, p, w, h);
    }

    inline bool SaveJPEG(FXStream &s, const FXColor *p, FXint w, FXint h)
    {
        return fxsaveJPG(s, p, w, h, 95);
    }

    inline std::vector<FXColor> Decoded(const Bytes &v, EImageFormat eFormat, std::string &sReason)
    {
        CImagePixels pixels;
        if (!DecodeImage(v.data(), v.size(), eFormat, pixels, sReason))
            return {};
        return std::vector<FXColor>(pixels.Data(), pixels.Data() + size_t(pixels.Width()) * pixels.Height());
    }

}
