// The effect-file effect's drawing: the render mode's variant made current with its defaults and semantic values,
// bone arrays per batch, and the state put back afterwards.
#include "OGLEffectGOBO.h"

#include "OGLEffectGOBOSemantics.h"
#include "OGLUtils.h"
#include "Scene.h"

// The choice follows the mode that InitNode stored last, so the bone, program and clean-up methods
// work on the same variant that was activated. A mode without a variant of its own falls back to
// the main effect.
const COGLEffectGOBO::SVariant &COGLEffectGOBO::VariantInUse() const
{
    switch (m_eRenderMode)
    {
        case eRenderModeWireframeNoEffects: return m_White;
        case eRenderModeDepthComplexity: return m_DepthComplexity;
        default: return m_Main;
    }
}

GLuint COGLEffectGOBO::GetShaderProgram() const
{
    // Modes past the depth-complexity one have no program and give 0, as does a variant that has
    // no bound effect.
    if (m_eRenderMode > eRenderModeDepthComplexity)
        return 0;
    const SVariant &variant = VariantInUse();
    return variant.pEffect ? variant.pEffect->GetProgram() : 0;
}

bool COGLEffectGOBO::HasAlpha()
{
    return m_nMaterial >= 0 && unsigned(m_nMaterial) < m_Scene.NumberOfMaterials() &&
           m_Scene.GetMaterialBlendMode(unsigned(m_nMaterial)) != eBlendModeDisable;
}

// Activation comes first because uniform calls act on the program in use. The defaults follow, and
// the semantic values go last, so they win where both address the same uniform.
void COGLEffectGOBO::ActivateVariant(const SVariant &variant, const SMatrixData *pData)
{
    if (!variant.pEffect || !variant.pEffect->GetEffect())
        return;
    const CYOLTGOBOEffect &effect = *variant.pEffect;
    effect.Activate();
    const std::vector<SYOLTGOBOParserSemantic> &vUniforms = effect.GetEffect()->vUniforms;
    for (size_t i = 0; i < vUniforms.size(); ++i)
    {
        // The cached locations run parallel to the effect's uniform list, index for index. An
        // entry beyond the end of that table is looked up by name instead.
        if (s_bCachedDefaultLocations && i < variant.vDefaultLocations.size())
            effect.SetDefaultUniformValue(variant.vDefaultLocations[i], vUniforms[i].sDefault);
        else
            effect.SetDefaultUniformValue(vUniforms[i].sVariableName.c_str(), vUniforms[i].sDefault);
    }
    SetUniforms(pData, variant.vUniforms.data(), unsigned(variant.vUniforms.size()));
}

void COGLEffectGOBO::InitNode(const SMatrixData *pData, ERenderMode eMode)
{
    // Stored before anything is drawn, because InitBoneBatch, SkinsThroughBones and Disable pick
    // their table by it.
    m_eRenderMode = eMode;
    switch (eMode)
    {
        case eRenderModeDefault:
        case eRenderModeWireframe:
            if (HasAlpha())
                OGLUtils::EnableMaterialBlending(m_Scene, unsigned(m_nMaterial));
            ActivateVariant(m_Main, pData);
            if (eMode == eRenderModeWireframe)
                glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
            break;
        case eRenderModeWireframeNoEffects:
            ActivateVariant(m_White, pData);
            glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
            break;
        case eRenderModeNoEffects: ActivateVariant(m_Main, pData); break;
        case eRenderModeDepthComplexity:
            ActivateVariant(m_DepthComplexity, pData);
            // Additive blending without a depth test lets hidden layers count too: a pixel covered
            // three times receives three times the variant's output, up to the limit of the colour
            // buffer.
            glEnable(GL_BLEND);
            glBlendFunc(GL_ONE, GL_ONE);
            glDisable(GL_DEPTH_TEST);
            break;
    }
}

void COGLEffectGOBO::SetUniforms(const SMatrixData *pData, const SYOLTGOBOUniform *pTable, unsigned nCount)
{
    if (!m_pContext || !m_pContext->pglExt)
        return;
    COGLSemanticUniformSink sink(*m_pContext->pglExt);
    SetSemanticValues(sink, m_Scene, m_nMaterial, *pData, pTable, nCount, m_vZeroAttributes);
}

void COGLEffectGOBO::InitBoneBatch(const SMatrixData *pData, unsigned nBatch)
{
    if (!m_pContext || !m_pContext->pglExt)
        return;
    COGLSemanticUniformSink sink(*m_pContext->pglExt);
    // A table may hold the plain array, the inverse-transpose array, both or neither; each is
    // refilled here because the bones change with the batch.
    for (const SYOLTGOBOUniform &entry : VariantInUse().vUniforms)
        if (entry.nSemantic == eSemanticBoneMatrixArray || entry.nSemantic == eSemanticBoneMatrixArrayIT)
            ::SetBoneMatrixArray(sink, m_Scene, pData->nObject, nBatch, entry.nLocation,
                                 entry.nSemantic == eSemanticBoneMatrixArrayIT);
}

bool COGLEffectGOBO::SkinsThroughBones()
{
    // A location below 0 means the linked program has no such active uniform, so the table entry
    // alone is not enough.
    for (const SYOLTGOBOUniform &entry : VariantInUse().vUniforms)
        if (entry.nSemantic == eSemanticBoneMatrixArray && entry.nLocation >= 0)
            return true;
    return false;
}

void COGLEffectGOBO::Disable()
{
    if (!m_pContext || !m_pContext->pglExt)
        return;
    const CYOLTglExt &ext = *m_pContext->pglExt;
    ext.glUseProgramObjectARB(0);
    glDisable(GL_LIGHTING);
    glDisable(GL_LIGHT0);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    ext.glActiveTextureARB(GL_TEXTURE0_ARB);
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
    glDisable(GL_TEXTURE_2D);
    // Vertex channels have the lowest semantic numbers, ending with the bone weight. Their arrays
    // must be switched off through the table of the variant that was drawn, or later draws would
    // still fetch from them.
    for (const SYOLTGOBOUniform &entry : VariantInUse().vUniforms)
        if (entry.nSemantic <= eSemanticBoneWeight && entry.nLocation >= 0)
            ext.glDisableVertexAttribArrayARB(GLuint(entry.nLocation));
}
