// GOBO effect files: the exact layout for a two-stage pass, per-material values of a shared
// effect, safe and unique file names, code re-indentation, the records the effect-file reader
// reads back, passes without a stage's code, unresolved samplers and the check after writing.
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CEl_Profile_GLSL.h"
#include "ConversionTestUtil.h"
#include "YOLTGOBOParser.h"

using namespace collada_test;
using namespace conversion_test;

namespace
{
    // Converts small COLLADA documents in the test process and checks the GOBO effect files that
    // the conversion leaves in the work folder. Nearly all of them come from one stored effect
    // document, changed in one place by WithMaterials or Replace, so a test differs from the good
    // case by a single cause. Convert fills an SConversion with the content, the scene and the
    // messages; the effect file is then checked as text, through CYOLTGOBOParser, or both. The
    // work folder has to be set up before Convert, and a test that converts more than once resets
    // the shared hub in between.
    std::string EffectDocument()
    {
        return ReadFile(YOL_TEST_DATA "/GOBOWriter_effect.dae");
    }

    // The document with its material library replaced.
    std::string WithMaterials(const std::string &sMaterials)
    {
        // Relies on the library standing in the document with a plain start tag. The end is taken
        // behind the closing tag, so the whole element is replaced and the new text brings its own
        // tags.
        std::string s = EffectDocument();
        const size_t nStart = s.find("<library_materials>");
        const size_t nEnd = s.find("</library_materials>") + std::string("</library_materials>").size();
        return s.replace(nStart, nEnd - nStart, "<library_materials>" + sMaterials + "</library_materials>");
    }

    std::string Replace(std::string s, const std::string &sFrom, const std::string &sTo)
    {
        // Only the first occurrence is replaced. Text that is not found fails the test, since the
        // conversion would otherwise run on the unchanged document and prove nothing. The check is
        // not a fatal one because the function returns a value.
        const size_t n = s.find(sFrom);
        EXPECT_NE(n, std::string::npos) << sFrom;
        return n == std::string::npos ? s : s.replace(n, sFrom.size(), sTo);
    }

    bool Exists(const std::string &sPath)
    {
        return access(sPath.c_str(), F_OK) == 0;
    }

    // The message of the effect-file reader for the file, empty when it reads the file.
    std::string ReaderMessage(const std::string &sPath, CYOLTGOBOParser &reader)
    {
        CYOLTString sError;
        // The message is copied into the returned string before sError goes away. The reader
        // belongs to the caller, so the parsed records can be looked at afterwards.
        return reader.ParseFromFile(sPath.c_str(), &sError) == 0 ? "" : sError.c_str();
    }

    // Code as the reader keeps it: each line cut at "//", tabs as blanks, blanks trimmed and runs of
    // them made one, each line followed by a line feed.
    std::string ReducedCode(const std::string &sCode)
    {
        std::string sOut;
        // Runs up to and including the end of the text, so what follows the last line feed counts
        // as a line even when it is empty: "a\n" gives "a\n\n", and empty text gives one line
        // feed.
        for (size_t nStart = 0; nStart <= sCode.size();)
        {
            size_t nEnd = sCode.find('\n', nStart);
            if (nEnd == std::string::npos)
                nEnd = sCode.size();
            std::string sLine = sCode.substr(nStart, nEnd - nStart);
            sLine = sLine.substr(0, sLine.find("//"));
            std::string sReduced;
            for (char c : sLine)
            {
                c = c == '\t' ? ' ' : c;
                // A blank is kept only behind a character that is not one, which drops leading
                // blanks and joins runs. The line "\tx \t= 1; // n" becomes "x = 1; " here, and
                // the loop below takes off the last blank.
                if (c != ' ' || (!sReduced.empty() && sReduced.back() != ' '))
                    sReduced += c;
            }
            while (!sReduced.empty() && sReduced.back() == ' ')
                sReduced.pop_back();
            sOut += sReduced + "\n";
            nStart = nEnd + 1;
        }
        return sOut;
    }

