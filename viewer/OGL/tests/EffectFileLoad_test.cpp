// Loading an effect-file effect through the effect manager: the task-list lines of every outcome, reloading only
// when a file or the effect's name changed, the mesh and light checks, shaders forced off, and OpenGL ES 2.0
// shader text adapted for the desktop compiler.
#include <chrono>
#include <filesystem>

#include "EffectFileFixtures.h"
#include "GLTestSeams.h"
#include "OGLEffectDefaultShaders.h"

namespace
{
    using namespace effectfile_test;
    using Strings = std::vector<std::string>;

    // The tests share one pattern: write an effect file into the scratch folder, point material
    // 'Mat' at it with UseEffect, then compare the exact list of lines that Start or Reload
    // returns. Whole lists are compared, so an extra, missing or reordered line fails a test.
    class EffectFileLoad : public CEffectFileTest
    {
    protected:
        // The lines of one loading pass, without the heading.
        Strings Reload()
        {
            // Lines left from earlier steps are dropped here, so the second Take holds this pass
            // alone.
            m_Output.Take();
            m_pRenderer->LoadEffects();
            Strings v = m_Output.Take();
            // The emptiness test has to come first, because v[0] is read next. A pass that reports
            // nothing and one that reports only the heading both come out as an empty list.
            if (!v.empty() && v[0] == "heading: --- Loading Effects ---")
                v.erase(v.begin());
            return v;
        }
        // The first load happens while the renderer starts, so its lines are collected here. Call
        // it once per test and before Reload, which needs the renderer to exist. Unlike Reload it
        // drops no earlier output.
        Strings Start()
        {
            StartRenderer();
            Strings v = m_Output.Take();
            if (!v.empty() && v[0] == "heading: --- Loading Effects ---")
                v.erase(v.begin());
            return v;
        }
        // Moves the file's modification time on by two seconds.
        static void Touch(const std::string &sPath)
        {
            // The new time is counted from the file's own stamp, not from the clock, so it differs
            // even when the file was written a moment ago.
            const auto t = std::filesystem::last_write_time(sPath);
            std::filesystem::last_write_time(sPath, t + std::chrono::seconds(2));
        }
        std::string Plain(const std::string &sName = "plain.gobo")
        {
            // The fragment shader is constant and needs no texture or uniform, so this file suits
            // tests in which the effect file itself is not the subject.
            return WriteFile(sName, VertexSection() +
                                        FragmentSection("fs", {"void main() { gl_FragColor = vec4(1.0); }"}) +
                                        EffectSection("e", "vs", "fs"));
        }
        // Both message helpers take the bare file name, as the viewer prints it, not the full path
        // that WriteFile returns.
        static std::string Passed(const std::string &sFile)
        {
            return "message: Material 'Mat' using GOBO file '" + sFile + "' ... passed.";
        }
        static std::string Failed(const std::string &sFile)
        {
            return "message: Material 'Mat' using GOBO file '" + sFile + "' ... failed.";
        }
    };

    TEST_F(EffectFileLoad, ReloadsOnlyWhenAFileOrTheEffectNameChanges)
    {
        OpenScene();
        WriteFile("fs.frag", "void main() { gl_FragColor = vec4(1.0); }\n");
        // Both effects use the same two shaders, so a later switch from "first" to "second"
        // changes nothing but the name. The fragment shader sits in a file of its own, which gives
        // the effect a second file to depend on.
        const std::string sText = VertexSection() +
                                  Lines({"[FRAGMENTSHADER]", "NAME fs", "FILE fs.frag", "[/FRAGMENTSHADER]"}) +
                                  EffectSection("first", "vs", "fs") + EffectSection("second", "vs", "fs");
        const std::string sPath = WriteFile("two.gobo", sText);
        UseEffect(sPath);
        EXPECT_EQ(Start(), (Strings{"status file", Passed("two.gobo")}));
        ASSERT_NE(EffectFile(), nullptr);
        // The counter belongs to the class, not to one effect, so the test keeps its value after
        // the first load and checks only differences.
        const unsigned long nParsed = COGLEffectGOBO::FilesParsed();

        // Nothing changed: nothing read, nothing reported.
        EXPECT_EQ(Reload(), Strings{});
        // An empty report alone would not rule out a silent read; the unchanged counter does.
        EXPECT_EQ(COGLEffectGOBO::FilesParsed(), nParsed);

        // The effect file, the FILE shader and the effect's name each make it read again.
        Touch(sPath);
        // Touch alters the time and not the text, so a newer stamp is enough to cause the reload.
        EXPECT_EQ(Reload(), (Strings{"status file", Passed("two.gobo")}));
        Touch((m_Dir / "fs.frag"));
        EXPECT_EQ(Reload(), (Strings{"status file", Passed("two.gobo")}));
        // Neither file has changed since the last pass, so this reload can only come from the new
        // name.
        UseEffect(sPath, "second");
        EXPECT_EQ(Reload(), (Strings{"status file", Passed("two.gobo")}));
        // Three reloads with one parse each; a higher count would mean that a pass read the file
        // twice.
        EXPECT_EQ(COGLEffectGOBO::FilesParsed(), nParsed + 3);

        // The tree panel's details name the FILE shader, resolved against the effect file's folder.
        std::vector<FX::FXString> vVertex, vFragment, vTextures;
        m_pRenderer->GetShaderEffectDetails(unsigned(m_nMaterial), &vVertex, &vFragment, &vTextures);
        EXPECT_TRUE(vVertex.empty());
        ASSERT_EQ(vFragment.size(), 1u);
        EXPECT_STREQ(vFragment[0].text(), (m_Dir / "fs.frag").c_str());
    }

