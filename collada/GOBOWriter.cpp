// The GOBO effect-file writer of the GLSL profile: header, texture, shader and effect
// sections; the text is handed to X2MEffectFiles, which writes it after the model.
#include <cstdio>
#include <string>

#include "CEl_Material.h"
#include "CEl_Param.h"
#include "CEl_Profile_GLSL.h"
#include "X2MEffectFiles.h"
#include "X2MUtils.h"
#include "X2MHub.h"
#include "YOLExportConsole.h"
#include "YOLTOutputFile.h"
#include "YOLTPrintable.h"

// Builds the text of one effect from a pass and its material instance. WriteGOBO checks its
// arguments, BuildGOBO calls the section writers in file order, and each of them appends to the
// same string. Values come from the newparam a bind refers to, unless the instance holds a
// setparam that gives one. The vertex shader goes before the fragment shader throughout, and the
// texture unit counter runs on from one to the other, so the unit numbers depend on that order.
const char *const CEl_Profile_GLSL::s_pszOwner = "Tessaline Technologies";

namespace
{
    // A value on one line: line breaks inside would split the record.
    std::string OneLine(const char *psz)
    {
        // A null text becomes an empty string, because constructing std::string from null is
        // undefined.
        std::string s = psz ? psz : "";
        // Each break character becomes one blank, so the length stays the same: "a\r\nb" turns
        // into "a", two blanks, "b".
        for (char &c : s)
            if (c == '\r' || c == '\n')
                c = ' ';
        return s;
    }

    // Joins the pieces and ends the line; an empty list gives a blank line. The pieces go in
    // unchanged, so a value that may hold line breaks has to pass through OneLine first.
    void Line(std::string &s, std::initializer_list<std::string> vPieces)
    {
        for (const std::string &p : vPieces)
            s += p;
        s += '\n';
    }

    // The setparam of the material instance that overrides the newparam, or null.
    const CEl_Setparam *SetparamOf(const CEl_Instance_effect *pInstance, const CDAEObject *pParam)
    {
        // The two are matched by SID. Without an instance the result is null, and callers then
        // fall back to the parameter's own values.
        return (pInstance && pParam) ? pInstance->GetSetparam(pParam->GetSID()) : nullptr;
    }

    // A value the setparam gives overrides the parameter's own.
    template<typename R>
    R Overridden(const CParamData *pSet, const CParamData *pParam, R (CParamData::*pfnGet)() const)
    {
        // R has to be a pointer type, as null stands for "not given". pSet may be null, pParam may
        // not. The choice is made per getter: a setparam that gives a sampler but no semantic
        // leaves the newparam's semantic in force.
        const R value = pSet ? (pSet->*pfnGet)() : nullptr;
        return value ? value : (pParam->*pfnGet)();
    }

    const char *SemanticOf(const CEl_Setparam *pSet, const CEl_Newparam *pNew)
    {
        return Overridden(pSet, pNew, &CParamData::GetSemantic);
    }

    // The sampler of a texture bind and the image file it resolves to: the one test that decides the
    // bind's FILE line, its TEXTUREn uniform and its TEXTURE line, so that an unresolved sampler gets
    // none of the three and the units of the others stay in step.
    struct SResolvedTexture
    {
        // Both pointers refer to data the document objects hold; they are filled only when
        // ResolveTexture returns true.
        const CEl_Sampler2D *pSampler = nullptr;
        const char *pszFile = nullptr;
    };

