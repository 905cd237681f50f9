// Common-profile materials: colours, texture file names, opacity and shininess into the
// material record, and the instance_material links.
#include "CEl_Material.h"

#include <cstdint>

#include "CDAEObjectManager.h"
#include "CEl_Param.h"
#include "CEl_Profile_GLSL.h"
#include "DAEElementReport.h"
#include "X2MHub.h"
#include "X2MStr.h"
#include "YOLExportConsole.h"
#include "YOLTPrintable.h"

// Fills material records from common-profile effects and links the material symbols of a geometry
// to materials. During reading, the AddChild and AddAttribute methods keep typed pointers and
// reference names. Init then resolves these through the object manager: a texture to its image, an
// instance_material to its material. CEl_Effect::AddToMaterial afterwards hands the record down
// through the profile to the shader, which writes colours, texture file names, opacity and
// shininess. Init must come first, because a file name is available only once the image is
// resolved.
bool CEl_Instance_effect::AddChild(CDAEObject *pChild)
{
    if (!pChild || pChild->GetType() != DAE_SETPARAM)
        return false;
    return CDAEObject::AddChild(pChild);
}

CEl_Setparam *CEl_Instance_effect::GetSetparam(const char *pszRef) const
{
    if (!pszRef)
        return nullptr;
    // The first setparam with this ref wins when several repeat it.
    for (CDAEObject *p = GetFirstChild(); p; p = p->GetNext())
    {
        CEl_Setparam *pSet = DAECast<CEl_Setparam>(p, DAE_SETPARAM);
        if (pSet && X2MStr::cmp(pSet->GetRef(), pszRef) == 0)
            return pSet;
    }
    return nullptr;
}

bool CEl_Material::AddChild(CDAEObject *pChild)
{
    if (!pChild || pChild->GetType() != DAE_INSTANCE_EFFECT)
        return false;
    // The kind check above is what the cast relies on. A second instance_effect replaces the
    // first.
    m_pEffectInstance = static_cast<CEl_Instance_effect *>(pChild);
    return true;
}

CEl_Effect *CEl_Material::GetEffect() const
{
    // Null has two causes: the material has no instance_effect, or that instance has not resolved
    // its url to an effect.
    return m_pEffectInstance ? DAECast<CEl_Effect>(m_pEffectInstance->GetInstance(), DAE_EFFECT) : nullptr;
}

bool CEl_Texture::AddAttribute(const char *pszName, const char *pszValue)
{
    return AddAttributeOr(pszName, pszValue, "texture", m_sTexture) ||
           (X2MStr::icmp(pszName, "texcoord") == 0 && Assign(m_sTexcoord, pszValue));
}

// Follows the texture name to an image. The name may be that of an image, or of a newparam whose
// sampler names a source parameter, whose surface in turn names the image. If a link is missing
// the result is false and m_pImage stays null, so GetTextureFilename returns null too.
bool CEl_Texture::Init(CDAEObjectManager *pManager)
{
    m_pSampler = nullptr;
    m_pSurface = nullptr;
    m_pImage = nullptr;
    if (!CDAEObject::Init(pManager) || !m_sTexture)
        return false;
    // The search is open to every kind because the name may belong to an image or to a newparam;
    // the type checks below sort them out.
    CDAEObject *pFound = pManager->Search(m_sTexture->c_str(), DAE_SEARCH_ANY, DAE_NONE);
    if (!pFound)
        return false;
    if (pFound->GetType() == DAE_IMAGE)
    {
        m_pImage = static_cast<CEl_Image *>(pFound);
        return true;
    }
    if (pFound->GetType() != DAE_NEWPARAM)
        return false;
    m_pSampler = static_cast<CEl_Newparam *>(pFound)->GetSampler2D();
    // The sampler is initialised before its source is read, and the surface below before its image
    // is read, so the result does not depend on whether another pass has already reached them.
    if (!m_pSampler || !m_pSampler->Init(pManager))
        return false;
    CParamData *pSource = m_pSampler->GetSource();
    m_pSurface = pSource ? pSource->GetSurface() : nullptr;
    if (!m_pSurface || !m_pSurface->Init(pManager))
        return false;
    m_pImage = m_pSurface->GetInit_from();
    return m_pImage != nullptr;
}

const char *CEl_Texture::GetTextureFilename() const
{
    return m_pImage ? m_pImage->GetTextureName() : nullptr;
}

bool CCommon_Color_or_Texture_Type::AddAttribute(const char *pszName, const char *pszValue)
{
    if (X2MStr::icmp(pszName, "opaque") != 0)
        return false;
    // A value other than these two is refused and leaves the mode unchanged. GetOpacityValue
    // chooses its formula by this mode.
    if (X2MStr::icmp(pszValue, "a_one") == 0)
        m_nOpaque = OPAQUE_A_ONE;
    else if (X2MStr::icmp(pszValue, "rgb_zero") == 0)
        m_nOpaque = OPAQUE_RGB_ZERO;
    else
        return false;
    return true;
}

