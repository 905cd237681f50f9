// The records the effect-file reader makes: every kind of line, line ends and white space, texture
// words, semantics and default values, section spans, and the files that shader sections name.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "GoboFixtures.h"
#include "YOLTMemoryFileSystem.h"
#include "YOLTResourceFile.h"
#include "YOLTestScratch.h"

using namespace gobo_test;

namespace
{
    // The erase-remove idiom drops every carriage return, wherever it stands, so the same fixture
    // text can be parsed once with CR LF line ends and once with bare line feeds.
    std::string WithoutCarriageReturns(std::string s)
    {
        s.erase(std::remove(s.begin(), s.end(), '\r'), s.end());
        return s;
    }

    // The file's text with its effect's extra lines, parsed; fails the test when it does not parse.
    const SYOLTGOBOParserEffect &ParsedEffect(CYOLTGOBOParser &parser, const std::string &sLines)
    {
        // The returned reference points into parser.vEffects, so the parser must outlive it and
        // must not parse again while it is in use.
        const SParse r = Parse(parser, WithEffectLines(sLines));
        EXPECT_EQ(r.nResult, 0) << r.sError;
        // Googletest's ASSERT macros need a void function, so a failed parse is noted with EXPECT
        // and the function still has to return something. The static empty record gives callers a
        // valid reference when there is no effect at all.
        static const SYOLTGOBOParserEffect s_Empty;
        return parser.vEffects.empty() ? s_Empty : parser.vEffects.front();
    }

    // Puts one line into a [TEXTURES] section ahead of a complete effect file, so that a failure
    // can come from that line alone. As with ParsedEffect, the result refers into the parser and
    // lasts no longer than its records.
    const SYOLTGOBOTextureFile &ParsedTexture(CYOLTGOBOParser &parser, const std::string &sLine)
    {
        const SParse r = Parse(parser, Lines({"[TEXTURES]", sLine, "[/TEXTURES]", WithEffectLines("")}));
        EXPECT_EQ(r.nResult, 0) << r.sError;
        static const SYOLTGOBOTextureFile s_Empty;
        return parser.vTextureFiles.empty() ? s_Empty : parser.vTextureFiles.front();
    }
} // namespace

