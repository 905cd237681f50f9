// The records of a parser as text: CYOLTGOBOParser::DebugDump in section form, and every field of
// every record for gobo_dump and for comparing two parses.
#include <algorithm>
#include <string>

#include "YOLTGOBOParser.h"
#include "YOLTGOBOParserDetail.h"

using GOBODetail::Format;

namespace
{
    // Turns a parser's records into text in two ways, without changing them. DebugDump writes
    // straight to a stream in the shape of an effect file and shows a selection: the first shader
    // of each kind, and no filters, wraps or default values. YOLTGOBORecordsText builds a string
    // that covers every shader, with these fields included, through the Append helpers, which add
    // to the string they are given. Both go from the header to the textures, the vertex shaders,
    // the fragment shaders and then the effects.
    void DumpShader(FILE *pOut, const char *pszSection, const std::vector<SYOLTGOBOParserShader> &vShaders)
    {
        // An empty list prints no section at all, and front() below needs at least one shader.
        if (vShaders.empty())
            return;
        const SYOLTGOBOParserShader &s = vShaders.front();
        fprintf(pOut, "[%s]\n", pszSection);
        fprintf(pOut, "NAME\t%s\n", s.sName.c_str());
        fprintf(pOut, "GLSLFILE\t%s\n", s.sFileName.c_str());
        // The end tag follows the code directly. An inline block brings its own last line feed; a
        // file's content without one leaves the tag on the code's last line.
        fprintf(pOut, "[GLSL_CODE]\n%s[/GLSL_CODE]\n", s.sCode.c_str());
        fprintf(pOut, "[/%s]\n", pszSection);
    }

    // The index is joined to the semantic's name even when it is 0, so LIGHTPOSWORLD without a
    // number prints as LIGHTPOSWORLD0.
    void DumpSemantics(FILE *pOut, const char *pszKeyword, const std::vector<SYOLTGOBOParserSemantic> &vSemantics)
    {
        for (const SYOLTGOBOParserSemantic &s : vSemantics)
            fprintf(pOut, "%s\t%s\t%s%u\n", pszKeyword, s.sVariableName.c_str(), s.sSemanticName.c_str(),
                    s.nSemanticIndex);
    }

    // A title with the text's size, then each of its lines indented and marked, so that empty lines
    // and the text's end show.
    void AppendBlock(std::string &s, const char *pszTitle, const CYOLTString &sText)
    {
        // The size tells apart texts whose lines look the same: "a" (1 byte) and "a\n" (2 bytes)
        // both show the single line "|a". An empty text gets a title without a colon and no lines.
        s += Format("    %s (%u bytes)%s\n", pszTitle, sText.size(), sText.size() ? ":" : "");
        const std::string_view sAll(sText.c_str(), sText.size());
        for (size_t nStart = 0; nStart < sAll.size();)
        {
            // Without a further line feed find gives npos, which the minimum turns into the end of
            // the text. For "a\n\nb" the lines are "a", an empty one and "b".
            const size_t nEnd = std::min(sAll.find('\n', nStart), sAll.size());
            s += "      |" + std::string(sAll.substr(nStart, nEnd - nStart)) + "\n";
            nStart = nEnd + 1;
        }
    }

    std::string DefaultText(const SYOLTSemanticDefaultData &d)
    {
        // Type 15 and above has no row in the table, so this test must come before the lookup.
        if (d.eType >= eSemanticDefault_NumTypes)
            return "none";
        // The type serves as the row's index, so the table must keep the order of the enum. A vec3
        // of 1, 0.5 and 0 gives "vec3(1, 0.5, 0)".
        const SSemanticDefaultDataTypeInfo &t = c_psSemanticDefaultDataTypeInfo[d.eType];
        std::string s = std::string(t.pszName) + "(";
        for (uint32_t i = 0; i < t.nComponents; ++i)
        {
            s += i ? ", " : "";
            // The kind selects the array that holds the value; the other two stay unread.
            if (t.eKind == eSemanticDefaultKind_Float)
                s += Format("%g", double(d.afData[i]));
            else if (t.eKind == eSemanticDefaultKind_Int)
                s += Format("%d", d.ai32Data[i]);
            else
                s += d.abData[i] ? "true" : "false";
        }
        return s + ")";
    }

    void AppendShaders(std::string &s, const char *pszKind, const std::vector<SYOLTGOBOParserShader> &vShaders)
    {
        for (size_t i = 0; i < vShaders.size(); ++i)
        {
            const SYOLTGOBOParserShader &sh = vShaders[i];
            s += Format("  %s shader %zu: name \"%s\"\n", pszKind, i, sh.sName.c_str());
            // Binary data appears by its size alone, and bFromFile as 0 or 1.
            s += Format("    from file %d, file \"%s\", binary file \"%s\" (%zu bytes), first code line %d\n",
                        int(sh.bFromFile), sh.sFileName.c_str(), sh.sBinaryFileName.c_str(), sh.vBinaryData.size(),
                        int(sh.i32FirstCodeLine));
            AppendBlock(s, "code", sh.sCode);
        }
    }

