// The no-effect-file effect on the built-in quad with a PNG texture, in shader form and in fixed-function form
// (shaders denied): texture colours and the "... passed." line, a missing texture's lines and the default look,
// rebuilding on a texture change and silence on an unchanged reload, additive blending, paths the effect text
// could not hold, and the fixed-function kind's UV check and cube-map texturing.
#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>

#include <fx.h>

// After fx.h, which it needs.
#include <FXPNGImage.h>

#include "ColladaSamples.h"
#include "EffectFileFixtures.h"
#include "GLTestSeams.h"
#include "OGLEffectNoEffectFile.h"
#include "OGLEffectNoEffectFileShaders.h"
#include "RenderSceneView.h"
#include "Texture.h"
#include "TextureFixtures.h"
#include "YOLTTextureLoad.h"
#include "YOLTestProgram.h"
#include "YOLTestScratch.h"

namespace
{
    using namespace effectfile_test;
    using gl_test::SRGBA;
    using Strings = std::vector<std::string>;

    const SRGBA kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kWhite{255, 255, 255, 255};
    const SRGBA kBlack{0, 0, 0, 255};
    constexpr uint32_t kPixelTypeRGBA8888 = 18;

    // An 8 x 8 PNG of four 4 x 4 squares: red and green on the top row, blue and white below; or one colour.
    void WriteChecker(const std::string &sPath, const FXColor *pColour = nullptr)
    {
        std::vector<FXColor> vPixels(64);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                vPixels[size_t(y * 8 + x)] = pColour ? *pColour
                                                     : (y < 4 ? (x < 4 ? FXRGB(255, 0, 0) : FXRGB(0, 255, 0))
                                                              : (x < 4 ? FXRGB(0, 0, 255) : FXRGB(255, 255, 255)));
        FXFileStream stream;
        ASSERT_TRUE(stream.open(sPath.c_str(), FXStreamSave));
        ASSERT_TRUE(FX::fxsavePNG(stream, vPixels.data(), 8, 8));
        stream.close();
    }

    // A 32 x 32 JPEG of the four squares (each one 16 x 16 block of the file, so that it decodes to its colour),
    // whose scans are whole but whose end marker (FF D9) is cut off.
    bool WriteCheckerJPEGWithoutEnd(const std::string &sPath)
    {
        std::vector<uint32_t> vPixels(32 * 32);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                vPixels[size_t(y * 32 + x)] = y < 16 ? (x < 16 ? FXRGB(255, 0, 0) : FXRGB(0, 255, 0))
                                                     : (x < 16 ? FXRGB(0, 0, 255) : FXRGB(255, 255, 255));
        return gl_test::WriteJPEGWithoutEndMarker(sPath, vPixels, 32, 32, 100);
    }

    std::string Passed(const std::string &sTexture)
    {
        return "message: Material 'Mat' using texture '" + sTexture + "' ... passed.";
    }

    // The parameter: true draws with the fixed-function kind.
    class NoEffectFile : public CEffectFileTest, public testing::WithParamInterface<bool>
    {
    protected:
        // The built-in quad (-1 to 1 in x and y, UVs, no material), as if it lay in the scratch folder.
        void OpenQuad()
        {
            m_pScene = Open("__quad.mek");
            m_Controller.GetTovanData()->SetMekFilename((m_Dir / "__quad.mek").c_str(), false);
            m_pScene->SetBackgroundColour(YOLTVec3(0.0f, 0.0f, 0.0f));
        }

        // Material "Mat" (added on the first call; its ambient colour saturates the light, so a pixel is its
        // texel) draws every object with the texture.
        void UseTexture(const std::string &sPath)
        {
            if (m_nMaterial < 0)
            {
                m_nMaterial = int(m_pScene->AddMaterial("Mat"));
                m_pScene->SetMaterialAmbient(unsigned(m_nMaterial), YOLTVec3(5.0f, 5.0f, 5.0f));
            }
            m_pScene->SetMaterialToUseNoEffectFileEffect(unsigned(m_nMaterial), sPath.c_str());
            for (unsigned i = 0; i < m_pScene->NumberOfObjects(); ++i)
                m_pScene->SetObjectMaterial(i, m_nMaterial);
        }

        // Makes the renderer (the effects load) and gives the task-list lines.
        Strings Start()
        {
            if (GetParam() && !m_pDeny)
                m_pDeny = std::make_unique<gl_test::CExtensionOverride>(Strings{}, Strings{"GL_ARB_vertex_shader"});
            StartRenderer();
            return TaskList();
        }