TEST(GoboReader, library_style_file_gives_every_record)
{
    CYOLTGOBOParser p;
    const SParse r = Parse(p, LibraryStyleFile());
    ASSERT_EQ(r.nResult, 0) << r.sError;
    EXPECT_STREQ(p.sVersion.c_str(), "00.00.00.00");
    EXPECT_STREQ(p.sDescription.c_str(), "Fog with a base texture");
    EXPECT_STREQ(p.sCopyright.c_str(), "Tessaline Technologies");

    ASSERT_EQ(p.vTextureFiles.size(), 3u);
    const SYOLTGOBOTextureFile &base = p.vTextureFiles[0];
    EXPECT_STREQ(base.sName.c_str(), "base");
    EXPECT_STREQ(base.sFileName.c_str(), "tex_base.yol");

    ASSERT_EQ(p.vVertexShaders.size(), 1u);
    ASSERT_EQ(p.vFragmentShaders.size(), 1u);
    const SYOLTGOBOParserShader &vs = p.vVertexShaders[0];
    EXPECT_STREQ(vs.sName.c_str(), "FogVertex");
    EXPECT_FALSE(vs.bFromFile);
    // This value counts file lines from 0 and names the line after [GLSL_CODE], while line numbers
    // in error messages count from 1.
    EXPECT_EQ(vs.i32FirstCodeLine, 15);
    // Comments are cut, indentation lost and blanks reduced; each line ends in a line feed.
    const std::string sStart =
        "attribute highp vec4 inVertex;\nattribute mediump vec2 inUV;\nuniform highp mat4 WVPMatrix;\n";
    EXPECT_EQ(std::string(vs.sCode.c_str()).substr(0, sStart.size()), sStart);
    EXPECT_EQ(std::string(vs.sCode.c_str()).substr(vs.sCode.size() - 2), "}\n");
    EXPECT_EQ(p.vFragmentShaders[0].i32FirstCodeLine, 33);

    ASSERT_EQ(p.vEffects.size(), 1u);
    const SYOLTGOBOParserEffect &e = p.vEffects[0];
    EXPECT_STREQ(e.sName.c_str(), "Fog");
    EXPECT_STREQ(e.sAnnotation.c_str(),
                 "Exponential fog over a base texture.\nFOGDENSITY sets how fast it thickens.\n");
    EXPECT_STREQ(e.sVertexShaderName.c_str(), "FogVertex");
    EXPECT_STREQ(e.sFragmentShaderName.c_str(), "FogFragment");
    ASSERT_EQ(e.vAttributes.size(), 2u);
    EXPECT_STREQ(e.vAttributes[1].sVariableName.c_str(), "inUV");
    EXPECT_STREQ(e.vAttributes[1].sSemanticName.c_str(), "UV");
    ASSERT_EQ(e.vUniforms.size(), 5u);
    // A variable without a default value is told by this type, so the type must be looked at
    // before any of the data arrays.
    EXPECT_EQ(e.vUniforms[0].sDefault.eType, eSemanticDefault_None);
    EXPECT_EQ(e.vUniforms[1].sDefault.eType, eSemanticDefault_float);
    EXPECT_FLOAT_EQ(e.vUniforms[1].sDefault.afData[0], 0.002f);
    EXPECT_EQ(e.vUniforms[2].sDefault.eType, eSemanticDefault_vec3);
    EXPECT_FLOAT_EQ(e.vUniforms[2].sDefault.afData[1], 0.8f);
    EXPECT_STREQ(e.vUniforms[3].sSemanticName.c_str(), "FLAGS");
    EXPECT_EQ(e.vUniforms[3].nSemanticIndex, 3u);
    EXPECT_STREQ(e.vUniforms[4].sSemanticName.c_str(), "TEXTURE");
    // The index comes from the semantic and is not checked against the number of textures: 12 is
    // kept although the effect lists two.
    EXPECT_EQ(e.vUniforms[4].nSemanticIndex, 12u);
    ASSERT_EQ(e.vTextures.size(), 2u);
    EXPECT_EQ(e.vTextures[1].nUnit, 1u);
    EXPECT_STREQ(e.vTextures[1].sTextureName.c_str(), "normal");
    EXPECT_EQ(e.vTextures[1].nFlags, 0u);
}

TEST(GoboReader, line_ends_and_white_space_do_not_change_the_records)
{
    // Each text gets its own parser, as two sets of records must exist at once to be compared.
    CYOLTGOBOParser crlf, lf, tabs;
    ASSERT_EQ(Parse(crlf, LibraryStyleFile()).nResult, 0);
    ASSERT_EQ(Parse(lf, WithoutCarriageReturns(LibraryStyleFile())).nResult, 0);
    // Comparing the text form of the records checks two whole parses at once, without naming
    // single fields.
    EXPECT_EQ(YOLTGOBORecordsText(crlf), YOLTGOBORecordsText(lf));

    // Tags with blanks, tabs and carriage returns around them are the tags; a carriage return inside
    // a line stays.
    std::string sText = WithEffectLines("");
    // The opening bracket is part of the search, so "[VERTEXSHADER]" cannot match inside
    // "[/VERTEXSHADER]". Both tags must occur in the fixture: std::string::replace throws if find
    // returns npos.
    for (const char *pszTag : {"[VERTEXSHADER]", "[/EFFECT]"})
        sText.replace(sText.find(pszTag), strlen(pszTag), std::string(" \t") + pszTag + " \r\r");
    CYOLTGOBOParser plain;
    ASSERT_EQ(Parse(tabs, "\r\r" + sText + "\r\n").nResult, 0);
    ASSERT_EQ(Parse(plain, WithEffectLines("")).nResult, 0);
    EXPECT_EQ(YOLTGOBORecordsText(tabs), YOLTGOBORecordsText(plain));
    CYOLTGOBOParser inner;
    // A carriage return does not separate words. If it did, "u" would be the variable name and "v"
    // the semantic, with TIME left over.
    EXPECT_EQ(Parse(inner, WithEffectLines("UNIFORM u\rv TIME")).nResult, 0);
    EXPECT_STREQ(inner.vEffects[0].vUniforms[0].sVariableName.c_str(), "u\rv");
}

