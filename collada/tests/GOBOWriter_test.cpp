// GOBO effect files: the exact layout for a two-stage pass, per-material values of a shared
// effect, safe and unique file names, code re-indentation and the reader's limits.
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CEl_Profile_GLSL.h"
#include "ConversionTestUtil.h"

using namespace collada_test;
using namespace conversion_test;

namespace
{
    std::string EffectDocument()
    {
        return ReadFile(YOL_TEST_DATA "/GOBOWriter_effect.dae");
    }

    // The document with its material library replaced.
    std::string WithMaterials(const std::string &sMaterials)
    {
        std::string s = EffectDocument();
        const size_t nStart = s.find("<library_materials>");
        const size_t nEnd = s.find("</library_materials>") + std::string("</library_materials>").size();
        return s.replace(nStart, nEnd - nStart, "<library_materials>" + sMaterials + "</library_materials>");
    }

    std::string Replace(std::string s, const std::string &sFrom, const std::string &sTo)
    {
        const size_t n = s.find(sFrom);
        EXPECT_NE(n, std::string::npos) << sFrom;
        return n == std::string::npos ? s : s.replace(n, sFrom.size(), sTo);
    }

    bool Exists(const std::string &sPath)
    {
        return access(sPath.c_str(), F_OK) == 0;
    }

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
    EXPECT_STREQ(m.sEffectFile.c_str(), "Brick.gobo");
    EXPECT_STREQ(m.sEffectName.c_str(), "Lit");
    const std::string sText = ReadFile(dir.Path("Brick.gobo"));
    EXPECT_EQ(sText, ReadFile(YOL_TEST_DATA "/GOBOWriter_effect.gobo"));
    EXPECT_EQ(GOBOReaderLimits(sText), "");
    EXPECT_EQ(r.Count("Warning"), 0u);
    // The model file names the effect file and effect.
    ASSERT_NE(r.pScene, nullptr);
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
    const std::string sRed = ReadFile(dir.Path("Red.gobo")), sGreen = ReadFile(dir.Path("Green.gobo"));
    EXPECT_NE(sRed.find("\tUNIFORM\tlightColour\tLIGHTCOLOR\tvec3(1,0,0)\n"), std::string::npos);
    EXPECT_NE(sGreen.find("\tUNIFORM\tlightColour\tLIGHTCOLOR\tvec3(0,1,0)\n"), std::string::npos);
    EXPECT_NE(sGreen.find("\t\tlightColour\tsemantic=LIGHTCOLOR\ttype=FLOAT3\tvalue=0,1,0\n"), std::string::npos);
    EXPECT_NE(sRed.find("\tFILE\tdetailMap\tstone.tga\t"), std::string::npos);
    EXPECT_NE(sGreen.find("\tFILE\tdetailMap\tbrick.png\t"), std::string::npos);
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
    const char *apszFiles[] = {"_.._evil.gobo", "a_b.gobo", "a_b_2.gobo"};
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_STREQ(r.pContent->vMaterials[i].sEffectFile.c_str(), apszFiles[i]);
        EXPECT_TRUE(Exists(dir.Path(apszFiles[i]))) << apszFiles[i];
    }
    EXPECT_FALSE(Exists(dir.Path("../evil.gobo")));
    EXPECT_EQ(r.Count("Warning: The effect file of material \"a_b\" is written as \"a_b_2.gobo\".\n"), 1u);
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
        EXPECT_STREQ(r.pContent->vMaterials[0].sEffectFile.c_str(), "");
        EXPECT_STREQ(r.pContent->vMaterials[0].sEffectName.c_str(), "");
        EXPECT_FALSE(Exists(dir.Path("Brick.gobo")));
    }
    {
        // A shader without a name would give a file that the reader refuses.
        ResetHub();
        ScopedWorkDir dir("gobo_nameless_shader");
        SConversion r;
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
    Convert(r,
            Replace(EffectDocument(), "<semantic>LIGHTCOLOR</semantic>", "<semantic>LIGHT&#13;&#10;COLOR</semantic>"));
    const std::string sText = ReadFile(dir.Path("Brick.gobo"));
    EXPECT_EQ(sText.find('\r'), std::string::npos);
    EXPECT_NE(sText.find("\tUNIFORM\tlightColour\tLIGHT  COLOR\tvec3(1,0,0)\n"), std::string::npos);
}

TEST_F(GOBOWriter, code_is_reindented_to_two_tabs)
{
    struct SCase
    {
        const char *pszIn, *pszOut;
    };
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
        EXPECT_TRUE(code.FormatCode());
        EXPECT_EQ(code.GetCode(), c.pszOut);
    }
}

TEST_F(GOBOWriter, reader_limits_are_reported)
{
    const std::string sGood = ReadFile(YOL_TEST_DATA "/GOBOWriter_effect.gobo");
    ASSERT_EQ(GOBOReaderLimits(sGood), "");
    std::string sTextures;
    for (int i = 0; i < 11; ++i)
        sTextures += "\tFILE\tt" + std::to_string(i) + "\tt.png\n";
    struct SCase
    {
        std::string sText;
        const char *pszProblem;
    };
    const std::vector<SCase> vCases = {
        {Replace(sGood, "[/TEXTURES]", sTextures + "[/TEXTURES]"), "more than 10 textures"},
        {Replace(sGood, "vec3(1,0,0)", "vec3(1,0)"), "a default value that does not match its type (vec3(1,0))"},
        {Replace(sGood, "\tNAME\tvsCode\n", "\tNAME\t" + std::string(600, 'x') + "\n"),
         "a line longer than 511 characters"},
        {Replace(sGood, "\tNAME\tfsCode\n", ""), "a shader section without a name or code"},
        {Replace(sGood, "\tTEXTURE\t1\tdetailMap", "\tTEXTURE\t1\tnoSuchMap"),
         "an effect texture without a texture file (noSuchMap)"},
        {sGood.substr(0, sGood.find("[EFFECT]")), "no vertex shader, fragment shader or effect"},
        {Replace(sGood, "\t\t}\n\t[/GLSL_CODE]\n[/VERTEXSHADER]",
                 "\t\t}\n[/VERTEXSHADER]\n\t[/GLSL_CODE]\n[/VERTEXSHADER]"),
         "a code or annotation block that does not end inside its section"},
    };
    for (const SCase &c : vCases)
    {
        SCOPED_TRACE(c.pszProblem);
        EXPECT_NE(GOBOReaderLimits(c.sText).find(c.pszProblem), std::string::npos) << GOBOReaderLimits(c.sText);
    }
}
