// The default look drawn with shaders: the built-in effect file loaded once, and the light switch of its shaders.
#include "OGLEffectDefaultShaders.h"

#include "OGLDefaultShader.h"
#include "OutputController.h"
#include "Scene.h"
#include "YOLTMemoryFileSystem.h"

namespace
{
    constexpr uint32_t kSemanticNormal = 1;
}

COGLEffectDefaultShaders::COGLEffectDefaultShaders(CScene &scene, const SYOLTContext *pContext)
    : COGLEffectGOBO(scene, pContext, nullptr, -1, COutputControllerNull::Instance())
{
    LoadGOBO();
}

std::string COGLEffectDefaultShaders::GetGOBOFile()
{
    const void *pBuffer = nullptr;
    uint32_t nSize = 0;
    if (!CYOLTMemoryFileSystem::GetFile(OGLDefaultShader::c_pszFileName, &pBuffer, &nSize) || !pBuffer)
        return std::string();
    return std::string(static_cast<const char *>(pBuffer), nSize);
}

bool COGLEffectDefaultShaders::LoadGOBO()
{
    // The main effect: whether it binds shows only in the variants below.
    if (!m_Main.pParser)
    {
        m_Main.pParser = std::make_unique<CYOLTGOBOParser>();
        CYOLTString sError;
        if (m_Main.pParser->ParseFromMemory(GetGOBOFile().c_str(), &sError) == 0 && m_pContext && m_pContext->pglExt &&
            !m_Main.pParser->vEffects.empty())
        {
            m_Main.pEffect = std::make_unique<CYOLTGOBOEffect>(m_pContext);
            if (m_Main.pEffect->Load(*m_Main.pParser, m_Main.pParser->vEffects[0].sName.c_str(), "", &sError) == 0)
                GenerateUniforms();
        }
    }

    return BuildMissingVariants() && LoadTextures();
}

void COGLEffectDefaultShaders::SetUniforms(const SMatrixData *pData, const SYOLTGOBOUniform *pTable, unsigned nCount)
{
    SetUseDirLightUniform();
    COGLEffectGOBO::SetUniforms(pData, pTable, nCount);

    // A mesh without normals is lit as if every normal were (0, 0, 1), the fixed-function kind's current normal,
    // rather than by whatever the normal attribute last held.
    if (!m_pContext || !m_pContext->pglExt || m_Scene.GetObjectMesh(pData->nObject).sNormal.nComponents != 0)
        return;
    const CYOLTglExt &ext = *m_pContext->pglExt;
    for (unsigned i = 0; i < nCount; ++i)
        if (pTable[i].nSemantic == kSemanticNormal && pTable[i].nLocation >= 0)
        {
            ext.glDisableVertexAttribArrayARB(GLuint(pTable[i].nLocation));
            if (ext.glVertexAttrib3fARB)
                ext.glVertexAttrib3fARB(GLuint(pTable[i].nLocation), 0.0f, 0.0f, 1.0f);
        }
}
