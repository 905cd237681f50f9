// The effect-file effect: loading, validation, variants, time stamps and the mesh and light checks.
#include "OGLEffectGOBO.h"

#include <stdexcept>
#include <string>

#include "OutputController.h"
#include "Scene.h"
#include "OGLEffectGOBOSemantics.h"
#include "Texture.h"
#include "TovanUtils.h"
#include "YOLTGOBOSemanticsInfo.h"
#include "YOLTShaderSourceAdaptation.h"
#include "YOLTTextureLoad.h"

// Loads the effect file named by a material, binds its chosen effect and derives two further
// variants whose fragment shaders write one constant colour. Load drives the work: LoadGOBO parses
// and binds the main effect, builds the variants from a copy of its parsed records and loads the
// textures, then CheckMekDataExists compares the bound semantics with the meshes and lights.
// Problems go to the output controller as task list rows, and a failure ends in an exception. File
// times kept from the last successful bind decide whether a later LoadGOBO parses again.
const char *const c_WhiteFragShader = "\t[GLSL_CODE]\n"
                                      "\tvoid main()\n"
                                      "\t{\n"
                                      "\t    gl_FragColor = vec4(1.0, 1.0, 1.0, 1.0);\n"
                                      "\t}\n"
                                      "\t[/GLSL_CODE]\n";
const char *const c_DepthComplexityFragShader = "\t[GLSL_CODE]\n"
                                                "\tvoid main()\n"
                                                "\t{\n"
                                                "\t    gl_FragColor = vec4(0.15, 0.15, 0.15, 0.9);\n"
                                                "\t}\n"
                                                "\t[/GLSL_CODE]\n";

namespace
{
    // Document types of the task list (the shader editor's tab types).
    constexpr int kDocGLSLESFragment = 2;
    constexpr int kDocGLSLVertex = 3;
    constexpr int kDocEffectFileGLSLES = 9;
    constexpr int kNoLine = -1;

    // Counts attempts to parse from disk, including failed ones. Variants copy the parsed records
    // and so do not add to it.
    unsigned long g_nFilesParsed = 0;

    // The lines between a section's "[GLSL_CODE]" and "[/GLSL_CODE]" lines, each ending in a line feed.
    std::string SectionCode(const char *pszSection)
    {
        const std::string s = pszSection;
        const size_t nOpen = s.find("[GLSL_CODE]\n");
        const size_t nClose = s.find("[/GLSL_CODE]");
        if (nOpen == std::string::npos || nClose == std::string::npos)
            return std::string();
        // 12 is the length of "[GLSL_CODE]\n". In c_WhiteFragShader the tag is found at 1, so the
        // code starts at 13, on the tab before "void main()".
        const size_t nStart = nOpen + 12;
        const size_t nEnd = s.rfind('\n', nClose);
        // The cut ends with the last line feed before the closing tag, which drops that line's
        // indentation. For "[GLSL_CODE]\n[/GLSL_CODE]" nStart is 12 but nEnd is 11, so the
        // comparison yields an empty string instead of a wrapped-around length.
        return nEnd != std::string::npos && nEnd >= nStart ? s.substr(nStart, nEnd + 1 - nStart) : std::string();
    }
}

// One flag shared by all instances. GenerateUniformsForGOBO records the default locations whatever
// its value.
bool COGLEffectGOBO::s_bCachedDefaultLocations = true;

COGLEffectGOBO::COGLEffectGOBO(CScene &scene, const SYOLTContext *pContext, CTextureManager *pTextureManager,
                               int nMaterial, COutputController *pOutput)
    : CEffect(scene, pTextureManager, pOutput ? pOutput : COutputControllerNull::Instance(), nMaterial),
      m_pContext(pContext)
{
    for (const SYOLTSemanticInfo &info : c_psSemanticsInfo)
        m_vSemantics.push_back({info.pszName, info.nSemantic});
    // Load throws on failure, and then the destructor does not run for this object; Load clears
    // the variants itself first. Virtual calls made from here reach this class's own versions, so
    // a derived class with its own LoadGOBO has to call it from its own constructor. Material -1
    // fails CorrectType and skips this step.
    if (CorrectType())
        Load();
}

