// Display names of the model file's blend functions, blend operations, vertex data types and light types,
// the conversions between names and values, and the blend functions valid as source or destination.
#pragma once

#include <fx.h>

#include "YOLTModelMEK.h"

// Static members only. The name tables are built when the program starts (names from the tools library)
// and searched in table order; names compare whole and case-sensitively.
class MEKUtils
{
public:
    template<typename E>
    struct SName
    {
        E eValue;
        FX::FXString sName;
    };

    static const SName<EMEKBlendFunc> c_pBlendFuncNames[17];
    static const EMEKBlendFunc c_pValidSrcBlendFuncs[15];
    static const EMEKBlendFunc c_pValidDestBlendFuncs[14];
    static const SName<EMEKBlendOp> c_pBlendOpNames[5];
    static const SName<EYOLTDataType> c_pDataTypeNames[15];
    static const SName<EMEKLight> c_pLightTypeNames[3];

    static int GetNumberOfBlendFuncs() { return 17; }
    static int GetNumberOfValidSrcBlendFuncs() { return 15; }
    static int GetNumberOfValidDestBlendFuncs() { return 14; }
    static bool IsValidSrcBlendFunc(EMEKBlendFunc e);
    static bool IsValidDestBlendFunc(EMEKBlendFunc e);
    // ZERO when no name matches.
    static EMEKBlendFunc GetEnumFromStringBlendFunc(const FX::FXString &sName);
    // Empty when no entry has the value.
    static FX::FXString GetStringFromEnumBlendFunc(EMEKBlendFunc e);

    static int GetNumberOfBlendOps() { return 5; }
    // ADD when no name matches.
    static EMEKBlendOp GetEnumFromStringBlendOp(const FX::FXString &sName);
    static FX::FXString GetStringFromEnumBlendOp(EMEKBlendOp e);

    static int GetNumberOfDataTypes() { return 15; }
    // None when no name matches.
    static EYOLTDataType GetEnumFromStringDataType(const FX::FXString &sName);
    static FX::FXString GetStringFromEnumDataType(EYOLTDataType e);

    static int GetNumberOfLightTypes() { return 3; }
    // Point when no name matches.
    static EMEKLight GetEnumFromStringLightType(const FX::FXString &sName);
    static FX::FXString GetStringFromEnumLightType(EMEKLight e);
};
