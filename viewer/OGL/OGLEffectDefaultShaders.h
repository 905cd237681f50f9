// COGLEffectDefaultShaders: the default look drawn with shaders, an effect-file effect over the built-in effect
// file "OGLDefaultShader.gobo": grey, lit by the scene's first light, with the white and depth-complexity variants
// of every effect file.
#pragma once

#include <string>

#include "OGLEffectGOBO.h"

class COGLEffectDefaultShaders : public COGLEffectGOBO
{
public:
    // Reports nothing (the discarding output), no texture manager, material -1; loads the built-in file at once.
    // Never throws: an effect that failed to load draws nothing. The context is not owned.
    COGLEffectDefaultShaders(CScene &scene, const SYOLTContext *pContext);

    bool CheckMekDataExists() override { return true; }
    void OutputMessage(bool) override {}
    // Parses and binds the built-in file's first effect and builds its table, once; then the two variants and
    // their tables. False when a variant cannot be built (also when the main effect did not bind).
    bool LoadGOBO() override;
    using COGLEffectGOBO::SetUniforms;
    // Sets "UseDirLight" in the render mode's program (0 when the scene's first light is a point light, else 1),
    // then the semantic values; a mesh without normals gets the normal (0, 0, 1) for every vertex.
    void SetUniforms(const SMatrixData *pData, const SYOLTGOBOUniform *pTable, unsigned nCount) override;

    // The built-in text from the in-memory file table; empty when it is not registered.
    static std::string GetGOBOFile();
};
