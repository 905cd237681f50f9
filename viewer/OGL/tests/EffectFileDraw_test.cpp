// The effect-file effect drawn by the renderer: semantic and default values reach the shader, the white and
// depth-complexity variants replace inline, FILE (LF and CRLF) and in-memory fragment shaders of the chosen
// effect, and Disable puts the state back.
#include <GL/gl.h>

#include "EffectFileFixtures.h"
#include "YOLTMemoryFileSystem.h"

namespace
{
    using namespace effectfile_test;
    using gl_test::SRGBA;

    const SRGBA kBlack{0, 0, 0, 255};
    const SRGBA kWhite{255, 255, 255, 255};
    // 0.15 x 255 = 38.25.
    const SRGBA kGrey{38, 38, 38, 255}; // one layer of 0.15

    // The tests take one path: open the scene, give its material an effect file, start the
    // renderer or, when it already runs, call LoadEffects, then render and read pixels. The
    // material must name its effect before the renderer loads it.
    class EffectFileDraw : public CEffectFileTest
    {
    };

    // A file of one effect whose fragment shader writes the uniform "c" bound with the lines given.
    std::string ColourFile(const std::vector<std::string> &vUniformLines, const std::string &sDeclaration)
    {
        // The swizzle c.rgb accepts a vec3 as well as a vec4, so the declaration can follow the
        // type of the bound value. Alpha is fixed at 1.
        return VertexSection() +
               FragmentSection("fs", {sDeclaration, "void main() { gl_FragColor = vec4(c.rgb, 1.0); }"}) +
               EffectSection("e", "vs", "fs", vUniformLines);
    }

    TEST_F(EffectFileDraw, DiffuseColourAndDefaultValueReachTheShader)
    {
        OpenScene();
        UseEffect(WriteFile("diffuse.gobo", ColourFile({"UNIFORM c MATERIALCOLORDIFFUSE"}, "uniform vec3 c;")));
        m_pScene->SetMaterialDiffuse(unsigned(m_nMaterial), YOLTVec3(0.2f, 0.4f, 0.6f));
        StartRenderer();
        // A null result means the file's effect was not taken; the renderer's output then tells
        // why.
        ASSERT_NE(EffectFile(), nullptr) << ::testing::PrintToString(m_Output.Take());
        gl_test::SFrame frame = Render();
        // 0.2, 0.4 and 0.6 times 255 give 51, 102 and 153.
        EXPECT_TRUE(gl_test::Near(frame.AtNDC(0.0f, 0.0f), SRGBA{51, 102, 153, 255}));
        // This point lies outside the quad and shows the background.
        EXPECT_TRUE(gl_test::Near(frame.AtNDC(0.9f, 0.9f), kBlack));

        // The value comes from the file this time, and the material's diffuse colour must not
        // show.
        UseEffect(WriteFile("red.gobo", ColourFile({"UNIFORM c COLOUR vec4(1, 0, 0, 1)"}, "uniform vec4 c;")));
        // The renderer is already running, so the new file has to be loaded explicitly.
        m_pRenderer->LoadEffects();
        frame = Render();
        EXPECT_TRUE(gl_test::Near(frame.AtNDC(0.0f, 0.0f), SRGBA{255, 0, 0, 255}));
    }

    TEST_F(EffectFileDraw, BlendedMaterialUsesItsBlendFunctions)
    {
        OpenScene();
        UseEffect(WriteFile("diffuse.gobo", ColourFile({"UNIFORM c MATERIALCOLORDIFFUSE"}, "uniform vec3 c;")));
        m_pScene->SetMaterialDiffuse(unsigned(m_nMaterial), YOLTVec3(0.2f, 0.4f, 0.6f));
        m_pScene->SetMaterialBlendMode(unsigned(m_nMaterial), eBlendModeAdditive);
        // Over black, adding would look the same as replacing; the red background makes the
        // difference visible.
        m_pScene->SetBackgroundColour(YOLTVec3(0.5f, 0.0f, 0.0f));
        StartRenderer();
        ASSERT_NE(EffectFile(), nullptr) << ::testing::PrintToString(m_Output.Take());
        // The blend mode decides this, as the shader itself writes an alpha of 1.
        EXPECT_TRUE(EffectFile()->HasAlpha());
        const gl_test::SFrame frame = Render();
        // Red is the background plus the material, 127.5 + 51 = 178.5; green and blue are added to
        // zero. The tolerance covers the rounding of both terms.
        EXPECT_TRUE(gl_test::Near(frame.AtNDC(0.0f, 0.0f), SRGBA{178, 102, 153, 255}, 2));
        EXPECT_TRUE(gl_test::Near(frame.AtNDC(0.9f, 0.9f), SRGBA{128, 0, 0, 255}, 1));
    }

