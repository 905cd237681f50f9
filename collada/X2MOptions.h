// X2MOptions: the export options plus the converter-only flag, the process-wide options
// that the command line fills, and the command-line option tables.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "YOLExportOptions.h"
#include "YOLTModelConventions.h"

class X2MOptions : public COptions
{
public:
    // Set only by -InvertTransparency; not part of the option text.
    bool bInvertTransparency = false;

    // A setting the converter always uses, whatever the command line or an options file says: indexed,
    // interleaved data with animation and skins. An option that turns one off is not applied, with a warning
    // (ForcedOffText).
    struct SForcedSetting
    {
        bool COptions::*pbField;
        const char *pszKey; // the key of the option text
    };
    static const SForcedSetting s_aForcedSettings[4];

    void ForceConverterSettings()
    {
        for (const SForcedSetting &f : s_aForcedSettings)
            this->*f.pbField = true;
    }
    // A flag that ForceConverterSettings sets.
    bool IsForcedSetting(const bool *pbField) const
    {
        for (const SForcedSetting &f : s_aForcedSettings)
            if (pbField == &(this->*f.pbField))
                return true;
        return false;
    }

    // A line of an option text that turns a forced setting off: its number in the text and the setting.
    struct SForcedOffLine
    {
        uint32_t nLine;
        const SForcedSetting *pSetting;
    };
    // The lines of sConfigText (the text the last ReadConfig read) that turn a forced setting off, in text
    // order: each line applied alone, as ReadFrom applies it, over the forced settings.
    std::vector<SForcedOffLine> ForcedOffLines() const;
};

extern X2MOptions g_ExportOptions;

// What the converter always writes, as the help and the warnings say it.
extern const char *const kForcedSettingsText;
// The warning for pszGiven (the option as given, "-Indexed=0" or "bIndexed=0") that turns off the forced setting
// pszName: "<given> is not applied: Collada2MEK always writes ..., and <name> cannot be turned off."
std::string ForcedOffText(const std::string &sGiven, const char *pszName);

// The coordinate systems of the option cS that -cs chooses.
const int32_t kDirectX = kYOLTCoordSystemDirectX;
const int32_t kOpenGL = kYOLTCoordSystemOpenGL;

struct SCLValue
{
    const char *pszName;
    const char *pszAltName;
    int nValue;
};

struct SBoolCLOption
{
    const char *pszName;
    const char *pszAltName;
    const char *pszDescription;
    bool *pbValue;
};

struct SFloatCLOption
{
    const char *pszName;
    const char *pszAltName;
    const char *pszDescription;
    float *pfValue;
};

struct SIntCLOption
{
    const char *pszName;
    const char *pszAltName;
    const char *pszDescription;
    const SCLValue *psValues;
    int nValues;
    int32_t *pnValue;
};

// Each table ends with a row whose name is null.
extern const SBoolCLOption g_psBoolCLOptions[];
extern const SFloatCLOption g_psFloatCLOptions[];
extern const SIntCLOption g_psIntCLOptions[];

extern const SCLValue g_psCoordSystems[2];
extern const SCLValue g_psPrimitiveType[2];
extern const SCLValue g_psTriSort[3];
extern const SCLValue g_psTypes[14];

namespace g_App
{
    extern const char *const szHistory;
    extern const char *const szVersion;
    extern const char *const szSDKVersion;
    extern const char *const szSupportEmail;
    extern const char *const szWebsite;
} // namespace g_App
