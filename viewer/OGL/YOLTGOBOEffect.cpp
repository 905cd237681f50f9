// The effect binder: shaders compiled and linked, textures resolved and bound, semantics matched, defaults set.
#include "YOLTGOBOEffect.h"

#include <cassert>

#include "YOLTShaderLoad.h"

namespace
{
    // The source text of a shader record: FILE's content as it is; an inline block after as many line feeds as
    // its first line number, so that line N of the source is line N of the effect file. Empty without code.
    std::string ShaderSource(const SYOLTGOBOParserShader &shader)
    {
        if (shader.sCode.size() == 0)
            return std::string();
        if (shader.bFromFile)
            return shader.sCode.c_str();
        // A first line of 12 puts 12 line feeds before the code, so compile errors carry the
        // effect file's line numbers. Zero or a negative number adds none; without the test a
        // negative one would turn into a huge size.
        const size_t nLines = shader.i32FirstCodeLine > 0 ? size_t(shader.i32FirstCodeLine) : 0;
        return std::string(nLines, '\n') + shader.sCode.c_str();
    }

    GLenum MinFilter(unsigned nMip, unsigned nMin)
    {
        // Rows are the mip filter, columns the minification filter: mip 2 with min 1 gives
        // GL_LINEAR_MIPMAP_LINEAR. A mip value of 3 or more uses row 0, which reads no mip levels,
        // and any nonzero min counts as linear.
        static const GLenum c_aeFilters[3][2] = {{GL_NEAREST, GL_LINEAR},
                                                 {GL_NEAREST_MIPMAP_NEAREST, GL_LINEAR_MIPMAP_NEAREST},
                                                 {GL_NEAREST_MIPMAP_LINEAR, GL_LINEAR_MIPMAP_LINEAR}};
        return c_aeFilters[nMip < 3 ? nMip : 0][nMin ? 1 : 0];
    }

    GLenum Wrap(unsigned nWrap)
    {
        return nWrap == 0 ? GL_CLAMP_TO_EDGE : GL_REPEAT;
    }

    GLenum Target(unsigned nFlags)
    {
        // SetTexture and Activate both choose the target here from the same flags, so a texture is
        // bound to the target its parameters were set on.
        return (nFlags & c_nGOBOTextureCubeMap) ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
    }
}

const SYOLTGOBOParserShader *FindGOBOShader(const std::vector<SYOLTGOBOParserShader> &vShaders,
                                            const CYOLTString &sName)
{
    for (const SYOLTGOBOParserShader &shader : vShaders)
        if (shader.sName == sName)
            return &shader;
    // Null is an accepted result: LoadShader turns it into the "not found" message.
    return nullptr;
}

// Makes one shader object, trying the record's binary first and its source text second. Returns 0
// with the object in pShaderObject, which the caller then owns, or 1 with the reason in pError. A
// null record is allowed and fails as not found.
int CYOLTGOBOEffect::LoadShader(const SYOLTGOBOParserShader *pShader, bool bVertex, const CYOLTString &sName,
                                const char *pszFile, GLuint *pShaderObject, CYOLTString *pError) const
{
    const GLenum eType = bVertex ? GL_VERTEX_SHADER_ARB : GL_FRAGMENT_SHADER_ARB;
    *pShaderObject = 0;
    bool bLoaded = false;
    if (pShader && !pShader->vBinaryData.empty())
    {
        // The binary's error text is dropped because a failure here is not final: the source below
        // may still compile.
        CYOLTString sIgnored;
        bLoaded =
            YOLTShaderLoadBinaryFromMemory(pShader->vBinaryData.data(), unsigned(pShader->vBinaryData.size()), eType,
                                           c_eGOBOShaderBinaryFormat, pShaderObject, &sIgnored, m_pContext) == 0;
    }
    const std::string sSource = pShader ? ShaderSource(*pShader) : std::string();
    if (!bLoaded && !sSource.empty())
    {
        CYOLTString sLog;
        if (YOLTShaderLoadSourceFromMemory(sSource.c_str(), eType, pShaderObject, &sLog, m_pContext) != 0)
        {
            *pError = (std::string(bVertex ? "Vertex" : "Fragment") + " Shader compile error in file '" + pszFile +
                       "':\n" + sLog.c_str())
                          .c_str();
            // A compile error ends the load here, so its log is not overwritten by the general
            // messages below.
            return 1;
        }
        bLoaded = true;
    }
    if (bLoaded)
        return 0;
    // Reached only when there was no source to compile. A record with binary data means the driver
    // or loader refused it; otherwise the record is missing or holds no code.
    if (pShader && !pShader->vBinaryData.empty())
        *pError = (std::string(bVertex ? "Binary vertex shader " : "Binary Fragment shader ") + sName.c_str() +
                   " not supported.\n")
                      .c_str();
    else
        *pError = (std::string(bVertex ? "Vertex shader " : "Fragment shader ") + sName.c_str() + "  not found in " +
                   pszFile + ".\n")
                      .c_str();
    return 1;
}

