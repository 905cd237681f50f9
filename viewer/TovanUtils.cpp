// Viewer utilities: the millisecond clock, the file-dialog wrappers, number and colour fields, vector texts, a
// near-zero test and file time stamps.
#include "TovanUtils.h"

#include "FileDialogs.h"

#include <cmath>
#include <cstdlib>

#include <sys/stat.h>
#include <sys/time.h>

#include <stdexcept>
#include <string>

namespace
{
    // Lets the clock and the file dialogs be swapped at run time, and gathers small stateless
    // helpers for fields, colours and texts. GetTimeNow and the two filename wrappers call through
    // g_fClock and g_fChooser, which start at the system versions and return to them when a setter
    // gets null. Both pointers are file-wide state, so a replacement stays in force until its
    // setter is called again. Colours pass from field text through FieldValue and ColourByte into
    // one packed value.
    void SystemClock(int64_t &nSeconds, int64_t &nMicroseconds)
    {
        timeval tv;
        gettimeofday(&tv, nullptr);
        nSeconds = tv.tv_sec;
        nMicroseconds = tv.tv_usec;
    }

    // Not null at any time, since SetClock turns null into SystemClock; GetTimeNow therefore calls
    // it without a test.
    TovanUtils::FClock g_fClock = SystemClock;

    bool CommonDialogs(bool bSave, const FX::FXString &sTitle, FX::FXApp *pApp, const char **ppszTable,
                       FX::FXString &sFile, FX::FXString &sDirectory, bool bAllFiles, bool bSupportedFormats)
    {
        // These are the global dialogs, not the TovanUtils wrappers of the same names, which would
        // lead back into g_fChooser.
        if (bSave)
            return ::GetSaveFilename(sTitle, pApp, ppszTable, sFile, sDirectory, bAllFiles);
        return ::GetOpenFilename(sTitle, pApp, ppszTable, sFile, sDirectory, bAllFiles, bSupportedFormats);
    }

    TovanUtils::FFileChooser g_fChooser = CommonDialogs;

    void EndWithSlash(FX::FXString &sDirectory)
    {
        // The empty test has to come first, as an empty text has no last character to index. An
        // empty directory becomes "/".
        if (sDirectory.empty() || sDirectory[sDirectory.length() - 1] != '/')
            sDirectory += "/";
    }

    // The value of a field, as the toolkit reads it (0 for text that is no number).
    float FieldValue(FX::FXTextField *pField)
    {
        return float(FX::FXFloatVal(pField->getText()));
    }
}

bool TovanUtils::GetOpenFilename(const FX::FXString &sTitle, FX::FXApp *pApp, const char **ppszTable,
                                 FX::FXString &sFile, FX::FXString &sDirectory, bool bAllFiles, bool bSupportedFormats)
{
    // Runs ahead of g_fChooser, so a replacement chooser also receives a directory that ends in a
    // slash.
    EndWithSlash(sDirectory);
    return g_fChooser(false, sTitle, pApp, ppszTable, sFile, sDirectory, bAllFiles, bSupportedFormats);
}

bool TovanUtils::GetSaveFilename(const FX::FXString &sTitle, FX::FXApp *pApp, const char **ppszTable,
                                 FX::FXString &sFile, FX::FXString &sDirectory, bool bAllFiles, bool bSupportedFormats)
{
    EndWithSlash(sDirectory);
    return g_fChooser(true, sTitle, pApp, ppszTable, sFile, sDirectory, bAllFiles, bSupportedFormats);
}

void TovanUtils::SetFileChooser(FFileChooser fChooser)
{
    g_fChooser = fChooser ? fChooser : CommonDialogs;
}

void TovanUtils::SetComboBoxItemCurrent(FX::FXComboBox *pCombo, const FX::FXString &sText)
{
    for (FX::FXint i = 0; i < pCombo->getNumItems(); ++i)
    {
        if (pCombo->getItem(i) == sText)
        {
            pCombo->setCurrentItem(i, false);
            return;
        }
    }
}

