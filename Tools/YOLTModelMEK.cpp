// MEK model file data model: type tables, channel reset and model lifetime.
#include "YOLTModelMEK.h"

#include <cstring>

namespace
{

    // nByteSize covers one whole stored value: the 4 components of RGBA share 4 bytes, while a
    // Float takes 4 bytes for its single one.
    struct SDataTypeInfo
    {
        const char *pszName;
        uint32_t nByteSize;
        uint32_t nComponents;
    };

    // Indexed by the enum's number, so the rows must stay in the order of EYOLTDataType. A row
    // left out at the end would compile and read as a null name with size 0.
    const SDataTypeInfo g_asDataTypes[EYOLTDataTypeCount] = {
        {"None", 0, 0},         {"Float", 4, 1},    {"Int", 4, 1},       {"UnsignedShort", 2, 1}, {"RGBA", 4, 4},
        {"ARGB", 4, 4},         {"D3DCOLOR", 4, 4}, {"UBYTE4", 4, 4},    {"DEC3N", 4, 3},         {"Fixed16_16", 4, 1},
        {"UnsignedByte", 1, 1}, {"Short", 2, 1},    {"ShortNorm", 2, 1}, {"Byte", 1, 1},          {"ByteNorm", 1, 1},
    };

    // The blend values have wide gaps (3 to 768, 776 to 32769), so names are found by searching
    // pairs instead of by index.
    template<typename E>
    struct SEnumName
    {
        E eValue;
        const char *pszName;
    };

    const SEnumName<EMEKBlendFunc> g_asBlendFuncs[] = {
        {EMEKBlendFuncZero, "ZERO"},
        {EMEKBlendFuncOne, "ONE"},
        {EMEKBlendFuncBlendFactor, "BLEND_FACTOR"},
        {EMEKBlendFuncOneMinusBlendFactor, "ONE_MINUS_BLEND_FACTOR"},
        {EMEKBlendFuncSrcColor, "SRC_COLOR"},
        {EMEKBlendFuncOneMinusSrcColor, "ONE_MINUS_SRC_COLOR"},
        {EMEKBlendFuncSrcAlpha, "SRC_ALPHA"},
        {EMEKBlendFuncOneMinusSrcAlpha, "ONE_MINUS_SRC_ALPHA"},
        {EMEKBlendFuncDstAlpha, "DST_ALPHA"},
        {EMEKBlendFuncOneMinusDstAlpha, "ONE_MINUS_DST_ALPHA"},
        {EMEKBlendFuncDstColor, "DST_COLOR"},
        {EMEKBlendFuncOneMinusDstColor, "ONE_MINUS_DST_COLOR"},
        {EMEKBlendFuncSrcAlphaSaturate, "SRC_ALPHA_SATURATE"},
        {EMEKBlendFuncConstantColor, "CONSTANT_COLOR"},
        {EMEKBlendFuncOneMinusConstantColor, "ONE_MINUS_CONSTANT_COLOR"},
        {EMEKBlendFuncConstantAlpha, "CONSTANT_ALPHA"},
        {EMEKBlendFuncOneMinusConstantAlpha, "ONE_MINUS_CONSTANT_ALPHA"},
    };

    const SEnumName<EMEKBlendOp> g_asBlendOps[] = {
        {EMEKBlendOpAdd, "ADD"},
        {EMEKBlendOpMin, "MIN"},
        {EMEKBlendOpMax, "MAX"},
        {EMEKBlendOpSubtract, "SUBTRACT"},
        {EMEKBlendOpReverseSubtract, "REVERSE_SUBTRACT"},
    };

    const SEnumName<EMEKLight> g_asLights[] = {
        {EMEKLightPoint, "Point"},
        {EMEKLightDirectional, "Directional"},
        {EMEKLightSpot, "Spot"},
    };

    // Taking the array by reference lets N follow the table's length, so a new row is searched
    // without further changes. A value that has no row gives null, which callers must expect for
    // numbers read from a file.
    template<typename E, size_t N>
    const char *FindName(const SEnumName<E> (&asTable)[N], E eValue)
    {
        for (const SEnumName<E> &s : asTable)
            if (s.eValue == eValue)
                return s.pszName;
        return nullptr;
    }

} // namespace

uint32_t YOLTModelMEKDataTypeSize(EYOLTDataType eType)
{
    // The enum's underlying type is unsigned, so this one comparison bounds the index.
    return eType < EYOLTDataTypeCount ? g_asDataTypes[eType].nByteSize : 0;
}

uint32_t YOLTModelMEKDataTypeComponentCount(EYOLTDataType eType)
{
    return eType < EYOLTDataTypeCount ? g_asDataTypes[eType].nComponents : 0;
}

const char *YOLTModelMEKDataTypeName(EYOLTDataType eType)
{
    return eType < EYOLTDataTypeCount ? g_asDataTypes[eType].pszName : nullptr;
}

const char *YOLTModelMEKLightTypeName(EMEKLight eType)
{
    return FindName(g_asLights, eType);
}

const char *YOLTModelMEKBlendFuncName(EMEKBlendFunc eFunc)
{
    return FindName(g_asBlendFuncs, eFunc);
}

const char *YOLTModelMEKBlendOpName(EMEKBlendOp eOp)
{
    return FindName(g_asBlendOps, eOp);
}

// Worked out from type and component count, without looking at nByteStride: 3 Float components
// give 12, an absent channel 0.
uint32_t YOLTModelMEKDataStride(const CMEKData &sData)
{
    return YOLTModelMEKDataTypeSize(sData.eDataType) * sData.nComponents;
}

uint32_t YOLTModelMEKCountIndices(const SMEKMesh &sMesh)
{
    if (sMesh.nStrips == 0)
        return 3 * sMesh.nFaces;
    uint32_t nIndices = 0;
    // A strip of n triangles takes n + 2 indices, so strips of 4 and 2 triangles need 6 + 4 = 10.
    // pnStripLengths must hold nStrips entries.
    for (uint32_t i = 0; i < sMesh.nStrips; ++i)
        nIndices += sMesh.pnStripLengths[i] + 2;
    return nIndices;
}

void CMEKData::Reset()
{
    eDataType = EYOLTDataTypeNone;
    nComponents = 0;
    nByteStride = 0;
    // pData must be null or a block of the C allocator. In an interleaved mesh it holds an offset
    // instead, so such a channel must not be reset this way.
    free(pData);
    pData = nullptr;
}

bool SafeRealloc(unsigned char *&p, size_t nBytes)
{
    // realloc with size 0 may free the block and return null, which would look like a failure that
    // kept it; 1 byte avoids that. p is assigned only on success, so the caller still owns the old
    // block otherwise.
    void *pNew = realloc(p, nBytes ? nBytes : 1);
    if (!pNew)
        return false;
    p = static_cast<unsigned char *>(pNew);
    return true;
}

CYOLTModelMEK::CYOLTModelMEK()
{
    // Zero-filled, so a model that is destroyed before it is read is harmless.
    memset(static_cast<SMEKScene *>(this), 0, sizeof(SMEKScene));
    // The frame cache pointer lies outside the SMEKScene base, so the fill above does not reach
    // it.
    psFrameCache = nullptr;
}

CYOLTModelMEK::~CYOLTModelMEK()
{
    Destroy();
}
