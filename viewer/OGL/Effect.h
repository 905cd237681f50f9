// CEffect: how one material's objects are drawn. The renderer drives an effect per object: InitNode, then per
// pass InitPass and per bone batch InitBoneBatch and the draw call, until HasMorePasses is false, then Disable.
#pragma once
#include <memory>
#include "RendererRecords.h"
#include "TovanTypes.h"
#include "YOLTglExt.h"

class CScene;
class CTextureManager;
class COutputController;

class CEffect
{
public:
    // Keeps the three references (none owned); nMaterial is -1 for a default effect.
    CEffect(CScene &scene, CTextureManager *pTextureManager, COutputController *pOutput, int nMaterial);
    virtual ~CEffect() = default;
    CEffect(const CEffect &) = delete;
    CEffect &operator=(const CEffect &) = delete;

    // Undoes what InitNode set.
    virtual void Disable() = 0;
    // Prepares drawing one object in the render mode.
    virtual void InitNode(const SMatrixData *pData, ERenderMode eMode) = 0;
    virtual void InitPass(const SMatrixData *) {}
    virtual void InitBoneBatch(const SMatrixData *, unsigned) {}
    // True makes the renderer draw the object in the blended pass, farthest first.
    virtual bool HasAlpha() { return false; }
    // Whether the effect still fits its material's kind; false for a default effect.
    virtual bool CorrectType() { return false; }
    // (Re)loads the effect for its material; throws a std::exception when that fails.
    virtual void Load() {}
    virtual bool HasMorePasses() { return false; }
    virtual bool CheckMekDataExists() { return true; }
    virtual void OutputMessage(bool) {}
    virtual bool RequiesDefaultVertexLayout() { return false; }
    virtual void SetUniforms(const SMatrixData *) {}
    virtual void SetBoneMatrixArray(const SMatrixData *, unsigned) {}
    // Whether the effect places a skinned mesh's vertices by their bones at the frame (its shaders take the bone
    // matrices); otherwise the node's world matrix places them.
    virtual bool SkinsThroughBones() { return false; }

    int GetMaterialNumber() const { return m_nMaterial; }
    // Changes the number only when it is 0 or more, so a default effect stays at -1.
    void SetMaterialNumber(int nMaterial);

    // The effect for objects without a usable material: the shader kind when the context runs shaders, else the
    // fixed-function kind. Never throws.
    static std::unique_ptr<CEffect> FactoryDefaultEffect(CScene &scene, const SYOLTContext *pContext);
    // The loaded effect of a material that names no effect file: a COGLEffectNoEffectFileShaders when the context
    // runs shaders, otherwise a COGLEffectNoEffectFile. Their load failures throw, after the task-list lines.
    static std::unique_ptr<CEffect> FactoryNoEffectFileEffect(CScene &scene, const SYOLTContext *pContext,
                                                              CTextureManager *pTextureManager, unsigned nMaterial,
                                                              COutputController *pOutput);
    // A loaded COGLEffectGOBO when the context runs shaders (its load failures throw); otherwise the task-list error
    // "Material '<m>' using effect file '<file>' ... hardware does not support shaders." and a std::runtime_error.
    static std::unique_ptr<CEffect> FactoryEffectFileEffect(CScene &scene, const SYOLTContext *pContext,
                                                            CTextureManager *pTextureManager, unsigned nMaterial,
                                                            COutputController *pOutput);

protected:
    CScene &m_Scene;
    CTextureManager *m_pTextureManager;
    COutputController *m_pOutput;
    int m_nMaterial;
};