    // Adds nothing to the hub fixture; it gives these tests a suite name of their own.
    class GOBOWriter : public HubTest
    {
    };
} // namespace

TEST_F(GOBOWriter, writes_the_exact_layout_for_a_two_stage_pass)
{
    ScopedWorkDir dir("gobo_golden");
    SConversion r;
    Convert(r, EffectDocument());
    ASSERT_NE(r.pContent, nullptr);
    ASSERT_EQ(r.pContent->vMaterials.size(), 1u);
    const SMaterial &m = r.pContent->vMaterials[0];
    // The file is named after the material, the effect after the pass's sid.
    EXPECT_STREQ(m.sEffectFile.c_str(), "Brick.gobo");
    EXPECT_STREQ(m.sEffectName.c_str(), "Lit");
    const std::string sText = ReadFile(dir.Path("Brick.gobo"));
    // The whole text is compared, so a change in tabs, order or line ends fails here even if the
    // reader would accept it.
    EXPECT_EQ(sText, ReadFile(YOL_TEST_DATA "/GOBOWriter_effect.gobo"));
    CYOLTGOBOParser reader;
    // Reading the file as well guards the stored text itself: a layout that matches but does not
    // load would still fail.
    EXPECT_EQ(ReaderMessage(dir.Path("Brick.gobo"), reader), "");
    EXPECT_EQ(r.Count("Warning"), 0u);
    // The model file names the effect file and effect.
    ASSERT_NE(r.pScene, nullptr);
    // Checked before the array is used, as the lines below go straight to the first material.
    ASSERT_EQ(r.pScene->nMaterials, 1u);
    EXPECT_STREQ(r.pScene->psMaterials[0].pszEffectFileName, "Brick.gobo");
    EXPECT_STREQ(r.pScene->psMaterials[0].pszEffectEntryName, "Lit");
}

TEST_F(GOBOWriter, materials_sharing_an_effect_get_their_own_files_and_values)
{
    ScopedWorkDir dir("gobo_shared");
    SConversion r;
    Convert(r,
            WithMaterials(
                "<material id=\"Red\"><instance_effect url=\"#fx\"/></material>"
                "<material id=\"Green\"><instance_effect url=\"#fx\">"
                "<setparam ref=\"lightColourParam\"><float3>0 1 0</float3></setparam>"
                "<setparam ref=\"stoneSurface\"><surface type=\"2D\"><init_from>brick</init_from></surface></setparam>"
                "</instance_effect></material>"));
    // Red sets nothing and shows the effect's own values; Green overrides the colour and the
    // surface. Both are converted in one run, so a value of Green's that stuck to the shared
    // effect could show up in the other file.
    const std::string sRed = ReadFile(dir.Path("Red.gobo")), sGreen = ReadFile(dir.Path("Green.gobo"));
    EXPECT_NE(sRed.find("\tUNIFORM\tlightColour\tLIGHTCOLOR\tvec3(1,0,0)\n"), std::string::npos);
    EXPECT_NE(sGreen.find("\tUNIFORM\tlightColour\tLIGHTCOLOR\tvec3(0,1,0)\n"), std::string::npos);
    // The colour is written in two places, as the uniform's default and in this line, and the
    // override has to reach both.
    EXPECT_NE(sGreen.find("\t\tlightColour\tsemantic=LIGHTCOLOR\ttype=FLOAT3\tvalue=0,1,0\n"), std::string::npos);
    EXPECT_NE(sRed.find("\tFILE\tdetailMap\tstone.tga\t"), std::string::npos);
    // The sampler gets its image through the surface parameter, so replacing the surface changes
    // the file from stone.tga to brick.png.
    EXPECT_NE(sGreen.find("\tFILE\tdetailMap\tbrick.png\t"), std::string::npos);
    for (const char *pszFile : {"Red.gobo", "Green.gobo"})
    {
        CYOLTGOBOParser reader;
        EXPECT_EQ(ReaderMessage(dir.Path(pszFile), reader), "") << pszFile;
    }
}