// Builds the program in a fixed order: choose the effect, load both shaders, link, then resolve
// the texture names. Returns 0 on success and 1 on failure. m_nProgram stays 0 unless linking
// succeeds, which makes Activate and GetUniformLocation do nothing after a failed load.
int CYOLTGOBOEffect::Load(const CYOLTGOBOParser &parser, const char *pszEffect, const char *pszFile,
                          CYOLTString *pError)
{
    // Releases the previous program first, so an object can be loaded repeatedly; a failed load
    // therefore does not bring the earlier effect back.
    Destroy();
    // The effect: the first, or the first of that name.
    if (parser.vEffects.empty())
        return 1;
    size_t nEffect = 0;
    if (pszEffect)
    {
        while (nEffect < parser.vEffects.size() && parser.vEffects[nEffect].sName != pszEffect)
            ++nEffect;
        // An unknown effect name, like an empty parser above, returns 1 without writing to pError.
        if (nEffect == parser.vEffects.size())
            return 1;
    }
    // Only the address is kept, and SetTexture reads the parser's texture files later, so the
    // parser must outlive this effect or its next Destroy.
    m_pParser = &parser;
    m_nEffect = nEffect;
    const SYOLTGOBOParserEffect &effect = parser.vEffects[nEffect];
    // One entry per texture file in the parser's order, so the same index serves m_vTextures and
    // parser.vTextureFiles. The handle starts as kNotLoaded until SetTexture supplies one.
    for (const SYOLTGOBOTextureFile &texture : parser.vTextureFiles)
        m_vTextures.push_back({texture.sFileName.c_str(), kNotLoaded, 0});
    if (!pszFile)
        pszFile = "";

    // The shaders; a failure deletes what was made before it.
    GLuint nVertex = 0, nFragment = 0;
    if (LoadShader(FindGOBOShader(parser.vVertexShaders, effect.sVertexShaderName), true, effect.sVertexShaderName,
                   pszFile, &nVertex, pError) != 0)
        return 1;
    const CYOLTglExt &ext = *m_pContext->pglExt;
    if (LoadShader(FindGOBOShader(parser.vFragmentShaders, effect.sFragmentShaderName), false,
                   effect.sFragmentShaderName, pszFile, &nFragment, pError) != 0)
    {
        // The vertex shader is not yet attached to a program, so nothing else would free it.
        ext.glDeleteObjectARB(nVertex);
        return 1;
    }

    // The program; the shaders live on inside it.
    m_nProgram = ext.glCreateProgramObjectARB();
    ext.glAttachObjectARB(m_nProgram, nFragment);
    ext.glAttachObjectARB(m_nProgram, nVertex);
    // An attached shader is only marked for deletion and goes away with the program, so Destroy
    // has just the program to delete.
    ext.glDeleteObjectARB(nVertex);
    ext.glDeleteObjectARB(nFragment);
    ext.glLinkProgramARB(m_nProgram);
    GLint nLinked = 0;
    ext.glGetObjectParameterivARB(m_nProgram, GL_OBJECT_LINK_STATUS_ARB, &nLinked);
    if (!nLinked)
    {
        GLint nLength = 0;
        ext.glGetObjectParameterivARB(m_nProgram, GL_OBJECT_INFO_LOG_LENGTH_ARB, &nLength);
        // One character more than the reported length keeps the text terminated, and a length of 0
        // gives an empty log. The c_str call below cuts off the unused zeros.
        std::string sLog(size_t(nLength > 0 ? nLength : 0) + 1, '\0');
        if (nLength > 0)
            ext.glGetInfoLogARB(m_nProgram, nLength, nullptr, &sLog[0]);
        *pError =
            (std::string("Error Linking shaders in file '") + pszFile + "':\n\nFailed to link: " + sLog.c_str() + "\n")
                .c_str();
        ext.glDeleteObjectARB(m_nProgram);
        // Cleared so that Destroy does not delete the same program twice and Activate does not use
        // it.
        m_nProgram = 0;
        return 1;
    }

    // The TEXTURE lines' entries.
    for (const SYOLTGOBOTextureBinding &binding : effect.vTextures)
    {
        unsigned nIndex = 0;
        while (nIndex < parser.vTextureFiles.size() && parser.vTextureFiles[nIndex].sName != binding.sTextureName)
            ++nIndex;
        if (nIndex == parser.vTextureFiles.size())
        {
            // A missing texture does not fail the load. The placeholder is still stored, because
            // m_vTextureIndices must run parallel to effect.vTextures: Activate takes the unit
            // from one and the texture from the other at the same position.
            nIndex = kNotLoaded;
            *pError = (std::string("Effect \"") + effect.sName.c_str() + "\", requested non-existent texture: \"" +
                       binding.sTextureName.c_str() + "\"\n")
                          .c_str();
        }
        m_vTextureIndices.push_back(nIndex);
    }
    return 0;
}