bool CCommon_Color_or_Texture_Type::AddChild(CDAEObject *pChild)
{
    if (!pChild)
        return false;
    switch (pChild->GetType())
    {
        case DAE_COLOR:
        {
            // Red, green, blue and alpha; a colour that cannot be read keeps white.
            X2MStr::SNumbers r;
            if (!DAEReadFloats(*pChild, pChild->GetValue(), X2MStr::SValueCount::Exactly(4), r))
                return false;
            m_vColour = YOLTVec4(r.vFloats[0], r.vFloats[1], r.vFloats[2], r.vFloats[3]);
            return true;
        }
        case DAE_TEXTURE: m_pTexture = static_cast<CEl_Texture *>(pChild); return true;
        // A param is accepted without being followed, so the colour keeps the value it has.
        case DAE_PARAM: return true;
        default: return false;
    }
}

const char *CCommon_Color_or_Texture_Type::GetTextureFilename() const
{
    return m_pTexture ? m_pTexture->GetTextureFilename() : nullptr;
}

// pfColour must have room for three floats; alpha is left out. The name is always overwritten,
// with an empty string when there is no texture or its image was not resolved.
void CCommon_Color_or_Texture_Type::GetSMaterialValues(float *pfColour, CYOLTString &sName) const
{
    pfColour[0] = m_vColour.x;
    pfColour[1] = m_vColour.y;
    pfColour[2] = m_vColour.z;
    const char *pszName = GetTextureFilename();
    sName = pszName ? pszName : "";
}

bool CCommon_Float_or_Param_Type::AddChild(CDAEObject *pChild)
{
    if (!pChild)
        return false;
    if (pChild->GetType() == DAE_PARAM)
        return true;
    if (pChild->GetType() != DAE_FLOAT)
        return false;
    X2MStr::SNumbers r;
    // On failure the method returns before m_fValue is touched, so the earlier value stays.
    if (!DAEReadFloats(*pChild, pChild->GetValue(), X2MStr::SValueCount::Exactly(1), r))
        return false;
    m_fValue = r.vFloats[0];
    return true;
}

bool CEl_Shader1::AddChild(CDAEObject *pChild)
{
    if (!pChild)
        return false;
    // The casts trust the element kind alone. DAE_AMBIENT is also the kind of an ambient light,
    // which CEl_Light casts to CEl_LightType, so the object under a shader has to be created as
    // the colour class.
    switch (pChild->GetType())
    {
        case DAE_EMISSION: m_pEmission = static_cast<CCommon_Color_or_Texture_Type *>(pChild); return true;
        case DAE_AMBIENT: m_pAmbient = static_cast<CCommon_Color_or_Texture_Type *>(pChild); return true;
        case DAE_DIFFUSE: m_pDiffuse = static_cast<CCommon_Color_or_Texture_Type *>(pChild); return true;
        case DAE_REFLECTIVE: m_pReflective = static_cast<CCommon_Color_or_Texture_Type *>(pChild); return true;
        case DAE_TRANSPARENT: m_pTransparent = static_cast<CCommon_Color_or_Texture_Type *>(pChild); return true;
        case DAE_REFLECTIVITY: m_pReflectivity = static_cast<CCommon_Float_or_Param_Type *>(pChild); return true;
        case DAE_TRANSPARENCY: m_pTransparency = static_cast<CCommon_Float_or_Param_Type *>(pChild); return true;
        case DAE_INDEX_OF_REFRACTION:
            m_pIndexOfRefraction = static_cast<CCommon_Float_or_Param_Type *>(pChild);
            return true;
        default: return false;
    }
}

bool CEl_Shader2::AddChild(CDAEObject *pChild)
{
    // The base takes the children common to both shader classes; only what it refuses is tested
    // for specular and shininess.
    if (CEl_Shader1::AddChild(pChild))
        return true;
    if (!pChild)
        return false;
    if (pChild->GetType() == DAE_SPECULAR)
    {
        m_pSpecular = static_cast<CCommon_Color_or_Texture_Type *>(pChild);
        return true;
    }
    if (pChild->GetType() == DAE_SHININESS)
    {
        m_pShininess = static_cast<CCommon_Float_or_Param_Type *>(pChild);
        return true;
    }
    return false;
}

