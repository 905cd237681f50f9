// Screenshot files of a scene panel and of render_scene: the next free automatic name in a folder, the image
// format a file name's extension chooses, and a frame read bottom-up from the renderer written in that format the
// right way up.
#pragma once

#include <fx.h>

#include <string>
#include <vector>

namespace ScreenshotFile
{
    // Highest number of an automatic name: screenshot0000.bmp to screenshot9999.bmp.
    constexpr int kMaxNumber = 9999;

    // sDir + "/screenshot%04d.bmp" for the lowest number whose name does not exist (nothing at all is there, not
    // even a dangling symbolic link), else sDir + "/screenshot.bmp" when that does not exist, else the empty
    // text: no existing file is ever chosen.
    std::string NextAutomaticName(const std::string &sDir);

    // The image formats a screenshot is written in.
    enum class EFormat
    {
        None,
        BMP,
        PNG
    };

    // The format of a file name by its extension, case ignored: ".bmp" BMP, ".png" PNG, any other None.
    EFormat FormatOf(const std::string &sPath);

    // Why a name whose extension chooses no format is refused.
    constexpr const char *kNoFormatReason = "the file name must end in .bmp or .png";

    // Writes nWidth x nHeight pixels of vBottomUp (32-bit FXColor values, the bottom row first, as OpenGL reads
    // them) to sPath in the format its extension chooses (FormatOf), top row first and opaque, whole or not at
    // all (SaveImageFile). False, with the reason in sReason and the file at sPath as it was, for a name of no
    // format (kNoFormatReason), a buffer of the wrong size or a file that cannot be written. The application
    // must be initialised.
    bool Save(FXApp *pApp, const std::string &sPath, int nWidth, int nHeight, const std::vector<FXColor> &vBottomUp,
              FXString &sReason);
}