COGLEffectGOBO::~COGLEffectGOBO()
{
    ClearAll();
}

void COGLEffectGOBO::SVariant::Reset()
{
    // The effect goes before the parser whose records it was loaded from.
    pEffect.reset();
    pParser.reset();
    vUniforms.clear();
    vDefaultLocations.clear();
}

void COGLEffectGOBO::ClearAll()
{
    m_Main.Reset();
    m_White.Reset();
    m_DepthComplexity.Reset();
}

unsigned long COGLEffectGOBO::FilesParsed()
{
    return g_nFilesParsed;
}

void COGLEffectGOBO::UseCachedDefaultLocations(bool bCached)
{
    s_bCachedDefaultLocations = bCached;
}

bool COGLEffectGOBO::CorrectType()
{
    // The sign test has to come first: -1 cast to unsigned would be a huge index.
    return m_nMaterial >= 0 && unsigned(m_nMaterial) < m_Scene.NumberOfMaterials() &&
           m_Scene.IsMaterialEffectFileEffect(unsigned(m_nMaterial));
}

bool COGLEffectGOBO::EffectFilenameChanged()
{
    // Compares names only; edits to the file's contents are noticed by TimeStampOld.
    return m_nMaterial >= 0 && m_Scene.GetMaterialEffectFileName(unsigned(m_nMaterial)) != m_sEffectFile;
}

void COGLEffectGOBO::Load()
{
    // The data check reads the uniform table that LoadGOBO builds, so it runs only after a
    // successful load.
    if (LoadGOBO() && CheckMekDataExists())
        return;
    OutputMessage(false);
    ClearAll();
    // The text is empty because the reasons have already gone to the output as task list rows.
    throw std::runtime_error("");
}

void COGLEffectGOBO::AddLocated(const FX::FXString &sText, TaskListType::EType eKind, int nLine)
{
    m_pOutput->TaskListAddItem(sText, m_sEffectFile, kDocEffectFileGLSLES, nLine, eKind);
}

FX::FXString COGLEffectGOBO::ResolvePath(const CYOLTString &sPath) const
{
    const FX::FXString s = sPath.c_str();
    // Relative names are taken from the effect file's base directory: with base "fx", "a.vert"
    // becomes "fx/a.vert". Empty and absolute names pass through, as does every name when no base
    // directory is known.
    if (s.empty() || FX::FXPath::isAbsolute(s) || !m_Main.pParser || m_Main.pParser->sBaseDirectory.size() == 0)
        return s;
    return FX::FXString(m_Main.pParser->sBaseDirectory.c_str()) + "/" + s;
}

bool COGLEffectGOBO::LoadGOBO()
{
    const unsigned nMaterial = unsigned(m_nMaterial);
    const FX::FXString sPath = m_Scene.GetMaterialEffectFileName(nMaterial);
    const FX::FXString sName = m_Scene.GetMaterialEffectName(nMaterial);

    // Keep the bound effect while its file, its shader files and the effect's name are unchanged.
    bool bNewlyLoaded = false;
    // The names are compared before the file times, so the disk is examined only when both names
    // still match.
    if (m_Main.pParser && (sPath != m_sEffectFile || sName != m_sEffectName || TimeStampOld()))
        m_Main.Reset();
    if (!m_Main.pParser)
    {
        // The variants hold copies of the previous file's records. Dropping them makes
        // BuildMissingVariants build them again from the new ones.
        m_White.Reset();
        m_DepthComplexity.Reset();
        m_sEffectFile = sPath;
        m_sEffectName = sName;
        bNewlyLoaded = true;
        if (!LoadMainEffect())
            return false;
    }

    // The variants, textures and the report.
    if (!BuildMissingVariants())
        return false;
    if (!LoadTextures())
    {
        m_pOutput->TaskListAddItem("LoadTextures failed.", TaskListType::eError);
        return false;
    }
    // The "passed" row appears once per fresh load, not each time an unchanged effect is checked
    // again.
    if (bNewlyLoaded)
        OutputMessage(true);
    return true;
}

