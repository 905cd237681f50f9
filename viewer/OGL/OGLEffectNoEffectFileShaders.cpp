// The shader kind of the no-effect-file effect.
#include "OGLEffectNoEffectFileShaders.h"

#include "OGLEffectNoEffectFile.h"
#include "OutputController.h"
#include "Scene.h"
#include "YOLTMemoryFileSystem.h"

namespace
{
    // What the placeholders of the built-in text become when the material has a texture.
    const char *const c_pszTextureFileLine = "FILE texture placeholder LINEAR-LINEAR-NONE";
    // The word "texture" is the name the FILE line gives its record, so both lines must keep using
    // the same one.
    const char *const c_pszTextureBindLine = "TEXTURE 0 texture";

    // Changes the first occurrence only and leaves the text alone when there is none, so each
    // placeholder may stand just once in the built-in text.
    void ReplaceFirst(std::string &s, const std::string &sFrom, const std::string &sTo)
    {
        const size_t n = s.find(sFrom);
        if (n != std::string::npos)
            s.replace(n, sFrom.size(), sTo);
    }
}

COGLEffectNoEffectFileShaders::COGLEffectNoEffectFileShaders(CScene &scene, const SYOLTContext *pContext,
                                                             CTextureManager *pTextureManager, int nMaterial,
                                                             COutputController *pOutput)
    : COGLEffectGOBO(scene, pContext, pTextureManager, nMaterial, pOutput)
{
    // Called from this body because virtual calls made while the base is being constructed would
    // not reach the overrides here, and m_sTexture does not exist until the base is done.
    Load();
}

bool COGLEffectNoEffectFileShaders::CorrectType()
{
    return NoEffectFileMaterial::CorrectType(m_Scene, m_nMaterial);
}

bool COGLEffectNoEffectFileShaders::CheckMekDataExists()
{
    // UVs are not demanded even for a textured material, unlike in the fixed-function effect.
    return NoEffectFileMaterial::CheckMeshes(m_Scene, m_nMaterial, *m_pOutput, false);
}

void COGLEffectNoEffectFileShaders::OutputMessage(bool bPassed)
{
    NoEffectFileMaterial::OutputMessage(m_Scene, m_nMaterial, *m_pOutput, bPassed);
}

bool COGLEffectNoEffectFileShaders::TextueFilenameChanged() const
{
    return NoEffectFileMaterial::TextureName(m_Scene, m_nMaterial) != m_sTexture;
}

std::string COGLEffectNoEffectFileShaders::GetGOBOFile() const
{
    const void *pText = nullptr;
    uint32_t nSize = 0;
    if (!CYOLTMemoryFileSystem::GetFile(c_pszNoEffectFileShaderFile, &pText, &nSize))
        return std::string();
    // Copied by its given size, so the stored text needs no terminating zero, and the placeholders
    // are filled in on the copy.
    std::string s(static_cast<const char *>(pText), nSize);
    const bool bTexture = !NoEffectFileMaterial::TextureName(m_Scene, m_nMaterial).empty();
    ReplaceFirst(s, "TEXTUREA", bTexture ? c_pszTextureFileLine : "");
    ReplaceFirst(s, "TEXTUREB", bTexture ? c_pszTextureBindLine : "");
    return s;
}

// On a rebuild the text is parsed, the material's path is put into the parsed record, and the
// effect is built from it. The path must be in place before LoadTextures, since the text holds
// only a placeholder. Variants and texture are handled on every call that gets that far, rebuild
// or not, and a failed variant skips the texture.
bool COGLEffectNoEffectFileShaders::LoadGOBO()
{
    // The main effect: built again only for a new texture name.
    const FX::FXString sTexture = NoEffectFileMaterial::TextureName(m_Scene, m_nMaterial);
    const bool bRebuild = !m_Main.pParser || sTexture != m_sTexture;
    if (bRebuild)
    {
        ClearAll();
        m_sTexture = sTexture;
        m_Main.pParser = std::make_unique<CYOLTGOBOParser>();
        CYOLTString sError;
        // The string GetGOBOFile returns lives until this whole condition has been evaluated,
        // which covers the parse.
        if (m_Main.pParser->ParseFromMemory(GetGOBOFile().c_str(), &sError) != 0)
        {
            m_pOutput->TaskListAddItem(sError.c_str(), TaskListType::eError);
            return false;
        }
        // The material's path goes straight into the texture record, never through the text.
        if (!sTexture.empty() && !m_Main.pParser->vTextureFiles.empty())
            m_Main.pParser->vTextureFiles[0].sFileName = NoEffectFileMaterial::TexturePath(m_Scene, m_nMaterial).text();
        m_Main.pEffect = std::make_unique<CYOLTGOBOEffect>(m_pContext);
        if (m_Main.pEffect->Load(*m_Main.pParser, nullptr, c_pszNoEffectFileShaderFile, &sError) != 0)
        {
            m_pOutput->TaskListAddItemParseGOBOString(sError.c_str(), c_pszNoEffectFileShaderFile, -1);
            return false;
        }
        if (!GenerateUniformsForGOBO(m_Main))
            return false;
    }

    // The variants, then the texture through the texture manager.
    if (!BuildMissingVariants() || !LoadTextures())
        return false;
    if (bRebuild)
        OutputMessage(true);
    return true;
}

void COGLEffectNoEffectFileShaders::SetUniforms(const SMatrixData *pData, const SYOLTGOBOUniform *pTable,
                                                unsigned nCount)
{
    // Two values the effect sets itself: the application has no semantic for them.
    SetUseDirLightUniform();
    const GLuint nProgram = GetShaderProgram();
    if (m_pContext && m_pContext->pglExt && nProgram != 0)
    {
        const CYOLTglExt &ext = *m_pContext->pglExt;
        // glUniform1iARB writes to the program in use, so this effect's program must be current
        // when SetUniforms is called. Should the program have no active uniform of that name, the
        // location is -1 and GL ignores the call.
        ext.glUniform1iARB(ext.glGetUniformLocationARB(nProgram, "UseTexture"), m_sTexture.empty() ? 0 : 1);
    }
    COGLEffectGOBO::SetUniforms(pData, pTable, nCount);
}