    TEST_F(EffectFileLoad, CompileErrorsPointIntoTheEffectFile)
    {
        OpenScene();
        // "[GLSL_CODE]" on line 40, the faulty first code line on line 41.
        std::vector<std::string> vLines(36, "// padding");
        // The 36 padding lines put [VERTEXSHADER] on 37, NAME on 38, the blank line on 39,
        // [GLSL_CODE] on 40 and the code on 41. The error is the undeclared x.
        vLines.insert(vLines.end(), {"[VERTEXSHADER]", "NAME vs", "", "[GLSL_CODE]", "void main() { gl_Position = x; }",
                                     "[/GLSL_CODE]", "[/VERTEXSHADER]"});
        const std::string sPath = WriteFile(
            "line41.gobo", Lines(vLines) + FragmentSection("fs", {"void main() { gl_FragColor = vec4(1.0); }"}) +
                               EffectSection("e", "vs", "fs"));
        UseEffect(sPath);
        StartRenderer();
        ASSERT_EQ(EffectFile(), nullptr);
        bool bFound = false;
        // The stored lines are walked directly because the file and document type are checked too,
        // and the plain strings from Take do not carry them.
        for (const SLine &line : m_Output.m_vLines)
            if (line.sText.rfind("log: Vertex Shader compile error in file '" + sPath + "':\n", 0) == 0)
            {
                bFound = true;
                EXPECT_NE(line.sText.find("0:41("), std::string::npos) << line.sText;
                EXPECT_EQ(line.sFile, sPath);
                EXPECT_EQ(line.nDocType, 9);
            }
        EXPECT_TRUE(bFound) << ::testing::PrintToString(m_Output.Take());
    }

    TEST_F(EffectFileLoad, MessagesOfEveryFailure)
    {
        OpenScene();
        const std::string sGood =
            VertexSection() + FragmentSection("fs", {"void main() { gl_FragColor = vec4(1.0); }"});
        struct SCase
        {
            std::string sName, sText, sEffect;
            Strings vExpected;
        };
        // Every case has its own file name, so moving to the next one always gives the material a
        // different file to load. Cases a and g only warn and still end in "passed". In f, the one
        // case that names a texture file, a second "status file" line is expected.
        const std::vector<SCase> vCases = {
            {"a.txt",
             sGood + EffectSection("e", "vs", "fs"),
             "",
             {"status file",
              "warning: File extension in not gobo. Only Corvane Effect Files can be used for OpenGL and OpenGL ES2.",
              Passed("a.txt")}},
            {"b.gobo",
             "[EFFECT]\n",
             "",
             {"status file", "log: Missing [/EFFECT] tag after [EFFECT] on line 1\n", Failed("b.gobo")}},
            {"c.gobo",
             sGood + EffectSection("e", "vs", "fs"),
             "other",
             {"status file", "error: Effect 'other' not found in GOBO file 'c.gobo'.", Failed("c.gobo")}},
            {"d.gobo",
             sGood + EffectSection("e", "vs", "fs", {"TEXTURE 0 nothere"}),
             "",
             {"status file", "error: Invalid Textures.", Failed("d.gobo")}},
            {"e.gobo",
             sGood + EffectSection("e", "nothere", "fs"),
             "",
             {"status file", "log: Vertex shader nothere  not found in " + (m_Dir / "e.gobo") + ".\n",
              Failed("e.gobo")}},
            {"f.gobo",
             sGood + Lines({"[TEXTURES]", "FILE t missing.png", "[/TEXTURES]"}) +
                 EffectSection("e", "vs", "fs", {"TEXTURE 0 t"}),
             "",
             {"status file", "status file",
              "error: Cannot open texture file '" + (m_Dir / "missing.png") +
                  "'. Check file exists.\nIt does not exist.",
              "error: LoadTextures failed.", Failed("f.gobo")}},
            {"g.gobo",
             sGood + EffectSection("e", "vs", "fs", {"UNIFORM u UNKNOWNSEM", "UNIFORM v WORLD"}),
             "",
             {"status file",
              "log: WARNING: Semantic unknown to application: u UNKNOWNSEM\nWARNING: Variable not used by GLSL code: "
              "v WORLD\n",
              Passed("g.gobo")}},
            // A picture named as the effect file.
            {"h.gobo",
             std::string("\x89PNG\r\n\x1a\n", 8),
             "",
             {"status file", "error: " + (m_Dir / "h.gobo") + " is not an effect file", Failed("h.gobo")}},
        };
        bool bFirst = true;
        for (const SCase &c : vCases)
        {
            UseEffect(WriteFile(c.sName, c.sText), c.sEffect);
            // Only the chosen branch runs: the first case creates the renderer and the later ones
            // reuse it.
            const Strings v = bFirst ? Start() : Reload();
            bFirst = false;
            EXPECT_EQ(v, c.vExpected) << c.sName;
        }
    }

