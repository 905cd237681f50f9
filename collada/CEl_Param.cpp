// Effect parameters: typed values with their prepared texts, sampler modes, surfaces
// and image file names.
#include "CEl_Param.h"

#include <cctype>
#include <cstring>

#include "CDAEObjectManager.h"
#include "X2MStr.h"

const SMatch g_sWraps[5] = {
    {"none", 0, "NONE"}, {"clamp", 1, "CLAMP"}, {"wrap", 2, "REPEAT"}, {"mirror", 0, "NONE"}, {"border", 0, "NONE"},
};

const SMatch g_sFilters[7] = {
    {"none", 0, "NONE"},
    {"linear", 1, "LINEAR"},
    {"nearest", 2, "NEAREST"},
    {"nearest_mipmap_nearest", 0, "NONE"},
    {"linear_mipmap_nearest", 0, "NONE"},
    {"nearest_mipmap_linear", 0, "NONE"},
    {"linear_mipmap_linear", 0, "NONE"},
};

namespace
{
    // GLSL constructor prefix and its component count, per value element.
    struct SGLSLType
    {
        EElementType eType;
        const char *pszPrefix;
        int nComponents;
    };

    const SGLSLType s_asGLSLTypes[] = {
        {DAE_FLOAT, "float(", 1},   {DAE_FLOAT2, "vec2(", 2},   {DAE_FLOAT3, "vec3(", 3},    {DAE_FLOAT4, "vec4(", 4},
        {DAE_FLOAT2X2, "mat2(", 4}, {DAE_FLOAT3X3, "mat3(", 9}, {DAE_FLOAT4X4, "mat4(", 16}, {DAE_BOOL, "bool(", 1},
        {DAE_BOOL2, "bvec2(", 2},   {DAE_BOOL3, "bvec3(", 3},   {DAE_BOOL4, "bvec4(", 4},    {DAE_INT, "int(", 1},
        {DAE_INT2, "ivec2(", 2},    {DAE_INT3, "ivec3(", 3},    {DAE_INT4, "ivec4(", 4},
    };

    const SGLSLType *FindGLSLType(EElementType eType)
    {
        for (const SGLSLType &s : s_asGLSLTypes)
            if (s.eType == eType)
                return &s;
        return nullptr;
    }
} // namespace

void CParamData::SetStrings(const char *pszValue, EElementType eType)
{
    // Cleared per value child: the last child's value wins, as for the numbers.
    m_sTextValue.clear();
    if (pszValue)
    {
        const char *p = pszValue;
        for (;;)
        {
            while (*p && isspace(static_cast<unsigned char>(*p)))
                ++p;
            if (!*p)
                break;
            const char *pStart = p;
            while (*p && !isspace(static_cast<unsigned char>(*p)))
                ++p;
            if (!m_sTextValue.empty())
                m_sTextValue += ',';
            m_sTextValue.append(pStart, size_t(p - pStart));
        }
    }
    const SGLSLType *psType = FindGLSLType(eType);
    m_nGLSLComponents = psType ? psType->nComponents : 0;
    m_sGLSLValue = std::string(psType ? psType->pszPrefix : "") + m_sTextValue + ")";
}

template<typename T>
bool CParamData::TakeValues(std::vector<T> &v, bool &bHas, const char *pszValue, EElementType eType)
{
    SetStrings(pszValue, eType);
    const bool bOk = X2MStr::ToArray(v, pszValue);
    bHas = bHas || bOk;
    m_nValueCount = int(v.size());
    return bOk;
}

bool CParamData::AddChild(CDAEObject *pChild)
{
    if (!pChild)
        return false;
    const EElementType eType = pChild->GetType();
    switch (eType)
    {
        case DAE_SAMPLER2D: m_pSampler = static_cast<CEl_Sampler2D *>(pChild); return true;
        case DAE_SURFACE: m_pSurface = static_cast<CEl_Surface *>(pChild); return true;
        case DAE_SEMANTIC: return Assign(m_sSemantic, pChild->GetValue());
        case DAE_FLOAT2X2:
        case DAE_FLOAT3X3:
        case DAE_FLOAT4X4: m_bMatrix = true; [[fallthrough]];
        case DAE_FLOAT:
        case DAE_FLOAT2:
        case DAE_FLOAT3:
        case DAE_FLOAT4: return TakeValues(m_vFloats, m_bHasFloats, pChild->GetValue(), eType);
        case DAE_BOOL:
        case DAE_BOOL2:
        case DAE_BOOL3:
        case DAE_BOOL4: return TakeValues(m_vBools, m_bHasBools, pChild->GetValue(), eType);
        case DAE_INT:
        case DAE_INT2:
        case DAE_INT3:
        case DAE_INT4: return TakeValues(m_vInts, m_bHasInts, pChild->GetValue(), eType);
        default: return false;
    }
}

