// CYOLTGOBOEffect: the effect binder. Turns one effect of a parsed GOBO effect file into a linked GL program,
// resolves its TEXTURE lines against the file's [TEXTURES] list, matches its variables with the application's
// semantics, sets default uniform values and makes program and textures current for drawing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "YOLTGOBOParser.h"
#include "YOLTString.h"
#include "YOLTglExt.h"

// One semantic the application can feed: its name in effect files and its id.
struct SYOLTGOBOUniformSemantic
{
    const char *pszName;
    uint32_t nSemantic;
};

// One matched variable: its location in the program, the semantic's id, and the index written after the
// semantic's name in the file (LIGHTPOSWORLD1 gives 1).
struct SYOLTGOBOUniform
{
    int32_t nLocation;
    uint32_t nSemantic;
    uint32_t nIndex;
};

// The binary format of shader binaries in effect files.
const GLenum c_eGOBOShaderBinaryFormat = 0x6001;
// A [TEXTURES] entry's flag: the texture is a cube map.
const unsigned c_nGOBOTextureCubeMap = 0x1000;

class CYOLTGOBOEffect
{
public:
    // One [TEXTURES] entry: the parser's file name (not copied) and its GL texture; kNotLoaded until SetTexture.
    struct STexture
    {
        const char *pszFileName;
        unsigned nHandle;
        unsigned nFlags;
    };
    static constexpr unsigned kNotLoaded = ~0u;

    CYOLTGOBOEffect() = default;
    explicit CYOLTGOBOEffect(const SYOLTContext *pContext) : m_pContext(pContext) {}
    ~CYOLTGOBOEffect() { Destroy(); }
    CYOLTGOBOEffect(const CYOLTGOBOEffect &) = delete;
    CYOLTGOBOEffect &operator=(const CYOLTGOBOEffect &) = delete;

    // Compiles (or loads from binary data) and links the effect named pszEffect (null: the first) of the parser,
    // which must outlive the binder unchanged. pszFile serves only in messages. Returns 0 on success; 1 on
    // failure with the reason in *pError (a parser without the effect leaves *pError as it was). A failed
    // compile or link deletes every shader and program object it made. A TEXTURE line naming no [TEXTURES]
    // entry sets *pError to the requested-non-existent-texture line and still succeeds; Activate skips it.
    int Load(const CYOLTGOBOParser &parser, const char *pszEffect, const char *pszFile, CYOLTString *pError);

    // Makes the program current and binds each TEXTURE line's texture on its unit (texture 0 while not loaded).
    int Activate() const;

    // The matched uniforms, then the matched attributes, each in file order, against the application's list.
    // nLeftOut counts the variables without an entry; *pError is cleared and then gets one warning line per
    // such variable. Returns 0.
    int BuildUniformTable(std::vector<SYOLTGOBOUniform> &vTable, unsigned &nLeftOut,
                          const SYOLTGOBOUniformSemantic *pSemantics, unsigned nSemantics, CYOLTString *pError) const;

    // The [TEXTURES] table; nCount gets its length.
    const STexture *GetTextureArray(unsigned &nCount) const
    {
        nCount = unsigned(m_vTextures.size());
        return m_vTextures.data();
    }

    // Binds the handle to the target the flags choose (c_nGOBOTextureCubeMap: the cube map, else 2D), sets the
    // entry's filters and wraps on it (not for handle 0) and records handle and flags. An index past the table
    // does nothing.
    void SetTexture(unsigned nTexture, unsigned nHandle, unsigned nFlags);

    // Sets the uniform of the current program to the default value; a location of -1 or a type without
    // a value (eSemanticDefault_NumTypes and above) sets nothing.
    void SetDefaultUniformValue(const char *pszVariable, const SYOLTSemanticDefaultData &sDefault) const;
    void SetDefaultUniformValue(GLint nLocation, const SYOLTSemanticDefaultData &sDefault) const;
    GLint GetUniformLocation(const char *pszVariable) const;

    // Deletes the program and empties both tables.
    void Destroy();

    GLuint GetProgram() const { return m_nProgram; }
    // The loaded effect's record; null before a successful Load.
    const SYOLTGOBOParserEffect *GetEffect() const
    {
        return m_pParser && m_nEffect < m_pParser->vEffects.size() ? &m_pParser->vEffects[m_nEffect] : nullptr;
    }

private:
    int LoadShader(const SYOLTGOBOParserShader *pShader, bool bVertex, const CYOLTString &sName, const char *pszFile,
                   GLuint *pShaderObject, CYOLTString *pError) const;

    const SYOLTContext *m_pContext = nullptr;
    const CYOLTGOBOParser *m_pParser = nullptr;
    size_t m_nEffect = 0;
    GLuint m_nProgram = 0;
    // Per TEXTURE line: its [TEXTURES] entry, kNotLoaded for a line naming none.
    std::vector<unsigned> m_vTextureIndices;
    std::vector<STexture> m_vTextures;
};

// The first shader record of that name; null when there is none.
const SYOLTGOBOParserShader *FindGOBOShader(const std::vector<SYOLTGOBOParserShader> &vShaders,
                                            const CYOLTString &sName);

// Matches each variable (in order) against the application's list: a known semantic whose variable the program
// uses adds an entry to *pTable (when given); otherwise a warning line is appended to *pError. Returns the number
// of entries; nLeftOut gets the number of variables without one.
unsigned GetSemantics(std::vector<SYOLTGOBOUniform> *pTable, const std::vector<SYOLTGOBOParserSemantic> &vVariables,
                      const SYOLTGOBOUniformSemantic *pSemantics, unsigned nSemantics, GLuint nProgram, bool bUniform,
                      const CYOLTglExt &ext, unsigned &nLeftOut, CYOLTString *pError);
