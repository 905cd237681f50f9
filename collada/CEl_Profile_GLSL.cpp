// GLSL profile elements: code re-indentation, passes, shaders and the sorting of their
// binds, and the effect file of one material.
#include "CEl_Profile_GLSL.h"

#include <set>

#include "CEl_Material.h"
#include "CEl_Param.h"
#include "X2MHub.h"
#include "X2MStr.h"
#include "YOLExportConsole.h"
#include "YOLTPrintable.h"

// Prepares the shaders of a GLSL profile and writes the effect file of a material. Children fill
// passes, shaders, binds and code, and CEl_Code::Init re-indents the source. AddToMaterial drives
// the rest: it tags the parameters as uniform or attribute, sorts the binds by those tags, checks
// that the first pass has named vertex and fragment code, and takes a file name from
// GOBOFileNames. The names in use are shared by all materials until Reset.
bool CEl_Name::AddAttribute(const char *pszName, const char *pszValue)
{
    return AddAttributeOr(pszName, pszValue, "source", m_sSource);
}

bool CEl_Bind::AddAttribute(const char *pszName, const char *pszValue)
{
    return AddAttributeOr(pszName, pszValue, "symbol", m_sSymbol);
}

bool CEl_Bind::AddChild(CDAEObject *pChild)
{
    if (!pChild || pChild->GetType() != DAE_PARAM)
        return false;
    m_pParam = static_cast<CEl_Param *>(pChild);
    return true;
}

// The stage has to be set before the shader is added to a pass, since CEl_Pass::AddChild files it
// by stage and refuses one without. An unknown stage word returns false and leaves the stage
// unchanged.
bool CEl_Shader::AddAttribute(const char *pszName, const char *pszValue)
{
    if (CDAEObject::AddAttribute(pszName, pszValue))
        return true;
    if (X2MStr::icmp(pszName, "stage") != 0)
        return false;
    if (X2MStr::icmp(pszValue, "vertexprogram") == 0)
        m_eStage = SHADER_STAGE_VERTEX;
    else if (X2MStr::icmp(pszValue, "fragmentprogram") == 0)
        m_eStage = SHADER_STAGE_FRAGMENT;
    else
        return false;
    return true;
}

bool CEl_Shader::AddChild(CDAEObject *pChild)
{
    if (!pChild)
        return false;
    if (pChild->GetType() == DAE_NAME)
    {
        m_pName = static_cast<CEl_Name *>(pChild);
        return true;
    }
    // Binds go into the general child list, which InitBinds walks later; the name is held by its
    // own pointer.
    if (pChild->GetType() == DAE_BIND)
        return CDAEObject::AddChild(pChild);
    return false;
}

const char *CEl_Shader::GetNameSource() const
{
    return m_pName ? m_pName->GetSource() : nullptr;
}

// Sorts the binds into textures, uniforms and attributes by the newparam each one refers to. The
// tags must be set beforehand, as AddToMaterial does. The lists are emptied first, so a repeated
// call does not double them. A bind without a param, a ref or a matching newparam is left out of
// all three.
bool CEl_Shader::InitBinds(const CEl_Profile_GLSL *pProfile)
{
    if (!pProfile)
        return false;
    m_vTextures.clear();
    m_vUniforms.clear();
    m_vAttributes.clear();
    for (CDAEObject *p = GetFirstChild(); p; p = p->GetNext())
    {
        CEl_Bind *pBind = DAECast<CEl_Bind>(p, DAE_BIND);
        const char *pszRef = (pBind && pBind->GetParam()) ? pBind->GetParam()->GetRef() : nullptr;
        if (!pszRef)
            continue;
        CEl_Newparam *pNewparam = nullptr;
        for (CEl_Newparam *pCandidate : pProfile->GetNewparams())
        {
            // The ref is matched against the sid; with duplicate sids the first newparam wins.
            if (X2MStr::cmp(pCandidate->GetSID(), pszRef) == 0)
            {
                pNewparam = pCandidate;
                break;
            }
        }
        if (!pNewparam)
            continue;
        pBind->SetNewparamRef(pNewparam);
        // Samplers are tested first because AddToMaterial tags them too, and they would otherwise
        // land among the uniforms or attributes.
        if (pNewparam->GetSampler2D())
            m_vTextures.push_back(pBind);
        else if (pNewparam->GetShaderParamTag() == SHADER_PARAM_UNIFORM)
            m_vUniforms.push_back(pBind);
        else if (pNewparam->GetShaderParamTag() == SHADER_PARAM_ATTRIBUTE)
            m_vAttributes.push_back(pBind);
    }
    return true;
}

bool CEl_Pass::AddChild(CDAEObject *pChild)
{
    if (!pChild || pChild->GetType() != DAE_SHADER)
        return false;
    CEl_Shader *pShader = static_cast<CEl_Shader *>(pChild);
    switch (pShader->GetShaderStage())
    {
        // A second shader of the same stage replaces the first.
        case SHADER_STAGE_VERTEX: m_pVertex = pShader; return true;
        case SHADER_STAGE_FRAGMENT: m_pFragment = pShader; return true;
        default: return false;
    }
}