// Makes the program current and binds its textures to their units. Without a context or a linked
// program it changes no GL state, and it returns 0 in either case.
int CYOLTGOBOEffect::Activate() const
{
    if (!m_pContext || !m_nProgram)
        return 0;
    const CYOLTglExt &ext = *m_pContext->pglExt;
    ext.glUseProgramObjectARB(m_nProgram);
    const SYOLTGOBOParserEffect *pEffect = GetEffect();
    assert(pEffect && pEffect->vTextures.size() == m_vTextureIndices.size());
    for (size_t i = 0; i < m_vTextureIndices.size(); ++i)
    {
        const unsigned nIndex = m_vTextureIndices[i];
        // The name matched no texture file, so the unit keeps whatever was bound to it before.
        if (nIndex == kNotLoaded)
            continue;
        const STexture &texture = m_vTextures[nIndex];
        // The unit must be selected before the bind, since glBindTexture acts on the active unit.
        // A texture without a handle binds 0, so the unit does not go on showing an earlier
        // effect's texture. The last unit selected stays active afterwards.
        ext.glActiveTextureARB(GL_TEXTURE0_ARB + pEffect->vTextures[i].nUnit);
        glBindTexture(Target(texture.nFlags), texture.nHandle == kNotLoaded ? 0 : texture.nHandle);
    }
    return 0;
}