    // Follows bind, newparam, sampler, source parameter, surface, image and texture name, and
    // gives up at the first missing link. The symbol is tested as well, since every caller writes
    // it.
    bool ResolveTexture(const CEl_Bind *pBind, const CEl_Instance_effect *pInstance, SResolvedTexture &sOut)
    {
        const CEl_Newparam *pNew = pBind->GetNewparamRef();
        if (!pBind->GetSymbol() || !pNew)
            return false;
        // The override is looked up twice along the way: here for the parameter that holds the
        // sampler, and below for the one that holds the surface. An instance can therefore swap
        // the surface alone and keep the sampler with its filters.
        const CEl_Sampler2D *pSampler = Overridden(SetparamOf(pInstance, pNew), pNew, &CParamData::GetSampler2D);
        const CParamData *pSource = pSampler ? pSampler->GetSource() : nullptr;
        if (!pSource)
            return false;
        const CEl_Surface *pSurface = Overridden(SetparamOf(pInstance, pSource), pSource, &CParamData::GetSurface);
        const CEl_Image *pImage = pSurface ? pSurface->GetInit_from() : nullptr;
        if (!pImage || !pImage->GetTextureName())
            return false;
        // Set only after the whole chain has resolved, so a failed call leaves sOut as it was.
        sOut.pSampler = pSampler;
        sOut.pszFile = pImage->GetTextureName();
        return true;
    }

    // The semantic a bind resolves to through its newparam, or null.
    const char *BindSemantic(const CEl_Bind *pBind, const CEl_Instance_effect *pInstance)
    {
        const CEl_Newparam *pNew = pBind->GetNewparamRef();
        return pNew ? SemanticOf(SetparamOf(pInstance, pNew), pNew) : nullptr;
    }
} // namespace

bool CEl_Profile_GLSL::WriteHeader(std::string &s) const
{
    Line(s, {"[", "HEADER", "]"});
    Line(s, {"\tVERSION\t\t", "01.00.00.00"});
    Line(s, {"\tDESCRIPTION\t", "Exported by Collada2MEK v2.03 - SDK 2.05.25.0755"});
    Line(s, {"\tCOPYRIGHT\t", s_pszOwner});
    Line(s, {"[/", "HEADER", "]"});
    return true;
}

// A missing shader or texture list counts as success with nothing written, as a stage need not
// have textures.
bool CEl_Profile_GLSL::WriteTexturesForShader(std::string &s, const CEl_Shader *pShader,
                                              const CEl_Instance_effect *pInstance) const
{
    const CEl_Shader::BindList *pList = pShader ? pShader->GetTextureList() : nullptr;
    if (!pList)
        return true;
    for (const CEl_Bind *pBind : *pList)
    {
        SResolvedTexture sTexture;
        if (!ResolveTexture(pBind, pInstance, sTexture))
            continue;
        const CEl_Sampler2D *pSampler = sTexture.pSampler;
        std::string sLine = "\tFILE\t" + OneLine(pBind->GetSymbol()) + "\t" + OneLine(sTexture.pszFile);
        // Zero counts as "not set". With all five settings at 0 the line ends after the file name.
        const bool bWrap = pSampler->GetWrapS() != 0 || pSampler->GetWrapT() != 0;
        if (bWrap || pSampler->GetMinFilter() != 0 || pSampler->GetMagFilter() != 0 || pSampler->GetMipFilter() != 0)
        {
            // The filters are also written when only a wrap mode is set, which keeps the wrap
            // modes in the field after them. With wrap S nonzero and all filters 0, the line still
            // carries the three filter names before the wrap names.
            sLine += std::string("\t") + X2MUtils::GetEnumString(pSampler->GetMinFilter(), g_sFilters, 7) + "-" +
                     X2MUtils::GetEnumString(pSampler->GetMagFilter(), g_sFilters, 7) + "-" +
                     X2MUtils::GetEnumString(pSampler->GetMipFilter(), g_sFilters, 7);
            // A 2D sampler supplies only S and T, so the third wrap name is fixed.
            if (bWrap)
                sLine += std::string("\t") + X2MUtils::GetEnumString(pSampler->GetWrapS(), g_sWraps, 5) + "-" +
                         X2MUtils::GetEnumString(pSampler->GetWrapT(), g_sWraps, 5) + "-" + "NONE";
        }
        Line(s, {sLine});
    }
    return true;
}