CEl_Shader *CEl_Pass::GetShader(EShaderStage eStage) const
{
    switch (eStage)
    {
        case SHADER_STAGE_VERTEX: return m_pVertex;
        case SHADER_STAGE_FRAGMENT: return m_pFragment;
        default: return nullptr;
    }
}

bool CEl_Code::AddValue(const char *pszText)
{
    if (!pszText)
        return false;
    m_sCode = pszText;
    // New text has not been indented yet, so the next Init must format it.
    m_bFormatted = false;
    return true;
}

bool CEl_Code::Init(CDAEObjectManager *pManager)
{
    if (!CDAEObject::Init(pManager))
        return false;
    if (!m_bFormatted)
        FormatCode();
    m_bFormatted = true;
    return true;
}

// Moves the code to a base indent of two tabs and keeps the relative depth. With one leading tab,
// "\n\tvoid main()\n\t{\n\t\tx;\n\t}\n" has nLead 1: the lines at one tab get two, "x;" goes from
// two to three, and the last line feed is trimmed. Lines with fewer tabs than the first are not
// matched and stay as they are.
bool CEl_Code::FormatCode()
{
    if (m_sCode.empty())
        return true;
    std::string &s = m_sCode;
    // Leading tabs are counted (and kept), leading line feeds dropped.
    size_t nLead = 0;
    // There is no step in the loop header because erasing a line feed already moves the next
    // character to i. Afterwards exactly nLead tabs stand at the front, which the replace below
    // relies on.
    for (size_t i = 0; i < s.size();)
    {
        if (s[i] == '\t')
        {
            ++nLead;
            ++i;
        }
        else if (s[i] == '\n')
        {
            s.erase(i, 1);
        }
        else
        {
            break;
        }
    }
    while (!s.empty() && (s.back() == '\t' || s.back() == '\n' || s.back() == ' '))
        s.pop_back();
    // Only white space: nothing is left to indent.
    if (s.find_first_not_of('\t') == std::string::npos)
    {
        s.clear();
        return true;
    }
    s.replace(0, nLead, "\t\t");
    const std::string sSearch = "\n" + std::string(nLead, '\t');
    // Continuing at nAt + 3 steps over the inserted line feed and two tabs. With nLead 0 the
    // search text is a lone line feed, and without the step the same one would be found forever.
    for (size_t nAt = s.find(sSearch, 5); nAt != std::string::npos; nAt = s.find(sSearch, nAt + 3))
        s.replace(nAt, sSearch.size(), "\n\t\t");
    return true;
}

bool CEl_Include::AddAttribute(const char *pszName, const char *pszValue)
{
    return AddAttributeOr(pszName, pszValue, "url", m_sUrl);
}

bool CEl_Profile_GLSL::AddChild(CDAEObject *pChild)
{
    if (!pChild)
        return false;
    switch (pChild->GetType())
    {
        // Newparams and passes get lists of their own; code and include share the child list that
        // FindCode searches.
        case DAE_NEWPARAM: m_vNewparams.push_back(static_cast<CEl_Newparam *>(pChild)); return true;
        case DAE_PASS: m_vPasses.push_back(static_cast<CEl_Pass *>(pChild)); return true;
        case DAE_CODE:
        case DAE_INCLUDE: return CDAEObject::AddChild(pChild);
        default: return false;
    }
}

// Finds the code or include element whose sid a shader's name refers to; the first match in the
// child list wins, and a null sid matches nothing.
CDAEObject *CEl_Profile_GLSL::FindCode(const char *pszSid) const
{
    if (!pszSid)
        return nullptr;
    for (CDAEObject *p = GetFirstChild(); p; p = p->GetNext())
        if ((p->GetType() == DAE_CODE || p->GetType() == DAE_INCLUDE) && X2MStr::cmp(p->GetSID(), pszSid) == 0)
            return p;
    return nullptr;
}