TEST_F(GOBOWriter, file_names_are_safe_unique_and_stored_as_written)
{
    ScopedWorkDir dir("gobo_names");
    SConversion r;
    Convert(r, WithMaterials("<material id=\"m1\" name=\"../evil\"><instance_effect url=\"#fx\"/></material>"
                             "<material id=\"m2\" name=\"a b\"><instance_effect url=\"#fx\"/></material>"
                             "<material id=\"m3\" name=\"a_b\"><instance_effect url=\"#fx\"/></material>"));
    ASSERT_NE(r.pContent, nullptr);
    ASSERT_EQ(r.pContent->vMaterials.size(), 3u);
    // The slash and the blank become underscores, and the leading dots get one in front. "a b"
    // takes the name a_b first, so the material really called "a_b" has to move on to a_b_2.
    const char *apszFiles[] = {"_.._evil.gobo", "a_b.gobo", "a_b_2.gobo"};
    for (size_t i = 0; i < 3; ++i)
    {
        // The content must hold the name as written, not the material's name, or the model would
        // point to another material's file.
        EXPECT_STREQ(r.pContent->vMaterials[i].sEffectFile.c_str(), apszFiles[i]);
        EXPECT_TRUE(Exists(dir.Path(apszFiles[i]))) << apszFiles[i];
    }
    // The unchanged name would have put the file outside the work folder.
    EXPECT_FALSE(Exists(dir.Path("../evil.gobo")));
    EXPECT_EQ(r.Count("Warning: The effect file of material \"a_b\" is written as \"a_b_2.gobo\".\n"), 1u);
    // An empty name still gives a usable file name, while letters, digits, the hyphen and an inner
    // dot pass unchanged.
    EXPECT_EQ(GOBOFileNames::Sanitise(""), "_");
    EXPECT_EQ(GOBOFileNames::Sanitise("Ok-1.x"), "Ok-1.x");
}

TEST_F(GOBOWriter, effects_that_cannot_be_named_write_no_file)
{
    {
        // No pass sid and no instance_effect name.
        ScopedWorkDir dir("gobo_unnamed");
        SConversion r;
        Convert(r, Replace(EffectDocument(), "<pass sid=\"Lit\">", "<pass>"));
        ASSERT_NE(r.pContent, nullptr);
        // File name and effect name are both left empty, so the model does not refer to a file
        // that was never written.
        EXPECT_STREQ(r.pContent->vMaterials[0].sEffectFile.c_str(), "");
        EXPECT_STREQ(r.pContent->vMaterials[0].sEffectName.c_str(), "");
        EXPECT_FALSE(Exists(dir.Path("Brick.gobo")));
    }
    {
        // A shader without a name would give a file that the reader refuses.
        ResetHub();
        ScopedWorkDir dir("gobo_nameless_shader");
        SConversion r;
        // Takes the name from the fragment shader only; one nameless shader is enough to give up
        // the whole file.
        Convert(r, Replace(EffectDocument(), "<name source=\"fsCode\">main</name>", ""));
        EXPECT_FALSE(Exists(dir.Path("Brick.gobo")));
        EXPECT_EQ(r.Count("Error: A shader of effect \"Lit\" has no name; no effect file is written for \"Brick\".\n"),
                  1u);
        EXPECT_STREQ(r.pContent->vMaterials[0].sEffectFile.c_str(), "");
    }
}

TEST_F(GOBOWriter, line_breaks_in_values_do_not_split_lines)
{
    ScopedWorkDir dir("gobo_breaks");
    SConversion r;
    // Character references are not touched by XML's treatment of line ends, so the semantic really
    // holds a carriage return and a line feed when it reaches the writer.
    Convert(r,
            Replace(EffectDocument(), "<semantic>LIGHTCOLOR</semantic>", "<semantic>LIGHT&#13;&#10;COLOR</semantic>"));
    const std::string sText = ReadFile(dir.Path("Brick.gobo"));
    EXPECT_EQ(sText.find('\r'), std::string::npos);
    // Each of the two characters becomes one blank, hence the two blanks. A line feed left in the
    // value would have cut this record into two lines.
    EXPECT_NE(sText.find("\tUNIFORM\tlightColour\tLIGHT  COLOR\tvec3(1,0,0)\n"), std::string::npos);
}

