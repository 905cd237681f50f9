// Screenshot names and BMP writing.
#include "ScreenshotFile.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "ImageFileOutput.h"

namespace ScreenshotFile
{
    namespace
    {
        // Anything at the path, a dangling symbolic link included.
        bool Exists(const std::string &sPath)
        {
            struct stat st;
            return ::lstat(sPath.c_str(), &st) == 0;
        }
    }

    std::string NextAutomaticName(const std::string &sDir)
    {
        const std::string sBase = sDir + "/screenshot";
        for (int i = 0; i <= kMaxNumber; ++i)
        {
            char szNumber[8];
            std::snprintf(szNumber, sizeof szNumber, "%04d", i);
            const std::string sName = sBase + szNumber + ".bmp";
            if (!Exists(sName))
                return sName;
        }
        const std::string sLast = sBase + ".bmp";
        return Exists(sLast) ? std::string() : sLast;
    }

    bool SaveBMP(FXApp *pApp, const std::string &sPath, int nWidth, int nHeight, const std::vector<FXColor> &vBottomUp,
                 FXString &sReason)
    {
        if (nWidth <= 0 || nHeight <= 0 ||
            vBottomUp.size() != static_cast<std::size_t>(nWidth) * static_cast<std::size_t>(nHeight))
        {
            sReason = "the picture has the wrong size";
            return false;
        }
        // The image holds its own copy of the pixels, rows turned the right way up.
        FXBMPImage image(pApp, nullptr, IMAGE_OWNED, nWidth, nHeight);
        FXColor *pData = image.getData();
        if (!pData)
        {
            sReason = std::strerror(ENOMEM);
            return false;
        }
        for (int y = 0; y < nHeight; ++y)
            std::copy_n(vBottomUp.data() + static_cast<std::size_t>(nHeight - 1 - y) * nWidth, nWidth,
                        pData + static_cast<std::size_t>(y) * nWidth);
        return SaveImageFile(image, sPath.c_str(), sReason);
    }
}