TEST(GoboReader, line_and_length_limits)
{
    // 5000 lines without a final line feed, the last one 511 characters long.
    const std::string sLines = WithEffectLines("") + std::string(5000 - 18, '\n');
    const std::string sFull = sLines + "//" + std::string(509, 'x');
    EXPECT_EQ(Parse(sFull).nResult, 0);
    EXPECT_EQ(Parse(sFull + "\n").sError, "Too many lines of text in file (maximum is 5000)\n");
    // The extra letter makes 512 characters, one over the limit.
    EXPECT_EQ(Parse(sFull + "x").sError, "Line 5000 is too long (maximum is 511 characters)\n");
    // Carriage returns at the ends do not count.
    EXPECT_EQ(Parse(sLines + "\r\r" + std::string(511, ' ') + "\r").nResult, 0);
}

TEST(GoboReader, code_blocks)
{
    CYOLTGOBOParser p;
    // The vertex block is empty, while the fragment block has tabs, a comment, an empty line and a
    // double blank, so one parse covers both the bare and the untidy form.
    const std::string sText =
        Lines({"[VERTEXSHADER]", "NAME vs", "[GLSL_CODE]", "[/GLSL_CODE]", "[/VERTEXSHADER]", "[FRAGMENTSHADER]",
               "\tNAME\tfs", "\t[GLSL_CODE]", "\t\tvoid main() // entry", "", "\t\t{  gl_FragColor = vec4(1.0); }",
               "\t[/GLSL_CODE]", "[/FRAGMENTSHADER]", Effect()});
    ASSERT_EQ(Parse(p, sText).nResult, 0);
    // An empty block is a code block without code.
    EXPECT_STREQ(p.vVertexShaders[0].sCode.c_str(), "");
    // [GLSL_CODE] is the third line, so the line after it has index 3 counting from 0. An empty
    // block still gets this position, though that line is already the end tag.
    EXPECT_EQ(p.vVertexShaders[0].i32FirstCodeLine, 3);
    EXPECT_FALSE(p.vVertexShaders[0].bFromFile);
    // The blank before the cut comment goes too, but the empty line stays as a bare line feed.
    // Each line of code thus keeps its distance from the first: the line with gl_FragColor is
    // third in the text, and its index in the file is 8 + 2 = 10.
    EXPECT_STREQ(p.vFragmentShaders[0].sCode.c_str(), "void main()\n\n{ gl_FragColor = vec4(1.0); }\n");
    EXPECT_EQ(p.vFragmentShaders[0].i32FirstCodeLine, 8);

    // The end line of a block is sought to the end of the file, past the end of its section.
    CYOLTGOBOParser q;
    // The vertex block has no end line of its own, so the search runs on to the [/GLSL_CODE]
    // inside the fragment shader.
    ASSERT_EQ(Parse(q, Lines({"[VERTEXSHADER]", "NAME vs", "[GLSL_CODE]", "x", "[/VERTEXSHADER]", FragmentShader(),
                              Effect()}))
                  .nResult,
              0);
    EXPECT_STREQ(q.vVertexShaders[0].sCode.c_str(),
                 "x\n[/VERTEXSHADER]\n[FRAGMENTSHADER]\nNAME fs\n[GLSL_CODE]\nvoid main() {}\n");
    // The fragment shader is still read as a section of its own, although the vertex code has
    // already taken in its first lines. How far a code block reaches does not move the point where
    // the search for sections goes on.
    EXPECT_EQ(q.vFragmentShaders.size(), 1u);
}