        Strings Reload()
        {
            m_pRenderer->LoadEffects();
            return TaskList();
        }

        // The task-list lines so far, without the texture loads' status lines.
        Strings TaskList()
        {
            Strings v = m_Output.Take();
            v.erase(std::remove(v.begin(), v.end(), "status file"), v.end());
            return v;
        }

        CEffect *Effect() const { return m_pRenderer->GetEffectManager()->GetEffect(unsigned(m_nMaterial)); }
        // The material's effect is a no-effect-file effect of the form drawn.
        bool OwnKind() const
        {
            return GetParam() ? dynamic_cast<COGLEffectNoEffectFile *>(Effect()) != nullptr
                              : dynamic_cast<COGLEffectNoEffectFileShaders *>(Effect()) != nullptr;
        }

        // The four squares: top left, top right, bottom left, bottom right.
        void ExpectSquares(const gl_test::SFrame &frame, const SRGBA (&aExpected)[4], int nTolerance = 2)
        {
            const float afX[4] = {-0.25f, 0.25f, -0.25f, 0.25f}, afY[4] = {0.25f, 0.25f, -0.25f, -0.25f};
            for (int i = 0; i < 4; ++i)
                EXPECT_TRUE(gl_test::Near(frame.AtNDC(afX[i], afY[i]), aExpected[i], nTolerance)) << "square " << i;
            EXPECT_TRUE(gl_test::Near(frame.AtNDC(0.9f, 0.9f), kBlack));
        }

        // Converts a document of the sample package into the scratch folder (OpenGL coordinates) and opens it;
        // false without the package.
        bool OpenSample(const std::string &sDocument)
        {
            const std::string sSource = std::string(kSamples) + "/" + sDocument;
            if (!std::filesystem::exists(sSource))
                return false;
            const yol_test::SRun convert =
                yol_test::RunProgram(COLLADA2MEK, {"-i=" + sSource, "-o=model.mek", "-cs=ogl"}, {m_Dir.Path(), {}, ""});
            EXPECT_EQ(convert.nStatus, 0) << convert.sOut << convert.sErr;
            m_pScene = Open(m_Dir / "model.mek");
            m_pScene->SetBackgroundColour(YOLTVec3(0.0f, 0.0f, 0.0f));
            return true;
        }

        void TearDown() override
        {
            CEffectFileTest::TearDown();
            m_pDeny.reset();
        }

        std::unique_ptr<gl_test::CExtensionOverride> m_pDeny;
    };

    TEST_P(NoEffectFile, TextureColoursShowAndThePassedLineNamesTheTexture)
    {
        OpenQuad();
        WriteChecker(m_Dir / "checker.png");
        UseTexture(m_Dir / "checker.png");
        EXPECT_EQ(Start(), (Strings{"heading: --- Loading Effects ---", Passed("checker.png")}));
        ASSERT_TRUE(OwnKind());
        ExpectSquares(Render(), {kRed, kGreen, kBlue, kWhite});

        // Without a texture, lit by the ambient colour alone: the shaders' grey base colour 0.9 times 0.2 ambient;
        // the fixed-function kind's light ambient 1 and the model's 0.2.
        UseTexture("");
        const unsigned n = unsigned(m_nMaterial);
        m_pScene->SetMaterialAmbient(n, YOLTVec3(0.5f, 0.5f, 0.5f));
        m_pScene->SetMaterialDiffuse(n, YOLTVec3(0.0f, 0.0f, 0.0f));
        m_pScene->SetMaterialSpecular(n, YOLTVec3(0.0f, 0.0f, 0.0f));
        EXPECT_EQ(Reload(), (Strings{"heading: --- Loading Effects ---", "message: Material 'Mat' ... passed."}));
        ASSERT_TRUE(OwnKind());
        const int nBase = GetParam() ? 153 : 23;
        const SRGBA kBase{nBase, nBase, nBase, 255};
        ExpectSquares(Render(), {kBase, kBase, kBase, kBase});
    }