    // Unlike in DebugDump, name and index stand apart here, so a digit that belongs to the name
    // cannot be taken for the index.
    void AppendSemantics(std::string &s, const char *pszKind, const std::vector<SYOLTGOBOParserSemantic> &vSemantics)
    {
        for (const SYOLTGOBOParserSemantic &sem : vSemantics)
            s += Format("    %s %s: semantic %s, index %u, default %s\n", pszKind, sem.sVariableName.c_str(),
                        sem.sSemanticName.c_str(), sem.nSemanticIndex, DefaultText(sem.sDefault).c_str());
    }
} // namespace

void CYOLTGOBOParser::DebugDump(FILE *pOut) const
{
    // The header and the textures section are printed even when nothing was read for them; their
    // values are then empty.
    fprintf(pOut, "[HEADER]\nVERSION\t%s\nDESCRIPTION\t%s\nCOPYRIGHT\t%s\n[/HEADER]\n", sVersion.c_str(),
            sDescription.c_str(), sCopyright.c_str());
    fprintf(pOut, "[TEXTURES]\n");
    for (const SYOLTGOBOTextureFile &t : vTextureFiles)
        fprintf(pOut, "FILE\t\t%s\t\t%s\n", t.sName.c_str(), t.sFileName.c_str());
    fprintf(pOut, "[/TEXTURES]\n");
    DumpShader(pOut, "VERTEXSHADER", vVertexShaders);
    DumpShader(pOut, "FRAGMENTSHADER", vFragmentShaders);
    for (const SYOLTGOBOParserEffect &e : vEffects)
    {
        fprintf(pOut, "[EFFECT]\nNAME\t%s\n", e.sName.c_str());
        // As with shader code, the end tag relies on the line feed that closes the annotation's
        // last line.
        fprintf(pOut, "[ANNOTATION]\n%s[/ANNOTATION]\n", e.sAnnotation.c_str());
        fprintf(pOut, "VERTEXSHADER\t%s\nFRAGMENTSHADER\t%s\n", e.sVertexShaderName.c_str(),
                e.sFragmentShaderName.c_str());
        for (const SYOLTGOBOTextureBinding &t : e.vTextures)
            fprintf(pOut, "TEXTURE\t%u\t%s\n", t.nUnit, t.sTextureName.c_str());
        DumpSemantics(pOut, "UNIFORM", e.vUniforms);
        DumpSemantics(pOut, "ATTRIBUTE", e.vAttributes);
        fprintf(pOut, "[/EFFECT]\n");
    }
}

std::string YOLTGOBORecordsText(const CYOLTGOBOParser &p)
{
    std::string s = Format("  base directory \"%s\"\n", p.sBaseDirectory.c_str());
    s += Format("  header: version \"%s\", description \"%s\", copyright \"%s\"\n", p.sVersion.c_str(),
                p.sDescription.c_str(), p.sCopyright.c_str());
    // The number in front of each texture, shader and effect is its position in the list, starting
    // at 0, which tells records of the same name apart.
    for (size_t i = 0; i < p.vTextureFiles.size(); ++i)
    {
        const SYOLTGOBOTextureFile &t = p.vTextureFiles[i];
        s += Format("  texture %zu: name \"%s\", file \"%s\", filters min %u mag %u mip %u, wrap S %u T %u R %u\n", i,
                    t.sName.c_str(), t.sFileName.c_str(), t.nMinFilter, t.nMagFilter, t.nMipFilter, t.nWrapS, t.nWrapT,
                    t.nWrapR);
    }
    AppendShaders(s, "vertex", p.vVertexShaders);
    AppendShaders(s, "fragment", p.vFragmentShaders);
    for (size_t i = 0; i < p.vEffects.size(); ++i)
    {
        const SYOLTGOBOParserEffect &e = p.vEffects[i];
        s += Format("  effect %zu: name \"%s\", vertex shader \"%s\", fragment shader \"%s\"\n", i, e.sName.c_str(),
                    e.sVertexShaderName.c_str(), e.sFragmentShaderName.c_str());
        // Within an effect the order is annotation, uniforms, attributes and texture units, each
        // list as it is stored and without sorting, so a different order of lines in the file
        // gives a different text.
        AppendBlock(s, "annotation", e.sAnnotation);
        AppendSemantics(s, "uniform", e.vUniforms);
        AppendSemantics(s, "attribute", e.vAttributes);
        for (const SYOLTGOBOTextureBinding &t : e.vTextures)
            s += Format("    texture unit %u: \"%s\"\n", t.nUnit, t.sTextureName.c_str());
    }
    return s;
}