    TEST_F(EffectFileLoad, MeshWithoutTheAttributesChannelFailsAfterPassed)
    {
        OpenScene({}, false);
        // The fragment shader reads n, which keeps inNormal in use after linking. An attribute
        // that does not affect the output may be dropped by the linker, and then there would be no
        // need for normals to check.
        UseEffect(WriteFile(
            "n.gobo", VertexSection() +
                          FragmentSection("fs", {"varying vec3 n;", "void main() { gl_FragColor = vec4(n, 1.0); }"}) +
                          Lines({"[VERTEXSHADER]", "NAME vsn", "[GLSL_CODE]", "attribute vec4 inVertex;",
                                 "attribute vec3 inNormal;", "uniform mat4 WVP;", "varying vec3 n;",
                                 "void main() { n = inNormal; gl_Position = WVP * inVertex; }", "[/GLSL_CODE]",
                                 "[/VERTEXSHADER]"}) +
                          EffectSection("e", "vsn", "fs", {"ATTRIBUTE inNormal NORMAL"})));
        // The file itself loads, so "passed" comes first; the check against the mesh follows and
        // adds its own error and "failed" line.
        EXPECT_EQ(Start(), (Strings{"status file", Passed("n.gobo"),
                                    "error: Mesh 'Quad' does not contain Normals, material 'Mat' requires them.",
                                    Failed("n.gobo")}));
        EXPECT_EQ(EffectFile(), nullptr);
        // The slot is not left empty: the default effect takes the place of the rejected one. The
        // cast gives null for an effect of another type as well as for no effect.
        EXPECT_NE(dynamic_cast<COGLEffectDefaultShaders *>(m_pRenderer->GetEffectManager()->GetEffect(0)), nullptr);
    }

    TEST_F(EffectFileLoad, LightSemanticsWarnAndLoadOn)
    {
        OpenScene({EMEKLightDirectional, EMEKLightPoint});
        // The number ending each semantic picks a light. With lights 0 (directional) and 1
        // (point), 3 is past the end, 0 is asked for a position and 1 for a direction. Adding a, b
        // and c keeps all three uniforms in use.
        const std::string sPath = WriteFile(
            "l.gobo",
            VertexSection() +
                FragmentSection("fs", {"uniform vec3 a; uniform vec3 b; uniform vec3 c;",
                                       "void main() { gl_FragColor = vec4(a + b + c, 1.0); }"}) +
                EffectSection("e", "vs", "fs",
                              {"UNIFORM a LIGHTPOSWORLD3", "UNIFORM b LIGHTPOSEYE0", "UNIFORM c LIGHTDIRMODEL1"}));
        UseEffect(sPath);
        EXPECT_EQ(Start(), (Strings{"status file", Passed("l.gobo"),
                                    "warning: LIGHTPOSWORLD3 does not exist - using default value.",
                                    "warning: Internally calculating position LIGHTPOSEYE from a directional light.",
                                    "warning: Internally calculating direction LIGHTDIRMODEL from a point light."}));
        EXPECT_NE(EffectFile(), nullptr);
    }

    TEST_F(EffectFileLoad, WithoutShaderSupportTheMaterialGetsTheDefaultEffect)
    {
        OpenScene();
        UseEffect(Plain());
        // The extension check needs a current context: the back end makes one before the effects load.
        gl_test::CExtensionOverride deny({}, {"GL_ARB_vertex_shader"});
        // No "status file" line is expected.
        EXPECT_EQ(Start(), (Strings{"error: Material 'Mat' using effect file 'plain.gobo' ... hardware does not "
                                    "support shaders."}));
        EXPECT_EQ(EffectFile(), nullptr);
    }