bool COGLEffectGOBO::LoadMainEffect()
{
    const FX::FXString &sPath = m_sEffectFile;
    // Read the file.
    m_pOutput->StatusLoadingEffectsFile(sPath);
    // comparecase ignores case and returns 0 for equal, so "GOBO" is accepted too. Another
    // extension only gives a warning and parsing goes on.
    if (FX::comparecase(FX::FXPath::extension(sPath), "gobo") != 0)
        AddLocated("File extension in not gobo. Only Corvane Effect Files can be used for OpenGL and OpenGL ES2.",
                   TaskListType::eWarning, 0);
    m_Main.pParser = std::make_unique<CYOLTGOBOParser>();
    CYOLTString sError;
    ++g_nFilesParsed;
    if (m_Main.pParser->ParseFromFile(sPath.text(), &sError) != 0)
    {
        // Some other file named as an effect file: said plainly, in place of the reader's line about its first
        // line (which may be any bytes).
        if (m_Main.pParser->bNotEffectFile)
            AddLocated(sPath + " is not an effect file", TaskListType::eError, kNoLine);
        else
            m_pOutput->TaskListAddItemParseGOBOString(sError.c_str(), sPath, kDocEffectFileGLSLES);
        return false;
    }

    // Find the effect: the material's, or the file's first.
    const std::vector<SYOLTGOBOParserEffect> &vEffects = m_Main.pParser->vEffects;
    // An empty effect name in the material selects the first effect in the file. If the file has
    // no effects the name stays empty, nothing matches, and the "not found" row below is written.
    FX::FXString sEffect = m_sEffectName;
    if (sEffect.empty() && !vEffects.empty())
        sEffect = vEffects[0].sName.c_str();
    const SYOLTGOBOParserEffect *pEffect = nullptr;
    for (const SYOLTGOBOParserEffect &effect : vEffects)
        if (sEffect == effect.sName.c_str())
        {
            pEffect = &effect;
            break;
        }
    if (!pEffect)
    {
        AddLocated("Effect '" + sEffect + "' not found in GOBO file '" + FX::FXPath::name(sPath) + "'.",
                   TaskListType::eError, kNoLine);
        return false;
    }

    // OpenGL ES 2.0 shaders: checked, then adapted for the desktop compiler.
    if (m_Scene.GetAPIType() == eAPIOGLES2)
    {
        if (!ValidShaders())
            return false;
        // This changes the parser's records in place, so it has to come before the effect is
        // loaded from them and before the variants copy them.
        if (!StripGLSLES2Modifiers(*m_Main.pParser))
        {
            m_pOutput->TaskListAddItem("StripGLSLES2Modifiers failed.", TaskListType::eError);
            return false;
        }
    }

    // Every TEXTURE line names a texture of the file.
    for (const SYOLTGOBOTextureBinding &binding : pEffect->vTextures)
    {
        // A binding whose name has no matching texture record stops the load here, before any
        // shader is bound.
        bool bFound = false;
        for (const SYOLTGOBOTextureFile &file : m_Main.pParser->vTextureFiles)
            bFound = bFound || file.sName == binding.sTextureName;
        if (!bFound)
        {
            m_pOutput->TaskListAddItem("Invalid Textures.", TaskListType::eError);
            return false;
        }
    }

    // Bind.
    m_Main.pEffect = std::make_unique<CYOLTGOBOEffect>(m_pContext);
    sError.clear();
    if (m_Main.pEffect->Load(*m_Main.pParser, sEffect.text(), sPath.text(), &sError) != 0)
    {
        m_pOutput->TaskListAddItemParseGOBOString(sError.c_str(), sPath, kDocEffectFileGLSLES);
        return false;
    }
    if (!GenerateUniforms())
    {
        m_pOutput->TaskListAddItem("GenerateUniforms failed.", TaskListType::eError);
        return false;
    }
    // Has to follow the bind: ShaderFile finds the shader paths through the bound effect and
    // returns empty ones without it.
    StoreTimestamps();
    return true;
}

