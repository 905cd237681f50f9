// The effect binder on the real driver: its messages, texture lines naming no texture, the semantic table with
// its warnings, and the sampling parameters and targets of the textures.
#include <GL/gl.h>

#include <set>

#include "EffectFileFixtures.h"
#include "GLTestSeams.h"
#include "YOLTGOBOEffect.h"
#include "YOLTGOBOSemanticsInfo.h"
#include "YOLTestScratch.h"

namespace
{
    using effectfile_test::EffectSection;
    using effectfile_test::FragmentSection;
    using effectfile_test::Lines;
    using effectfile_test::VertexSection;

    // A test parses one text, loads an effect from it over the context of the base fixture, then
    // compares the return value, the error text and the state left in GL. The parser, effect and
    // text are members, so a test may call Load repeatedly and look at the outcome of the latest
    // call.
    class EffectFileBinder : public gl_test::CGLTest
    {
    protected:
        // The binder goes before the back end whose entry points it uses.
        void TearDown() override
        {
            // The member's own destruction would come too late, because the fixture is destroyed
            // only after TearDown has run.
            m_Effect.reset();
            gl_test::CGLTest::TearDown();
        }

        // Parses the text into m_Parser (which must succeed) and loads the effect; the error text starts as
        // "(unchanged)".
        int Load(const std::string &sText, const char *pszEffect = nullptr)
        {
            CYOLTString sParseError;
            // EXPECT rather than ASSERT, since ASSERT needs a function returning void; a parse
            // error fails the test but the load still runs. The scratch directory is passed
            // because the text may name a file in it without a path, as BINARYFILE vs.bin does.
            EXPECT_EQ(m_Parser.ParseFromMemory(sText.c_str(), &sParseError, m_Dir.Path().c_str()), 0)
                << sParseError.c_str();
            // A new effect for each call, so a zero program after a failed load can't be confused
            // with the state of the previous one.
            m_Effect = std::make_unique<CYOLTGOBOEffect>(&m_Context);
            // The seed tells a load that writes no text from one that writes an empty text.
            CYOLTString sError("(unchanged)");
            // The name f.gobo serves the messages; the text itself comes from memory. A null
            // pszEffect names no effect, which suffices for texts that hold just one.
            const int nResult = m_Effect->Load(m_Parser, pszEffect, "f.gobo", &sError);
            m_sError = sError.c_str();
            return nResult;
        }

        // The shader declares no uniforms, so it adds nothing to the variables the vertex shader
        // brings.
        static std::string White() { return FragmentSection("fs", {"void main() { gl_FragColor = vec4(1.0); }"}); }

        yol_test::CScratchDir m_Dir;
        CYOLTGOBOParser m_Parser;
        std::unique_ptr<CYOLTGOBOEffect> m_Effect;
        std::string m_sError;
    };

    // The cases fail at successive stages: finding the shader, finding code in it, compiling,
    // linking. Whatever the stage, the load must return 1 and leave no program.
    TEST_F(EffectFileBinder, FailureMessages)
    {
        struct SCase
        {
            const char *pszName;
            std::string sText;
            // Just the start, because the driver's own log follows in the compile and link cases
            // and its wording differs between drivers.
            std::string sExpected; // the start of the error text
        };
        // An empty code block gives the same message as a missing shader. In the link case each
        // shader compiles alone, but v is a vec4 in one and a vec3 in the other.
        const std::vector<SCase> vCases = {
            {"missing vertex shader", VertexSection() + White() + EffectSection("e", "other", "fs"),
             "Vertex shader other  not found in f.gobo.\n"},
            {"empty inline block",
             VertexSection() +
                 Lines({"[FRAGMENTSHADER]", "NAME fs", "[GLSL_CODE]", "[/GLSL_CODE]", "[/FRAGMENTSHADER]"}) +
                 EffectSection("e", "vs", "fs"),
             "Fragment shader fs  not found in f.gobo.\n"},
            {"fragment compile error",
             VertexSection() + FragmentSection("fs", {"void main() { x; }"}) + EffectSection("e", "vs", "fs"),
             "Fragment Shader compile error in file 'f.gobo':\nFailed to compile shader: "},
            {"link error",
             VertexSection() + FragmentSection("fs", {"varying vec3 v; void main() { gl_FragColor = vec4(v, 1.0); }"}) +
                 Lines({"[VERTEXSHADER]", "NAME vs4", "[GLSL_CODE]", "attribute vec4 inVertex; varying vec4 v;",
                        "void main() { v = inVertex; gl_Position = inVertex; }", "[/GLSL_CODE]", "[/VERTEXSHADER]"}) +
                 EffectSection("e", "vs4", "fs"),
             "Error Linking shaders in file 'f.gobo':\n\nFailed to link: "},
        };
        for (const SCase &c : vCases)
        {
            EXPECT_EQ(Load(c.sText), 1) << c.pszName;
            // rfind from position 0 can match only at the start, so 0 means that the text begins
            // with the expected words.
            EXPECT_EQ(m_sError.rfind(c.sExpected, 0), 0u) << c.pszName << ": " << m_sError;
            EXPECT_EQ(m_Effect->GetProgram(), 0u) << c.pszName;
        }

        // A binary shader where the driver takes none.
        yol_test::WriteFileBytes(m_Dir / "vs.bin", "\x01\x02\x03\x04");
        EXPECT_EQ(Load(Lines({"[VERTEXSHADER]", "NAME vb", "BINARYFILE vs.bin", "[/VERTEXSHADER]"}) + White() +
                       EffectSection("e", "vb", "fs")),
                  1);
        // No driver log is involved here, so the whole text is compared.
        EXPECT_EQ(m_sError, "Binary vertex shader vb not supported.\n");

        // No such effect: the error text stays.
        EXPECT_EQ(Load(VertexSection() + White() + EffectSection("e", "vs", "fs"), "other"), 1);
        // The return value is therefore the only sign of this failure.
        EXPECT_EQ(m_sError, "(unchanged)");
    }

