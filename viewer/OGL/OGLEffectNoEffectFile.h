// COGLEffectNoEffectFile: the fixed-function look of a material that names no effect file, from its own colours,
// blending and texture; and the steps both kinds of the no-effect-file effect share.
#pragma once

#include <fx.h>

#include "Effect.h"

class CTexture;

namespace NoEffectFileMaterial
{
    // The material number is a material's and the material names no effect file.
    bool CorrectType(const CScene &scene, int nMaterial);
    // The material's texture file as the scene shows it (the name alone for one in the model's folder); empty
    // when it has none.
    FX::FXString TextureName(const CScene &scene, int nMaterial);
    // That name as a path to open: a relative one is taken in the model's folder.
    FX::FXString TexturePath(const CScene &scene, int nMaterial);
    // Every mesh drawn with the material has positions, normals and, with bUVs, a first UV set with components;
    // an error line for each that lacks one ("Mesh '<o>' does not contain Normals, material '<m>' requires them.").
    bool CheckMeshes(CScene &scene, int nMaterial, COutputController &output, bool bUVs);
    // The information line "Material '<m>' using texture '<file name>' ... passed." (or "... failed."), without
    // the texture part when the material has none.
    void OutputMessage(const CScene &scene, int nMaterial, COutputController &output, bool bPassed);
}

class COGLEffectNoEffectFile : public CEffect
{
public:
    // Loads at once (Load), so the first frame is textured; a failed load throws from here. Scene, texture manager
    // and output are not owned.
    COGLEffectNoEffectFile(CScene &scene, CTextureManager *pTextureManager, int nMaterial, COutputController *pOutput);

    // Asks the texture manager for the material's texture (filters 0, 0, 0), then checks the meshes. Reports
    // "... passed." when the effect is new or its texture name changed, and on failure the texture manager's
    // error, "... failed." and a std::runtime_error with an empty text.
    void Load() override;
    bool CorrectType() override;
    // Every mesh drawn with the material has positions, normals and, when the material has a texture, UVs; an
    // error line for each that lacks one.
    bool CheckMekDataExists() override;
    void OutputMessage(bool bPassed) override;
    // The material's blend mode is on.
    bool HasAlpha() override;

    // Loads the projection and the object's world-view matrix, places light 1 and sets the render mode's state:
    // in modes 0 and 1 the material's colours and blending, lighting, and the texture (2D or cube map).
    void InitNode(const SMatrixData *pData, ERenderMode eMode) override;
    // The vertex, normal and texture-coordinate arrays from the object's mesh.
    void InitBoneBatch(const SMatrixData *pData, unsigned nBatch) override;
    // Texturing (2D and cube map), lighting, light 1 and blending off, depth test on, faces filled, arrays off.
    void Disable() override;

    // The texture in use, owned by the texture manager; null without one.
    const CTexture *GetTexture() const { return m_pTexture; }

private:
    CTexture *m_pTexture = nullptr;
    bool m_bLoaded = false;
    FX::FXString m_sLoadedTexture; // the texture name of the last successful load
};