bool CEl_Profile_GLSL::AddToMaterial(SMaterial &sMaterial, CEl_Material *pMaterial)
{
    if (!pMaterial || m_vPasses.empty())
        return false;
    // Done once per profile: the first material to get here sets the tags and sorts the binds, and
    // later materials reuse them.
    if (!m_bPrepared)
    {
        // A material that nothing refers to gives null here, and every parameter then counts as a
        // uniform.
        const CEl_Instance_material *pFirst = pMaterial->GetRefBy().empty() ? nullptr : pMaterial->GetRefBy().front();
        for (CEl_Newparam *pNewparam : m_vNewparams)
            pNewparam->SetShaderParamTag((pFirst && pFirst->IsBindVertexInput(pNewparam->GetSemantic()))
                                             ? SHADER_PARAM_ATTRIBUTE
                                             : SHADER_PARAM_UNIFORM);
        // InitBinds reads the tags, so this loop must follow the one above.
        for (CEl_Pass *pPass : m_vPasses)
            for (EShaderStage e : {SHADER_STAGE_VERTEX, SHADER_STAGE_FRAGMENT})
                if (CEl_Shader *pShader = pPass->GetShader(e))
                    pShader->InitBinds(this);
        m_bPrepared = true;
    }

    const CEl_Pass *pPass = m_vPasses.front();
    const char *pszEffect = pPass->GetSID() ? pPass->GetSID() : pMaterial->GetEffectName();
    if (!pszEffect)
        return false;
    // The reader needs a name for every shader; a file without one would not load.
    for (EShaderStage e : {SHADER_STAGE_VERTEX, SHADER_STAGE_FRAGMENT})
    {
        const CEl_Shader *pShader = pPass->GetShader(e);
        // A missing shader passes this check; the next loop rejects it as a stage without code.
        if (pShader && !pShader->GetNameSource())
        {
            X2MHub::inst().ReportError("A shader of effect \"%s\" has no name; no effect file is written for \"%s\".",
                                       YOLTPrintableText(pszEffect).c_str(),
                                       YOLTPrintableText(sMaterial.sName.c_str()).c_str());
            return false;
        }
    }
    // The reader needs both stages with code; without a file the material is drawn by the effect of
    // materials without an effect file.
    for (EShaderStage e : {SHADER_STAGE_VERTEX, SHADER_STAGE_FRAGMENT})
    {
        const CEl_Shader *pShader = pPass->GetShader(e);
        const CDAEObject *pCode = pShader ? FindCode(pShader->GetNameSource()) : nullptr;
        // Code must have text left and an include must have a url. CEl_Code::Init empties a text
        // of tabs, line feeds and spaces, so such code counts as missing.
        const bool bCode =
            pCode && (pCode->GetType() == DAE_CODE ? !static_cast<const CEl_Code *>(pCode)->GetCode().empty()
                                                   : static_cast<const CEl_Include *>(pCode)->GetUrl() != nullptr);
        if (!bCode)
        {
            X2MHub::inst().ReportError("Effect \"%s\" has no %s shader code; no effect file is written for \"%s\".",
                                       YOLTPrintableText(pszEffect).c_str(),
                                       e == SHADER_STAGE_VERTEX ? "vertex" : "fragment",
                                       YOLTPrintableText(sMaterial.sName.c_str()).c_str());
            return false;
        }
    }

    // The name is claimed after the checks above, so a rejected material does not use one up.
    const std::string sBase = GOBOFileNames::Sanitise(sMaterial.sName.c_str());
    const std::string sFile = GOBOFileNames::Unique(sBase);
    if (sFile != std::string(sMaterial.sName.c_str()) + ".gobo")
        ProgressUpdate(0, "Warning: The effect file of material \"%s\" is written as \"%s\".",
                       YOLTPrintableText(sMaterial.sName.c_str()).c_str(), sFile.c_str());
    // The file goes beside the model file, where the viewer looks for it; the material keeps the bare name.
    const std::string sPath = GOBOFileNames::OutputFolder(X2MHub::inst().GetOutputFileName().c_str()) + sFile;
    // The material gets its effect name and file only once the file is written; on failure both
    // fields keep their values.
    if (!WriteGOBO(CYOLTString(sPath.c_str()), pPass, pMaterial->GetEffectInstance()))
        return false;
    sMaterial.sEffectName = pszEffect;
    sMaterial.sEffectFile = sFile.c_str();
    return true;
}

namespace GOBOFileNames
{
    namespace
    {
        // File names given out since the last Reset, shared by every caller of Unique.
        std::set<std::string> s_Used;
    } // namespace

    // Keeps ASCII letters, digits, '_', '-' and '.', and turns every other byte into '_', so a
    // UTF-8 letter of two bytes becomes two. "Wood/Oak 1" gives "Wood_Oak_1". A leading dot gets
    // '_' in front, and an empty or null name becomes "_".
    std::string Sanitise(const char *pszName)
    {
        std::string s = pszName ? pszName : "";
        for (char &c : s)
        {
            const bool bKeep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                               c == '-' || c == '.';
            if (!bKeep)
                c = '_';
        }
        if (s.empty() || s[0] == '.')
            s.insert(s.begin(), '_');
        return s;
    }

    std::string OutputFolder(const char *pszModelPath)
    {
        const std::string sPath = pszModelPath ? pszModelPath : "";
        const size_t nSlash = sPath.find_last_of('/');
        // The slash is kept so that a file name can be appended directly: "out/model.x" gives
        // "out/". A path without one gives an empty folder.
        return nSlash == std::string::npos ? std::string() : sPath.substr(0, nSlash + 1);
    }

    // Different material names can sanitise to the same base, so repeats are numbered from 2:
    // "Wood.gobo", "Wood_2.gobo", "Wood_3.gobo". The result is recorded at once, which makes each
    // call claim a new name.
    std::string Unique(const std::string &sBase)
    {
        std::string sName = sBase + ".gobo";
        for (int n = 2; s_Used.count(sName); ++n)
            sName = sBase + "_" + std::to_string(n) + ".gobo";
        s_Used.insert(sName);
        return sName;
    }

    // Makes all names available again; without it a later export in the same process would go on
    // numbering from the earlier one.
    void Reset()
    {
        s_Used.clear();
    }
} // namespace GOBOFileNames
