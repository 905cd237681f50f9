// The effect manager.
#include "EffectManager.h"
#include <exception>
#include "OGLEffectGOBO.h"
#include "OGLEffectNoEffectFileShaders.h"
#include "OutputController.h"
#include "Scene.h"
#include "Texture.h"

namespace
{
    // Keeps one effect slot per scene material, with the slot index equal to the material number,
    // and hands the renderer the effect for an object. LoadEffects first makes the slot count
    // match the scene, then reloads each effect that still fits its material and builds the others
    // through the factories. A failure ends in a default effect, so no slot is left null once
    // loading is done. These two pointers are shared by all managers, and null selects the real
    // factory.
    CEffectManager::FnEffectFactory g_pfnNoEffectFile = nullptr;
    CEffectManager::FnEffectFactory g_pfnEffectFile = nullptr;
}

// Call it before constructing a manager, because the constructor already loads the effects through
// these pointers.
void CEffectManager::SetFactoriesForTest(FnEffectFactory pfnNoEffectFile, FnEffectFactory pfnEffectFile)
{
    g_pfnNoEffectFile = pfnNoEffectFile;
    g_pfnEffectFile = pfnEffectFile;
}

// pOutput must not be null: LoadEffects, run from here, calls it without a check.
CEffectManager::CEffectManager(CScene &scene, const SYOLTContext *pContext, FX::FXApp *pApp, COutputController *pOutput)
    : m_Scene(scene), m_pContext(pContext), m_pApp(pApp), m_pOutput(pOutput),
      m_pTextureManager(std::make_unique<CTextureManager>(pContext, pApp, pOutput))
{
    m_pDefaultEffect = CEffect::FactoryDefaultEffect(m_Scene, m_pContext);
    LoadEffects();
}

// Members are destroyed in reverse order of declaration and m_pTextureManager is declared last, so
// without this body it would go before the effects.
CEffectManager::~CEffectManager()
{
    // Effects may hold textures of the manager: they go first.
    m_vEffects.clear();
    m_pDefaultEffect.reset();
}

void CEffectManager::LoadEffects()
{
    m_pOutput->TaskListClearAllItems();
    m_pOutput->TaskListAddItem("--- Loading Effects ---", TaskListType::eInformation);
    m_pOutput->StatusLoadingEffects();
    // Marking has to come before any loading and CleanUpUnused after it, so that the clean-up sees
    // which textures the loads took up again.
    m_pTextureManager->FlagAllUnused();

    const size_t nMaterials = m_Scene.NumberOfMaterials();
    if (nMaterials == 0)
        m_vEffects.clear();
    else
    {
        // One slot too many is treated as a single deleted material and one too few as a single
        // appended one, which keeps the other effects; any other difference rebuilds all slots.
        if (m_vEffects.size() == nMaterials + 1)
        {
            const unsigned nDeleted = FindDeletedEffect();
            m_vEffects.erase(m_vEffects.begin() + nDeleted);
            for (size_t i = 0; i < m_vEffects.size(); ++i)
                m_vEffects[i]->SetMaterialNumber(int(i));
        }
        else if (nMaterials == m_vEffects.size() + 1)
            m_vEffects.emplace_back();
        else if (nMaterials != m_vEffects.size())
        {
            m_vEffects.clear();
            m_vEffects.resize(nMaterials);
        }
        LoadAllEffects();
    }
    m_pTextureManager->CleanUpUnused();
    m_pOutput->StatusReady();
}

// Needs one more slot than there are materials. The first slot that no longer fits its material is
// taken as the deleted one; if the first nMaterials slots all fit, the last one is. With effects A
// B C and materials A C, slot 1 holds B against C and is returned if their kind or file name
// differs.
unsigned CEffectManager::FindDeletedEffect() const
{
    const unsigned nMaterials = m_Scene.NumberOfMaterials();
    for (unsigned i = 0; i < nMaterials; ++i)
    {
        if (!m_vEffects[i] || !m_vEffects[i]->CorrectType())
            return i;
        auto *pEffectFile = dynamic_cast<COGLEffectGOBO *>(m_vEffects[i].get());
        if (pEffectFile && m_Scene.IsMaterialEffectFileEffect(i) && pEffectFile->EffectFilenameChanged())
            return i;
        auto *pNoEffectFile = dynamic_cast<COGLEffectNoEffectFileShaders *>(m_vEffects[i].get());
        if (pNoEffectFile && !m_Scene.IsMaterialEffectFileEffect(i) && pNoEffectFile->TextueFilenameChanged())
            return i;
    }
    return nMaterials;
}