const char *CParamData::GetDataType() const
{
    static const char *const s_apszBool[] = {"BOOL", "BOOL2", "BOOL3", "BOOL4"};
    static const char *const s_apszInt[] = {"INT", "INT2", "INT3", "INT4"};
    const int n = m_nValueCount;
    if (m_bHasBools)
        return (n >= 1 && n <= 4) ? s_apszBool[n - 1] : nullptr;
    if (m_bHasInts)
        return (n >= 1 && n <= 4) ? s_apszInt[n - 1] : nullptr;
    if (m_bHasFloats)
    {
        switch (n)
        {
            case 1: return "FLOAT";
            case 2: return "FLOAT2";
            case 3: return "FLOAT3";
            case 4: return m_bMatrix ? "FLOAT2X2" : "FLOAT4";
            case 9: return "FLOAT3X3";
            case 16: return "FLOAT4X4";
            default: return nullptr;
        }
    }
    return nullptr;
}

bool CEl_Setparam::AddAttribute(const char *pszName, const char *pszValue)
{
    return AddAttributeOr(pszName, pszValue, "ref", m_sRef);
}

bool CEl_Sampler2D::AddChild(CDAEObject *pChild)
{
    if (!pChild)
        return false;
    const char *pszValue = pChild->GetValue();
    switch (pChild->GetType())
    {
        case DAE_EFFECT_SOURCE: Assign(m_sSource, pszValue); return true;
        case DAE_WRAP_S: m_nWrapS = X2MUtils::GetEnumValue(pszValue, g_sWraps, 5); return true;
        case DAE_WRAP_T: m_nWrapT = X2MUtils::GetEnumValue(pszValue, g_sWraps, 5); return true;
        case DAE_MINFILTER: m_nMinFilter = X2MUtils::GetEnumValue(pszValue, g_sFilters, 7); return true;
        case DAE_MAGFILTER: m_nMagFilter = X2MUtils::GetEnumValue(pszValue, g_sFilters, 7); return true;
        case DAE_MIPFILTER: m_nMipFilter = X2MUtils::GetEnumValue(pszValue, g_sFilters, 7); return true;
        default: return false;
    }
}

bool CEl_Sampler2D::Init(CDAEObjectManager *pManager)
{
    if (!CDAEObject::Init(pManager))
        return false;
    m_pSource = nullptr;
    if (m_sSource)
    {
        CDAEObject *pFound = pManager->Search(m_sSource->c_str(), DAE_SEARCH_ANY, DAE_NONE);
        // Only a parameter can be a sampler's source.
        if (pFound && (pFound->GetType() == DAE_NEWPARAM || pFound->GetType() == DAE_SETPARAM))
            m_pSource = static_cast<CParamData *>(pFound);
    }
    return true;
}

bool CEl_Surface::AddChild(CDAEObject *pChild)
{
    if (!pChild || pChild->GetType() != DAE_INIT_FROM)
        return false;
    Assign(m_sInitFrom, pChild->GetValue());
    return true;
}

bool CEl_Surface::Init(CDAEObjectManager *pManager)
{
    if (!CDAEObject::Init(pManager))
        return false;
    m_pImage = nullptr;
    if (m_sInitFrom)
        m_pImage = DAECast<CEl_Image>(pManager->Search(m_sInitFrom->c_str(), DAE_SEARCH_ANY, DAE_NONE), DAE_IMAGE);
    return true;
}

bool CEl_Image::AddChild(CDAEObject *pChild)
{
    if (!pChild || pChild->GetType() != DAE_INIT_FROM)
        return false;
    if (pChild->GetValue())
        Assign(m_sInitFrom, pChild->GetValue());
    return true;
}

const char *CEl_Image::GetTextureName() const
{
    if (!m_sInitFrom)
        return nullptr;
    const size_t nSlash = m_sInitFrom->find_last_of("/\\");
    return m_sInitFrom->c_str() + (nSlash == std::string::npos ? 0 : nSlash + 1);
}

bool CEl_Param::AddAttribute(const char *pszName, const char *pszValue)
{
    return AddAttributeOr(pszName, pszValue, "ref", m_sRef);
}