// Leaves the opacity in vResult.w, which is what AddToMaterial uses; the return value is only the
// transparency factor, after any inversion.
float CEl_Shader1::GetOpacityValue(YOLTVec4 &vResult, const CCommon_Color_or_Texture_Type *pTransparent,
                                   const CCommon_Float_or_Param_Type *pTransparency)
{
    float t = pTransparency ? pTransparency->GetFloat() : 1.0f;
    // Without a transparent element the factor itself is the opacity, and the inversion option is
    // not applied.
    if (!pTransparent)
    {
        vResult = YOLTVec4(t, t, t, t);
        return t;
    }
    const YOLTVec4 c = pTransparent->GetColour();
    if (X2MHub::inst().GetExportOptionsCopy().bInvertTransparency)
        t = 1.0f - t;
    // In RGB_ZERO mode brighter means more transparent: with t = 1, white gives opacity 0 because
    // the three weights add up to 1, and black gives 1. In the other mode alpha times t is the
    // opacity, so alpha 0.8 with t = 0.5 gives 0.4.
    if (pTransparent->GetOpaque() == OPAQUE_RGB_ZERO)
    {
        vResult.x = t * c.x;
        vResult.y = t * c.y;
        vResult.z = t * c.z;
        vResult.w = 1.0f - t * (0.212671f * (t * c.x) * t + 0.71516f * (t * c.y) * t + 0.072169f * (t * c.z) * t);
    }
    else
    {
        vResult = YOLTVec4(t * c.w, t * c.w, t * c.w, t * c.w);
    }
    return t;
}

bool CEl_Shader1::AddToMaterial(SMaterial &sMaterial) const
{
    // Each absent element leaves its fields in the record as the caller set them.
    if (m_pDiffuse)
        m_pDiffuse->GetSMaterialValues(sMaterial.fDiffuse, sMaterial.sTexture[MATERIAL_SLOT_DIFFUSE]);
    if (m_pAmbient)
        m_pAmbient->GetSMaterialValues(sMaterial.fAmbient, sMaterial.sTexture[MATERIAL_SLOT_AMBIENT]);
    // For emission and reflective only the texture file name reaches the record, not the colour.
    if (m_pEmission)
    {
        const char *psz = m_pEmission->GetTextureFilename();
        sMaterial.sTexture[MATERIAL_SLOT_EMISSIVE] = psz ? psz : "";
    }
    if (m_pReflective)
    {
        const char *psz = m_pReflective->GetTextureFilename();
        sMaterial.sTexture[MATERIAL_SLOT_REFLECTION] = psz ? psz : "";
    }
    YOLTVec4 vOpacity;
    GetOpacityValue(vOpacity, m_pTransparent, m_pTransparency);
    // With neither a transparent nor a transparency element this is 1, fully opaque.
    sMaterial.fOpacity = vOpacity.w;
    // Transparency 0 with a transparent colour that is opaque: the document most likely writes 0 for opaque.
    if (sMaterial.fOpacity == 0.0f && m_pTransparent && m_pTransparent->GetOpaque() == OPAQUE_A_ONE &&
        m_pTransparent->GetColour().w == 1.0f && !X2MHub::inst().GetExportOptionsCopy().bInvertTransparency)
        ProgressUpdate(0,
                       "Warning: Material \"%s\" has opacity 0 and is drawn invisible: its transparency is 0 while its "
                       "transparent colour is opaque (A_ONE, alpha 1). A document that writes transparency 0 for "
                       "opaque converts with -InvertTransparency=1.",
                       YOLTPrintableText(sMaterial.sName.c_str()).c_str());
    return true;
}

bool CEl_Shader2::AddToMaterial(SMaterial &sMaterial) const
{
    CEl_Shader1::AddToMaterial(sMaterial);
    if (m_pSpecular)
        m_pSpecular->GetSMaterialValues(sMaterial.fSpecular, sMaterial.sTexture[MATERIAL_SLOT_SPECULAR]);
    // Shininess is scaled by a hundredth, so 50 is stored as 0.5; the result is not clamped.
    if (m_pShininess)
        sMaterial.fShininess = m_pShininess->GetFloat() * 0.01f;
    return true;
}

bool CEl_Profile_common::AddChild(CDAEObject *pChild)
{
    if (!pChild)
        return false;
    switch (pChild->GetType())
    {
        case DAE_LAMBERT:
        case DAE_PHONG:
        case DAE_BLINN: m_pShader = static_cast<CEl_Shader1 *>(pChild); return true;
        // A newparam is accepted but not kept here, since CEl_Texture::Init finds it through the
        // manager's search.
        case DAE_NEWPARAM: return true;
        default: return false;
    }
}

bool CEl_Profile_common::AddToMaterial(SMaterial &sMaterial) const
{
    // False means that there is no shader, and the record is then untouched.
    return m_pShader ? m_pShader->AddToMaterial(sMaterial) : false;
}

bool CEl_Effect::AddChild(CDAEObject *pChild)
{
    if (!pChild)
        return false;
    if (pChild->GetType() == DAE_PROFILE_COMMON)
    {
        m_pCommon = static_cast<CEl_Profile_common *>(pChild);
        return true;
    }
    if (pChild->GetType() == DAE_PROFILE_GLSL)
    {
        m_pGLSL = static_cast<CEl_Profile_GLSL *>(pChild);
        return true;
    }
    return false;
}