TEST(GoboReader, filter_and_wrap_words)
{
    struct SCase
    {
        const char *pszLine;
        // The numbers differ by column. LINEAR is 1 for min and mag but 2 for mip, where NEAREST
        // is 1 and NONE is 0; for min, NEAREST and NONE both give 0. For the wraps CLAMP is 0 and
        // REPEAT is 1, and an axis that is not named repeats.
        uint32_t anExpected[6]; // min, mag, mip, S, T, R
    };
    // The wrap word is found by its place after the filter word, so cases about wrapping carry
    // NONE-NONE-NONE first. In the CLAMPED-REPEATING-CLAMP-CLAMP case, CLAMPED counts as CLAMP and
    // the fourth part is ignored without an error.
    const SCase aCases[] = {
        {"FILE t t.png", {0, 0, 0, 1, 1, 1}},
        {"FILE t t.png LINEAR-LINEAR-NONE CLAMP-CLAMP", {1, 1, 0, 0, 0, 1}},
        {"FILE t t.png NEAREST-LINEAR-LINEAR", {0, 1, 2, 1, 1, 1}},
        {"FILE t t.png LINEAR-NONE-NEAREST CLAMP-REPEAT-NONE", {1, 0, 1, 0, 1, 1}},
        {"FILE t t.png NONE-NONE-NONE REPEAT-REPEAT-CLAMP", {0, 0, 0, 1, 1, 0}},
        // Words are split on "-" within the wrap word: a leading NONE keeps its axis repeating.
        {"FILE t t.png NONE-NONE-NONE NONE-CLAMP-NONE", {0, 0, 0, 1, 0, 1}},
        {"FILE t t.png NONE-NONE-NONE CLAMP", {0, 0, 0, 0, 1, 1}},
        {"FILE t t.png NONE-NONE-NONE CLAMPED-REPEATING-CLAMP-CLAMP", {0, 0, 0, 0, 1, 0}},
        {"FILE t t.png NONE-NONE-NONE -", {0, 0, 0, 1, 1, 1}},
    };
    for (const SCase &c : aCases)
    {
        // Adds the input line to any failure message below, as all cases share the same
        // assertions.
        SCOPED_TRACE(c.pszLine);
        CYOLTGOBOParser p;
        const SYOLTGOBOTextureFile &t = ParsedTexture(p, c.pszLine);
        const uint32_t anGot[6] = {t.nMinFilter, t.nMagFilter, t.nMipFilter, t.nWrapS, t.nWrapT, t.nWrapR};
        // The arrays are copied into vectors because comparing plain arrays would compare their
        // addresses; vectors compare by element and print their contents on failure.
        EXPECT_EQ(std::vector<uint32_t>(anGot, anGot + 6), std::vector<uint32_t>(c.anExpected, c.anExpected + 6));
    }
}

TEST(GoboReader, semantic_names_and_indices)
{
    struct SCase
    {
        const char *pszWord, *pszName;
        uint32_t nIndex;
    };
    // Only the run of digits at the end of the word is cut off as the index. Digits inside stay in
    // the name, as in LIGHT1POS, and a word without end digits gets index 0, so it cannot be told
    // from one written with 0. Leading zeros are lost, as T007 gives 7, and 4294967295 is the
    // largest value 32 bits hold.
    const SCase aCases[] = {
        {"WORLDVIEW", "WORLDVIEW", 0},
        {"LIGHTPOSWORLD0", "LIGHTPOSWORLD", 0},
        {"TEXTURE12", "TEXTURE", 12},
        {"L", "L", 0},
        {"L7", "L", 7},
        {"LIGHT1POS", "LIGHT1POS", 0},
        {"T4294967295", "T", 4294967295u},
        {"T007", "T", 7},
    };
    for (const SCase &c : aCases)
    {
        SCOPED_TRACE(c.pszWord);
        CYOLTGOBOParser p;
        const SYOLTGOBOParserEffect &e = ParsedEffect(p, std::string("ATTRIBUTE a ") + c.pszWord);
        ASSERT_EQ(e.vAttributes.size(), 1u);
        EXPECT_STREQ(e.vAttributes[0].sSemanticName.c_str(), c.pszName);
        EXPECT_EQ(e.vAttributes[0].nSemanticIndex, c.nIndex);
    }
}

