// COGLEffectGOBO: the effect of a material that names a GOBO effect file. It reads the file, binds the named
// effect, matches its variables with the viewer's semantics, loads its textures, checks the meshes drawn with it
// and reloads when the file, a shader file of its own or the material's effect name changes. Two variants of the
// chosen effect draw render modes 2 (white) and 4 (depth complexity): copies of the parsed records with that
// effect's fragment shader replaced, so inline, FILE and in-memory shaders are replaced alike and nothing is read
// twice. Relative texture and shader paths resolve against the effect file's folder.
#pragma once

#include <ctime>
#include <memory>
#include <vector>

#include <fx.h>

#include "Effect.h"
#include "TaskListType.h"
#include "YOLTGOBOEffect.h"
#include "YOLTGOBOParser.h"

// The fragment-shader sections whose code replaces the effect's in the variants.
extern const char *const c_WhiteFragShader;
extern const char *const c_DepthComplexityFragShader;

class COGLEffectGOBO : public CEffect
{
public:
    // Loads at once (Load) when nMaterial is a material that names an effect file, so a failed load throws from
    // here; otherwise loads nothing (the built-in shader effects load their own way). Context, texture manager
    // and output are not owned.
    COGLEffectGOBO(CScene &scene, const SYOLTContext *pContext, CTextureManager *pTextureManager, int nMaterial,
                   COutputController *pOutput);
    ~COGLEffectGOBO() override;

    // ---- Loading and validation ----
    // Loads or reloads: LoadGOBO, then CheckMekDataExists. On failure reports "... failed.", drops every parser,
    // effect and table and throws std::runtime_error with an empty text.
    void Load() override;
    // The material number is 0 or more and the material names an effect file.
    bool CorrectType() override;
    // Every mesh drawn with the material has the channels the effect's attributes need; errors for those that do
    // not, then the light warnings.
    bool CheckMekDataExists() override;
    // "Material '<m>' using GOBO file '<file>' ... passed." or "... failed.".
    void OutputMessage(bool bPassed) override;

    // Reads the file when it is new or changed (or the material names another effect), binds the effect, builds
    // the tables and the variants, and looks the textures up. False after reporting why.
    virtual bool LoadGOBO();
    // The main effect's uniform table; the binder's warnings go to the task list.
    virtual bool GenerateUniforms();

    // The material's effect file differs from the one loaded.
    bool EffectFilenameChanged();
    bool TimeStampOld() const;
    void StoreTimestamps();
    bool LoadTextures();
    // Reports shaders without source text ("Vertex shader '<n>' empty."); never fails.
    bool ValidateShaders(const std::vector<SYOLTGOBOParserShader> &vShaders, bool bVertex);
    bool ValidShaders();
    // Adapts every shader text of the parser for the desktop compiler (API type 0).
    static bool StripGLSLES2Modifiers(CYOLTGOBOParser &parser);

    // ---- Drawing ----
    void InitNode(const SMatrixData *pData, ERenderMode eMode) override;
    void InitBoneBatch(const SMatrixData *pData, unsigned nBatch) override;
    // True when the variant in use takes the bone matrix array.
    bool SkinsThroughBones() override;
    bool HasAlpha() override;
    void Disable() override;
    using CEffect::SetUniforms;
    // Gives every entry of the table its semantic's value (the bone arrays excepted: InitBoneBatch sets them).
    virtual void SetUniforms(const SMatrixData *pData, const SYOLTGOBOUniform *pTable, unsigned nCount);

    // The program of the render mode last given to InitNode: the white variant's in mode 2, the depth-complexity
    // variant's in mode 4, the main effect's otherwise.
    GLuint GetShaderProgram() const;

    // The main file's records (counts 0 without a parser); file names resolved against the effect file's folder.
    unsigned GetNumVertexShaders() const;
    unsigned GetNumFragmentShaders() const;
    unsigned GetNumTextures() const;
    const SYOLTGOBOParserShader &GetVertexShader(unsigned i) const { return m_Main.pParser->vVertexShaders[i]; }
    const SYOLTGOBOParserShader &GetFragmentShader(unsigned i) const { return m_Main.pParser->vFragmentShaders[i]; }
    const SYOLTGOBOTextureFile &GetTexture(unsigned i) const { return m_Main.pParser->vTextureFiles[i]; }
    // A path of the file, as written, made relative to the effect file's folder when it is not absolute.
    FX::FXString ResolvePath(const CYOLTString &sPath) const;

    // Effect files read and parsed by any effect since the program started (measurement and tests).
    static unsigned long FilesParsed();
    // Whether default-value uniform locations come from the table made at load (the default) or are asked of
    // the program for every object (measurement only).
    static void UseCachedDefaultLocations(bool bCached);

protected:
    // One bound effect: the records it was bound from (which must outlive the binder), the binder, its
    // semantic table and the locations of its uniforms with default values.
    struct SVariant
    {
        std::unique_ptr<CYOLTGOBOParser> pParser;
        std::unique_ptr<CYOLTGOBOEffect> pEffect;
        std::vector<SYOLTGOBOUniform> vUniforms;
        std::vector<GLint> vDefaultLocations;
        void Reset();
    };

    // Reads the file of m_sEffectFile, checks and adapts it, binds the effect m_sEffectName (empty: the first) and
    // builds its table; stores the time stamps. False after reporting why.
    bool LoadMainEffect();
    // The table of an effect into the variant's table; no message. False when it cannot be built.
    bool GenerateUniformsForGOBO(SVariant &variant);
    // A copy of the main records with the chosen effect's fragment shader replaced by the section's code, bound.
    bool BuildVariant(SVariant &variant, const char *pszFragmentSection);
    // Builds the white and depth-complexity variants that do not exist yet; false when one cannot be built.
    bool BuildMissingVariants();
    // Sets "UseDirLight" of the program in use, which the built-in effects give themselves: 0 when the scene's first
    // light is a point light, otherwise 1 (also without lights).
    void SetUseDirLightUniform();
    // The variant drawn in the stored render mode.
    const SVariant &VariantInUse() const;
    void ActivateVariant(const SVariant &variant, const SMatrixData *pData);
    void ClearAll();
    // The time of the file, -1 when it cannot be examined.
    static time_t FileTime(const FX::FXString &sPath);
    // The resolved source files of the chosen effect's shaders; empty when the shader is inline.
    FX::FXString ShaderFile(bool bVertex) const;
    void AddLocated(const FX::FXString &sText, TaskListType::EType eKind, int nLine);

    static bool s_bCachedDefaultLocations;

    const SYOLTContext *m_pContext;
    std::vector<SYOLTGOBOUniformSemantic> m_vSemantics;
    SVariant m_Main;
    time_t m_nEffectFileTime = 0;
    time_t m_nFragmentShaderFileTime = 0;
    time_t m_nVertexShaderFileTime = 0;
    FX::FXString m_sEffectFile;
    FX::FXString m_sEffectName; // as the material gives it; may be empty
    ERenderMode m_eRenderMode = eRenderModeDefault;
    std::vector<uint8_t> m_vZeroAttributes;
    SVariant m_White;
    SVariant m_DepthComplexity;
};
