// Viewer utilities: the millisecond clock, the file-dialog wrappers, number and colour fields of the dialogs,
// vector texts, a near-zero test and file time stamps.
#pragma once

#include <cstdint>
#include <ctime>

#include <fx.h>

#include "YOLTMathClasses.h"

namespace TovanUtils
{
    // Wall-clock time in milliseconds as an unsigned 32-bit value that wraps: seconds x 1000 in 32-bit
    // arithmetic plus the microseconds / 1000, truncated. Callers subtract two values in unsigned 32-bit
    // arithmetic.
    uint32_t GetTimeNow();

    // The clock GetTimeNow reads (seconds and microseconds since the epoch); null restores the system clock.
    using FClock = void (*)(int64_t &nSeconds, int64_t &nMicroseconds);
    void SetClock(FClock fClock);

    // The viewer's file dialogs: a directory without a trailing "/" gets one, then the common dialog of the same
    // name runs (the save dialog has no "Supported Formats" line; bSupportedFormats is ignored there). On a
    // choice sFile is the chosen file and sDirectory its folder followed by "/"; cancelled, false and nothing
    // changes but the appended "/".
    bool GetOpenFilename(const FX::FXString &sTitle, FX::FXApp *pApp, const char **ppszTable, FX::FXString &sFile,
                         FX::FXString &sDirectory, bool bAllFiles, bool bSupportedFormats);
    bool GetSaveFilename(const FX::FXString &sTitle, FX::FXApp *pApp, const char **ppszTable, FX::FXString &sFile,
                         FX::FXString &sDirectory, bool bAllFiles, bool bSupportedFormats);

    // What the file-dialog wrappers run after the "/" is appended: bSave tells the save dialog from the open
    // one. Tests put a scripted chooser here; null restores the common dialogs.
    using FFileChooser = bool (*)(bool bSave, const FX::FXString &sTitle, FX::FXApp *pApp, const char **ppszTable,
                                  FX::FXString &sFile, FX::FXString &sDirectory, bool bAllFiles,
                                  bool bSupportedFormats);
    void SetFileChooser(FFileChooser fChooser);

    // Makes the first item whose text equals sText exactly current, without notification; no match changes
    // nothing.
    void SetComboBoxItemCurrent(FX::FXComboBox *pCombo, const FX::FXString &sText);

    // True when the whole text is one finite number (strtod; leading blanks allowed, nothing after it). The
    // empty text is valid; "inf", "nan" and numbers beyond the double range are not.
    bool ValidFloat(const FX::FXString &sText);
    // ValidFloat, and 0 <= value <= 1 in single precision (the empty text counts as 0).
    bool ValidFloatZeroToOne(const FX::FXString &sText);
    // The packed colour of three (or four) fields, each value x 255 truncated to 16 bits and wrapped to its low
    // 8 bits (1.2 gives 50): red in bits 0-7 ... alpha in bits 24-31; alpha 255 without an alpha field.
    FX::FXColor TextFieldsAsFXColour(FX::FXTextField *pRed, FX::FXTextField *pGreen, FX::FXTextField *pBlue,
                                     FX::FXTextField *pAlpha);
    // The one packing step of TextFieldsAsFXColour, for one field's value.
    FX::FXuchar ColourByte(float fValue);
    // Opaque white when valid, else light red (250, 200, 200).
    void SetValidBackgroundColour(bool bValid, FX::FXWindow *pWindow);
    // "(x, y, z)" and "(x, y, z, w)", each component printed as "%.6G".
    FX::FXString AsString(const YOLTVec3 &v);
    FX::FXString AsString(const YOLTVec4 &v);

    // True when -0.000001 < f < 0.000001.
    bool NearlyZero(float f);

    // The file's modification time, seconds since the epoch. Throws std::runtime_error("Cannot open file: "
    // followed by the path) when the file cannot be examined.
    time_t GetFileTimestamp(const FX::FXString &sPath);
}