bool COGLEffectGOBO::ValidateShaders(const std::vector<SYOLTGOBOParserShader> &vShaders, bool bVertex)
{
    for (const SYOLTGOBOParserShader &shader : vShaders)
    {
        if (shader.sCode.size() != 0)
            continue;
        const FX::FXString sText =
            FX::FXString(bVertex ? "Vertex" : "Fragment") + " shader '" + shader.sName.c_str() + "' empty.";
        // The row points at the shader's own file when it has one, otherwise at the effect file
        // that contains the shader.
        if (shader.sFileName.size() != 0)
            m_pOutput->TaskListAddItem(sText, ResolvePath(shader.sFileName),
                                       bVertex ? kDocGLSLVertex : kDocGLSLESFragment, kNoLine, TaskListType::eError);
        else
            AddLocated(sText, TaskListType::eError, kNoLine);
    }
    return true;
}

bool COGLEffectGOBO::ValidShaders()
{
    // Both results are stored before they are combined, so the fragment shaders are examined and
    // reported whatever the vertex shaders gave.
    const bool bVertex = ValidateShaders(m_Main.pParser->vVertexShaders, true);
    const bool bFragment = ValidateShaders(m_Main.pParser->vFragmentShaders, false);
    return bVertex && bFragment;
}

bool COGLEffectGOBO::StripGLSLES2Modifiers(CYOLTGOBOParser &parser)
{
    // The leading :: selects the free function; without it the member would call itself.
    return ::StripGLSLES2Modifiers(parser);
}

// vDefaultLocations runs parallel to the effect's vUniforms: entry i belongs to uniform i.
// Uniforms without a default value get -1 rather than being left out, which keeps the indexes
// aligned. Both lists are cleared first, so a repeated call does not append to old entries.
bool COGLEffectGOBO::GenerateUniformsForGOBO(SVariant &variant)
{
    variant.vUniforms.clear();
    variant.vDefaultLocations.clear();
    unsigned nLeftOut = 0;
    if (variant.pEffect->BuildUniformTable(variant.vUniforms, nLeftOut, m_vSemantics.data(),
                                           unsigned(m_vSemantics.size()), nullptr) != 0)
        return false;
    // The locations of the uniforms with default values, once per program.
    for (const SYOLTGOBOParserSemantic &uniform : variant.pEffect->GetEffect()->vUniforms)
        variant.vDefaultLocations.push_back(uniform.sDefault.eType < eSemanticDefault_NumTypes
                                                ? variant.pEffect->GetUniformLocation(uniform.sVariableName.c_str())
                                                : -1);
    return true;
}

bool COGLEffectGOBO::GenerateUniforms()
{
    CYOLTString sText;
    unsigned nLeftOut = 0;
    std::vector<SYOLTGOBOUniform> vTable;
    // The table is built twice. The first pass fills a local table and collects the message text;
    // the second, in GenerateUniformsForGOBO, stores the table in the variant and passes no text
    // buffer.
    const bool bBuilt = m_Main.pEffect->BuildUniformTable(vTable, nLeftOut, m_vSemantics.data(),
                                                          unsigned(m_vSemantics.size()), &sText) == 0 &&
                        GenerateUniformsForGOBO(m_Main);
    if (!bBuilt)
    {
        if (m_nMaterial >= 0)
        {
            m_pOutput->TaskListAddItem("Failed to build uniform table.", TaskListType::eError);
            m_pOutput->TaskListAddItemParseGOBOString(sText.c_str(), m_sEffectFile, kDocEffectFileGLSLES);
        }
        return false;
    }
    // Left-out entries are reported but do not fail the load. Effects without a material, such as
    // the default look, stay quiet.
    if (nLeftOut != 0 && m_nMaterial >= 0)
        m_pOutput->TaskListAddItemParseGOBOString(sText.c_str(), m_sEffectFile, kDocEffectFileGLSLES);
    return true;
}