// pPass is used unchecked here; BuildGOBO has already turned away a null pass.
bool CEl_Profile_GLSL::WriteTextures(std::string &s, const CEl_Pass *pPass, const CEl_Instance_effect *pInstance) const
{
    Line(s, {"[", "TEXTURES", "]"});
    WriteTexturesForShader(s, pPass->GetShader(SHADER_STAGE_VERTEX), pInstance);
    WriteTexturesForShader(s, pPass->GetShader(SHADER_STAGE_FRAGMENT), pInstance);
    Line(s, {"[/", "TEXTURES", "]"});
    return true;
}

bool CEl_Profile_GLSL::WriteShader(std::string &s, const CEl_Pass *pPass, EShaderStage eStage) const
{
    const char *pszSection = eStage == SHADER_STAGE_VERTEX     ? "VERTEXSHADER"
                             : eStage == SHADER_STAGE_FRAGMENT ? "FRAGMENTSHADER"
                                                               : nullptr;
    // Tested before anything is appended, so an unknown stage leaves no half-open section in the
    // text.
    if (!pszSection)
    {
        ProgressUpdate(0, "CEl_Profile_GLSL::WriteShader - Shader type unknown.\n");
        return false;
    }
    Line(s, {"[", pszSection, "]"});
    // Without a shader the section's opening and closing marks are still written, with nothing
    // between them.
    const CEl_Shader *pShader = pPass ? pPass->GetShader(eStage) : nullptr;
    if (pShader)
    {
        Line(s, {"\t", "NAME", "\t", OneLine(pShader->GetNameSource())});
        // The code is found by the same name the NAME line shows; if there is none, the section
        // holds just that name.
        const CDAEObject *pCode = FindCode(pShader->GetNameSource());
        if (pCode)
        {
            Line(s, {});
            // Any type other than DAE_CODE is cast to CEl_Include, so FindCode must return only
            // these two kinds of object.
            if (pCode->GetType() == DAE_CODE)
            {
                Line(s, {"\t[", "GLSL_CODE", "]"});
                // The source skips OneLine on purpose: its line breaks are part of the code.
                Line(s, {static_cast<const CEl_Code *>(pCode)->GetCode()});
                Line(s, {"\t[/", "GLSL_CODE", "]"});
            }
            else if (const char *pszUrl = static_cast<const CEl_Include *>(pCode)->GetUrl())
            {
                Line(s, {"\tFILE\t", OneLine(pszUrl)});
            }
        }
    }
    Line(s, {"[/", pszSection, "]"});
    return true;
}

// Lists uniforms even when they have no semantic, unlike the UNIFORM lines of the effect, which
// need one. Attributes appear only with a semantic.
bool CEl_Profile_GLSL::WriteEffectsBlockAnnotationForShader(std::string &s, const CEl_Shader *pShader,
                                                            const CEl_Instance_effect *pInstance) const
{
    if (!pShader)
        return true;
    if (const CEl_Shader::BindList *pList = pShader->GetUniformList())
    {
        for (const CEl_Bind *pBind : *pList)
        {
            const CEl_Newparam *pNew = pBind->GetNewparamRef();
            if (!pNew || !pBind->GetSymbol())
                continue;
            const CEl_Setparam *pSet = SetparamOf(pInstance, pNew);
            std::string sLine = "\t\t" + OneLine(pBind->GetSymbol());
            if (const char *pszSemantic = SemanticOf(pSet, pNew))
                sLine += "\tsemantic=" + OneLine(pszSemantic);
            // Type and value are taken from the same parameter, never mixed. A setparam with a
            // value but no data type is passed over, and the newparam's pair is used if it is
            // complete.
            const CParamData *pValue = nullptr;
            if (pSet && pSet->GetStringValue() && pSet->GetDataType())
                pValue = pSet;
            else if (pNew->GetStringValue() && pNew->GetDataType())
                pValue = pNew;
            if (pValue)
                sLine +=
                    std::string("\ttype=") + pValue->GetDataType() + "\tvalue=" + OneLine(pValue->GetStringValue());
            Line(s, {sLine});
        }
    }
    if (const CEl_Shader::BindList *pList = pShader->GetAttributeList())
    {
        for (const CEl_Bind *pBind : *pList)
        {
            const char *pszSemantic = BindSemantic(pBind, pInstance);
            if (pBind->GetSymbol() && pszSemantic)
                Line(s, {"\t\t", OneLine(pBind->GetSymbol()), "\tsemantic=", OneLine(pszSemantic)});
        }
    }
    return true;
}

