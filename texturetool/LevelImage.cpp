// LevelImage: an image into a display buffer's level, whole or as alpha from brightness.
#include "LevelImage.h"

#include <algorithm>
#include <cstdint>

#include "DisplayLayout.h"
#include "YOLException.h"
#include "YOLTextureData.h"
#include "YOLTextureHeader.h"

namespace texturetool
{

    // Copies an image over one MIP level of one surface in a display buffer. findDisplayLevel
    // turns the surface and level into a place and a size, and all checks come before the first
    // write. The pixels then advance in step with the texels, so pixels must hold width x height
    // colours without row padding.
    void writeImageToLevel(yoltexlib::CYOLTextureData &display, const yoltexlib::CYOLTextureHeader &header,
                           unsigned int surface, unsigned int level, const FXColor *pixels, unsigned int width,
                           unsigned int height, bool asAlpha)
    {
        DisplayLevel found;
        // The order matters: found is read only once findDisplayLevel has succeeded.
        if (!display.getData() || !findDisplayLevel(header, surface, level, display.getDataSize(), found) ||
            found.width != width || found.height != height)
            throw yoltexlib::YOLException("Image dimensions do not match the MIP-map level.");

        std::uint8_t *texel = display.getData() + found.byteOffset();
        for (std::size_t i = 0; i < found.texels(); ++i, texel += kDisplayTexelBytes)
        {
            const FXColor c = pixels[i];
            const std::uint8_t red = FXREDVAL(c), green = FXGREENVAL(c), blue = FXBLUEVAL(c);
            if (asAlpha)
            {
                // A pixel of (10, 200, 30) gives alpha 200; its own alpha is ignored and the
                // texel's colour bytes stay.
                texel[3] = std::max({red, green, blue});
            }
            else
            {
                texel[0] = red;
                texel[1] = green;
                texel[2] = blue;
                texel[3] = FXALPHAVAL(c);
            }
        }
    }

} // namespace texturetool