bool COGLEffectGOBO::BuildVariant(SVariant &variant, const char *pszFragmentSection)
{
    variant.Reset();
    // The main effect has to be bound already, because its chosen effect names the shaders to
    // reuse. The vertex shader is left as it is, so a variant places its vertices as the main
    // effect does.
    const SYOLTGOBOParserEffect *pEffect = m_Main.pEffect ? m_Main.pEffect->GetEffect() : nullptr;
    if (!pEffect)
        return false;
    // The parsed records again, with the chosen effect's fragment shader now inline code of its own.
    variant.pParser = std::make_unique<CYOLTGOBOParser>(*m_Main.pParser);
    for (SYOLTGOBOParserShader &shader : variant.pParser->vFragmentShaders)
        if (shader.sName == pEffect->sFragmentShaderName)
        {
            shader.sCode = SectionCode(pszFragmentSection).c_str();
            // The record may have described a shader read from a file or held as binary data. All
            // of that is cleared so that the inline code is its only source.
            shader.bFromFile = false;
            shader.sFileName.clear();
            shader.sBinaryFileName.clear();
            shader.vBinaryData.clear();
            shader.i32FirstCodeLine = 0;
            break;
        }
    variant.pEffect = std::make_unique<CYOLTGOBOEffect>(m_pContext);
    CYOLTString sError;
    if (variant.pEffect->Load(*variant.pParser, pEffect->sName.c_str(), "", &sError) != 0)
        return false;
    return GenerateUniformsForGOBO(variant);
}

bool COGLEffectGOBO::BuildMissingVariants()
{
    // A variant that has a parser counts as built and is kept. If the white one fails, the
    // depth-complexity one is not tried.
    return (m_White.pParser || BuildVariant(m_White, c_WhiteFragShader)) &&
           (m_DepthComplexity.pParser || BuildVariant(m_DepthComplexity, c_DepthComplexityFragShader));
}

void COGLEffectGOBO::SetUseDirLightUniform()
{
    const GLuint nProgram = GetShaderProgram();
    if (nProgram == 0 || !m_pContext || !m_pContext->pglExt)
        return;
    const CYOLTglExt &ext = *m_pContext->pglExt;
    // Only light 0 decides. A scene without lights gives false and so sends 1, the directional
    // case.
    const bool bPoint = m_Scene.NumberOfLights() != 0 && m_Scene.GetLight(0).eType == EMEKLightPoint;
    // glUniform acts on the program in use, so the program returned by GetShaderProgram has to be
    // current by now. For a shader without "UseDirLight" the location is -1, which OpenGL ignores.
    ext.glUniform1iARB(ext.glGetUniformLocationARB(nProgram, "UseDirLight"), bPoint ? 0 : 1);
}

time_t COGLEffectGOBO::FileTime(const FX::FXString &sPath)
{
    // Turning the exception into -1 lets callers compare times directly, without handling files
    // that are not on disk.
    try
    {
        return TovanUtils::GetFileTimestamp(sPath);
    }
    catch (const std::exception &)
    {
        return time_t(-1);
    }
}

FX::FXString COGLEffectGOBO::ShaderFile(bool bVertex) const
{
    const SYOLTGOBOParserEffect *pEffect = m_Main.pEffect ? m_Main.pEffect->GetEffect() : nullptr;
    if (!pEffect)
        return FX::FXString();
    const SYOLTGOBOParserShader *pShader =
        bVertex ? FindGOBOShader(m_Main.pParser->vVertexShaders, pEffect->sVertexShaderName)
                : FindGOBOShader(m_Main.pParser->vFragmentShaders, pEffect->sFragmentShaderName);
    // An empty result means there is no file to watch, for example with inline code, and both time
    // stamp methods then skip that shader.
    return pShader && pShader->bFromFile && pShader->sFileName.size() != 0 ? ResolvePath(pShader->sFileName)
                                                                           : FX::FXString();
}

void COGLEffectGOBO::StoreTimestamps()
{
    // A file that cannot be examined (one of the in-memory table) is stored as -1 and counts as unchanged
    // while it stays so.
    m_nEffectFileTime = FileTime(m_sEffectFile);
    const FX::FXString sVertex = ShaderFile(true), sFragment = ShaderFile(false);
    // With no shader file the old time stays in the member. That does no harm, since TimeStampOld
    // tests for the same empty path before reading it.
    if (!sVertex.empty())
        m_nVertexShaderFileTime = FileTime(sVertex);
    if (!sFragment.empty())
        m_nFragmentShaderFileTime = FileTime(sFragment);
}