// nUnit is both input and output: it enters as the next free unit and leaves advanced by the
// number of textures resolved here.
bool CEl_Profile_GLSL::WriteEffectsBlockUniformsForShader(std::string &s, const CEl_Shader *pShader,
                                                          const CEl_Instance_effect *pInstance,
                                                          unsigned int &nUnit) const
{
    if (!pShader)
        return false;
    if (const CEl_Shader::BindList *pList = pShader->GetUniformList())
    {
        for (const CEl_Bind *pBind : *pList)
        {
            const CEl_Newparam *pNew = pBind->GetNewparamRef();
            if (!pNew || !pBind->GetSymbol())
                continue;
            const CEl_Setparam *pSet = SetparamOf(pInstance, pNew);
            // The semantic is the third field of the line, so a uniform without one is left out;
            // the GLSL value after it is optional.
            const char *pszSemantic = SemanticOf(pSet, pNew);
            if (!pszSemantic)
                continue;
            std::string sLine = "\tUNIFORM\t" + OneLine(pBind->GetSymbol()) + "\t" + OneLine(pszSemantic);
            const char *pszGLSL = Overridden(pSet, pNew, &CParamData::GetGLSLValue);
            if (pszGLSL)
                sLine += "\t" + OneLine(pszGLSL);
            Line(s, {sLine});
        }
    }
    if (const CEl_Shader::BindList *pList = pShader->GetTextureList())
    {
        Line(s, {});
        for (const CEl_Bind *pBind : *pList)
        {
            SResolvedTexture sTexture;
            if (!ResolveTexture(pBind, pInstance, sTexture))
                continue;
            // With one resolved texture in the vertex shader and two in the fragment shader, the
            // lines read TEXTURE0, then TEXTURE1 and TEXTURE2. A skipped bind uses up no number.
            Line(s, {"\t", "UNIFORM", "\t", OneLine(pBind->GetSymbol()), "\t", "TEXTURE", std::to_string(nUnit)});
            ++nUnit;
        }
    }
    return true;
}

bool CEl_Profile_GLSL::WriteEffectsBlockAttributesForShader(std::string &s, const CEl_Shader *pShader,
                                                            const CEl_Instance_effect *pInstance) const
{
    // Returns before the blank line is added, so a missing shader or instance leaves the text
    // untouched.
    if (!pShader || !pInstance)
        return false;
    const CEl_Shader::BindList *pList = pShader->GetAttributeList();
    if (!pList)
        return true;
    Line(s, {});
    for (const CEl_Bind *pBind : *pList)
    {
        const char *pszSemantic = BindSemantic(pBind, pInstance);
        if (pBind->GetSymbol() && pszSemantic)
            Line(s, {"\t", "ATTRIBUTE", "\t", OneLine(pBind->GetSymbol()), "\t", OneLine(pszSemantic)});
    }
    return true;
}

// Must walk the same list in the same order and with the same test as
// WriteEffectsBlockUniformsForShader; otherwise a unit number here would name a different texture
// than its TEXTUREn uniform.
bool CEl_Profile_GLSL::WriteEffectsBlockTexturesForShader(std::string &s, const CEl_Shader *pShader,
                                                          const CEl_Instance_effect *pInstance,
                                                          unsigned int &nUnit) const
{
    if (!pShader)
        return false;
    if (const CEl_Shader::BindList *pList = pShader->GetTextureList())
    {
        for (const CEl_Bind *pBind : *pList)
        {
            SResolvedTexture sTexture;
            if (!ResolveTexture(pBind, pInstance, sTexture))
                continue;
            Line(s, {"\t", "TEXTURE", "\t", std::to_string(nUnit), "\t", OneLine(pBind->GetSymbol())});
            ++nUnit;
        }
    }
    return true;
}

