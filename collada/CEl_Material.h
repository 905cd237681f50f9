// Materials of the common profile: material, effect and its instances, the lambert,
// phong and blinn shading models with their colour, texture and float values, and the
// instance_material elements that bind geometry to materials.
#pragma once

#include <vector>

#include "CDAEObject.h"
#include "CEl_Instance.h"
#include "YOLExportContent.h"
#include "YOLTMathClasses.h"

class CEl_Effect;
class CEl_Image;
class CEl_Instance_material;
class CEl_Profile_GLSL;
class CEl_Sampler2D;
class CEl_Setparam;
class CEl_Surface;

// Texture slots of the material record that the converter fills.
enum EMaterialTextureSlot : int
{
    MATERIAL_SLOT_DIFFUSE = 0,
    MATERIAL_SLOT_AMBIENT = 1,
    MATERIAL_SLOT_SPECULAR = 2,
    MATERIAL_SLOT_EMISSIVE = 5,
    MATERIAL_SLOT_REFLECTION = 8
};

class CEl_Instance_effect : public CEl_Instance
{
public:
    CEl_Instance_effect() : CEl_Instance(DAE_INSTANCE_EFFECT) {}
    // Takes setparam children only.
    bool AddChild(CDAEObject *pChild) override;
    // The first setparam whose ref equals the text, or null.
    CEl_Setparam *GetSetparam(const char *pszRef) const;
};

class CEl_Material : public CDAEObject
{
public:
    CEl_Material() : CDAEObject(DAE_MATERIAL) {}
    bool AddChild(CDAEObject *pChild) override;

    // The effect that the effect instance resolved, or null.
    CEl_Effect *GetEffect() const;
    CEl_Instance_effect *GetEffectInstance() const { return m_pEffectInstance; }
    // The name attribute of the instance_effect element.
    const char *GetEffectName() const { return m_pEffectInstance ? m_pEffectInstance->GetName() : nullptr; }
    void SetMEKID(int n) { m_nMEKID = n; }
    int GetMEKID() const { return m_nMEKID; }
    void AddRefBy(CEl_Instance_material *p) { m_vRefBy.push_back(p); }
    const std::vector<CEl_Instance_material *> &GetRefBy() const { return m_vRefBy; }

private:
    CEl_Instance_effect *m_pEffectInstance = nullptr;
    int m_nMEKID = -1;
    std::vector<CEl_Instance_material *> m_vRefBy;
};

class CEl_Texture : public CDAEObject
{
public:
    CEl_Texture() : CDAEObject(DAE_TEXTURE) {}
    bool AddAttribute(const char *pszName, const char *pszValue) override;
    // Follows the reference through newparam, sampler and surface, or directly, to an image.
    bool Init(CDAEObjectManager *pManager) override;
    const char *GetTextureFilename() const;
    const char *GetTextureRef() const { return Text(m_sTexture); }
    // The semantic that names the texture-coordinate set the texture is mapped with (its texcoord), or null.
    const char *GetTexcoord() const { return Text(m_sTexcoord); }

private:
    CEl_Sampler2D *m_pSampler = nullptr;
    CEl_Surface *m_pSurface = nullptr;
    CEl_Image *m_pImage = nullptr;
    OText m_sTexture;
    OText m_sTexcoord;
};

enum EOpaqueMode : int
{
    OPAQUE_A_ONE = 0,
    OPAQUE_RGB_ZERO = 1
};

class CCommon_Color_or_Texture_Type : public CDAEObject
{
public:
    explicit CCommon_Color_or_Texture_Type(EElementType eType) : CDAEObject(eType) {}
    // Only "opaque"; the base attributes are not stored.
    bool AddAttribute(const char *pszName, const char *pszValue) override;
    bool AddChild(CDAEObject *pChild) override;

    YOLTVec4 GetColour() const { return m_vColour; }
    int GetOpaque() const { return m_nOpaque; }
    const char *GetTextureFilename() const;
    const CEl_Texture *GetTexture() const { return m_pTexture; }
    // Red, green, blue and the texture's file name (empty without one).
    void GetSMaterialValues(float *pfColour, CYOLTString &sName) const;

private:
    int m_nOpaque = OPAQUE_A_ONE;
    CEl_Texture *m_pTexture = nullptr;
    YOLTVec4 m_vColour = YOLTVec4(1.0f, 1.0f, 1.0f, 1.0f);
};

class CCommon_Float_or_Param_Type : public CDAEObject
{
public:
    explicit CCommon_Float_or_Param_Type(EElementType eType) : CDAEObject(eType) {}
    bool AddChild(CDAEObject *pChild) override;
    float GetFloat() const { return m_fValue; }

private:
    float m_fValue = 0.0f;
};