bool COGLEffectGOBO::TimeStampOld() const
{
    if (!m_Main.pParser)
        return true;
    // Tests for any difference, not for a newer time, so putting back an older copy of the file
    // also causes a reload. A file that vanishes changes its time to -1 and counts as changed too.
    if (FileTime(m_sEffectFile) != m_nEffectFileTime)
        return true;
    const FX::FXString sVertex = ShaderFile(true), sFragment = ShaderFile(false);
    if (!sVertex.empty() && FileTime(sVertex) != m_nVertexShaderFileTime)
        return true;
    return !sFragment.empty() && FileTime(sFragment) != m_nFragmentShaderFileTime;
}

bool COGLEffectGOBO::LoadTextures()
{
    unsigned nTextures = 0;
    // Needs the bound main effect, which is why LoadGOBO builds the variants first: they cannot be
    // built without it. The effect's texture index i is also used as the index into the parser's
    // texture files.
    m_Main.pEffect->GetTextureArray(nTextures);
    bool bFailed = false;
    for (unsigned i = 0; i < nTextures; ++i)
    {
        const SYOLTGOBOTextureFile &file = m_Main.pParser->vTextureFiles[i];
        const FX::FXString sTexture = ResolvePath(file.sFileName);
        try
        {
            // Thrown inside the try block so that a missing manager is handled like a failed load,
            // with a row for the texture and handle 0 in its slot.
            if (!m_pTextureManager)
                throw std::runtime_error("No texture manager.");
            CTexture *pTexture =
                m_pTextureManager->LoadTexture(sTexture, file.nMinFilter, file.nMagFilter, file.nMipFilter);
            // A texture that is not an OpenGL one gives a null pointer here and is bound as handle
            // 0, without counting as a failure.
            const auto *pGLTexture = dynamic_cast<const COGLTexture *>(pTexture);
            m_Main.pEffect->SetTexture(i, pGLTexture ? pGLTexture->GetHandle() : 0, pTexture->GetFlags());
        }
        catch (const std::exception &e)
        {
            // The row names the texture in its File column, as the effect's own rows name the effect file.
            m_pOutput->TaskListAddItem(e.what(), sTexture, kTextureTaskDocType, -1, TaskListType::eError);
            m_Main.pEffect->SetTexture(i, 0, 0);
            // The loop goes on after a failure so that each bad texture gets its own row. With
            // three textures and a bad second one, the third is still loaded and the method then
            // returns false.
            bFailed = true;
        }
    }
    if (bFailed)
        return false;
    // The variants draw untextured.
    for (SVariant *pVariant : {&m_White, &m_DepthComplexity})
        for (unsigned i = 0; pVariant->pEffect && i < nTextures; ++i)
            pVariant->pEffect->SetTexture(i, 0, 0);
    return true;
}

