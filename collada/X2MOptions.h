// X2MOptions: the export options plus the converter-only flag, the process-wide options
// that the command line fills, and the command-line option tables.
#pragma once

#include <cstdint>

#include "YOLExportOptions.h"
#include "YOLTModelConventions.h"

class X2MOptions : public COptions
{
public:
    // Set only by -InvertTransparency; not part of the option text.
    bool bInvertTransparency = false;

    // The settings the converter always uses, whatever the command line or an options file says: indexed,
    // interleaved data with animation and skins.
    void ForceConverterSettings()
    {
        bIndexed = true;
        bInterleaved = true;
        exportControllers = true;
        exportSkin = true;
    }
    // A flag that ForceConverterSettings sets: an option that turns it off is not applied.
    bool IsForcedSetting(const bool *pbField) const
    {
        return pbField == &bIndexed || pbField == &bInterleaved || pbField == &exportControllers ||
               pbField == &exportSkin;
    }
};

extern X2MOptions g_ExportOptions;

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
