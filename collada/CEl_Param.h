// Effect parameters and the texture chain behind a sampler: newparam and setparam with
// their typed values, sampler2D, surface, image and the param reference element.
#pragma once

#include <string>
#include <vector>

#include "CDAEObject.h"
#include "X2MUtils.h"

class CEl_Sampler2D;
class CEl_Surface;
class CEl_Image;

// Wrap and filter words: {COLLADA word, value, effect-file word}.
extern const SMatch g_sWraps[5];
extern const SMatch g_sFilters[7];

enum EShaderParamTag : int
{
    SHADER_PARAM_NONE = 0,
    SHADER_PARAM_UNIFORM = 1,
    SHADER_PARAM_ATTRIBUTE = 2
};

// The value of a newparam or setparam, kept as numbers and as two prepared texts.
class CParamData : public CDAEObject
{
public:
    explicit CParamData(EElementType eType) : CDAEObject(eType) {}

    bool AddChild(CDAEObject *pChild) override;
    // Text value = the tokens (split at white space) joined by ','; GLSL value = type prefix + text value + ")".
    void SetStrings(const char *pszValue, EElementType eType);
    void SetStrings(const std::vector<std::string> &vTokens, EElementType eType);

    CEl_Sampler2D *GetSampler2D() const { return m_pSampler; }
    CEl_Surface *GetSurface() const { return m_pSurface; }
    const char *GetSemantic() const { return Text(m_sSemantic); }
    const char *GetStringValue() const { return m_sTextValue.empty() ? nullptr : m_sTextValue.c_str(); }
    const char *GetGLSLValue() const { return m_sGLSLValue.empty() ? nullptr : m_sGLSLValue.c_str(); }
    // The effect-file type word of the value, or null.
    const char *GetDataType() const;
    int GetValueCount() const { return m_nValueCount; }
    // Components that the GLSL constructor of the last value child expects; 0 without one.
    int GetGLSLComponentCount() const { return m_nGLSLComponents; }

private:
    // Reads a float, int or bool value child: exactly as many numbers (or booleans: true, false, 1, 0) as its type
    // has components, else the child is reported and left out.
    bool TakeNumbers(const CDAEObject &value, bool bFloats);
    bool TakeBools(const CDAEObject &value);

    CEl_Sampler2D *m_pSampler = nullptr;
    CEl_Surface *m_pSurface = nullptr;
    OText m_sSemantic;
    int m_nValueCount = 0;
    bool m_bHasInts = false, m_bHasFloats = false, m_bHasBools = false;
    std::vector<int> m_vInts;
    std::vector<float> m_vFloats;
    std::vector<bool> m_vBools;
    bool m_bMatrix = false;
    int m_nGLSLComponents = 0;
    std::string m_sTextValue;
    std::string m_sGLSLValue;
};

class CEl_Newparam : public CParamData
{
public:
    CEl_Newparam() : CParamData(DAE_NEWPARAM) {}
    void SetShaderParamTag(EShaderParamTag e) { m_eTag = e; }
    EShaderParamTag GetShaderParamTag() const { return m_eTag; }

private:
    EShaderParamTag m_eTag = SHADER_PARAM_NONE;
};

class CEl_Setparam : public CParamData
{
public:
    CEl_Setparam() : CParamData(DAE_SETPARAM) {}
    bool AddAttribute(const char *pszName, const char *pszValue) override;
    const char *GetRef() const { return Text(m_sRef); }

private:
    OText m_sRef;
};

class CEl_Sampler2D : public CDAEObject
{
public:
    CEl_Sampler2D() : CDAEObject(DAE_SAMPLER2D) {}
    bool AddChild(CDAEObject *pChild) override;
    // Resolves the source text to a newparam or setparam; succeeds when nothing is found.
    bool Init(CDAEObjectManager *pManager) override;

    CParamData *GetSource() const { return m_pSource; }
    const char *GetSourceText() const { return Text(m_sSource); }
    int GetWrapS() const { return m_nWrapS; }
    int GetWrapT() const { return m_nWrapT; }
    int GetMinFilter() const { return m_nMinFilter; }
    int GetMagFilter() const { return m_nMagFilter; }
    int GetMipFilter() const { return m_nMipFilter; }

private:
    OText m_sSource;
    CParamData *m_pSource = nullptr;
    int m_nWrapS = 2, m_nWrapT = 2;
    int m_nMinFilter = 0, m_nMagFilter = 0, m_nMipFilter = 0;
};

class CEl_Surface : public CDAEObject
{
public:
    CEl_Surface() : CDAEObject(DAE_SURFACE) {}
    bool AddChild(CDAEObject *pChild) override;
    // Resolves the init_from text to an image; succeeds when nothing is found.
    bool Init(CDAEObjectManager *pManager) override;
    CEl_Image *GetInit_from() const { return m_pImage; }

private:
    OText m_sInitFrom;
    CEl_Image *m_pImage = nullptr;
};

class CEl_Image : public CDAEObject
{
public:
    CEl_Image() : CDAEObject(DAE_IMAGE) {}
    bool AddChild(CDAEObject *pChild) override;
    const char *GetInitFrom() const { return Text(m_sInitFrom); }
    // The file name init_from names, or null without init_from: init_from is a URI, so its query ('?') and
    // fragment ('#') are dropped and its percent escapes decoded (an escape that is malformed or of a NUL stays as
    // written); the name is then the part after its last '/' or '\'.
    const char *GetTextureName() const;

private:
    OText m_sInitFrom;
    std::string m_sTextureName;
};

class CEl_Param : public CDAEObject
{
public:
    CEl_Param() : CDAEObject(DAE_PARAM) {}
    bool AddAttribute(const char *pszName, const char *pszValue) override;
    const char *GetRef() const { return Text(m_sRef); }

private:
    OText m_sRef;
};
