// Screenshot files of a scene panel: the next free automatic name in a folder, and a frame read bottom-up from
// the renderer written as a BMP file the right way up.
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

    // Writes nWidth x nHeight pixels of vBottomUp (32-bit FXColor values, the bottom row first, as OpenGL reads
    // them) to sPath as a BMP file, top row first, whole or not at all (SaveImageFile). False, with the reason
    // in sReason and the file at sPath as it was, when the buffer has the wrong size or the file cannot be
    // written. The application must be initialised.
    bool SaveBMP(FXApp *pApp, const std::string &sPath, int nWidth, int nHeight, const std::vector<FXColor> &vBottomUp,
                 FXString &sReason);
}
