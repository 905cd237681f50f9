// Effect parameters: typed values with their prepared texts, sampler modes, surfaces
// and image file names.
#include "CEl_Param.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "CDAEObjectManager.h"
#include "DAEElementReport.h"
#include "X2MStr.h"
#include "YOLTFormat.h"

// Holds effect parameter values and follows a sampler to its image file name. A value child goes
// through CParamData::AddChild, which reads it by element type and stores the values together with
// a comma-joined text and a GLSL constructor text. Sampler and surface first keep the names they
// are given and look them up in Init, so Init has to follow AddChild. The image reduces its URI to
// a bare file name as soon as the child arrives.
const SMatch g_sWraps[5] = {
    {"none", 0, "NONE"}, {"clamp", 1, "CLAMP"}, {"wrap", 2, "REPEAT"}, {"mirror", 0, "NONE"}, {"border", 0, "NONE"},
};

// The lengths of this table and of g_sWraps are repeated as 7 and 5 in CEl_Sampler2D::AddChild, so
// a new word means a change in both places. The four mipmap words share value 0 and NONE with
// "none".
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

    // The prefix already holds the opening bracket; SetStrings adds the closing one. For matrices
    // the count is the total of elements, so mat3 has 9. TakeNumbers and TakeBools use the same
    // count to decide how many values a child must hold.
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
    std::vector<std::string> vTokens;
    X2MStr::ForEachBlankToken(pszValue, [&](const char *p, size_t n) { vTokens.emplace_back(p, n); });
    SetStrings(vTokens, eType);
}

void CParamData::SetStrings(const std::vector<std::string> &vTokens, EElementType eType)
{
    // Cleared per value child: the last child's value wins, as for the numbers.
    m_sTextValue.clear();
    // The comma goes in front of every token but the first. Tokens 1, 0.5 and 0 of a DAE_FLOAT3
    // give the text "1,0.5,0" and, below, the GLSL value "vec3(1,0.5,0)" with 3 components.
    for (const std::string &s : vTokens)
        m_sTextValue += (m_sTextValue.empty() ? "" : ",") + s;
    const SGLSLType *psType = FindGLSLType(eType);
    m_nGLSLComponents = psType ? psType->nComponents : 0;
    m_sGLSLValue = std::string(psType ? psType->pszPrefix : "") + m_sTextValue + ")";
}

// Members change only after the read has succeeded, so a child with the wrong number of values
// leaves the earlier texts, numbers and count as they were.
bool CParamData::TakeNumbers(const CDAEObject &value, bool bFloats)
{
    const SGLSLType *psType = FindGLSLType(value.GetType());
    const size_t nComponents = psType ? size_t(psType->nComponents) : 1;
    X2MStr::SNumbers r;
    const X2MStr::SValueCount count = X2MStr::SValueCount::Exactly(nComponents);
    if (bFloats ? !DAEReadFloats(value, value.GetValue(), count, r) : !DAEReadInts(value, value.GetValue(), count, r))
        return false;
    // The texts carry the values as read: a decimal comma is written as a point.
    SetStrings(r.vTokens, value.GetType());
    if (bFloats)
        m_vFloats = r.vFloats;
    else
        m_vInts = r.vInts;
    (bFloats ? m_bHasFloats : m_bHasInts) = true;
    m_nValueCount = int(nComponents);
    return true;
}

// Parsing and counting are separate steps with separate messages, and both come before any member
// is changed. The texts keep the words as written: "1 0" in a DAE_BOOL2 becomes "bvec2(1,0)",
// while m_vBools holds true and false.
bool CParamData::TakeBools(const CDAEObject &value)
{
    const SGLSLType *psType = FindGLSLType(value.GetType());
    const size_t nComponents = psType ? size_t(psType->nComponents) : 1;
    std::vector<bool> vBools;
    std::string sFault;
    if (!X2MStr::ToBoolArray(vBools, value.GetValue(), sFault))
    {
        DAEReportLeftOut(value, sFault);
        return false;
    }
    if (vBools.size() != nComponents)
    {
        DAEReportLeftOut(value, CYOLTFormat("it holds %zu values, not %zu", vBools.size(), nComponents).c_str());
        return false;
    }
    SetStrings(value.GetValue(), value.GetType());
    m_vBools = vBools;
    m_bHasBools = true;
    m_nValueCount = int(m_vBools.size());
    return true;
}