// Matches the effect's variables to the application's semantics by name and looks up each one's
// location in the linked program. Matches are appended to pTable, so calls can share a table;
// pTable and pError may both be null. Returns the number of matches and puts the number of skipped
// variables in nLeftOut.
unsigned GetSemantics(std::vector<SYOLTGOBOUniform> *pTable, const std::vector<SYOLTGOBOParserSemantic> &vVariables,
                      const SYOLTGOBOUniformSemantic *pSemantics, unsigned nSemantics, GLuint nProgram, bool bUniform,
                      const CYOLTglExt &ext, unsigned &nLeftOut, CYOLTString *pError)
{
    unsigned nEntries = 0;
    for (const SYOLTGOBOParserSemantic &variable : vVariables)
    {
        unsigned i = 0;
        while (i < nSemantics && variable.sSemanticName != pSemantics[i].pszName)
            ++i;
        const std::string sNames = std::string(variable.sVariableName.c_str()) + " " + variable.sSemanticName.c_str();
        if (i == nSemantics)
        {
            if (pError)
                *pError += ("WARNING: Semantic unknown to application: " + sNames + "\n").c_str();
            continue;
        }
        // Uniforms and attributes are numbered separately in GL, so a uniform and an attribute may
        // both have location 0.
        const GLint nLocation = bUniform ? ext.glGetUniformLocationARB(nProgram, variable.sVariableName.c_str())
                                         : ext.glGetAttribLocationARB(nProgram, variable.sVariableName.c_str());
        // GL also answers -1 for a variable that is declared but that the linker dropped as
        // unused, hence a warning and not an error.
        if (nLocation == -1)
        {
            if (pError)
                *pError += ("WARNING: Variable not used by GLSL code: " + sNames + "\n").c_str();
            continue;
        }
        if (pTable)
            pTable->push_back({nLocation, pSemantics[i].nSemantic, variable.nSemanticIndex});
        ++nEntries;
    }
    // Five variables with one unknown semantic and one unused variable give 3 entries and 2 left
    // out.
    nLeftOut = unsigned(vVariables.size()) - nEntries;
    return nEntries;
}

// Fills one table with the uniforms first and the attributes after them, and adds up what both
// passes left out. Skipped variables show in nLeftOut and pError, not in the return value, which
// is 0 throughout.
int CYOLTGOBOEffect::BuildUniformTable(std::vector<SYOLTGOBOUniform> &vTable, unsigned &nLeftOut,
                                       const SYOLTGOBOUniformSemantic *pSemantics, unsigned nSemantics,
                                       CYOLTString *pError) const
{
    vTable.clear();
    nLeftOut = 0;
    // Cleared once here because GetSemantics only appends, which lets the warnings of both passes
    // collect in one text.
    if (pError)
        pError->clear();
    const SYOLTGOBOParserEffect *pEffect = GetEffect();
    if (!pEffect || !m_pContext)
        return 0;
    const CYOLTglExt &ext = *m_pContext->pglExt;
    unsigned nUniformsLeft = 0, nAttributesLeft = 0;
    GetSemantics(&vTable, pEffect->vUniforms, pSemantics, nSemantics, m_nProgram, true, ext, nUniformsLeft, pError);
    GetSemantics(&vTable, pEffect->vAttributes, pSemantics, nSemantics, m_nProgram, false, ext, nAttributesLeft,
                 pError);
    nLeftOut = nUniformsLeft + nAttributesLeft;
    return 0;
}

// Gives a texture file of the effect its GL texture, applying the filters and wraps from the
// effect file. The index is that of the parser's texture files, not a texture unit; one out of
// range is ignored. The texture is left bound on the unit that was active.
void CYOLTGOBOEffect::SetTexture(unsigned nTexture, unsigned nHandle, unsigned nFlags)
{
    if (nTexture >= m_vTextures.size() || !m_pParser)
        return;
    const SYOLTGOBOTextureFile &file = m_pParser->vTextureFiles[nTexture];
    const GLenum eTarget = Target(nFlags);
    // Filters and wraps are stored in the GL texture object itself, so they are set once here and
    // Activate only has to bind. With no real handle there is no object to set them on.
    if (nHandle != 0 && nHandle != kNotLoaded)
    {
        glBindTexture(eTarget, nHandle);
        glTexParameteri(eTarget, GL_TEXTURE_MIN_FILTER, GLint(MinFilter(file.nMipFilter, file.nMinFilter)));
        glTexParameteri(eTarget, GL_TEXTURE_MAG_FILTER, file.nMagFilter ? GL_LINEAR : GL_NEAREST);
        glTexParameteri(eTarget, GL_TEXTURE_WRAP_S, GLint(Wrap(file.nWrapS)));
        glTexParameteri(eTarget, GL_TEXTURE_WRAP_T, GLint(Wrap(file.nWrapT)));
        glTexParameteri(eTarget, GL_TEXTURE_WRAP_R, GLint(Wrap(file.nWrapR)));
    }
    // Recorded for 0 and kNotLoaded too, so a texture can be taken away again; Activate then binds
    // 0.
    m_vTextures[nTexture].nHandle = nHandle;
    m_vTextures[nTexture].nFlags = nFlags;
}

