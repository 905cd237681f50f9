// Name tables of the model file's enumerations, with the names of the tools library.
#include "MEKUtils.h"

namespace
{
    // The builder beneath the one-argument overloads: it pairs a value with an FXString made from
    // the C string that the tools library returns for it.
    template<typename E>
    MEKUtils::SName<E> Entry(E e, const char *pszName)
    {
        return {e, FX::FXString(pszName)};
    }
    // The one-argument overloads let the tables below list bare enumerators: the enumerator's type
    // picks the overload, and with it the library function that supplies the name. A table for a
    // further enumeration needs an overload of its own.
    MEKUtils::SName<EMEKBlendFunc> Entry(EMEKBlendFunc e)
    {
        return Entry(e, YOLTModelMEKBlendFuncName(e));
    }
    MEKUtils::SName<EMEKBlendOp> Entry(EMEKBlendOp e)
    {
        return Entry(e, YOLTModelMEKBlendOpName(e));
    }
    MEKUtils::SName<EYOLTDataType> Entry(EYOLTDataType e)
    {
        return Entry(e, YOLTModelMEKDataTypeName(e));
    }
    MEKUtils::SName<EMEKLight> Entry(EMEKLight e)
    {
        return Entry(e, YOLTModelMEKLightTypeName(e));
    }

    // N is deduced from the array, so the loop covers the table's declared size without a count
    // being passed. The first match wins: of two entries with the same name, the later could not
    // be reached by name. E is deduced from both the table and the default, so the two must belong
    // to one enumeration.
    template<typename E, size_t N>
    E ValueOf(const MEKUtils::SName<E> (&asTable)[N], const FX::FXString &sName, E eDefault)
    {
        for (const auto &s : asTable)
            if (s.sName == sName)
                return s.eValue;
        // The result does not show whether the name was found: an unknown name and the default's
        // own name give the same value.
        return eDefault;
    }

    // The reverse search goes by value, not by position, so an enumerator's number need not equal
    // its index in the table.
    template<typename E, size_t N>
    FX::FXString NameOf(const MEKUtils::SName<E> (&asTable)[N], E eValue)
    {
        for (const auto &s : asTable)
            if (s.eValue == eValue)
                return s.sName;
        return FX::FXString();
    }

    template<size_t N>
    bool Contains(const EMEKBlendFunc (&aTable)[N], EMEKBlendFunc e)
    {
        for (EMEKBlendFunc v : aTable)
            if (v == e)
                return true;
        return false;
    }
}

// The size 17 stands here, in the class declaration and in GetNumberOfBlendFuncs, so a new entry
// changes all three. With a size larger than the list, the remaining entries would have empty
// names, which an empty search string would match. The names come from calls made during static
// initialisation, so a static initialiser in another source file may run before they are there.
const MEKUtils::SName<EMEKBlendFunc> MEKUtils::c_pBlendFuncNames[17] = {
    Entry(EMEKBlendFuncZero),
    Entry(EMEKBlendFuncOne),
    Entry(EMEKBlendFuncBlendFactor),
    Entry(EMEKBlendFuncOneMinusBlendFactor),
    Entry(EMEKBlendFuncSrcColor),
    Entry(EMEKBlendFuncOneMinusSrcColor),
    Entry(EMEKBlendFuncSrcAlpha),
    Entry(EMEKBlendFuncOneMinusSrcAlpha),
    Entry(EMEKBlendFuncDstAlpha),
    Entry(EMEKBlendFuncOneMinusDstAlpha),
    Entry(EMEKBlendFuncDstColor),
    Entry(EMEKBlendFuncOneMinusDstColor),
    Entry(EMEKBlendFuncSrcAlphaSaturate),
    Entry(EMEKBlendFuncConstantColor),
    Entry(EMEKBlendFuncOneMinusConstantColor),
    Entry(EMEKBlendFuncConstantAlpha),
    Entry(EMEKBlendFuncOneMinusConstantAlpha),
};

// Every blend function except SRC_COLOR and ONE_MINUS_SRC_COLOR.
const EMEKBlendFunc MEKUtils::c_pValidSrcBlendFuncs[15] = {
    EMEKBlendFuncZero,
    EMEKBlendFuncOne,
    EMEKBlendFuncBlendFactor,
    EMEKBlendFuncOneMinusBlendFactor,
    EMEKBlendFuncSrcAlpha,
    EMEKBlendFuncOneMinusSrcAlpha,
    EMEKBlendFuncDstAlpha,
    EMEKBlendFuncOneMinusDstAlpha,
    EMEKBlendFuncDstColor,
    EMEKBlendFuncOneMinusDstColor,
    EMEKBlendFuncSrcAlphaSaturate,
    EMEKBlendFuncConstantColor,
    EMEKBlendFuncOneMinusConstantColor,
    EMEKBlendFuncConstantAlpha,
    EMEKBlendFuncOneMinusConstantAlpha,
};