TEST(GoboReader, default_values)
{
    CYOLTGOBOParser p;
    // The default value is the rest of the line and not a single word, since blanks and tabs may
    // stand inside the brackets and before them. The ATTRIBUTE line goes to a list of its own, so
    // the eight lines give seven uniforms and h has index 6.
    const SYOLTGOBOParserEffect &e = ParsedEffect(
        p, Lines({"UNIFORM a A vec4( 1 , 0.5 ,0.5,1.0)", "UNIFORM b B int(3)", "UNIFORM c C bvec2(true, false)",
                  "UNIFORM d D ivec3(-1, +2,\t3 )", "UNIFORM e E mat2(1e2, -.5, +1., 2.5E-1)",
                  "UNIFORM f F bool(false)", "ATTRIBUTE g G vec2(0, 1)", "UNIFORM h H float (7)"}));
    ASSERT_EQ(e.vUniforms.size(), 7u);
    const SYOLTSemanticDefaultData &a = e.vUniforms[0].sDefault;
    EXPECT_EQ(a.eType, eSemanticDefault_vec4);
    // Exact comparison works here because 1.0 and 0.5 have exact binary forms; the same holds for
    // the matrix values further down.
    EXPECT_EQ(std::vector<float>(a.afData, a.afData + 4), (std::vector<float>{1.0f, 0.5f, 0.5f, 1.0f}));
    EXPECT_EQ(e.vUniforms[1].sDefault.eType, eSemanticDefault_int);
    // The type decides which array holds the value: ai32Data for int and ivec, abData for bvec,
    // and afData for float, vec and mat.
    EXPECT_EQ(e.vUniforms[1].sDefault.ai32Data[0], 3);
    const SYOLTSemanticDefaultData &c = e.vUniforms[2].sDefault;
    EXPECT_EQ(c.eType, eSemanticDefault_bvec2);
    EXPECT_TRUE(c.abData[0]);
    EXPECT_FALSE(c.abData[1]);
    const SYOLTSemanticDefaultData &d = e.vUniforms[3].sDefault;
    EXPECT_EQ(d.eType, eSemanticDefault_ivec3);
    EXPECT_EQ(std::vector<int32_t>(d.ai32Data, d.ai32Data + 3), (std::vector<int32_t>{-1, 2, 3}));
    const SYOLTSemanticDefaultData &m = e.vUniforms[4].sDefault;
    EXPECT_EQ(m.eType, eSemanticDefault_mat2);
    // Covers the accepted ways to write a number: 1e2 is 100, "-.5" has no digit before the point,
    // "+1." has none after it, and 2.5E-1 is 0.25.
    EXPECT_EQ(std::vector<float>(m.afData, m.afData + 4), (std::vector<float>{100.0f, -0.5f, 1.0f, 0.25f}));
    EXPECT_EQ(e.vUniforms[5].sDefault.eType, eSemanticDefault_bool);
    EXPECT_EQ(e.vUniforms[6].sDefault.eType, eSemanticDefault_float);
    // A whole number is accepted for a float and stored as 7.0.
    EXPECT_FLOAT_EQ(e.vUniforms[6].sDefault.afData[0], 7.0f);
    // Attributes keep their default value too.
    ASSERT_EQ(e.vAttributes.size(), 1u);
    EXPECT_EQ(e.vAttributes[0].sDefault.eType, eSemanticDefault_vec2);
    EXPECT_FLOAT_EQ(e.vAttributes[0].sDefault.afData[1], 1.0f);
}

