// CEffectManager: one effect per material of the scene, a default effect for objects without a usable one, and
// the loading of them all with its task-list and status lines.
#pragma once
#include <memory>
#include <vector>
#include <fx.h>
#include "Effect.h"

class CEffectManager
{
public:
    // Makes the texture manager and the default effect, then runs LoadEffects. Keeps the pointers (not owned).
    CEffectManager(CScene &scene, const SYOLTContext *pContext, FX::FXApp *pApp, COutputController *pOutput);
    virtual ~CEffectManager();
    CEffectManager(const CEffectManager &) = delete;
    CEffectManager &operator=(const CEffectManager &) = delete;

    // Brings the effects in line with the scene's materials and (re)loads each; a material whose effect cannot be
    // made or loaded gets a default effect, retried at the next call. Never throws for an effect's failure.
    void LoadEffects();
    // The default effect in render mode 3 or for an object without a valid material, else its material's effect.
    CEffect *GetEffectForObject(unsigned nObject);
    // Clears the three lists; for an effect-file effect, fills them with the files of its shaders read with FILE and
    // of its [TEXTURES] entries, resolved against the effect file's folder.
    void GetShaderEffectDetails(unsigned nMaterial, std::vector<FX::FXString> *pVertexShaderFiles,
                                std::vector<FX::FXString> *pFragmentShaderFiles,
                                std::vector<FX::FXString> *pTextureFiles);

    // The effect of a material slot (tests and the tree panel); null past the end.
    CEffect *GetEffect(unsigned nMaterial) const
    {
        return nMaterial < m_vEffects.size() ? m_vEffects[nMaterial].get() : nullptr;
    }
    CEffect *GetDefaultEffect() const { return m_pDefaultEffect.get(); }
    unsigned Count() const { return unsigned(m_vEffects.size()); }

    // The factories the manager calls; tests replace them with fakes. Null restores the real ones.
    using FnEffectFactory = std::unique_ptr<CEffect> (*)(CScene &, const SYOLTContext *, CTextureManager *, unsigned,
                                                         COutputController *);
    static void SetFactoriesForTest(FnEffectFactory pfnNoEffectFile, FnEffectFactory pfnEffectFile);

private:
    void LoadAllEffects();
    std::unique_ptr<CEffect> CreateEffectForMaterial(unsigned nMaterial);
    unsigned FindDeletedEffect() const;

    std::unique_ptr<CEffect> m_pDefaultEffect;
    std::vector<std::unique_ptr<CEffect>> m_vEffects;
    CScene &m_Scene;
    const SYOLTContext *m_pContext;
    FX::FXApp *m_pApp;
    COutputController *m_pOutput;
    std::unique_ptr<CTextureManager> m_pTextureManager;
};