    // Modes 2 and 4 draw white and one grey layer whatever the fragment shader was.
    void ExpectVariants(EffectFileDraw &test, const std::function<gl_test::SFrame(ERenderMode)> &render,
                        const std::string &sCase)
    {
        // Pixel 16 is the quad's left edge: x = -0.5 maps to (-0.5 + 1) x 32. The helper looks
        // around it, since a line may be drawn one pixel to the side.
        const gl_test::SFrame white = render(eRenderModeWireframeNoEffects);
        EXPECT_TRUE(gl_test::SomePixelNear(white, 16, 24, kWhite, 1, 2)) << sCase;
        // Inside the quad but away from its edges and from either diagonal, so no line passes here
        // and a filled quad would be noticed.
        EXPECT_TRUE(gl_test::Near(white.AtNDC(-0.3f, -0.1f), kBlack)) << sCase;
        const gl_test::SFrame grey = render(eRenderModeDepthComplexity);
        EXPECT_TRUE(gl_test::Near(grey.AtNDC(0.0f, 0.0f), kGrey, 2)) << sCase;
        (void)test;
    }

    TEST_F(EffectFileDraw, VariantsReplaceInlineFileAndInMemoryFragmentShaders)
    {
        OpenScene();
        // Red differs from both white and grey, so a variant that kept this shader would be
        // noticed.
        const std::string sRedCode = "void main() { gl_FragColor = vec4(1.0, 0.0, 0.0, 1.0); }\n";
        WriteFile("red_lf.frag", sRedCode);
        std::string sCrlf;
        for (char c : sRedCode)
            sCrlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
        WriteFile("red_crlf.frag", sCrlf);
        // Builds a section that names its code by file instead of holding it inline.
        const auto fileSection = [](const std::string &sFile, const std::string &sEnd)
        { return "[FRAGMENTSHADER]" + sEnd + "NAME fs" + sEnd + "FILE " + sFile + sEnd + "[/FRAGMENTSHADER]" + sEnd; };
        const std::string sInline =
            VertexSection() + FragmentSection("fs", {sRedCode}) + EffectSection("e", "vs", "fs");
        std::string sCrlfFile;
        // The whole effect file is converted, so the section tags and names end in CRLF as well as
        // the shader file they refer to.
        for (char c : VertexSection() + fileSection("red_crlf.frag", "\n") + EffectSection("e", "vs", "fs"))
            sCrlfFile += c == '\n' ? std::string("\r\n") : std::string(1, c);
        struct SCase
        {
            std::string sName, sPath;
        };
        const std::vector<SCase> vCases = {
            {"inline", WriteFile("inline.gobo", sInline)},
            {"FILE LF", WriteFile("file_lf.gobo",
                                  VertexSection() + fileSection("red_lf.frag", "\n") + EffectSection("e", "vs", "fs"))},
            {"FILE CRLF", WriteFile("file_crlf.gobo", sCrlfFile)},
        };
        // Only the first case starts the renderer; the later ones reload effects in the same one,
        // so each also replaces the variants of the case before.
        bool bFirst = true;
        for (const SCase &c : vCases)
        {
            UseEffect(c.sPath);
            if (bFirst)
                StartRenderer();
            else
                m_pRenderer->LoadEffects();
            bFirst = false;
            ASSERT_NE(EffectFile(), nullptr) << c.sName << ::testing::PrintToString(m_Output.Take());
            // The file's own shader must work first, or the variants would be tested on an effect
            // that never drew properly.
            EXPECT_TRUE(gl_test::Near(Render().AtNDC(0.0f, 0.0f), SRGBA{255, 0, 0, 255})) << c.sName;
            ExpectVariants(
                *this, [this](ERenderMode e) { return Render(e); }, c.sName);
        }

        // A file only in the in-memory file table, under the name the material gives.
        const std::string sMemory = m_Dir / "memory.gobo";
        // Nothing is written to disk under this name, so the effect and its variants can come only
        // from the table. It has to be registered before LoadEffects looks for it.
        CYOLTMemoryFileSystem::RegisterMemoryFile(sMemory.c_str(), sInline.c_str(), uint32_t(sInline.size()), true);
        UseEffect(sMemory);
        m_pRenderer->LoadEffects();
        ASSERT_NE(EffectFile(), nullptr) << ::testing::PrintToString(m_Output.Take());
        ExpectVariants(
            *this, [this](ERenderMode e) { return Render(e); }, "in memory");
    }