TEST_F(GOBOWriter, code_is_reindented_to_two_tabs)
{
    struct SCase
    {
        const char *pszIn, *pszOut;
    };
    // The first line sets the shift. Four tabs lose two on each line that is deeper than two, so
    // baz goes from five to three while qux keeps its two. Code without indentation gains two on
    // each line, and code already at two tabs stays, even its shallower last line. The blank first
    // line and blank ends are dropped, and text of blanks alone ends up empty.
    const SCase aCases[] = {
        {"\n\t\tline1\n\t\tline2\n\t\t\tdeeper\n\tless", "\t\tline1\n\t\tline2\n\t\t\tdeeper\n\tless"},
        {"\t\t\t\tfoo\n\t\t\t\tbar\n\t\t\t\t\tbaz\n\t\tqux\n \t\n", "\t\tfoo\n\t\tbar\n\t\t\tbaz\n\t\tqux"},
        {"int x;\nint y;\n", "\t\tint x;\n\t\tint y;"},
        // A line feed within the first five characters is not followed.
        {"a;\nb;\n", "\t\ta;\nb;"},
        {"\n\t \n", ""},
    };
    for (const SCase &c : aCases)
    {
        SCOPED_TRACE(c.pszIn);
        CEl_Code code;
        ASSERT_TRUE(code.AddValue(c.pszIn));
        // Formatting changes the stored code in place and reports success even when nothing is
        // left of it.
        EXPECT_TRUE(code.FormatCode());
        EXPECT_EQ(code.GetCode(), c.pszOut);
    }
}