TEST(GoboReader, effect_lines_and_spans)
{
    {
        // Words after TEXTURE's name are ignored; the unit is read as far as it has digits.
        CYOLTGOBOParser p;
        const SYOLTGOBOParserEffect &e = ParsedEffect(
            p, Lines({"TEXTURE 3 base extra words", "TEXTURE 7b x", "TEXTURE x y", "TEXTURE 4294967295 z"}));
        ASSERT_EQ(e.vTextures.size(), 4u);
        EXPECT_EQ(e.vTextures[0].nUnit, 3u);
        EXPECT_STREQ(e.vTextures[0].sTextureName.c_str(), "base");
        // "7b" gives 7, as reading stops at the letter. "x" has no digits at all and gives unit 0
        // rather than an error.
        EXPECT_EQ(e.vTextures[1].nUnit, 7u);
        EXPECT_EQ(e.vTextures[2].nUnit, 0u);
        EXPECT_EQ(e.vTextures[3].nUnit, 4294967295u);
    }
    {
        // An effect without its end tag spans to the next effect's end tag.
        const SParse r = Parse(Lines({VertexShader(), FragmentShader(), "[EFFECT]", "NAME a", "VERTEXSHADER vs",
                                      "FRAGMENTSHADER fs", Effect("b")}));
        EXPECT_EQ(r.sError, "Unknown keyword '[EFFECT]' in [EFFECT] on line 17\n");
    }
    {
        // Effects in file order, sections in any order; header keywords without a value give empty
        // texts and a repeated keyword replaces the earlier value.
        CYOLTGOBOParser p;
        // The first effect stands ahead of both shader sections, so a parse must not depend on
        // shaders being read before effects.
        const SParse r =
            Parse(p, Lines({Effect("first"), "[HEADER]", "VERSION 1", "VERSION 2 b", "DESCRIPTION", "[/HEADER]",
                            FragmentShader(), Effect("second"), VertexShader(), Effect("third")}));
        ASSERT_EQ(r.nResult, 0) << r.sError;
        ASSERT_EQ(p.vEffects.size(), 3u);
        EXPECT_STREQ(p.vEffects[0].sName.c_str(), "first");
        EXPECT_STREQ(p.vEffects[2].sName.c_str(), "third");
        // The value is everything after the keyword, blanks included, and not just its first word.
        EXPECT_STREQ(p.sVersion.c_str(), "2 b");
        EXPECT_STREQ(p.sDescription.c_str(), "");
    }
}

TEST(GoboReader, records_of_sections_before_an_error_stay)
{
    CYOLTGOBOParser p;
    const SParse r = Parse(p, Lines({"[TEXTURES]", "FILE a a.png", "FILE b b.png NONE-NONE-NONE REPEAT x",
                                     "[/TEXTURES]", VertexShader()}));
    EXPECT_EQ(r.sError, "unexpected data in [TEXTURES] on line 3: 'x'\n");
    // The record for b.png is there although its own line caused the error, so a record in the
    // list does not mean that its line was read without fault.
    EXPECT_EQ(p.vTextureFiles.size(), 2u);

    // The same parser is used again on purpose, to show that the two textures left by the failed
    // parse are gone. The fragment section has a name but no code, which fails the parse and,
    // unlike the texture line above, leaves no record.
    const SParse r2 = Parse(p, Lines({VertexShader(), "[FRAGMENTSHADER]", "NAME fs", "[/FRAGMENTSHADER]"}));
    EXPECT_EQ(r2.nResult, 1);
    EXPECT_EQ(p.vVertexShaders.size(), 1u);
    EXPECT_EQ(p.vFragmentShaders.size(), 0u);
    EXPECT_EQ(p.vTextureFiles.size(), 0u); // a new parse starts empty
}

// Googletest builds a new fixture object for each test, so each one gets its own m_Dir and its own
// copies of the three files. A failed ASSERT in SetUp keeps the test body from running.
class GoboReaderFiles : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(yol_test::WriteFileBytes(m_Dir / "vs.glsl", "void main() { gl_Position = vec4(0.0); }"));
        // The length is given because the data contains a 0 byte, at which a plain C string would
        // end. For nul.glsl the 14 bytes are nine of code, the 0 and four of "junk".
        ASSERT_TRUE(yol_test::WriteFileBytes(m_Dir / "blob.bin", std::string("\x01\x00\x02", 3)));
        ASSERT_TRUE(yol_test::WriteFileBytes(m_Dir / "nul.glsl", std::string("void f();\0junk", 14)));
    }

    // A vertex shader section with the lines, then the rest of a complete file.
    static std::string WithVertexLines(const std::string &sLines)
    {
        return Lines({"[VERTEXSHADER]", "NAME vs", sLines, "[/VERTEXSHADER]", FragmentShader(), Effect()});
    }

    yol_test::CScratchDir m_Dir;
};