bool COGLEffectGOBO::CheckMekDataExists()
{
    // Indexed by semantic number, so the order has to match the cases 0 to 6 in the switch below.
    static const char *const c_apszWords[7] = {"Vertices", "Normals",      "Tangents",    "Binormals",
                                               "UVs",      "Bone Indices", "Bone Weights"};
    bool bResult = true;
    const FX::FXString sMaterial = m_nMaterial >= 0 ? m_Scene.GetMaterialName(unsigned(m_nMaterial)) : "";
    for (unsigned nObject = 0; nObject < m_Scene.NumberOfObjects(); ++nObject)
    {
        if (m_Scene.GetObjectMaterial(nObject) != m_nMaterial)
            continue;
        const SMEKMesh mesh = m_Scene.GetObjectMesh(nObject);
        for (const SYOLTGOBOUniform &entry : m_Main.vUniforms)
        {
            // Semantics up to eSemanticBoneWeight are vertex attributes; later ones are not read
            // from the mesh.
            if (entry.nSemantic > eSemanticBoneWeight)
                continue;
            bool bHas = false;
            switch (entry.nSemantic)
            {
                case 0: bHas = mesh.sPosition.nComponents != 0; break;
                case 1: bHas = mesh.sNormal.nComponents != 0; break;
                case 2: bHas = mesh.sTangent.nComponents != 0; break;
                case 3: bHas = mesh.sBinormal.nComponents != 0; break;
                case 4:
                    // The index is checked against the number of sets before the array is read. A
                    // shader that uses UV index 1 needs a mesh with at least two sets.
                    bHas = entry.nIndex < mesh.nUVWSets && mesh.psTexCoords &&
                           mesh.psTexCoords[entry.nIndex].nComponents != 0;
                    break;
                case 5: bHas = mesh.sBoneIdx.nComponents != 0; break;
                default: bHas = mesh.sBoneWeight.nComponents != 0; break;
            }
            if (!bHas)
            {
                m_pOutput->TaskListAddItem("Mesh '" + m_Scene.GetObjectName(nObject) + "' does not contain " +
                                               c_apszWords[entry.nSemantic] + ", material '" + sMaterial +
                                               "' requires them.",
                                           TaskListType::eError);
                // Checking continues after a miss, so one run lists all missing data of all
                // objects that use this material.
                bResult = false;
            }
        }
    }

    // The light semantics: warnings only.
    const unsigned nLights = m_Scene.NumberOfLights();
    for (const SYOLTGOBOUniform &entry : m_Main.vUniforms)
    {
        if (entry.nSemantic < eSemanticLightPosModel || entry.nSemantic > eSemanticLightDirEye)
            continue;
        const char *pszName = "";
        for (const SYOLTSemanticInfo &info : c_psSemanticsInfo)
            if (info.nSemantic == entry.nSemantic)
                pszName = info.pszName;
        // The range test above leaves light positions and directions only, with the positions
        // numbered first, up to eSemanticLightPosEye.
        const bool bPosition = entry.nSemantic <= eSemanticLightPosEye;
        // With one light in the scene, index 0 exists and index 1 gets this warning. The test also
        // keeps GetLight below within range.
        if (entry.nIndex >= nLights)
            AddLocated(FX::FXString(pszName) + FX::FXStringVal(FX::FXuint(entry.nIndex)) +
                           " does not exist - using default value.",
                       TaskListType::eWarning, kNoLine);
        else
        {
            const EMEKLight eType = m_Scene.GetLight(entry.nIndex).eType;
            if (bPosition && eType == EMEKLightDirectional)
                AddLocated(FX::FXString("Internally calculating position ") + pszName + " from a directional light.",
                           TaskListType::eWarning, kNoLine);
            else if (!bPosition && eType == EMEKLightPoint)
                AddLocated(FX::FXString("Internally calculating direction ") + pszName + " from a point light.",
                           TaskListType::eWarning, kNoLine);
        }
    }
    // Reflects the mesh data alone; the light warnings leave it unchanged, so they do not make
    // Load fail.
    return bResult;
}

void COGLEffectGOBO::OutputMessage(bool bPassed)
{
    const FX::FXString sMaterial = m_nMaterial >= 0 ? m_Scene.GetMaterialName(unsigned(m_nMaterial)) : "";
    AddLocated("Material '" + sMaterial + "' using GOBO file '" + FX::FXPath::name(m_sEffectFile) + "' ... " +
                   (bPassed ? "passed." : "failed."),
               TaskListType::eMessage, kNoLine);
}

unsigned COGLEffectGOBO::GetNumVertexShaders() const
{
    // Counts the vertex shaders of the whole file, not just the one the chosen effect uses, and
    // gives 0 after ClearAll.
    return m_Main.pParser ? unsigned(m_Main.pParser->vVertexShaders.size()) : 0;
}

unsigned COGLEffectGOBO::GetNumFragmentShaders() const
{
    return m_Main.pParser ? unsigned(m_Main.pParser->vFragmentShaders.size()) : 0;
}

unsigned COGLEffectGOBO::GetNumTextures() const
{
    return m_Main.pParser ? unsigned(m_Main.pParser->vTextureFiles.size()) : 0;
}
