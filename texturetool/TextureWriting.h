// Writing a document's files: a texture container by its extension, a C header and an image, each through a
// temporary file that replaces the target only when written whole; and one level's pixels for an image.
#pragma once

#include <fx.h>

#include <vector>

#include "SaveRules.h"

namespace yoltexlib
{
    class CYOLTextureHeader;
    class CYOLTextureData;
}

namespace texturetool
{

    // Writes `path` (extension "yol", "ktx", "dds" or "ngt") with the library's CYOLTexture::writeToFile.
    // False when the library wrote nothing or the file could not be put in place; library exceptions pass.
    bool writeTextureFile(const yoltexlib::CYOLTextureHeader &header, const yoltexlib::CYOLTextureData &data,
                          const FXString &path);

    // Writes `path` as a C header with the library's writeToIncludeFile, the array named arrayNameOf(path).
    bool writeHeaderFile(const yoltexlib::CYOLTextureHeader &header, const yoltexlib::CYOLTextureData &data,
                         const FXString &path);

    // Saves width x height toolkit colours (red in the lowest byte) as `kind` (not Other) through the toolkit's
    // image class of that format (JPEG at quality 75). The image borrows the pixels and never owns them.
    // False when the file cannot be opened, written or put in place.
    bool writeImageFile(FXApp *app, const FXString &path, EImageKind kind, const FXColor *pixels, unsigned int width,
                        unsigned int height);

    // Channels shown: red, green, blue, alpha.
    struct ChannelToggles
    {
        bool red = true, green = true, blue = true, alpha = true;
    };

    // Copies level `level` of surface `surface` of a display-layout buffer (DisplayLayout.h) that `header`
    // describes into `pixels`, with the channel toggles applied: red, green and blue off with alpha on give
    // the alpha as a grey image (alpha 255); otherwise each colour channel that is off becomes 0, and alpha
    // 255 when it is off. False, `pixels` untouched, when the buffer lacks that level; throws std::bad_alloc.
    bool levelPixels(const yoltexlib::CYOLTextureHeader &header, const yoltexlib::CYOLTextureData &display,
                     unsigned int surface, unsigned int level, const ChannelToggles &toggles,
                     std::vector<FXColor> &pixels, unsigned int &width, unsigned int &height);

} // namespace texturetool