TEST_F(GoboReaderFiles, relative_paths_resolve_against_the_base_directory_then_the_table)
{
    static const char s_acTable[] = "from the table";
    // Static, so that the entry and its text stay alive beyond this test body. The size leaves out
    // the terminating 0 of the array.
    static const CYOLTMemoryFileSystem s_File("table_only.glsl", s_acTable, sizeof(s_acTable) - 1);
    {
        CYOLTGOBOParser p;
        const SParse r =
            Parse(p, WithVertexLines(Lines({"FILE vs.glsl", "BINARYFILE blob.bin"})), m_Dir.Path().c_str());
        ASSERT_EQ(r.nResult, 0) << r.sError;
        const SYOLTGOBOParserShader &s = p.vVertexShaders[0];
        EXPECT_TRUE(s.bFromFile);
        // The name is kept as the effect file writes it, not as the path it was resolved to.
        EXPECT_STREQ(s.sFileName.c_str(), "vs.glsl");
        EXPECT_STREQ(s.sCode.c_str(), "void main() { gl_Position = vec4(0.0); }");
        EXPECT_STREQ(s.sBinaryFileName.c_str(), "blob.bin");
        // Binary data keeps its 0 byte and all that follows, unlike shader text.
        EXPECT_EQ(s.vBinaryData, (std::vector<uint8_t>{1, 0, 2}));
        EXPECT_STREQ(p.sBaseDirectory.c_str(), m_Dir.Path().c_str());
    }
    {
        // The table serves a name missing from the base directory; an absolute path reads as it stands.
        CYOLTGOBOParser p;
        const SParse r =
            Parse(p, WithVertexLines(Lines({"FILE table_only.glsl", "BINARYFILE " + (m_Dir / "blob.bin")})),
                  m_Dir.Path().c_str());
        ASSERT_EQ(r.nResult, 0) << r.sError;
        EXPECT_STREQ(p.vVertexShaders[0].sCode.c_str(), "from the table");
        EXPECT_EQ(p.vVertexShaders[0].vBinaryData.size(), 3u);
    }
    {
        // Shader text ends at its first 0 byte; a code block after BINARYFILE is inline code.
        CYOLTGOBOParser p;
        const SParse r = Parse(
            p,
            WithVertexLines(Lines({"BINARYFILE blob.bin", "BINARYFILE nul.glsl", "[GLSL_CODE]", "x", "[/GLSL_CODE]"})),
            m_Dir.Path().c_str());
        ASSERT_EQ(r.nResult, 0) << r.sError;
        // The flag tells where the shader text came from; data loaded by BINARYFILE does not set
        // it.
        EXPECT_FALSE(p.vVertexShaders[0].bFromFile);
        // The second BINARYFILE replaces the first: the size is 14 and not 3 + 14 = 17.
        EXPECT_EQ(p.vVertexShaders[0].vBinaryData.size(), 14u);
        EXPECT_STREQ(p.vVertexShaders[0].sCode.c_str(), "x\n");
        CYOLTGOBOParser q;
        ASSERT_EQ(Parse(q, WithVertexLines("FILE nul.glsl"), m_Dir.Path().c_str()).nResult, 0);
        EXPECT_STREQ(q.vVertexShaders[0].sCode.c_str(), "void f();");
    }
}

TEST_F(GoboReaderFiles, relative_paths_never_come_from_the_working_directory)
{
    char acOld[4096];
    ASSERT_NE(getcwd(acOld, sizeof(acOld)), nullptr);
    ASSERT_EQ(chdir(m_Dir.Path().c_str()), 0);
    // No base directory is given, and vs.glsl does exist in the current directory, so a successful
    // load would show that the working directory had been used.
    const SParse r = Parse(WithVertexLines("FILE vs.glsl"));
    // The working directory belongs to the whole process, so it is put back before the result is
    // checked; a failure then cannot leave later tests in the scratch directory.
    ASSERT_EQ(chdir(acOld), 0);
    EXPECT_EQ(r.sError, "Error loading file 'vs.glsl' in [VERTEXSHADER] on line 3\n");
}