bool CEl_Effect::AddToMaterial(SMaterial &sMaterial, CEl_Material *pMaterial)
{
    if (m_pCommon)
        m_pCommon->AddToMaterial(sMaterial);
    // This runs second on the same record, so where both profiles write a field the GLSL value
    // remains.
    if (m_pGLSL)
        m_pGLSL->AddToMaterial(sMaterial, pMaterial);
    return true;
}

const char *CEl_Effect::GetTextureTexcoord() const
{
    // Only the diffuse texture of the common profile is consulted; null when any step on the way
    // is absent.
    const CEl_Shader1 *pShader = m_pCommon ? m_pCommon->GetShader() : nullptr;
    const CEl_Texture *pTexture = pShader ? pShader->GetDiffuseTexture() : nullptr;
    return pTexture ? pTexture->GetTexcoord() : nullptr;
}

bool CEl_Bind_vertex_input::AddAttribute(const char *pszName, const char *pszValue)
{
    if (X2MStr::icmp(pszName, "input_semantic") == 0)
        return Assign(m_sInputSemantic, pszValue);
    if (X2MStr::icmp(pszName, "input_set") == 0)
    {
        // The number is parsed in 64 bits and then range-checked, so one too large for an int
        // becomes -1 instead of wrapping: "3" gives 3, while "-2" and "4294967296" give -1. The
        // attribute counts as handled either way.
        int64_t nSet = -1;
        m_nInputSet =
            pszValue && X2MStr::ParseWholeInt64(pszValue, nSet) && nSet >= 0 && nSet <= INT32_MAX ? int(nSet) : -1;
        return true;
    }
    return AddAttributeOr(pszName, pszValue, "semantic", m_sSemantic);
}

bool CEl_Instance_material::AddAttribute(const char *pszName, const char *pszValue)
{
    if (CDAEObject::AddAttribute(pszName, pszValue))
        return true;
    if (X2MStr::icmp(pszName, "target") == 0)
        return Assign(m_sTarget, pszValue);
    if (X2MStr::icmp(pszName, "symbol") == 0)
        return Assign(m_sSymbol, pszValue);
    return false;
}

bool CEl_Instance_material::AddChild(CDAEObject *pChild)
{
    if (!pChild)
        return false;
    // A bind is accepted but not stored; only bind_vertex_input children are kept, for the two
    // lookups below.
    if (pChild->GetType() == DAE_BIND)
        return true;
    if (pChild->GetType() == DAE_BIND_VERTEX_INPUT)
        return CDAEObject::AddChild(pChild);
    return false;
}

bool CEl_Instance_material::Init(CDAEObjectManager *pManager)
{
    m_pMaterial = nullptr;
    if (!CDAEObject::Init(pManager) || !m_sTarget)
        return false;
    m_pMaterial =
        DAECast<CEl_Material>(pManager->Search(m_sTarget->c_str(), DAE_SEARCH_ANY, DAE_MATERIAL), DAE_MATERIAL);
    if (!m_pMaterial)
        return false;
    // The material is told of this instance only after the target has resolved, so a failed lookup
    // registers nothing.
    m_pMaterial->AddRefBy(this);
    return true;
}

int CEl_Instance_material::BoundTexcoordSet(const char *pszSemantic) const
{
    if (!pszSemantic)
        return -1;
    for (CDAEObject *p = GetFirstChild(); p; p = p->GetNext())
    {
        const CEl_Bind_vertex_input *pBind = DAECast<CEl_Bind_vertex_input>(p, DAE_BIND_VERTEX_INPUT);
        // Both the semantic and an input semantic of TEXCOORD must match, and the first such
        // binding decides. A binding of "UV0" to TEXCOORD with input_set 1 gives 1 for "UV0"; -1
        // can also come from a matching binding whose set was unreadable.
        if (pBind && X2MStr::cmp(pBind->GetSemantic(), pszSemantic) == 0 &&
            X2MStr::icmp(pBind->GetInputSemantic(), "TEXCOORD") == 0)
            return pBind->GetInputSet();
    }
    return -1;
}

bool CEl_Instance_material::IsBindVertexInput(const char *pszSemantic) const
{
    if (!pszSemantic)
        return false;
    for (CDAEObject *p = GetFirstChild(); p; p = p->GetNext())
    {
        CEl_Bind_vertex_input *pBind = DAECast<CEl_Bind_vertex_input>(p, DAE_BIND_VERTEX_INPUT);
        // The input semantic is not checked here, so this can be true for a name for which
        // BoundTexcoordSet returns -1.
        if (pBind && X2MStr::cmp(pBind->GetSemantic(), pszSemantic) == 0)
            return true;
    }
    return false;
}
