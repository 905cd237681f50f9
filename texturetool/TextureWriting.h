// Writing a document's files: a texture container by its extension, a C header and an image, each written
// whole or not at all (an existing file is replaced only when the new one was written completely); and one
// level's pixels for an image.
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

    // Writes `path` (extension "yol", "ktx", "dds" or "ngt", in any case) with the library's SaveTextureFile.
    // Library exceptions pass; a file that cannot be written throws yoltexlib::YOLWriteException, which names
    // the path and the reason, and leaves the old file as it was.
    void writeTextureFile(const yoltexlib::CYOLTextureHeader &header, const yoltexlib::CYOLTextureData &data,
                          const FXString &path);

    // Writes `path` as a C header with the library's writeToIncludeFile, the array named arrayNameOf(path);
    // failures as for writeTextureFile.
    void writeHeaderFile(const yoltexlib::CYOLTextureHeader &header, const yoltexlib::CYOLTextureData &data,
                         const FXString &path);

    // Saves width x height toolkit colours (red in the lowest byte) as `kind` (not Other) through the toolkit's
    // image class of that format (JPEG at quality 75). The image borrows the pixels and never owns them.
    // False, with the reason in `reason` and the old file as it was, when the image cannot be encoded or the
    // file cannot be written (SaveImageFile).
    bool writeImageFile(FXApp *app, const FXString &path, EImageKind kind, const FXColor *pixels, unsigned int width,
                        unsigned int height, FXString &reason);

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
