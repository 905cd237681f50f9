// The GLSL profile of an effect: code and include elements, passes with their vertex and
// fragment shaders, binds of shader symbols to newparams, and the GOBO effect-file writer.
#pragma once

#include <string>
#include <vector>

#include "CDAEObject.h"
#include "YOLExportContent.h"

class CEl_Bind;
class CEl_Instance_effect;
class CEl_Material;
class CEl_Newparam;
class CEl_Param;
class CEl_Profile_GLSL;

enum EShaderStage : int
{
    SHADER_STAGE_NONE = 0,
    SHADER_STAGE_VERTEX = 1,
    SHADER_STAGE_FRAGMENT = 2
};

class CEl_Name : public CDAEObject
{
public:
    CEl_Name() : CDAEObject(DAE_NAME) {}
    bool AddAttribute(const char *pszName, const char *pszValue) override;
    // The sid of the code or include that holds the shader's source.
    const char *GetSource() const { return Text(m_sSource); }

private:
    OText m_sSource;
};

class CEl_Bind : public CDAEObject
{
public:
    CEl_Bind() : CDAEObject(DAE_BIND) {}
    bool AddAttribute(const char *pszName, const char *pszValue) override;
    bool AddChild(CDAEObject *pChild) override;
    const char *GetSymbol() const { return Text(m_sSymbol); }
    CEl_Param *GetParam() const { return m_pParam; }
    void SetNewparamRef(CEl_Newparam *p) { m_pNewparam = p; }
    CEl_Newparam *GetNewparamRef() const { return m_pNewparam; }

private:
    OText m_sSymbol;
    CEl_Param *m_pParam = nullptr;
    CEl_Newparam *m_pNewparam = nullptr;
};

class CEl_Shader : public CDAEObject
{
public:
    typedef std::vector<CEl_Bind *> BindList;

    CEl_Shader() : CDAEObject(DAE_SHADER) {}
    bool AddAttribute(const char *pszName, const char *pszValue) override;
    bool AddChild(CDAEObject *pChild) override;
    // Sorts the binds into texture, uniform and attribute binds; false for a null profile.
    bool InitBinds(const CEl_Profile_GLSL *pProfile);

    EShaderStage GetShaderStage() const { return m_eStage; }
    const char *GetNameSource() const;
    // The list, or null when it is empty.
    const BindList *GetTextureList() const { return m_vTextures.empty() ? nullptr : &m_vTextures; }
    const BindList *GetUniformList() const { return m_vUniforms.empty() ? nullptr : &m_vUniforms; }
    const BindList *GetAttributeList() const { return m_vAttributes.empty() ? nullptr : &m_vAttributes; }

private:
    EShaderStage m_eStage = SHADER_STAGE_NONE;
    CEl_Name *m_pName = nullptr;
    BindList m_vTextures, m_vUniforms, m_vAttributes;
};

class CEl_Pass : public CDAEObject
{
public:
    CEl_Pass() : CDAEObject(DAE_PASS) {}
    bool AddChild(CDAEObject *pChild) override;
    CEl_Shader *GetShader(EShaderStage eStage) const;

private:
    CEl_Shader *m_pVertex = nullptr;
    CEl_Shader *m_pFragment = nullptr;
};

class CEl_Code : public CDAEObject
{
public:
    CEl_Code() : CDAEObject(DAE_CODE) {}
    bool AddValue(const char *pszText) override;
    const char *GetValue() const override { return m_sCode.empty() ? nullptr : m_sCode.c_str(); }
    bool Init(CDAEObjectManager *pManager) override;
    // Re-indents the code to two tabs; runs once from Init.
    bool FormatCode();
    std::string GetCode() const { return m_sCode; }

private:
    std::string m_sCode;
    bool m_bFormatted = false;
};

class CEl_Include : public CDAEObject
{
public:
    CEl_Include() : CDAEObject(DAE_INCLUDE) {}
    bool AddAttribute(const char *pszName, const char *pszValue) override;
    const char *GetUrl() const { return Text(m_sUrl); }

private:
    OText m_sUrl;
};

class CEl_Profile_GLSL : public CDAEObject
{
public:
    CEl_Profile_GLSL() : CDAEObject(DAE_PROFILE_GLSL) {}

    bool AddChild(CDAEObject *pChild) override;
    // The first code or include child whose sid equals the text, or null.
    CDAEObject *FindCode(const char *pszSid) const;
    CEl_Newparam *GetFirstNewparam() const { return m_vNewparams.empty() ? nullptr : m_vNewparams.front(); }
    const std::vector<CEl_Newparam *> &GetNewparams() const { return m_vNewparams; }
    const std::vector<CEl_Pass *> &GetPasses() const { return m_vPasses; }

    // Prepares the binds once, writes the effect file of the material and stores its file
    // and effect names in the record; false when nothing was written.
    bool AddToMaterial(SMaterial &sMaterial, CEl_Material *pMaterial);
    // Builds one effect file from the pass and hands it to X2MEffectFiles, which writes it beside the model once
    // the model is written; false, with a message, when the file would be the input document.
    bool WriteGOBO(const CYOLTString &sFileName, const CEl_Pass *pPass, const CEl_Instance_effect *pInstance);
    // The whole effect-file text, as WriteGOBO writes it.
    bool BuildGOBO(std::string &sOut, const CEl_Pass *pPass, const CEl_Instance_effect *pInstance) const;

    // Section writers; each appends lines to the text.
    bool WriteHeader(std::string &s) const;
    bool WriteTextures(std::string &s, const CEl_Pass *pPass, const CEl_Instance_effect *pInstance) const;
    bool WriteTexturesForShader(std::string &s, const CEl_Shader *pShader, const CEl_Instance_effect *pInstance) const;
    bool WriteShader(std::string &s, const CEl_Pass *pPass, EShaderStage eStage) const;
    bool WriteEffect(std::string &s, const CEl_Pass *pPass, const CEl_Instance_effect *pInstance) const;
    bool WriteEffectsBlockAnnotationForShader(std::string &s, const CEl_Shader *pShader,
                                              const CEl_Instance_effect *pInstance) const;
    bool WriteEffectsBlockUniformsForShader(std::string &s, const CEl_Shader *pShader,
                                            const CEl_Instance_effect *pInstance, unsigned int &nUnit) const;
    bool WriteEffectsBlockAttributesForShader(std::string &s, const CEl_Shader *pShader,
                                              const CEl_Instance_effect *pInstance) const;
    bool WriteEffectsBlockTexturesForShader(std::string &s, const CEl_Shader *pShader,
                                            const CEl_Instance_effect *pInstance, unsigned int &nUnit) const;

    // The owner text after COPYRIGHT in the header.
    static const char *const s_pszOwner;

private:
    std::vector<CEl_Newparam *> m_vNewparams;
    std::vector<CEl_Pass *> m_vPasses;
    bool m_bPrepared = false;
};

// Effect-file names: the material name made safe as a file name in the model file's folder.
namespace GOBOFileNames
{
    // Letters, digits, '_', '-' and '.' stay, anything else becomes '_'; no leading '.'.
    std::string Sanitise(const char *pszName);
    // The folder part of the model file's path with its final '/', empty for the working folder.
    std::string OutputFolder(const char *pszModelPath);
    // A name not yet handed out in this conversion, with ".gobo".
    std::string Unique(const std::string &sBase);
    // Forgets the names handed out; every conversion starts with it.
    void Reset();
} // namespace GOBOFileNames