GLint CYOLTGOBOEffect::GetUniformLocation(const char *pszVariable) const
{
    if (!m_pContext || !m_nProgram)
        return -1;
    // GL gives -1 for a name the program does not use, the same answer as without a program, and
    // SetDefaultUniformValue ignores that value.
    return m_pContext->pglExt->glGetUniformLocationARB(m_nProgram, pszVariable);
}

void CYOLTGOBOEffect::SetDefaultUniformValue(const char *pszVariable, const SYOLTSemanticDefaultData &sDefault) const
{
    SetDefaultUniformValue(GetUniformLocation(pszVariable), sDefault);
}

// Sends the default with the call and the data array that fit its type. The glUniform calls write
// to the program in use, so Activate must have made this effect current first.
void CYOLTGOBOEffect::SetDefaultUniformValue(GLint nLocation, const SYOLTSemanticDefaultData &d) const
{
    if (nLocation == -1 || !m_pContext || d.eType >= eSemanticDefault_NumTypes)
        return;
    const CYOLTglExt &ext = *m_pContext->pglExt;
    const GLint l = nLocation;
    switch (d.eType)
    {
        // GL_FALSE means no transposing: the data is read column by column, so the first two
        // floats are the first column.
        case eSemanticDefault_mat2: ext.glUniformMatrix2fvARB(l, 1, GL_FALSE, d.afData); break;
        case eSemanticDefault_mat3: ext.glUniformMatrix3fvARB(l, 1, GL_FALSE, d.afData); break;
        case eSemanticDefault_mat4: ext.glUniformMatrix4fvARB(l, 1, GL_FALSE, d.afData); break;
        case eSemanticDefault_vec2: ext.glUniform2fvARB(l, 1, d.afData); break;
        case eSemanticDefault_vec3: ext.glUniform3fvARB(l, 1, d.afData); break;
        case eSemanticDefault_vec4: ext.glUniform4fvARB(l, 1, d.afData); break;
        case eSemanticDefault_ivec2: ext.glUniform2ivARB(l, 1, d.ai32Data); break;
        case eSemanticDefault_ivec3: ext.glUniform3ivARB(l, 1, d.ai32Data); break;
        case eSemanticDefault_ivec4: ext.glUniform4ivARB(l, 1, d.ai32Data); break;
        // GLSL booleans have no upload call of their own; they are set as integers, where 0 is
        // false and anything else true.
        case eSemanticDefault_bvec2: ext.glUniform2iARB(l, d.abData[0], d.abData[1]); break;
        case eSemanticDefault_bvec3: ext.glUniform3iARB(l, d.abData[0], d.abData[1], d.abData[2]); break;
        case eSemanticDefault_bvec4: ext.glUniform4iARB(l, d.abData[0], d.abData[1], d.abData[2], d.abData[3]); break;
        case eSemanticDefault_float: ext.glUniform1fARB(l, d.afData[0]); break;
        case eSemanticDefault_int: ext.glUniform1iARB(l, d.ai32Data[0]); break;
        case eSemanticDefault_bool: ext.glUniform1iARB(l, d.abData[0]); break;
        default: break;
    }
}

// Returns the object to its unloaded state and may be called repeatedly, since the program handle
// is zeroed after the delete. The GL textures are not deleted, only their handles forgotten; the
// context pointer stays for the next Load.
void CYOLTGOBOEffect::Destroy()
{
    if (m_nProgram && m_pContext)
        m_pContext->pglExt->glDeleteObjectARB(m_nProgram);
    m_nProgram = 0;
    m_pParser = nullptr;
    m_vTextureIndices.clear();
    m_vTextures.clear();
}