bool CParamData::AddChild(CDAEObject *pChild)
{
    if (!pChild)
        return false;
    const EElementType eType = pChild->GetType();
    switch (eType)
    {
        // The static_cast relies on the type tag, which the CEl_Sampler2D constructor sets; the
        // same holds for the surface below.
        case DAE_SAMPLER2D: m_pSampler = static_cast<CEl_Sampler2D *>(pChild); return true;
        case DAE_SURFACE: m_pSurface = static_cast<CEl_Surface *>(pChild); return true;
        case DAE_SEMANTIC: return Assign(m_sSemantic, pChild->GetValue());
        case DAE_FLOAT2X2:
        case DAE_FLOAT3X3:
        // The flag is needed because a 2x2 matrix and a FLOAT4 both have 4 values; GetDataType
        // tells them apart by it. The fall through then reads the matrix like other floats.
        case DAE_FLOAT4X4: m_bMatrix = true; [[fallthrough]];
        case DAE_FLOAT:
        case DAE_FLOAT2:
        case DAE_FLOAT3:
        case DAE_FLOAT4: return TakeNumbers(*pChild, true);
        case DAE_BOOL:
        case DAE_BOOL2:
        case DAE_BOOL3:
        case DAE_BOOL4: return TakeBools(*pChild);
        case DAE_INT:
        case DAE_INT2:
        case DAE_INT3:
        case DAE_INT4: return TakeNumbers(*pChild, false);
        default: return false;
    }
}

// The word follows from the stored kind and the value count: 3 ints pick s_apszInt[2], "INT3".
// Counts without a word give null, and so does a parameter that has taken no value.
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
        // A sampler without wrap children keeps the default 2, the value of "wrap" in g_sWraps;
        // the filters default to 0.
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
    // Cleared before the search, so a repeated Init cannot keep a source found earlier.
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
    // A name that leads to something other than an image counts as not found, and Init still
    // succeeds.
    if (m_sInitFrom)
        m_pImage = DAECast<CEl_Image>(pManager->Search(m_sInitFrom->c_str(), DAE_SEARCH_ANY, DAE_NONE), DAE_IMAGE);
    return true;
}

namespace
{
    // The path of a URI reference: without its query and fragment, percent escapes decoded.
    std::string UriPath(const std::string &sUri)
    {
        // The cut comes before decoding, so an escaped '#' or '?' stays part of the name:
        // "a%23b.png?x=1" becomes "a#b.png". Without either sign find_first_of gives npos and the
        // whole text is kept.
        const std::string sPath = sUri.substr(0, sUri.find_first_of("?#"));
        std::string s;
        for (size_t i = 0; i < sPath.size(); ++i)
        {
            // Both digits must lie inside the text. The casts to unsigned char are needed because
            // isxdigit is undefined for negative values.
            const bool bEscape = sPath[i] == '%' && i + 2 < sPath.size() &&
                                 isxdigit(static_cast<unsigned char>(sPath[i + 1])) &&
                                 isxdigit(static_cast<unsigned char>(sPath[i + 2]));
            // Anything but a full escape is turned into "00", so plain characters, malformed
            // escapes and "%00" all give a zero c and are copied as written. "%41" gives 'A'.
            const char acHex[3] = {bEscape ? sPath[i + 1] : '0', bEscape ? sPath[i + 2] : '0', '\0'};
            const char c = char(strtol(acHex, nullptr, 16));
            if (c != '\0')
            {
                s += c;
                // Skips the two digits; the loop's own step skips the percent sign.
                i += 2;
            }
            else
                s += sPath[i];
        }
        return s;
    }
} // namespace

bool CEl_Image::AddChild(CDAEObject *pChild)
{
    if (!pChild || pChild->GetType() != DAE_INIT_FROM)
        return false;
    if (pChild->GetValue())
    {
        Assign(m_sInitFrom, pChild->GetValue());
        const std::string sPath = UriPath(*m_sInitFrom);
        // The search runs on the decoded path, so an escaped slash separates too.
        // "tex/my%20wood.png" gives "my wood.png"; without a slash the whole path is the name.
        const size_t nSlash = sPath.find_last_of("/\\");
        m_sTextureName = sPath.substr(nSlash == std::string::npos ? 0 : nSlash + 1);
    }
    return true;
}

const char *CEl_Image::GetTextureName() const
{
    // The test is on init_from, not on the name: a URI ending in a slash gives an empty string,
    // not null.
    return m_sInitFrom ? m_sTextureName.c_str() : nullptr;
}

bool CEl_Param::AddAttribute(const char *pszName, const char *pszValue)
{
    return AddAttributeOr(pszName, pszValue, "ref", m_sRef);
}