void CEffectManager::LoadAllEffects()
{
    for (unsigned i = 0; i < m_vEffects.size(); ++i)
    {
        std::unique_ptr<CEffect> &pEffect = m_vEffects[i];
        if (pEffect && pEffect->CorrectType())
        {
            try
            {
                pEffect->Load();
            }
            catch (const std::exception &)
            {
                // A default effect's CorrectType is false, so the next LoadEffects takes the other
                // branch and tries the material again.
                pEffect = CEffect::FactoryDefaultEffect(m_Scene, m_pContext);
            }
        }
        else
        {
            // Frees the old effect before its replacement is built, so the two never exist
            // together.
            pEffect.reset();
            pEffect = CreateEffectForMaterial(i);
        }
        m_pOutput->StatusLoadingEffects();
    }
}

std::unique_ptr<CEffect> CEffectManager::CreateEffectForMaterial(unsigned nMaterial)
{
    try
    {
        const bool bEffectFile = m_Scene.IsMaterialEffectFileEffect(nMaterial);
        FnEffectFactory pfn = bEffectFile
                                  ? (g_pfnEffectFile ? g_pfnEffectFile : &CEffect::FactoryEffectFileEffect)
                                  : (g_pfnNoEffectFile ? g_pfnNoEffectFile : &CEffect::FactoryNoEffectFileEffect);
        std::unique_ptr<CEffect> pEffect = pfn(m_Scene, m_pContext, m_pTextureManager.get(), nMaterial, m_pOutput);
        if (pEffect)
            return pEffect;
    }
    catch (const std::exception &)
    {
        // The effect has put its reasons in the task list.
    }
    // Reached after a std::exception or when a factory returns null.
    return CEffect::FactoryDefaultEffect(m_Scene, m_pContext);
}

CEffect *CEffectManager::GetEffectForObject(unsigned nObject)
{
    if (m_Scene.GetRenderingMode() == eRenderModeNoEffects)
        return m_pDefaultEffect.get();
    const int nMaterial = m_Scene.GetObjectMaterial(nObject);
    // With 3 slots, materials 0 to 2 pass; -1 and 3 get the default effect.
    if (nMaterial >= 0 && size_t(nMaterial) < m_vEffects.size())
        return m_vEffects[size_t(nMaterial)].get();
    return m_pDefaultEffect.get();
}

void CEffectManager::GetShaderEffectDetails(unsigned nMaterial, std::vector<FX::FXString> *pVertexShaderFiles,
                                            std::vector<FX::FXString> *pFragmentShaderFiles,
                                            std::vector<FX::FXString> *pTextureFiles)
{
    pVertexShaderFiles->clear();
    pFragmentShaderFiles->clear();
    pTextureFiles->clear();
    // The cast gives null for a slot past the end and for other effect kinds, so the lists stay
    // empty.
    const auto *pEffect = dynamic_cast<const COGLEffectGOBO *>(GetEffect(nMaterial));
    if (!pEffect)
        return;
    for (unsigned i = 0; i < pEffect->GetNumVertexShaders(); ++i)
        if (pEffect->GetVertexShader(i).sFileName.size() != 0)
            pVertexShaderFiles->push_back(pEffect->ResolvePath(pEffect->GetVertexShader(i).sFileName));
    for (unsigned i = 0; i < pEffect->GetNumFragmentShaders(); ++i)
        if (pEffect->GetFragmentShader(i).sFileName.size() != 0)
            pFragmentShaderFiles->push_back(pEffect->ResolvePath(pEffect->GetFragmentShader(i).sFileName));
    for (unsigned i = 0; i < pEffect->GetNumTextures(); ++i)
        pTextureFiles->push_back(pEffect->ResolvePath(pEffect->GetTexture(i).sFileName));
}
