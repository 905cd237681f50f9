// LevelImage: an image's pixels written into one MIP level of one surface of a display buffer.
#pragma once

#include <fx.h>

namespace yoltexlib
{
    class CYOLTextureHeader;
    class CYOLTextureData;
}

namespace texturetool
{

    // Writes `pixels` (width x height toolkit colours, red in the lowest byte) into level `level` of surface
    // `surface` of `display`, a display-layout buffer (DisplayLayout.h) that `header` describes: every channel,
    // or with `asAlpha` only the alpha byte, set to max(R, G, B) of the pixel. Throws
    // YOLException("Image dimensions do not match the MIP-map level.") when the buffer lacks that level or the
    // level is not width x height, changing nothing.
    void writeImageToLevel(yoltexlib::CYOLTextureData &display, const yoltexlib::CYOLTextureHeader &header,
                           unsigned int surface, unsigned int level, const FXColor *pixels, unsigned int width,
                           unsigned int height, bool asAlpha);

} // namespace texturetool
