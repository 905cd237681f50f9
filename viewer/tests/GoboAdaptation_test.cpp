// Adapting OpenGL ES shader text for the desktop compiler: the text keeps its length and its lines,
// comments are blanked, qualifiers and precision statements become blanks.
#include <algorithm>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "GoboFixtures.h"
#include "YOLTShaderSourceAdaptation.h"

using namespace gobo_test;

TEST(GoboAdaptation, input_to_output)
{
    struct SCase
    {
        const char *pszIn, *pszOut;
    };
    const SCase aCases[] = {
        {"", ""},
        {"void main() { gl_FragColor = vec4(1.0); }", "void main() { gl_FragColor = vec4(1.0); }"},
        {"precision mediump float;\nvoid main() {}", "                        \nvoid main() {}"},
        {"precision highp float\n\t;x", "                     \n\t x"},
        {"precision lowp int ;", "                    "},
        // A carriage return belongs to the type's token, so the statement is not recognised.
        {"precision highp float\r\n;", "precision highp float\r\n;"},
        // A sampler keeps its precision statement.
        {"precision lowp sampler2D;", "precision lowp sampler2D;"},
        {"uniform highp vec3 v;", "uniform       vec3 v;"},
        {"varying lowp vec2 uv; invariant gl_Position;", "varying      vec2 uv;           gl_Position;"},
        {"attribute mediump vec4 p;(lowp)", "attribute         vec4 p;(    )"},
        // A comma, '=' or carriage return belongs to the token it touches.
        {"lowp, highp=1; mediump\r\n", "lowp, highp=1; mediump\r\n"},
        {"mediump", "       "},
        {"// highp comment\nhighp", "//              \n     "},
        {"a /* lowp\n mediump */ b /* open\nhighp", "a /*     \n         */ b /*     \n     "},
        {"x = a / b; // c / d", "x = a / b; //      "},
        // After precision: invariant is blanked, a qualifier and a modifier only the modifier.
        {"precision invariant x", "precision           x"},
        {"precision highp highp float;", "precision highp       float;"},
        {"precision foo lowp", "precision foo     "},
        // A statement cut short by the end of the text stays.
        {"precision", "precision"},
        {"precision highp", "precision highp"},
        {"precision highp\n\t", "precision highp\n\t"},
        // Tokens of any length are compared where they stand.
        {"highpp lowp_ highp", "highpp lowp_      "},
    };
    for (const SCase &c : aCases)
    {
        SCOPED_TRACE(c.pszIn);
        const std::string sOut = RemoveOGLESModifiersForOGL(c.pszIn);
        EXPECT_EQ(sOut, c.pszOut);
        EXPECT_EQ(sOut.size(), strlen(c.pszIn));
        EXPECT_EQ(std::count(sOut.begin(), sOut.end(), '\n'), std::count(c.pszIn, c.pszIn + strlen(c.pszIn), '\n'));
    }
    const std::string sLong(5000, 'a');
    EXPECT_EQ(RemoveOGLESModifiersForOGL((sLong + " highp").c_str()), sLong + "      ");
    EXPECT_EQ(RemoveOGLESModifiersForOGL(nullptr), "");
}

TEST(GoboAdaptation, blank_comments_in_place)
{
    char acText[] = "a // b\nc /* d\n e */ f /";
    BlankComments(acText);
    EXPECT_STREQ(acText, "a //  \nc /*  \n   */ f /");
    BlankComments(nullptr);
}

TEST(GoboAdaptation, every_shader_of_a_parsed_file)
{
    CYOLTGOBOParser p;
    const SParse r = Parse(p, Lines({VertexShader(), "[VERTEXSHADER]", "NAME empty", "[GLSL_CODE]", "[/GLSL_CODE]",
                                     "[/VERTEXSHADER]", LibraryStyleFile()}));
    ASSERT_EQ(r.nResult, 0) << r.sError;
    const std::string sBefore = p.vFragmentShaders[0].sCode.c_str();
    EXPECT_TRUE(StripGLSLES2Modifiers(p));
    const std::string sAfter = p.vFragmentShaders[0].sCode.c_str();
    EXPECT_EQ(sAfter.size(), sBefore.size());
    const std::string sStart = "                        \nuniform sampler2D sTexture;\nuniform      vec3 FogColor;\n";
    EXPECT_EQ(sAfter.substr(0, sStart.size()), sStart);
    EXPECT_EQ(std::string(p.vVertexShaders[2].sCode.c_str()).find("highp"), std::string::npos);
    EXPECT_STREQ(p.vVertexShaders[1].sCode.c_str(), "");
    EXPECT_STREQ(p.vVertexShaders[0].sCode.c_str(), "void main() {}\n");
}