TEST_F(GOBOWriter, records_read_back_equal_what_was_written)
{
    ScopedWorkDir dir("gobo_round_trip");
    SConversion r;
    Convert(r, EffectDocument());
    CYOLTGOBOParser p;
    // Stops here when the file does not load, as the records below would then be missing.
    ASSERT_EQ(ReaderMessage(dir.Path("Brick.gobo"), p), "");

    // Texture files with the sampler modes: brick clamps in S, filters linearly when minified.
    ASSERT_EQ(p.vTextureFiles.size(), 2u);
    const SYOLTGOBOTextureFile &base = p.vTextureFiles[0], &detail = p.vTextureFiles[1];
    EXPECT_STREQ(base.sName.c_str(), "baseMap");
    EXPECT_STREQ(base.sFileName.c_str(), "brick.png");
    // Compared as one list so that a failure shows all five modes together. The 1 at the front is
    // linear minification and the 0 in fourth place is the clamp in S.
    EXPECT_EQ((std::vector<uint32_t>{base.nMinFilter, base.nMagFilter, base.nMipFilter, base.nWrapS, base.nWrapT}),
              (std::vector<uint32_t>{1, 0, 0, 0, 1}));
    EXPECT_STREQ(detail.sName.c_str(), "detailMap");
    EXPECT_STREQ(detail.sFileName.c_str(), "stone.tga");

    // Shaders with the code of the document, as the reader reduces it.
    const auto *pProfile = static_cast<const CEl_Profile_GLSL *>(FirstOfKind(DAE_PROFILE_GLSL));
    // The document's elements are still in the hub after the conversion, so the written code can
    // be compared with its source.
    ASSERT_NE(pProfile, nullptr);
    ASSERT_EQ(p.vVertexShaders.size(), 1u);
    ASSERT_EQ(p.vFragmentShaders.size(), 1u);
    for (const SYOLTGOBOParserShader *pShader : {&p.vVertexShaders[0], &p.vFragmentShaders[0]})
    {
        SCOPED_TRACE(pShader->sName.c_str());
        // The shader records carry the sid of the code they come from, which is what lets the
        // profile find it again.
        const auto *pCode = static_cast<const CEl_Code *>(pProfile->FindCode(pShader->sName.c_str()));
        ASSERT_NE(pCode, nullptr);
        // The reader drops comments and spare blanks, so the document's code is reduced in the
        // same way first; any difference left is a real loss.
        EXPECT_EQ(pShader->sCode.c_str(), ReducedCode(pCode->GetCode()));
    }

    // The effect: uniforms in bind order, each sampler's TEXTUREn uniform and TEXTURE line on one unit.
    ASSERT_EQ(p.vEffects.size(), 1u);
    const SYOLTGOBOParserEffect &e = p.vEffects[0];
    EXPECT_STREQ(e.sName.c_str(), "Lit");
    EXPECT_STREQ(e.sVertexShaderName.c_str(), "vsCode");
    EXPECT_STREQ(e.sFragmentShaderName.c_str(), "fsCode");
    std::vector<std::string> vUniforms;
    // Variable, semantic and index are joined into one text, such as "detailMap TEXTURE1", so
    // order and content are checked in a single comparison.
    for (const SYOLTGOBOParserSemantic &u : e.vUniforms)
        vUniforms.push_back(std::string(u.sVariableName.c_str()) + " " + u.sSemanticName.c_str() +
                            std::to_string(u.nSemanticIndex));
    EXPECT_EQ(vUniforms, (std::vector<std::string>{"wvpMatrix WORLDVIEWPROJECTION0", "lightColour LIGHTCOLOR0",
                                                   "baseMap TEXTURE0", "detailMap TEXTURE1"}));
    EXPECT_EQ(e.vUniforms[1].sDefault.eType, eSemanticDefault_vec3);
    EXPECT_EQ(std::vector<float>(e.vUniforms[1].sDefault.afData, e.vUniforms[1].sDefault.afData + 3),
              (std::vector<float>{1, 0, 0}));
    ASSERT_EQ(e.vAttributes.size(), 1u);
    EXPECT_STREQ(e.vAttributes[0].sVariableName.c_str(), "inPos");
    EXPECT_STREQ(e.vAttributes[0].sSemanticName.c_str(), "POSITION");
    ASSERT_EQ(e.vTextures.size(), 2u);
    // The unit has to equal the index of the TEXTURE uniform of the same sampler, 0 for baseMap
    // and 1 for detailMap; otherwise the shader would sample the other image.
    EXPECT_EQ(e.vTextures[0].nUnit, 0u);
    EXPECT_STREQ(e.vTextures[0].sTextureName.c_str(), "baseMap");
    EXPECT_EQ(e.vTextures[1].nUnit, 1u);
    EXPECT_STREQ(e.vTextures[1].sTextureName.c_str(), "detailMap");
}

TEST_F(GOBOWriter, a_pass_without_a_stage_or_its_code_writes_no_file)
{
    struct SCase
    {
        std::string sFrom, sTo, sMessage;
    };
    // Cuts out the whole fragment shader element. The search for the end tag starts at
    // FRAGMENTPROGRAM so that the end of another shader before it is not taken, and 9 is the
    // length of that end tag.
    const std::string sFragment =
        EffectDocument().substr(EffectDocument().find("<shader stage=\"FRAGMENTPROGRAM\">"),
                                EffectDocument().find("</shader>", EffectDocument().find("FRAGMENTPROGRAM")) + 9 -
                                    EffectDocument().find("<shader stage=\"FRAGMENTPROGRAM\">"));
    // Three ways to lose a stage: the shader is not there at all, its name refers to code that
    // does not exist, or the code exists but is empty. In the last case the old text moves to a
    // code element that no shader uses.
    const std::vector<SCase> vCases = {
        {sFragment, "", "fragment"},
        {"<name source=\"vsCode\">", "<name source=\"noSuchCode\">", "vertex"},
        {"<code sid=\"fsCode\"><![CDATA[", "<code sid=\"fsCode\"><![CDATA[]]></code><code sid=\"unused\"><![CDATA[",
         "fragment"},
    };
    for (const SCase &c : vCases)
    {
        SCOPED_TRACE(c.sMessage + " " + c.sTo);
        ResetHub();
        ScopedWorkDir dir("gobo_missing_stage");
        SConversion r;
        Convert(r, Replace(EffectDocument(), c.sFrom, c.sTo));
        ASSERT_NE(r.pContent, nullptr);
        // The message has to name the stage that is missing, and must appear exactly once.
        EXPECT_EQ(r.Count("Error: Effect \"Lit\" has no " + c.sMessage +
                          " shader code; no effect file is written for \"Brick\".\n"),
                  1u)
            << r.sOutput;
        EXPECT_FALSE(Exists(dir.Path("Brick.gobo")));
        // The material is drawn by the effect of materials without an effect file.
        EXPECT_STREQ(r.pContent->vMaterials[0].sEffectFile.c_str(), "");
        EXPECT_STREQ(r.pContent->vMaterials[0].sEffectName.c_str(), "");
    }
}