    TEST_P(NoEffectFile, MissingTextureFailsTheMaterialWhichGetsTheDefaultLook)
    {
        OpenQuad();
        UseTexture(m_Dir / "absent.png");
        EXPECT_EQ(Start(), (Strings{"heading: --- Loading Effects ---",
                                    "error: Cannot open texture file '" + (m_Dir / "absent.png") +
                                        "'. Check file exists.\nIt does not exist.",
                                    "message: Material 'Mat' using texture 'absent.png' ... failed."}));
        EXPECT_FALSE(OwnKind());
        const gl_test::SFrame frame = Render();
        EXPECT_EQ(frame.vBytes, Render(eRenderModeNoEffects).vBytes);
        EXPECT_FALSE(gl_test::Near(frame.AtNDC(0.0f, 0.0f), kBlack));

        // Once the file exists, the next reload makes the material's own effect.
        WriteChecker(m_Dir / "absent.png");
        EXPECT_EQ(Reload(), (Strings{"heading: --- Loading Effects ---", Passed("absent.png")}));
        EXPECT_TRUE(OwnKind());
    }

    // A JPEG read with a warning draws, and every loading pass lists the warning as a row naming the texture, as
    // a failure's row names it.
    TEST_P(NoEffectFile, JPEGWithoutItsEndMarkerDrawsAndEveryPassListsItsWarning)
    {
        OpenQuad();
        const std::string sTexture = m_Dir / "checker.jpg";
        ASSERT_TRUE(WriteCheckerJPEGWithoutEnd(sTexture));
        UseTexture(sTexture);
        const std::string sWarning = "warning: Texture '" + sTexture +
                                     "' was read with a warning.\nIt ends without its end marker; every scan is whole.";
        EXPECT_EQ(Start(), (Strings{"heading: --- Loading Effects ---", sWarning, Passed("checker.jpg")}));
        ASSERT_TRUE(OwnKind());
        ExpectSquares(Render(), {kRed, kGreen, kBlue, kWhite}, 8);

        m_pRenderer->LoadEffects();
        const auto row = std::find_if(m_Output.m_vLines.begin(), m_Output.m_vLines.end(),
                                      [&](const SLine &line) { return line.sText == sWarning; });
        ASSERT_NE(row, m_Output.m_vLines.end());
        EXPECT_EQ(row->sFile, sTexture);
        EXPECT_EQ(row->nDocType, kTextureTaskDocType);
        EXPECT_EQ(row->nLine, -1);
        EXPECT_EQ(TaskList(), (Strings{"heading: --- Loading Effects ---", sWarning}));
    }

    TEST_P(NoEffectFile, TextureChangeRebuildsAndAnUnchangedReloadReportsNothing)
    {
        OpenQuad();
        WriteChecker(m_Dir / "checker.png");
        const FXColor yellow = FXRGB(255, 255, 0);
        WriteChecker(m_Dir / "yellow.png", &yellow);
        UseTexture(m_Dir / "checker.png");
        Start();
        CEffect *pEffect = Effect();
        ASSERT_TRUE(OwnKind());

        EXPECT_EQ(Reload(), (Strings{"heading: --- Loading Effects ---"}));
        UseTexture(m_Dir / "yellow.png");
        EXPECT_EQ(Reload(), (Strings{"heading: --- Loading Effects ---", Passed("yellow.png")}));
        EXPECT_EQ(Effect(), pEffect);
        const SRGBA kYellow{255, 255, 0, 255};
        ExpectSquares(Render(), {kYellow, kYellow, kYellow, kYellow});
        EXPECT_EQ(Reload(), (Strings{"heading: --- Loading Effects ---"}));
    }

    TEST_P(NoEffectFile, AdditivePresetAddsTheTextureToTheBackground)
    {
        OpenQuad();
        WriteChecker(m_Dir / "checker.png");
        UseTexture(m_Dir / "checker.png");
        m_pScene->SetMaterialBlendMode(unsigned(m_nMaterial), eBlendModeAdditive);
        m_pScene->SetBackgroundColour(YOLTVec3(0.0f, 0.0f, 0.5f));
        Start();
        ASSERT_TRUE(OwnKind());
        EXPECT_TRUE(Effect()->HasAlpha());
        const gl_test::SFrame frame = Render();
        EXPECT_TRUE(gl_test::Near(frame.AtNDC(-0.25f, 0.25f), SRGBA{255, 0, 128, 255}, 2));
        EXPECT_TRUE(gl_test::Near(frame.AtNDC(0.25f, 0.25f), SRGBA{0, 255, 128, 255}, 2));
        EXPECT_TRUE(gl_test::Near(frame.AtNDC(-0.25f, -0.25f), kBlue, 2));
        EXPECT_TRUE(gl_test::Near(frame.AtNDC(0.9f, 0.9f), SRGBA{0, 0, 128, 255}, 1));
    }

