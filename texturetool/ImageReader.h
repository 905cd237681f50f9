// getImg: the texture tool's image reader, choosing the decoder by the file's extension.
#pragma once

#include <fx.h>

#include <string>

namespace texturetool
{

    // Reads the image file at `path` into a new toolkit image holding 32-bit RGBA colours (red in the lowest
    // byte) at the file's size, not yet created on the display; its pixels stay in memory. The decoder follows
    // the extension, in any case: gif, bmp, pcx, tga, png, and jpg, jpeg or jpe (ImageFormatOfExtension). Only a
    // regular file is read (a FIFO or a device is refused without waiting), and its bytes are checked before they
    // are decoded (ImageFile.h). Returns null, reporting nothing, when the file cannot be read or decoded; `reason`,
    // when given, then ends a sentence about the file: "does not exist", "is a folder, not a file", "is cut
    // short", "is not a PNG image", ... The caller owns the image.
    FXImage *getImg(const FXString &path, FXApp *app, std::string *reason = nullptr);

    // The message of an image that getImg refused: "Couldn't load image", then a line naming the file and the
    // reason ("'<path>' is cut short.").
    std::string imageLoadFailure(const FXString &path, const std::string &reason);

    // The message of the open and compose dialogs for a named image that getImg refused: "The specified file
    // doesn't seem to exist.", then the same line naming the file and the reason.
    std::string imageNotLoaded(const FXString &path, const std::string &reason);

} // namespace texturetool
