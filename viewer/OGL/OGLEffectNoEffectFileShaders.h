// COGLEffectNoEffectFileShaders: a material that names no effect file, drawn from its colours, opacity, blending and
// texture by the built-in effect file "OGLNoEffectFileShader.gobo" (an effect-file effect over in-memory text). The
// material's texture path never enters the text: the effect's texture record gets it after parsing, so any path
// loads and none can change the effect.
#pragma once

#include <string>

#include "OGLEffectGOBO.h"

// The name of the built-in text in the in-memory file table.
extern const char *const c_pszNoEffectFileShaderFile;

class COGLEffectNoEffectFileShaders : public COGLEffectGOBO
{
public:
    // Loads at once (Load): a failed load throws from here. Context, texture manager and output are not owned.
    COGLEffectNoEffectFileShaders(CScene &scene, const SYOLTContext *pContext, CTextureManager *pTextureManager,
                                  int nMaterial, COutputController *pOutput);

    bool CorrectType() override;
    // Every mesh drawn with the material has positions and normals (without normals the lighting is undefined);
    // an error line for each that lacks one. Missing UVs read as zero.
    bool CheckMekDataExists() override;
    // "Material '<m>' using texture '<file name>' ... passed." or "... failed.", without the texture part when the
    // material has none.
    void OutputMessage(bool bPassed) override;
    // Rebuilds the main effect (and its variants) when there is none yet or the material's texture changed, then
    // loads the texture; reports "... passed." after a rebuild. False after reporting why.
    bool LoadGOBO() override;
    using COGLEffectGOBO::SetUniforms;
    // "UseDirLight" (0 when the first light is a point light) and "UseTexture", then the semantic values.
    void SetUniforms(const SMatrixData *pData, const SYOLTGOBOUniform *pTable, unsigned nCount) override;

    // The material's texture name differs from the one the main effect was built for.
    bool TextueFilenameChanged() const;
    // The built-in text with its placeholders filled in: with a texture, the fixed [TEXTURES] line "FILE texture
    // placeholder LINEAR-LINEAR-NONE" and effect line "TEXTURE 0 texture"; without one, nothing.
    std::string GetGOBOFile() const;

private:
    FX::FXString m_sTexture; // the texture name the main effect was built for
};