TEST_F(GoboReaderFiles, only_regular_files_are_read)
{
    // Opening a pipe for reading normally blocks until a writer comes, and /dev/zero never reaches
    // an end, so a reader that does not check the file type would hang this test instead of
    // failing it. All three names must give the same error as a file that cannot be found.
    ASSERT_EQ(mkfifo((m_Dir / "pipe.glsl").c_str(), 0600), 0);
    ASSERT_EQ(mkdir((m_Dir / "folder.glsl").c_str(), 0700), 0);
    for (const char *pszName : {"pipe.glsl", "folder.glsl", "/dev/zero"})
    {
        SCOPED_TRACE(pszName);
        EXPECT_EQ(Parse(WithVertexLines(std::string("FILE ") + pszName), m_Dir.Path().c_str()).sError,
                  std::string("Error loading file '") + pszName + "' in [VERTEXSHADER] on line 3\n");
    }
}

TEST_F(GoboReaderFiles, a_file_is_its_own_base_directory)
{
    ASSERT_TRUE(yol_test::WriteFileBytes(m_Dir / "effect.gobo", WithVertexLines("FILE vs.glsl")));
    CYOLTGOBOParser p;
    CYOLTString sError;
    // No base directory is passed in, so vs.glsl can be found only through the directory of
    // effect.gobo itself.
    ASSERT_EQ(p.ParseFromFile((m_Dir / "effect.gobo").c_str(), &sError), 0) << sError.c_str();
    EXPECT_STREQ(p.vVertexShaders[0].sCode.c_str(), "void main() { gl_Position = vec4(0.0); }");
    EXPECT_STREQ(p.sBaseDirectory.c_str(), m_Dir.Path().c_str());

    // A relative name is made absolute against the working directory at the time of the parse.
    char acOld[4096];
    ASSERT_NE(getcwd(acOld, sizeof(acOld)), nullptr);
    ASSERT_EQ(chdir((m_Dir.Path() + "/..").c_str()), 0);
    // Takes the last part of the scratch path, so with "/tmp/abc" the name is "abc/effect.gobo",
    // which is valid from the parent directory entered above.
    const std::string sRelative = m_Dir.Path().substr(m_Dir.Path().rfind('/') + 1) + "/effect.gobo";
    CYOLTGOBOParser q;
    // The result is held until the old working directory is restored, as an ASSERT on the call
    // itself would leave the test at once.
    const int nResult = q.ParseFromFile(sRelative.c_str(), &sError);
    ASSERT_EQ(chdir(acOld), 0);
    ASSERT_EQ(nResult, 0) << sError.c_str();
    // A leading slash shows that the base directory stays valid after the working directory has
    // changed back.
    EXPECT_EQ(q.sBaseDirectory.c_str()[0], '/');
    EXPECT_EQ(YOLTGOBORecordsText(q), YOLTGOBORecordsText(p));

    // A file of the in-memory table has no base directory: its relative names come from the table.
    static const std::string s_sText = WithVertexLines("FILE vs.glsl");
    // The text must be static as well and defined first, because the entry is built from its
    // pointer and size.
    static const CYOLTMemoryFileSystem s_File("gobo_builtin.gobo", s_sText.c_str(), uint32_t(s_sText.size()));
    CYOLTGOBOParser b;
    // The effect file itself is found in the table, but vs.glsl exists only in the scratch
    // directory and has no table entry, so the parse must fail at that name.
    EXPECT_EQ(b.ParseFromFile("gobo_builtin.gobo", &sError), 1);
    EXPECT_STREQ(sError.c_str(), "Error loading file 'vs.glsl' in [VERTEXSHADER] on line 3\n");
}