    // The path reaches the texture loader as it is, whatever it holds.
    TEST_P(NoEffectFile, PathsWithBlanksDoubleSlashesAndLineFeedsLoad)
    {
        OpenQuad();
        std::filesystem::create_directories(m_Dir / "my textures");
        const struct
        {
            std::string sFile, sMaterialPath;
        } aCases[] = {{m_Dir / "my textures/checker.png", m_Dir / "my textures//checker.png"},
                      {m_Dir / "checker two.png", "checker two.png"},
                      {m_Dir / "line\nfeed.png", m_Dir / "line\nfeed.png"},
                      {m_Dir / "tricky.png", m_Dir / "tricky.png\n\tTEXTURE 1 texture"}};
        for (const auto &c : aCases)
            WriteChecker(c.sFile);
        for (size_t i = 0; i < 3; ++i)
        {
            SCOPED_TRACE(aCases[i].sMaterialPath);
            UseTexture(aCases[i].sMaterialPath);
            const Strings vLines = m_pRenderer ? Reload() : Start();
            ASSERT_EQ(vLines.size(), 2u) << testing::PrintToString(vLines);
            EXPECT_EQ(vLines[1].substr(vLines[1].size() - 12), " ... passed.");
            ASSERT_TRUE(OwnKind());
            ExpectSquares(Render(), {kRed, kGreen, kBlue, kWhite});
        }
        // A path made to look like effect text names a file that does not exist, and nothing else.
        UseTexture(aCases[3].sMaterialPath);
        const Strings vLines = Reload();
        ASSERT_EQ(vLines.size(), 3u) << testing::PrintToString(vLines);
        EXPECT_EQ(vLines[1], "error: Cannot open texture file '" + aCases[3].sMaterialPath +
                                 "'. Check file exists.\nIt does not exist.");
        EXPECT_FALSE(OwnKind());
    }

    // Deleting the first of two textured materials: the shader kind's texture name finds the deleted slot, so the
    // second's effect stays, renumbered and not rebuilt; the fixed-function kind keeps the first slot, which loads
    // the second's texture.
    TEST_P(NoEffectFile, DeletingAMaterialKeepsTheOthersEffect)
    {
        OpenQuad();
        WriteChecker(m_Dir / "a.png");
        WriteChecker(m_Dir / "b.png");
        UseTexture(m_Dir / "a.png");
        const unsigned nSecond = m_pScene->AddMaterial("Second");
        m_pScene->SetMaterialToUseNoEffectFileEffect(nSecond, (m_Dir / "b.png").c_str());
        Start();
        CEffect *pFirst = m_pRenderer->GetEffectManager()->GetEffect(0);
        CEffect *pSecond = m_pRenderer->GetEffectManager()->GetEffect(nSecond);
        m_pScene->DeleteMaterial(0);
        if (GetParam())
        {
            EXPECT_EQ(Reload(), (Strings{"heading: --- Loading Effects ---",
                                         "message: Material 'Second' using texture 'b.png' ... passed."}));
            EXPECT_EQ(m_pRenderer->GetEffectManager()->GetEffect(0), pFirst);
        }
        else
        {
            EXPECT_EQ(Reload(), (Strings{"heading: --- Loading Effects ---"}));
            EXPECT_EQ(m_pRenderer->GetEffectManager()->GetEffect(0), pSecond);
            EXPECT_EQ(pSecond->GetMaterialNumber(), 0);
        }
    }

    // The mean colour of the frame's central 16 x 16 pixels.
    YOLTVec3 CentreMean(const gl_test::SFrame &frame)
    {
        YOLTVec3 v(0.0f, 0.0f, 0.0f);
        for (int y = frame.nHeight / 2 - 8; y < frame.nHeight / 2 + 8; ++y)
            for (int x = frame.nWidth / 2 - 8; x < frame.nWidth / 2 + 8; ++x)
            {
                const SRGBA c = frame.At(x, y);
                v = v + YOLTVec3(float(c.r), float(c.g), float(c.b)) * (1.0f / 256.0f);
            }
        return v;
    }