    TEST_F(EffectFileBinder, TextureLineWithoutTextureIsReportedAndSkipped)
    {
        ASSERT_EQ(Load(VertexSection() + White() + EffectSection("e", "vs", "fs", {"TEXTURE 0 nothere"})), 0);
        // The load returned 0, so a text in the error string doesn't by itself mean failure.
        EXPECT_EQ(m_sError, "Effect \"e\", requested non-existent texture: \"nothere\"\n");
        // With an empty [TEXTURES] list nothing is bound.
        glBindTexture(GL_TEXTURE_2D, 0);
        m_Effect->Activate();
        GLint nProgram = 0;
        glGetIntegerv(GL_CURRENT_PROGRAM, &nProgram);
        EXPECT_EQ(GLuint(nProgram), m_Effect->GetProgram());
        // GL puts off deleting a program while it is in use, so the test leaves none current.
        m_Context.pglExt->glUseProgramObjectARB(0);
    }

    TEST_F(EffectFileBinder, UnknownSemanticAndUnusedVariableAreLeftOut)
    {
        // Three of the four added lines can't be bound, yet the load succeeds; they are reported
        // when the table is built.
        ASSERT_EQ(Load(VertexSection() +
                       FragmentSection("fs", {"uniform vec3 d;", "void main() { gl_FragColor = vec4(d, 1.0); }"}) +
                       EffectSection("e", "vs", "fs",
                                     {"UNIFORM d MATERIALCOLORDIFFUSE", "UNIFORM u NOSUCHSEMANTIC", "UNIFORM w WORLD",
                                      "UNIFORM t TEXTURE2"})),
                  0);
        // The application's list is filled from the library's own table, so NOSUCHSEMANTIC is the
        // one name it lacks.
        std::vector<SYOLTGOBOUniformSemantic> vSemantics;
        for (const SYOLTSemanticInfo &info : c_psSemanticsInfo)
            vSemantics.push_back({info.pszName, info.nSemantic});
        std::vector<SYOLTGOBOUniform> vTable;
        unsigned nLeftOut = 0;
        // Old text that must be gone afterwards: the warnings replace it and are not appended.
        CYOLTString sText("old text");
        ASSERT_EQ(m_Effect->BuildUniformTable(vTable, nLeftOut, vSemantics.data(), unsigned(vSemantics.size()), &sText),
                  0);
        // The index at the end of TEXTURE2 is not part of the semantic's name, so the warning says
        // TEXTURE.
        EXPECT_STREQ(sText.c_str(), "WARNING: Semantic unknown to application: u NOSUCHSEMANTIC\n"
                                    "WARNING: Variable not used by GLSL code: w WORLD\n"
                                    "WARNING: Variable not used by GLSL code: t TEXTURE\n");
        EXPECT_EQ(nLeftOut, 3u);
        // Uniforms first, in file order, then the attributes: WVP, d, then inVertex.
        ASSERT_EQ(vTable.size(), 3u);
        // The numbers come from c_psSemanticsInfo by way of vSemantics, so renumbering that table
        // changes what is expected here.
        EXPECT_EQ(vTable[0].nSemantic, 19u);
        EXPECT_EQ(vTable[1].nSemantic, 34u);
        EXPECT_EQ(vTable[2].nSemantic, 0u);
        // The linker chooses the location, so it is asked for instead of written as a constant. An
        // attribute needs the attribute query; uniform locations are numbered separately.
        EXPECT_EQ(vTable[2].nLocation, m_Context.pglExt->glGetAttribLocationARB(m_Effect->GetProgram(), "inVertex"));
    }