TEST_F(GOBOWriter, an_unresolved_sampler_gets_no_lines_and_the_units_stay_in_step)
{
    ScopedWorkDir dir("gobo_unresolved");
    SConversion r;
    // Breaks the surface of baseMap only, so detailMap shows what happens to a sampler that comes
    // after a dropped one.
    Convert(r, Replace(EffectDocument(), "<init_from>brick</init_from>", "<init_from>noSuchImage</init_from>"));
    const std::string sText = ReadFile(dir.Path("Brick.gobo"));
    // These are the three places where a sampler appears: the texture file, the uniform and the
    // end of the effect's texture line.
    for (const char *pszLine : {"\tFILE\tbaseMap", "\tUNIFORM\tbaseMap", "\tbaseMap\n"})
        EXPECT_EQ(sText.find(pszLine), std::string::npos) << pszLine << sText;
    CYOLTGOBOParser p;
    ASSERT_EQ(ReaderMessage(dir.Path("Brick.gobo"), p), "");
    ASSERT_EQ(p.vTextureFiles.size(), 1u);
    EXPECT_STREQ(p.vTextureFiles[0].sName.c_str(), "detailMap");
    const SYOLTGOBOParserEffect &e = p.vEffects[0];
    // The four uniforms of the intact document less baseMap.
    ASSERT_EQ(e.vUniforms.size(), 3u);
    EXPECT_STREQ(e.vUniforms[2].sVariableName.c_str(), "detailMap");
    // With both samplers present detailMap has index 1 and unit 1. Here both numbers must move
    // down to 0 together; moving only one would tie the uniform to a unit without its texture.
    EXPECT_EQ(e.vUniforms[2].nSemanticIndex, 0u);
    ASSERT_EQ(e.vTextures.size(), 1u);
    EXPECT_EQ(e.vTextures[0].nUnit, 0u);
    EXPECT_STREQ(e.vTextures[0].sTextureName.c_str(), "detailMap");
    EXPECT_EQ(r.Count("Warning"), 0u) << r.sOutput;
}

TEST_F(GOBOWriter, a_written_file_the_reader_refuses_is_reported)
{
    ScopedWorkDir dir("gobo_refused");
    SConversion r;
    // The added comment makes one line of shader code longer than the reader's 511 characters. It
    // has to survive into the file for this to work, so the writer keeps comments that the reader
    // drops.
    Convert(r, Replace(EffectDocument(), "colour = lightColour;", "colour = lightColour; // " + std::string(600, 'x')));
    // The file is kept as written, with a warning that quotes the reader.
    const std::string sText = ReadFile(dir.Path("Brick.gobo"));
    // The line feeds before the long run plus one give its line number counted from 1. Working it
    // out from the text keeps the test independent of how many lines the writer puts first.
    const size_t nLine = size_t(std::count(sText.begin(), sText.begin() + sText.find(std::string(600, 'x')), '\n')) + 1;
    EXPECT_EQ(r.Count("Warning: The effect file \"Brick.gobo\" will not load in the effect-file reader: Line " +
                      std::to_string(nLine) + " is too long (maximum is 511 characters)\n"),
              1u)
        << r.sOutput;
    // Unlike a missing name or stage, a refusal by the reader does not clear the stored file name.
    EXPECT_STREQ(r.pContent->vMaterials[0].sEffectFile.c_str(), "Brick.gobo");
}