    TEST_F(EffectFileDraw, VariantsDrawTheChosenEffectsGeometry)
    {
        OpenScene();
        // The second effect's vertex shader halves the quad: its variants must too.
        const std::string sText =
            VertexSection() +
            Lines({"[VERTEXSHADER]", "NAME half", "[GLSL_CODE]", "attribute vec4 inVertex;", "uniform mat4 WVP;",
                   "void main() { gl_Position = WVP * vec4(inVertex.xy * 0.5, inVertex.zw); }", "[/GLSL_CODE]",
                   "[/VERTEXSHADER]"}) +
            FragmentSection("fs", {"void main() { gl_FragColor = vec4(0.0, 1.0, 0.0, 1.0); }"}) +
            EffectSection("full", "vs", "fs") + EffectSection("small", "half", "fs");
        // The chosen effect is deliberately not the first: variants built from the first one would
        // draw the full quad.
        UseEffect(WriteFile("two.gobo", sText), "small");
        StartRenderer();
        ASSERT_NE(EffectFile(), nullptr) << ::testing::PrintToString(m_Output.Take());
        // The full quad reaches x = 0.5 and the halved one 0.25, so 0.4 is covered only by the
        // wrong geometry.
        EXPECT_TRUE(gl_test::Near(Render().AtNDC(0.4f, 0.0f), kBlack));
        const gl_test::SFrame grey = Render(eRenderModeDepthComplexity);
        EXPECT_TRUE(gl_test::Near(grey.AtNDC(0.0f, 0.0f), kGrey, 2));
        EXPECT_TRUE(gl_test::Near(grey.AtNDC(0.4f, 0.0f), kBlack));
        // The white edge lies at x = -0.25 (pixel 24), not at -0.5.
        const gl_test::SFrame white = Render(eRenderModeWireframeNoEffects);
        EXPECT_TRUE(gl_test::SomePixelNear(white, 24, 28, kWhite, 1, 2));
        // The left edge of the full quad would be here.
        EXPECT_TRUE(gl_test::Near(white.At(16, 28), kBlack));
    }

    TEST_F(EffectFileDraw, DisableRestoresDepthTestBlendingAndFill)
    {
        OpenScene();
        UseEffect(WriteFile("diffuse.gobo", ColourFile({"UNIFORM c MATERIALCOLORDIFFUSE"}, "uniform vec3 c;")));
        StartRenderer();
        COGLEffectGOBO *pEffect = EffectFile();
        ASSERT_NE(pEffect, nullptr) << ::testing::PrintToString(m_Output.Take());
        // InitNode and the queries below call GL directly, without the renderer to prepare the
        // context.
        Render(); // context current
        // The zeroed matrices do no harm, because nothing is drawn between InitNode and Disable.
        SMatrixData data{};
        data.nObject = 0;
        // The modes share one effect and one context, so state left behind by one would carry over
        // into the next.
        for (ERenderMode eMode : {eRenderModeDepthComplexity, eRenderModeWireframeNoEffects, eRenderModeWireframe})
        {
            pEffect->InitNode(&data, eMode);
            EXPECT_NE(pEffect->GetShaderProgram(), 0u);
            GLint nProgram = 0;
            glGetIntegerv(GL_CURRENT_PROGRAM, &nProgram);
            // The effect must report the program it really put in use for this mode, not just the
            // one of the default mode.
            EXPECT_EQ(GLuint(nProgram), pEffect->GetShaderProgram());
            pEffect->Disable();
            EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST)) << eMode;
            EXPECT_FALSE(glIsEnabled(GL_BLEND)) << eMode;
            // The query may write two values, for front and back faces, so a single GLint would be
            // overrun.
            GLint anPolygonMode[2] = {0, 0};
            glGetIntegerv(GL_POLYGON_MODE, anPolygonMode);
            EXPECT_EQ(anPolygonMode[0], GL_FILL) << eMode;
            glGetIntegerv(GL_CURRENT_PROGRAM, &nProgram);
            // With no program current, later fixed-function drawing is not caught by this effect's
            // shaders.
            EXPECT_EQ(nProgram, 0);
        }
    }
}