    // The converted duck, with its texture beside it, is drawn textured: the centre is as yellow as the texture
    // (red and green well above blue), where the default look is grey.
    TEST_P(NoEffectFile, ConvertedDuckDrawsWithItsTexture)
    {
        if (!OpenSample("duck.dae"))
            GTEST_SKIP() << "no duck.dae in " << kSamples << " (package assimp-testmodels)";
        std::filesystem::copy_file(std::string(kSamples) + "/duckCM.tga", m_Dir / "duckCM.tga");
        const Strings vLines = Start();
        EXPECT_EQ(vLines, (Strings{"heading: --- Loading Effects ---",
                                   "message: Material 'blinn3' using texture 'duckCM.tga' ... passed."}));
        const SCamera camera = render_scene::SceneView(*m_pScene, -1, kSize, kSize);
        const YOLTVec3 vCentre = CentreMean(RenderView(camera));
        EXPECT_GT(vCentre.x, vCentre.z + 15.0f);
        EXPECT_GT(vCentre.y, vCentre.z + 15.0f);
        const YOLTVec3 vGrey = CentreMean(RenderView(camera, eRenderModeNoEffects));
        EXPECT_LT(std::fabs(vGrey.x - vGrey.z), 3.0f);
    }

    // The converted earth names a texture the package does not hold: the failed line and the default look.
    TEST_P(NoEffectFile, ConvertedEarthWithoutItsTextureGetsTheDefaultLook)
    {
        if (!OpenSample("earthCylindrical.DAE"))
            GTEST_SKIP() << "no earthCylindrical.DAE in " << kSamples << " (package assimp-testmodels)";
        const Strings vLines = Start();
        EXPECT_EQ(vLines,
                  (Strings{"heading: --- Loading Effects ---",
                           "error: Cannot open texture file '" + (m_Dir / "EarthCylindric.jpg") +
                               "'. Check file exists.\nIt does not exist.",
                           "message: Material '_01___Default' using texture 'EarthCylindric.jpg' ... failed."}));
        const SCamera camera = render_scene::SceneView(*m_pScene, -1, kSize, kSize);
        const gl_test::SFrame frame = RenderView(camera);
        EXPECT_EQ(frame.vBytes, RenderView(camera, eRenderModeNoEffects).vBytes);
        EXPECT_NE(CentreMean(frame).x + CentreMean(frame).y, 0.0f);
    }

    INSTANTIATE_TEST_SUITE_P(Forms, NoEffectFile, testing::Values(false, true),
                             [](const testing::TestParamInfo<bool> &info)
                             { return info.param ? "FixedFunction" : "Shaders"; });

    class NoEffectFileFixedFunction : public NoEffectFile
    {
    };

    // UVs are needed only with a texture.
    TEST_P(NoEffectFileFixedFunction, MeshesNeedUVsOnlyWithATexture)
    {
        OpenScene(); // positions and normals
        UseTexture("");
        EXPECT_EQ(Start(), (Strings{"heading: --- Loading Effects ---", "message: Material 'Mat' ... passed."}));
        WriteChecker(m_Dir / "checker.png");
        UseTexture(m_Dir / "checker.png");
        EXPECT_EQ(Reload(), (Strings{"heading: --- Loading Effects ---",
                                     "error: Mesh 'Quad' does not contain UVs, material 'Mat' requires them.",
                                     "message: Material 'Mat' using texture 'checker.png' ... failed."}));
    }

    // A cube texture is drawn through the cube-map target, which Disable turns off again.
    TEST_P(NoEffectFileFixedFunction, CubeTextureEnablesTheCubeMapTargetUntilDisable)
    {
        OpenQuad();
        yol_test::WriteFileBytes(m_Dir / "cube.yol", gl_test::MakeYOL(kPixelTypeRGBA8888, 8, 8, 0, true));
        UseTexture(m_Dir / "cube.yol");
        EXPECT_EQ(Start(), (Strings{"heading: --- Loading Effects ---", Passed("cube.yol")}));
        auto *pEffect = dynamic_cast<COGLEffectNoEffectFile *>(Effect());
        ASSERT_NE(pEffect, nullptr);
        ASSERT_NE(pEffect->GetTexture(), nullptr);
        EXPECT_NE(pEffect->GetTexture()->GetFlags() & c_nGOBOTextureCubeMap, 0u);
        Render(); // the context is current from here

        SMatrixData data{};
        pEffect->InitNode(&data, eRenderModeDefault);
        EXPECT_TRUE(glIsEnabled(GL_TEXTURE_CUBE_MAP));
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
        GLint nBound = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_CUBE_MAP, &nBound);
        EXPECT_NE(nBound, 0);
        pEffect->Disable();
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_CUBE_MAP));
        EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
        glGetIntegerv(GL_TEXTURE_BINDING_CUBE_MAP, &nBound);
        EXPECT_EQ(nBound, 0);
    }

    INSTANTIATE_TEST_SUITE_P(Forms, NoEffectFileFixedFunction, testing::Values(true),
                             [](const testing::TestParamInfo<bool> &) { return "FixedFunction"; });
}