bool TovanUtils::ValidFloat(const FX::FXString &sText)
{
    const char *pszBegin = sText.text();
    char *pszEnd = nullptr;
    const double f = std::strtod(pszBegin, &pszEnd);
    // strtod leaves pszEnd at the first character it cannot use: "1.5x" stops at the x and "abc"
    // at the a, so both fail. Empty text stops at its terminator with the value 0 and passes.
    // "1e999" is read to its end but overflows to infinity, which isfinite refuses.
    return *pszEnd == '\0' && std::isfinite(f);
}

bool TovanUtils::ValidFloatZeroToOne(const FX::FXString &sText)
{
    if (!ValidFloat(sText))
        return false;
    // Narrowed before the comparison, so a text such as 1.00000001 rounds to 1.0f and passes.
    const float f = float(std::strtod(sText.text(), nullptr));
    return 0.0f <= f && f <= 1.0f;
}

FX::FXuchar TovanUtils::ColourByte(float fValue)
{
    // Truncated to 16 bits, then the low byte: values outside 0..1 wrap. Out-of-range values are reduced
    // modulo 2^16 first, which a plain conversion would leave undefined.
    const double fScaled = std::trunc(double(fValue) * 255.0);
    // Infinity and NaN have no usable remainder in fmod, so they leave here as 0.
    if (!std::isfinite(fScaled))
        return 0;
    const double fWrapped = std::fmod(fScaled, 65536.0);
    // The signed 64-bit step gives negative values a defined low byte: -0.1 scales to -25.5, is
    // cut to -25, and masks to 231.
    return FX::FXuchar(int64_t(fWrapped) & 0xFF);
}

FX::FXColor TovanUtils::TextFieldsAsFXColour(FX::FXTextField *pRed, FX::FXTextField *pGreen, FX::FXTextField *pBlue,
                                             FX::FXTextField *pAlpha)
{
    // Only the alpha field may be null; the three colour fields are read without a test.
    const FX::FXuchar a = pAlpha ? ColourByte(FieldValue(pAlpha)) : 255;
    return FXRGBA(ColourByte(FieldValue(pRed)), ColourByte(FieldValue(pGreen)), ColourByte(FieldValue(pBlue)), a);
}

void TovanUtils::SetValidBackgroundColour(bool bValid, FX::FXWindow *pWindow)
{
    pWindow->setBackColor(bValid ? FXRGBA(255, 255, 255, 255) : FXRGBA(250, 200, 200, 255));
}

FX::FXString TovanUtils::AsString(const YOLTVec3 &v)
{
    return "(" + FX::FXStringVal(v.x, 6, 2) + ", " + FX::FXStringVal(v.y, 6, 2) + ", " + FX::FXStringVal(v.z, 6, 2) +
           ")";
}

FX::FXString TovanUtils::AsString(const YOLTVec4 &v)
{
    return "(" + FX::FXStringVal(v.x, 6, 2) + ", " + FX::FXStringVal(v.y, 6, 2) + ", " + FX::FXStringVal(v.z, 6, 2) +
           ", " + FX::FXStringVal(v.w, 6, 2) + ")";
}

uint32_t TovanUtils::GetTimeNow()
{
    int64_t nSeconds = 0, nMicroseconds = 0;
    g_fClock(nSeconds, nMicroseconds);
    // Both the cast and the product work modulo 2^32, so the result restarts about every 49.7
    // days: 4294968 seconds give 704. Unsigned subtraction of two readings still yields the right
    // distance across one restart.
    const uint32_t nMilliseconds = uint32_t(nSeconds) * 1000u; // wraps
    return nMilliseconds + uint32_t(double(nMicroseconds) / 1000.0);
}

void TovanUtils::SetClock(FClock fClock)
{
    g_fClock = fClock ? fClock : SystemClock;
}

bool TovanUtils::NearlyZero(float f)
{
    // Both bounds are exclusive, and NaN gives false because it fails every comparison.
    return -0.000001f < f && f < 0.000001f;
}

time_t TovanUtils::GetFileTimestamp(const FX::FXString &sPath)
{
    struct stat st;
    // stat follows symbolic links, so the time belongs to the file a link points to.
    if (stat(sPath.text(), &st) != 0)
        throw std::runtime_error(std::string("Cannot open file: ") + sPath.text());
    return st.st_mtime;
}