// lambert; the base of phong and blinn.
class CEl_Shader1 : public CDAEObject
{
public:
    CEl_Shader1() : CDAEObject(DAE_LAMBERT) {}
    bool AddChild(CDAEObject *pChild) override;
    // Also warns, naming the material and -InvertTransparency, where its opacity comes out 0 from a transparency
    // of 0 with an opaque transparent colour.
    virtual bool AddToMaterial(SMaterial &sMaterial) const;
    // Fills the four components and returns the transparency value used.
    static float GetOpacityValue(YOLTVec4 &vResult, const CCommon_Color_or_Texture_Type *pTransparent,
                                 const CCommon_Float_or_Param_Type *pTransparency);
    // The diffuse texture, the material's first texture, or null.
    const CEl_Texture *GetDiffuseTexture() const { return m_pDiffuse ? m_pDiffuse->GetTexture() : nullptr; }

protected:
    explicit CEl_Shader1(EElementType eType) : CDAEObject(eType) {}

    CCommon_Color_or_Texture_Type *m_pEmission = nullptr;
    CCommon_Color_or_Texture_Type *m_pAmbient = nullptr;
    CCommon_Color_or_Texture_Type *m_pDiffuse = nullptr;
    CCommon_Color_or_Texture_Type *m_pReflective = nullptr;
    CCommon_Color_or_Texture_Type *m_pTransparent = nullptr;
    CCommon_Float_or_Param_Type *m_pReflectivity = nullptr;
    CCommon_Float_or_Param_Type *m_pTransparency = nullptr;
    CCommon_Float_or_Param_Type *m_pIndexOfRefraction = nullptr;
};

// phong and blinn.
class CEl_Shader2 : public CEl_Shader1
{
public:
    explicit CEl_Shader2(EElementType eType) : CEl_Shader1(eType) {}
    bool AddChild(CDAEObject *pChild) override;
    bool AddToMaterial(SMaterial &sMaterial) const override;

private:
    CCommon_Color_or_Texture_Type *m_pSpecular = nullptr;
    CCommon_Float_or_Param_Type *m_pShininess = nullptr;
};

class CEl_Profile_common : public CDAEObject
{
public:
    CEl_Profile_common() : CDAEObject(DAE_PROFILE_COMMON) {}
    bool AddChild(CDAEObject *pChild) override;
    // False without a shading model.
    bool AddToMaterial(SMaterial &sMaterial) const;
    const CEl_Shader1 *GetShader() const { return m_pShader; }

private:
    CEl_Shader1 *m_pShader = nullptr;
};

class CEl_Effect : public CDAEObject
{
public:
    CEl_Effect() : CDAEObject(DAE_EFFECT) {}
    bool AddChild(CDAEObject *pChild) override;
    // Common-profile values, then the GLSL effect file; always true.
    bool AddToMaterial(SMaterial &sMaterial, CEl_Material *pMaterial);
    CEl_Profile_GLSL *GetProfileGLSL() const { return m_pGLSL; }
    // The semantic of the texture-coordinate set the common profile maps its diffuse texture with, or null.
    const char *GetTextureTexcoord() const;

private:
    CEl_Profile_common *m_pCommon = nullptr;
    CEl_Profile_GLSL *m_pGLSL = nullptr;
};

class CEl_Bind_vertex_input : public CDAEObject
{
public:
    CEl_Bind_vertex_input() : CDAEObject(DAE_BIND_VERTEX_INPUT) {}
    bool AddAttribute(const char *pszName, const char *pszValue) override;
    const char *GetSemantic() const { return Text(m_sSemantic); }
    const char *GetInputSemantic() const { return Text(m_sInputSemantic); }
    // The input_set, or -1 when it is missing or not a whole number from 0.
    int GetInputSet() const { return m_nInputSet; }

private:
    OText m_sSemantic;
    OText m_sInputSemantic;
    int m_nInputSet = -1;
};

class CEl_Instance_material : public CDAEObject
{
public:
    CEl_Instance_material() : CDAEObject(DAE_INSTANCE_MATERIAL) {}
    bool AddAttribute(const char *pszName, const char *pszValue) override;
    bool AddChild(CDAEObject *pChild) override;
    // Resolves the target to a material, which records this instance.
    bool Init(CDAEObjectManager *pManager) override;

    const char *GetSymbol() const { return Text(m_sSymbol); }
    const char *GetTarget() const { return Text(m_sTarget); }
    CEl_Material *GetMaterial() const { return m_pMaterial; }
    bool IsBindVertexInput(const char *pszSemantic) const;
    // The set of the TEXCOORD inputs that a bind_vertex_input binds the semantic to (its input_set), or -1.
    int BoundTexcoordSet(const char *pszSemantic) const;

private:
    OText m_sTarget;
    OText m_sSymbol;
    CEl_Material *m_pMaterial = nullptr;
};
