// PNG decoding for the tests through the toolkit.
#include "PNGPixels.h"

// After fx.h, which it needs.
#include <FXPNGImage.h>

namespace gl_test
{
    bool DecodePNG(const std::string &vBytes, std::vector<FXColor> &vPixels, int &nWidth, int &nHeight)
    {
        FXMemoryStream stream;
        stream.open(FXStreamLoad, FXuval(vBytes.size()),
                    reinterpret_cast<FXuchar *>(const_cast<char *>(vBytes.data())));
        FXColor *pPixels = nullptr;
        if (!FX::fxloadPNG(stream, pPixels, nWidth, nHeight))
            return false;
        vPixels.assign(pPixels, pPixels + size_t(nWidth) * size_t(nHeight));
        FXFREE(&pPixels);
        return true;
    }
}
