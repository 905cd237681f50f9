// getImg: the texture tool's image reader, choosing the toolkit image class by the file's extension.
#pragma once

#include <fx.h>

namespace texturetool
{

    // Reads the image file at `path` into a new toolkit image holding 32-bit RGBA colours (red in the lowest
    // byte) at the file's size, not yet created on the display; its pixels stay in memory. The class follows
    // the extension, in any case: gif, bmp, pcx, tga, png, jpg (and no other, "jpeg" included). Returns null,
    // reporting nothing, when the extension is unknown or the file cannot be opened or decoded. The caller
    // owns the image.
    FXImage *getImg(const FXString &path, FXApp *app);

} // namespace texturetool
