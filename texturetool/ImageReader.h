// getImg: the texture tool's image reader, choosing the decoder by the file's extension.
#pragma once

#include <fx.h>

#include <functional>
#include <string>

namespace texturetool
{

    // Reads the image file at `path` into a new toolkit image holding 32-bit RGBA colours (red in the lowest
    // byte) at the file's size, not yet created on the display; its pixels stay in memory. The decoder follows
    // the extension, in any case: gif, bmp, pcx, tga, png, and jpg, jpeg or jpe (ImageFormatOfExtension). Only a
    // regular file is read (a FIFO or a device is refused without waiting), and its bytes are checked before they
    // are decoded (ImageFile.h). The wait cursor shows while the file is read. Returns null, reporting nothing,
    // when the file cannot be read or decoded; `reason`, when given, then ends a sentence about the file: "does not
    // exist", "is a folder, not a file", "is cut short", "is not a PNG image", ... A file read with something wrong
    // sets `warning`, when given, to the end of such a sentence ("ends without its end marker; every scan is
    // whole"), and empties it otherwise. The caller owns the image.
    FXImage *getImg(const FXString &path, FXApp *app, std::string *reason = nullptr, std::string *warning = nullptr);

    // A test's look into getImg: called with the path while the file is being read. Returns the probe it replaces;
    // an empty probe removes it.
    using ImageReadProbe = std::function<void(const FXString &path)>;
    ImageReadProbe setImageReadProbe(ImageReadProbe probe);

    // Shows the warning of an image read with one (getImg's `warning`), naming the file: "Load Image" / "The image
    // was read with a warning:\n'<path>' ends without its end marker; every scan is whole.". Nothing for an empty
    // warning.
    void reportImageWarning(FXApp *app, const FXString &path, const std::string &warning);

    // The message of an image that getImg refused: "Couldn't load image", then a line naming the file and the
    // reason ("'<path>' is cut short.").
    std::string imageLoadFailure(const FXString &path, const std::string &reason);

    // The message of the open and compose dialogs for a named image that getImg refused: "The specified file
    // doesn't seem to exist.", then the same line naming the file and the reason.
    std::string imageNotLoaded(const FXString &path, const std::string &reason);

} // namespace texturetool