    TEST_F(EffectFileBinder, SamplingParametersAndCubeMapTarget)
    {
        ASSERT_EQ(Load(VertexSection() + White() +
                       Lines({"[TEXTURES]", "FILE a a.png NEAREST-LINEAR-LINEAR CLAMP-REPEAT-CLAMP",
                              "FILE b b.png LINEAR-NEAREST-NEAREST", "FILE c c.png", "[/TEXTURES]"}) +
                       EffectSection("e", "vs", "fs", {"TEXTURE 0 c"})),
                  0);
        unsigned nCount = 0;
        m_Effect->GetTextureArray(nCount);
        // All the textures listed in the file count, although the effect uses only c.
        ASSERT_EQ(nCount, 3u);

        GLuint anTextures[2] = {0, 0};
        glGenTextures(2, anTextures);
        // Entry 0 is a, whose line gives both filters and wrap modes; SetTexture has to apply them
        // to the texture object.
        m_Effect->SetTexture(0, anTextures[0], 0);
        GLint nMin = 0, nMag = 0, nWrapS = 0, nWrapT = 0;
        // The queries below read whichever texture is bound to the target.
        glBindTexture(GL_TEXTURE_2D, anTextures[0]);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &nMin);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &nMag);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &nWrapS);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &nWrapT);
        // The filters are given in the order minification, magnification, mipmap:
        // NEAREST-LINEAR-LINEAR joins the first and third into GL_NEAREST_MIPMAP_LINEAR and leaves
        // GL_LINEAR for magnification. The wrap modes go S, T, R, so CLAMP-REPEAT-CLAMP clamps S
        // and repeats T.
        EXPECT_EQ(nMin, GL_NEAREST_MIPMAP_LINEAR);
        EXPECT_EQ(nMag, GL_LINEAR);
        EXPECT_EQ(nWrapS, GL_CLAMP_TO_EDGE);
        EXPECT_EQ(nWrapT, GL_REPEAT);

        // Entry 2 as a cube map: Activate binds it on unit 0 as one.
        m_Effect->SetTexture(2, anTextures[1], c_nGOBOTextureCubeMap);
        // Cleared first, so that a binding found afterwards is the work of Activate.
        glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
        m_Effect->Activate();
        GLint nBound = 0;
        // The query answers for the active texture unit, so it also relies on unit 0 being active
        // after Activate.
        glGetIntegerv(GL_TEXTURE_BINDING_CUBE_MAP, &nBound);
        EXPECT_EQ(GLuint(nBound), anTextures[1]);
        m_Context.pglExt->glUseProgramObjectARB(0);
        glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
        // The test made these names and deletes them itself; the effect is not activated again
        // after this.
        glDeleteTextures(2, anTextures);
    }

    TEST_F(EffectFileBinder, FailedLoadsDeleteEveryObjectTheyMade)
    {
        // A table whose shader-object entry points record what they make and delete.
        CYOLTglExt table;
        {
            // The fakes are needed only while LoadExtensions looks up the entry points. The table
            // keeps the pointers it found, so it goes on recording after this block.
            gl_test::CEntryPointOverride lookups;
            lookups.Fake("glCreateShaderObjectARB", &gl_test::RecordingCreateShader)
                .Fake("glCreateProgramObjectARB", &gl_test::RecordingCreateProgram)
                .Fake("glDeleteObjectARB", &gl_test::RecordingDelete);
            table.LoadExtensions();
        }
        // A context of its own, so the recording table serves these loads and m_Context stays as
        // it was. Both locals outlive the effects made in the loop.
        SYOLTContext recording{&table};
        // The first text fails in compiling the fragment shader, the second only in linking, when
        // both shaders and the program exist.
        const std::vector<std::string> vTexts = {
            VertexSection() + FragmentSection("fs", {"void main() { x; }"}) + EffectSection("e", "vs", "fs"),
            VertexSection() + FragmentSection("fs", {"varying vec3 v; void main() { gl_FragColor = vec4(v, 1.0); }"}) +
                Lines({"[VERTEXSHADER]", "NAME vs4", "[GLSL_CODE]", "varying vec4 v;",
                       "void main() { v = vec4(1.0); gl_Position = v; }", "[/GLSL_CODE]", "[/VERTEXSHADER]"}) +
                EffectSection("e", "vs4", "fs")};
        for (const std::string &sText : vTexts)
        {
            CYOLTGOBOParser parser;
            ASSERT_EQ(parser.ParseFromMemory(sText.c_str(), nullptr), 0);
            // Each text is judged by its own calls.
            gl_test::CallLog().clear();
            CYOLTGOBOEffect effect(&recording);
            CYOLTString sError;
            EXPECT_EQ(effect.Load(parser, nullptr, "f.gobo", &sError), 1);
            // Multisets keep repeats, so deleting an object twice shows up as well as forgetting
            // one: created 3, 4 against deleted 3, 4, 4 is unequal.
            std::multiset<std::string> created, deleted;
            for (const std::string &sCall : gl_test::CallLog())
                (sCall.rfind("create ", 0) == 0 ? created : deleted).insert(sCall.substr(sCall.find(' ') + 1));
            // Two empty sets would be equal too, which would prove nothing.
            EXPECT_FALSE(created.empty());
            // Compared while the effect is still alive, so the deletions must come from Load and
            // not from the destructor.
            EXPECT_EQ(created, deleted) << sError.c_str();
        }
    }
}