    TEST_F(EffectFileLoad, OpenGLES2ShadersAreAdaptedForTheDesktopCompiler)
    {
        const std::string sText = VertexSection() +
                                  FragmentSection("fs", {"precision mediump float;", "uniform lowp vec4 c;",
                                                         "void main() { highp vec4 x = c; gl_FragColor = x; }"}) +
                                  EffectSection("e", "vs", "fs", {"UNIFORM c COLOUR vec4(0, 1, 0, 1)"});
        OpenScene();
        UseEffect(WriteFile("es.gobo", sText));
        // The API type has to be set before Start, since the shaders are compiled during that
        // load.
        m_Controller.m_eAPI = eAPIOGLES2;
        EXPECT_EQ(Start(), (Strings{"status file", "log: WARNING: Semantic unknown to application: c COLOUR\n",
                                    Passed("es.gobo")}));
        ASSERT_NE(EffectFile(), nullptr);
        // COLOUR is unknown to the viewer, so c keeps the file's default vec4(0, 1, 0, 1), which
        // reads back as 0, 255, 0, 255.
        EXPECT_TRUE(gl_test::Near(Render().AtNDC(0.0f, 0.0f), gl_test::SRGBA{0, 255, 0, 255}));

        EXPECT_EQ(std::string(EffectFile()->GetFragmentShader(0).sCode.c_str()).find("precision"), std::string::npos);

        // Other API types compile the text as written, which the desktop compiler refuses.
        m_Controller.m_eAPI = eAPIOGL;
        // The same text goes under a new name, so the reload does not depend on the API change
        // being noticed.
        UseEffect(WriteFile("es2.gobo", sText));
        const Strings v = Reload();
        // The size is asserted before v[1] is read. Only the start of that line is compared,
        // because the rest is the compiler's own wording.
        ASSERT_EQ(v.size(), 3u);
        EXPECT_EQ(v[1].rfind("log: Fragment Shader compile error in file '", 0), 0u) << v[1];
        EXPECT_EQ(EffectFile(), nullptr);
    }

    TEST_F(EffectFileLoad, EmptyShadersAreReportedForOpenGLES2)
    {
        OpenScene();
        const std::string sPath =
            WriteFile("empty.gobo",
                      VertexSection() +
                          Lines({"[FRAGMENTSHADER]", "NAME fs", "[GLSL_CODE]", "[/GLSL_CODE]", "[/FRAGMENTSHADER]"}) +
                          EffectSection("e", "vs", "fs"));
        UseEffect(sPath);
        m_Controller.m_eAPI = eAPIOGLES2;
        // An empty shader is not kept, so the effect's lookup of 'fs' fails afterwards and adds a
        // second line.
        EXPECT_EQ(Start(), (Strings{"status file", "error: Fragment shader 'fs' empty.",
                                    "log: Fragment shader fs  not found in " + sPath + ".\n", Failed("empty.gobo")}));
    }

    TEST_F(EffectFileLoad, DeletingAMaterialKeepsTheEffectsOfTheOthers)
    {
        OpenScene();
        for (const char *pszName : {"A", "B", "C"})
        {
            const unsigned n = m_pScene->AddMaterial(pszName);
            // Each material gets a separate file, so the effects can be told apart after the
            // deletion.
            m_pScene->SetMaterialToUseEffectFile(n, Plain(std::string(pszName) + ".gobo").c_str(), "");
        }
        StartRenderer();
        CEffectManager &manager = *m_pRenderer->GetEffectManager();
        ASSERT_EQ(manager.Count(), 3u);
        // The pointers are kept to show later that the same objects survive, not equal copies
        // loaded again.
        CEffect *pFirst = manager.GetEffect(0), *pThird = manager.GetEffect(2);
        ASSERT_NE(dynamic_cast<COGLEffectGOBO *>(pThird), nullptr);

        // The second material goes: the third's effect moves down unchanged, nothing is read again.
        m_pScene->DeleteMaterial(1);
        EXPECT_EQ(Reload(), Strings{});
        ASSERT_EQ(manager.Count(), 2u);
        EXPECT_EQ(manager.GetEffect(0), pFirst);
        EXPECT_EQ(manager.GetEffect(1), pThird);
        // The stored material number has to follow the shift from 2 to 1, or the effect would
        // refer to a material index that is gone.
        EXPECT_EQ(pThird->GetMaterialNumber(), 1);
    }
}