// Every blend function except DST_COLOR, ONE_MINUS_DST_COLOR and SRC_ALPHA_SATURATE.
const EMEKBlendFunc MEKUtils::c_pValidDestBlendFuncs[14] = {
    EMEKBlendFuncZero,          EMEKBlendFuncOne,
    EMEKBlendFuncBlendFactor,   EMEKBlendFuncOneMinusBlendFactor,
    EMEKBlendFuncSrcColor,      EMEKBlendFuncOneMinusSrcColor,
    EMEKBlendFuncSrcAlpha,      EMEKBlendFuncOneMinusSrcAlpha,
    EMEKBlendFuncDstAlpha,      EMEKBlendFuncOneMinusDstAlpha,
    EMEKBlendFuncConstantColor, EMEKBlendFuncOneMinusConstantColor,
    EMEKBlendFuncConstantAlpha, EMEKBlendFuncOneMinusConstantAlpha,
};

const MEKUtils::SName<EMEKBlendOp> MEKUtils::c_pBlendOpNames[5] = {
    Entry(EMEKBlendOpAdd),
    Entry(EMEKBlendOpMin),
    Entry(EMEKBlendOpMax),
    Entry(EMEKBlendOpSubtract),
    Entry(EMEKBlendOpReverseSubtract),
};

// The order matters to code that walks the table by index; the conversions find their entry
// wherever it stands.
const MEKUtils::SName<EYOLTDataType> MEKUtils::c_pDataTypeNames[15] = {
    Entry(EYOLTDataTypeNone),          Entry(EYOLTDataTypeFloat),        Entry(EYOLTDataTypeInt),
    Entry(EYOLTDataTypeUnsignedShort), Entry(EYOLTDataTypeRGBA),         Entry(EYOLTDataTypeARGB),
    Entry(EYOLTDataTypeD3DCOLOR),      Entry(EYOLTDataTypeUBYTE4),       Entry(EYOLTDataTypeDEC3N),
    Entry(EYOLTDataTypeFixed16_16),    Entry(EYOLTDataTypeUnsignedByte), Entry(EYOLTDataTypeShort),
    Entry(EYOLTDataTypeShortNorm),     Entry(EYOLTDataTypeByte),         Entry(EYOLTDataTypeByteNorm),
};

const MEKUtils::SName<EMEKLight> MEKUtils::c_pLightTypeNames[3] = {
    Entry(EMEKLightPoint),
    Entry(EMEKLightDirectional),
    Entry(EMEKLightSpot),
};

// False covers the two excluded source functions as well as numbers that are no enumerator at all,
// since neither occur in the list.
bool MEKUtils::IsValidSrcBlendFunc(EMEKBlendFunc e)
{
    return Contains(c_pValidSrcBlendFuncs, e);
}

bool MEKUtils::IsValidDestBlendFunc(EMEKBlendFunc e)
{
    return Contains(c_pValidDestBlendFuncs, e);
}

EMEKBlendFunc MEKUtils::GetEnumFromStringBlendFunc(const FX::FXString &sName)
{
    return ValueOf(c_pBlendFuncNames, sName, EMEKBlendFuncZero);
}

FX::FXString MEKUtils::GetStringFromEnumBlendFunc(EMEKBlendFunc e)
{
    return NameOf(c_pBlendFuncNames, e);
}

EMEKBlendOp MEKUtils::GetEnumFromStringBlendOp(const FX::FXString &sName)
{
    return ValueOf(c_pBlendOpNames, sName, EMEKBlendOpAdd);
}

FX::FXString MEKUtils::GetStringFromEnumBlendOp(EMEKBlendOp e)
{
    return NameOf(c_pBlendOpNames, e);
}

EYOLTDataType MEKUtils::GetEnumFromStringDataType(const FX::FXString &sName)
{
    return ValueOf(c_pDataTypeNames, sName, EYOLTDataTypeNone);
}

FX::FXString MEKUtils::GetStringFromEnumDataType(EYOLTDataType e)
{
    return NameOf(c_pDataTypeNames, e);
}

// Point is a real light type, so a misspelt name yields an ordinary point light rather than an
// error.
EMEKLight MEKUtils::GetEnumFromStringLightType(const FX::FXString &sName)
{
    return ValueOf(c_pLightTypeNames, sName, EMEKLightPoint);
}

FX::FXString MEKUtils::GetStringFromEnumLightType(EMEKLight e)
{
    return NameOf(c_pLightTypeNames, e);
}