bool CEl_Profile_GLSL::WriteEffect(std::string &s, const CEl_Pass *pPass, const CEl_Instance_effect *pInstance) const
{
    // The SID becomes the effect's name, so without one no EFFECT section is begun.
    if (!pPass || !pPass->GetSID())
        return false;
    const CEl_Shader *pVertex = pPass->GetShader(SHADER_STAGE_VERTEX);
    const CEl_Shader *pFragment = pPass->GetShader(SHADER_STAGE_FRAGMENT);
    Line(s, {"[", "EFFECT", "]"});
    Line(s, {"\t", "NAME", "\t", OneLine(pPass->GetSID())});
    Line(s, {});
    Line(s, {"\t[", "ANNOTATION", "]"});
    WriteEffectsBlockAnnotationForShader(s, pVertex, pInstance);
    WriteEffectsBlockAnnotationForShader(s, pFragment, pInstance);
    Line(s, {"\t[/", "ANNOTATION", "]"});
    Line(s, {});
    unsigned int nUnit = 0;
    WriteEffectsBlockUniformsForShader(s, pVertex, pInstance, nUnit);
    WriteEffectsBlockUniformsForShader(s, pFragment, pInstance, nUnit);
    WriteEffectsBlockAttributesForShader(s, pVertex, pInstance);
    WriteEffectsBlockAttributesForShader(s, pFragment, pInstance);
    Line(s, {});
    // Repeats the name WriteShader put on the section's NAME line, which ties the effect to its
    // shader sections.
    if (pVertex)
        Line(s, {"\t", "VERTEXSHADER", "\t", OneLine(pVertex->GetNameSource())});
    if (pFragment)
        Line(s, {"\t", "FRAGMENTSHADER", "\t", OneLine(pFragment->GetNameSource())});
    Line(s, {});
    // The count starts over because the same textures are walked a second time, now for their
    // TEXTURE lines.
    nUnit = 0;
    WriteEffectsBlockTexturesForShader(s, pVertex, pInstance, nUnit);
    WriteEffectsBlockTexturesForShader(s, pFragment, pInstance, nUnit);
    Line(s, {"[/", "EFFECT", "]"});
    return true;
}

// Appends to s without clearing it, so the caller passes an empty string. The results of the
// section writers are not looked at; only a null pass makes this return false.
bool CEl_Profile_GLSL::BuildGOBO(std::string &s, const CEl_Pass *pPass, const CEl_Instance_effect *pInstance) const
{
    if (!pPass)
        return false;
    WriteHeader(s);
    Line(s, {});
    WriteTextures(s, pPass, pInstance);
    Line(s, {});
    WriteShader(s, pPass, SHADER_STAGE_VERTEX);
    Line(s, {});
    WriteShader(s, pPass, SHADER_STAGE_FRAGMENT);
    Line(s, {});
    WriteEffect(s, pPass, pInstance);
    return true;
}

bool CEl_Profile_GLSL::WriteGOBO(const CYOLTString &sFileName, const CEl_Pass *pPass,
                                 const CEl_Instance_effect *pInstance)
{
    if (sFileName.length() == 0 || !pInstance || !pPass)
        return false;
    std::string sText;
    // The result can be ignored, as the one case that fails, a null pass, was ruled out above.
    BuildGOBO(sText, pPass, pInstance);
    const CYOLTString sInput = X2MHub::inst().GetInputFileName();
    // Compares the files and not just the spelling of the names, so that the effect text is never
    // queued over the input document. With no input name set there is nothing to compare.
    if (sInput.length() > 0 && YOLTSameFile(sInput.c_str(), sFileName.c_str()))
    {
        X2MHub::inst().ReportError("The output file is the input file %s", YOLTPrintableText(sInput.c_str()).c_str());
        return false;
    }
    // Written beside the model once the model is written.
    X2MEffectFiles::Add(sFileName.c_str(), sText);
    return true;
}
