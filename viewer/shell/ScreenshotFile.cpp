// Screenshot names, formats and writing.
#include "ScreenshotFile.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

// After fx.h, which they need.
#include <FXBMPImage.h>
#include <FXPNGImage.h>

#include "ImageFileOutput.h"

namespace ScreenshotFile
{
    namespace
    {
        // Anything at the path, a dangling symbolic link included.
        bool Exists(const std::string &sPath)
        {
            struct stat st;
            // lstat looks at the link itself; stat would follow it and report a dangling link as
            // absent.
            return ::lstat(sPath.c_str(), &st) == 0;
        }
    }

    // Probes the numbers upward from 0 and takes the first gap: with 0000 and 0002 present the
    // result is screenshot0001.bmp. The name is only tested, not created, so two calls without a
    // save between them give the same name.
    std::string NextAutomaticName(const std::string &sDir)
    {
        const std::string sBase = sDir + "/screenshot";
        for (int i = 0; i <= kMaxNumber; ++i)
        {
            // Four digits and the terminator need 5 bytes; a larger kMaxNumber fits up to 7
            // digits.
            char szNumber[8];
            std::snprintf(szNumber, sizeof szNumber, "%04d", i);
            const std::string sName = sBase + szNumber + ".bmp";
            if (!Exists(sName))
                return sName;
        }
        const std::string sLast = sBase + ".bmp";
        return Exists(sLast) ? std::string() : sLast;
    }

    EFormat FormatOf(const std::string &sPath)
    {
        // The folder is cut off before the length test, otherwise "/tmp/.png" would pass as a name
        // with an extension.
        const std::size_t nSlash = sPath.rfind('/');
        const std::string sName = nSlash == std::string::npos ? sPath : sPath.substr(nSlash + 1);
        if (sName.size() <= 4)
            return EFormat::None; // ".png" alone is a hidden file's name, not an extension
        const FXString sExtension = FXString(sName.c_str() + sName.size() - 4).lower();
        return sExtension == ".png" ? EFormat::PNG : sExtension == ".bmp" ? EFormat::BMP : EFormat::None;
    }

    bool Save(FXApp *pApp, const std::string &sPath, int nWidth, int nHeight, const std::vector<FXColor> &vBottomUp,
              FXString &sReason)
    {
        const EFormat eFormat = FormatOf(sPath);
        if (eFormat == EFormat::None)
        {
            sReason = kNoFormatReason;
            return false;
        }
        // The signs are tested first, so the casts cannot turn a negative size into a huge one,
        // and the product is formed in size_t so that it does not overflow int.
        if (nWidth <= 0 || nHeight <= 0 ||
            vBottomUp.size() != static_cast<std::size_t>(nWidth) * static_cast<std::size_t>(nHeight))
        {
            sReason = "the picture has the wrong size";
            return false;
        }
        // The image holds its own copy of the pixels, rows turned the right way up; the window is opaque.
        std::unique_ptr<FXImage> pImage;
        // With no pixels passed in, IMAGE_OWNED makes the image allocate its own buffer, which is
        // null when memory runs out. None was refused above, so the other branch is BMP.
        if (eFormat == EFormat::PNG)
            pImage = std::make_unique<FXPNGImage>(pApp, nullptr, IMAGE_OWNED, nWidth, nHeight);
        else
            pImage = std::make_unique<FXBMPImage>(pApp, nullptr, IMAGE_OWNED, nWidth, nHeight);
        FXColor *pData = pImage->getData();
        if (!pData)
        {
            sReason = std::strerror(ENOMEM);
            return false;
        }
        for (int y = 0; y < nHeight; ++y)
        {
            // With a height of 3, output row 0 reads source row 2 and output row 2 reads source
            // row 0.
            const FXColor *pRow = vBottomUp.data() + static_cast<std::size_t>(nHeight - 1 - y) * nWidth;
            std::transform(pRow, pRow + nWidth, pData + static_cast<std::size_t>(y) * nWidth,
                           [](FXColor c) { return c | FXRGBA(0, 0, 0, 255); });
        }
        return SaveImageFile(*pImage, sPath.c_str(), sReason);
    }
}
