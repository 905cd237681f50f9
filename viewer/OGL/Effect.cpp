// The effect base and its factories.
#include "Effect.h"
#include "OGLEffectDefault.h"
#include "OGLEffectDefaultShaders.h"
#include "OGLEffectGOBO.h"
#include "OGLEffectNoEffectFile.h"
#include "OGLEffectNoEffectFileShaders.h"
#include "OGLUtils.h"
#include "OutputController.h"
#include "Scene.h"
#include <stdexcept>

// Keeps the state that effects share and picks the concrete effect class for a context. Each
// factory asks OGLUtils::CanRenderShaders first. Without shaders, the default and no-effect-file
// kinds fall back to a fixed-function class; an effect file has no such fallback, so its factory
// reports the material and throws. CEffectManager catches that exception and puts a default effect
// in the slot.
CEffect::CEffect(CScene &scene, CTextureManager *pTextureManager, COutputController *pOutput, int nMaterial)
    : m_Scene(scene), m_pTextureManager(pTextureManager), m_pOutput(pOutput), m_nMaterial(nMaterial)
{
}

void CEffect::SetMaterialNumber(int nMaterial)
{
    // The current number decides, not the new one: a default effect at -1 stays there when slots
    // are renumbered after a deletion, while an effect at 3 can become 2.
    if (m_nMaterial >= 0)
        m_nMaterial = nMaterial;
}

std::unique_ptr<CEffect> CEffect::FactoryDefaultEffect(CScene &scene, const SYOLTContext *pContext)
{
    if (OGLUtils::CanRenderShaders(pContext))
        return std::make_unique<COGLEffectDefaultShaders>(scene, pContext);
    return std::make_unique<COGLEffectDefault>(scene);
}

std::unique_ptr<CEffect> CEffect::FactoryNoEffectFileEffect(CScene &scene, const SYOLTContext *pContext,
                                                            CTextureManager *pTextureManager, unsigned nMaterial,
                                                            COutputController *pOutput)
{
    if (OGLUtils::CanRenderShaders(pContext))
        return std::make_unique<COGLEffectNoEffectFileShaders>(scene, pContext, pTextureManager, int(nMaterial),
                                                               pOutput);
    return std::make_unique<COGLEffectNoEffectFile>(scene, pTextureManager, int(nMaterial), pOutput);
}

std::unique_ptr<CEffect> CEffect::FactoryEffectFileEffect(CScene &scene, const SYOLTContext *pContext,
                                                          CTextureManager *pTextureManager, unsigned nMaterial,
                                                          COutputController *pOutput)
{
    if (OGLUtils::CanRenderShaders(pContext))
        return std::make_unique<COGLEffectGOBO>(scene, pContext, pTextureManager, int(nMaterial), pOutput);
    // The output is optional here: without it the task-list line is dropped, but the exception
    // below still reaches the caller.
    if (pOutput)
        pOutput->TaskListAddItem("Material '" + scene.GetMaterialName(nMaterial) + "' using effect file '" +
                                     FX::FXPath::name(scene.GetMaterialEffectFileName(nMaterial)) +
                                     "' ... hardware does not support shaders.",
                                 TaskListType::eError);
    throw std::runtime_error("Hardware does not support shaders.");
}
