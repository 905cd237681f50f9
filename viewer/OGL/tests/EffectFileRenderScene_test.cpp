// render_scene draws effect files: the converter's GLSL fixture document, converted with its textures generated
// beside it, loads its effect file ("... passed."), --effect draws a given effect in modes 0, 2 and 4 and each file
// of the built-in library beside its textures, the converted duck draws with its own texture, and an effect file
// that cannot be used ends the run with 1 after the image.
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <fx.h>

#include <FXPNGImage.h>
#include <FXTGAImage.h>

#include <gtest/gtest.h>

#include "ColladaSamples.h"
#include "PNGPixels.h"
#include "Scene.h"
#include "TextureFixtures.h"
#include "ViewerTestSupport.h"
#include "YOLTMemoryFileSystem.h"
#include "YOLTestProgram.h"
#include "YOLTestScratch.h"

namespace
{
    // A small opaque white image written with the toolkit's savers.
    void WriteWhiteImage(const std::string &sPath, bool bPNG)
    {
        std::vector<FXColor> vPixels(16, FXRGBA(255, 255, 255, 255));
        FXFileStream stream;
        ASSERT_TRUE(stream.open(sPath.c_str(), FXStreamSave));
        ASSERT_TRUE(bPNG ? FX::fxsavePNG(stream, vPixels.data(), 4, 4) : FX::fxsaveTGA(stream, vPixels.data(), 4, 4));
        stream.close();
    }

    // The image's pixels; empty when it cannot be read.
    std::vector<FXColor> ReadPNG(const std::string &sPath, int &nWidth, int &nHeight)
    {
        std::vector<FXColor> v;
        if (!gl_test::DecodePNG(yol_test::ReadFileBytes(sPath), v, nWidth, nHeight))
            v.clear();
        return v;
    }

    // The converter's GLSL fixture document converted in dir to brick.mek, whose material 'Brick' names the effect
    // 'Lit' of Brick.gobo, written beside it with the two textures it names.
    void ConvertBrick(const yol_test::CScratchDir &dir)
    {
        std::filesystem::copy_file(COLLADA_TEST_DATA "/GOBOWriter_effect.dae", dir / "brick.dae");
        const yol_test::SRun convert =
            yol_test::RunProgram(COLLADA2MEK, {"-i=brick.dae", "-o=brick.mek"}, {dir.Path(), {}, ""});
        ASSERT_EQ(convert.nStatus, 0) << convert.sOut << convert.sErr;
        WriteWhiteImage(dir / "brick.png", true);
        WriteWhiteImage(dir / "stone.tga", false);
    }

    TEST(EffectFileRenderScene, ConvertedGLSLDocumentLoadsItsEffectFile)
    {
        yol_test::CScratchDir dir;
        ASSERT_NO_FATAL_FAILURE(ConvertBrick(dir));

        const yol_test::SRun run =
            yol_test::RunProgram(RENDER_SCENE, {"brick.mek", "frame.png"}, {dir.Path(), {{"HOME", dir.Path()}}, ""});
        ASSERT_EQ(run.nStatus, 0) << run.sErr;
        EXPECT_TRUE(yol_test::SanitizerClean(run)) << run.sErr;
        EXPECT_EQ(run.sOut, "--- Loading Effects ---\nMaterial 'Brick' using GOBO file 'Brick.gobo' ... passed.\n");
    }

    TEST(EffectFileRenderScene, EffectOptionDrawsTheEffectAndItsVariants)
    {
        yol_test::CScratchDir dir;
        yol_test::WriteFileBytes(dir / "green.gobo", "[VERTEXSHADER]\nNAME vs\n[GLSL_CODE]\n"
                                                     "attribute vec4 p; uniform mat4 m;\n"
                                                     "void main() { gl_Position = m * p; }\n"
                                                     "[/GLSL_CODE]\n[/VERTEXSHADER]\n"
                                                     "[FRAGMENTSHADER]\nNAME fs\n[GLSL_CODE]\n"
                                                     "void main() { gl_FragColor = vec4(0.0, 1.0, 0.0, 1.0); }\n"
                                                     "[/GLSL_CODE]\n[/FRAGMENTSHADER]\n"
                                                     "[EFFECT]\nNAME green\nATTRIBUTE p POSITION\n"
                                                     "UNIFORM m WORLDVIEWPROJECTION\nVERTEXSHADER vs\n"
                                                     "FRAGMENTSHADER fs\n[/EFFECT]\n");
        const std::string sArtefacts = std::string(YOL_BINARY_DIR) + "/artefacts";
        std::filesystem::create_directories(sArtefacts);
        for (const char *pszMode : {"0", "2", "4"})
        {
            const std::string sOut = dir / (std::string("teapot_effect_mode") + pszMode + ".png");
            const yol_test::SRun run = yol_test::RunProgram(
                RENDER_SCENE,
                {std::string("--mode=") + pszMode, "--effect=" + (dir / "green.gobo") + ":green", "__teapot.mek", sOut},
                {dir.Path(), {{"HOME", dir.Path()}}, ""});
            ASSERT_EQ(run.nStatus, 0) << run.sErr;
            EXPECT_EQ(run.sOut,
                      "--- Loading Effects ---\nMaterial 'render_scene' using GOBO file 'green.gobo' ... passed.\n");
            int nWidth = 0, nHeight = 0;
            const std::vector<FXColor> v = ReadPNG(sOut, nWidth, nHeight);
            ASSERT_FALSE(v.empty());
            // Green in mode 0, white lines in mode 2, grey in mode 4: count the pixels of each kind.
            int nGreen = 0, nWhite = 0, nGrey = 0;
            for (FXColor c : v)
            {
                nGreen += FXREDVAL(c) < 10 && FXGREENVAL(c) > 240 && FXBLUEVAL(c) < 10;
                nWhite += FXREDVAL(c) > 240 && FXGREENVAL(c) > 240 && FXBLUEVAL(c) > 240;
                nGrey += FXREDVAL(c) >= 30 && FXREDVAL(c) <= 120 && FXREDVAL(c) == FXGREENVAL(c);
            }
            const std::string sMode = pszMode;
            EXPECT_EQ(nGreen > 1000, sMode == "0") << sMode;
            EXPECT_EQ(nWhite > 300, sMode == "2") << sMode;
            EXPECT_EQ(nGrey > 1000, sMode == "4") << sMode;
            yol_test::WriteFileBytes(sArtefacts + "/teapot_effect_mode" + sMode + ".png",
                                     yol_test::ReadFileBytes(sOut));
        }
    }

    const char *const kArtefacts = YOL_BINARY_DIR "/artefacts";
    constexpr uint32_t kPixelTypeRGBA8888 = 18;

    // A real GL program, run in dir with a HOME of its own there.
    yol_test::SRun RenderScene(const yol_test::CScratchDir &dir, const std::vector<std::string> &vArgs)
    {
        return yol_test::RunProgram(RENDER_SCENE, vArgs, {dir.Path(), {{"HOME", dir.Path()}}, ""});
    }

    // A library file and the variables of it whose semantics the viewer does not feed.
    struct SLibraryFile
    {
        const char *pszFile;
        std::vector<std::string> vUnknown; // "variable SEMANTIC"
    };
    const SLibraryFile c_aLibrary[] = {{"AnisotropicLighting.gobo", {}},
                                       {"Bumpmap.gobo", {}},
                                       {"CellShading.gobo", {}},
                                       {"ComplexLighting.gobo", {"LightSel LIGHTSEL"}},
                                       {"FastTnL.gobo", {}},
                                       {"Fog.gobo",
                                        {"FogMode FOGMODE", "FogColour FOGCOLOR", "FogDensity FOGDENSITY",
                                         "FogEnd FOGEND", "FogRcpEndStartDiff FOG_RESD"}},
                                       {"FresnelReflection.gobo", {}},
                                       {"Iridescence.gobo", {}},
                                       {"Refraction.gobo", {}},
                                       {"Texturing.gobo", {}}};

    void PrintTo(const SLibraryFile &file, std::ostream *pOut)
    {
        *pOut << file.pszFile;
    }

    class EffectLibraryRenderScene : public testing::TestWithParam<SLibraryFile>
    {
    };

    // The library file written out beside the four textures the library names (made with the texture library)
    // draws the teapot: non-background pixels, an image other than the default effect's, unknown semantics
    // reported and left at the file's defaults. The image is kept.
    TEST_P(EffectLibraryRenderScene, DrawsTheTeapotUnlikeTheDefaultEffect)
    {
        const SLibraryFile &file = GetParam();
        yol_test::CScratchDir dir;
        const void *pText = nullptr;
        uint32_t nSize = 0;
        ASSERT_TRUE(CYOLTMemoryFileSystem::GetFile(file.pszFile, &pText, &nSize));
        yol_test::WriteFileBytes(dir / file.pszFile, std::string(static_cast<const char *>(pText), nSize));
        for (const char *pszTexture : {"tex_base.yol", "NormalMap.yol", "ReflectionMap.yol", "ThicknessMap.yol"})
            yol_test::WriteFileBytes(dir / pszTexture, gl_test::MakeYOL(kPixelTypeRGBA8888, 32, 32, 0, false));

        // The teapot on a grey background: an effect may draw it black (ComplexLighting without a light).
        {
            viewer_test::CRecordingController controller;
            CScene teapot(&controller, "__teapot.mek");
            teapot.Load();
            teapot.SetBackgroundColour(YOLTVec3(0.3f, 0.3f, 0.3f));
            teapot.SaveMek((dir / "teapot.mek").c_str());
        }
        const yol_test::SRun plain = RenderScene(dir, {"teapot.mek", dir / "default.png"});
        ASSERT_EQ(plain.nStatus, 0) << plain.sErr;
        const yol_test::SRun run =
            RenderScene(dir, {"--effect=" + (dir / file.pszFile), "teapot.mek", dir / "out.png"});
        ASSERT_EQ(run.nStatus, 0) << run.sErr;
        EXPECT_TRUE(yol_test::SanitizerClean(run)) << run.sErr;
        // The unknown semantics reported, then the passed line.
        for (const std::string &sUnknown : file.vUnknown)
            EXPECT_NE(run.sOut.find("warning: Semantic unknown to application: " + sUnknown + "\n"), std::string::npos)
                << sUnknown;
        EXPECT_NE(run.sOut.find("\nMaterial 'render_scene' using GOBO file '" + std::string(file.pszFile) +
                                "' ... passed.\n"),
                  std::string::npos)
            << run.sOut;
        EXPECT_EQ(run.sOut.find("error"), std::string::npos) << run.sOut;

        int nWidth = 0, nHeight = 0, nDefaultWidth = 0, nDefaultHeight = 0;
        const std::vector<FXColor> v = ReadPNG(dir / "out.png", nWidth, nHeight);
        const std::vector<FXColor> vDefault = ReadPNG(dir / "default.png", nDefaultWidth, nDefaultHeight);
        ASSERT_FALSE(v.empty());
        ASSERT_EQ(v.size(), vDefault.size());
        int nDrawn = 0, nDiffering = 0;
        for (size_t i = 0; i < v.size(); ++i)
        {
            nDrawn += v[i] != v[0];
            nDiffering += v[i] != vDefault[i];
        }
        EXPECT_GT(nDrawn, 2000);
        EXPECT_GT(nDiffering, 2000);
        std::filesystem::create_directories(kArtefacts);
        const std::string sName = std::string(file.pszFile).substr(0, std::strlen(file.pszFile) - 5);
        yol_test::WriteFileBytes(std::string(kArtefacts) + "/effect_library_" + sName + ".png",
                                 yol_test::ReadFileBytes(dir / "out.png"));
    }

    INSTANTIATE_TEST_SUITE_P(Library, EffectLibraryRenderScene, testing::ValuesIn(c_aLibrary),
                             [](const testing::TestParamInfo<SLibraryFile> &info)
                             {
                                 const std::string s = info.param.pszFile;
                                 return s.substr(0, s.size() - 5);
                             });

    // --texture draws the quad with the no-effect-file effect: the PNG's four colours where they lie. The texture
    // is taken from the current folder, not from the model's folder (where a grey one of the same name lies), and
    // one that cannot be opened ends the run with exit 1.
    TEST(EffectFileRenderScene, TextureOptionDrawsWithTheNoEffectFileEffect)
    {
        yol_test::CScratchDir dir;
        const auto savePNG = [](const std::string &sPath, const std::vector<FXColor> &v)
        {
            std::filesystem::create_directories(std::filesystem::path(sPath).parent_path());
            FXFileStream stream;
            return stream.open(sPath.c_str(), FXStreamSave) &&
                   FX::fxsavePNG(stream, const_cast<FXColor *>(v.data()), 8, 8);
        };
        std::vector<FXColor> vChecker(64);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                vChecker[size_t(y * 8 + x)] = y < 4 ? (x < 4 ? FXRGB(255, 0, 0) : FXRGB(0, 255, 0))
                                                    : (x < 4 ? FXRGB(0, 0, 255) : FXRGB(255, 255, 255));
        ASSERT_TRUE(savePNG(dir / "rs/checker.png", vChecker));
        ASSERT_TRUE(savePNG(dir / "model/rs/checker.png", std::vector<FXColor>(64, FXRGB(128, 128, 128))));
        const void *pModel = nullptr;
        uint32_t nModel = 0;
        ASSERT_TRUE(CYOLTMemoryFileSystem::GetFile("__quad.mek", &pModel, &nModel));
        yol_test::WriteFileBytes(dir / "model/quad.mek", std::string(static_cast<const char *>(pModel), nModel));

        const yol_test::SRun missing = RenderScene(dir, {"--texture=rs/none.png", "model/quad.mek", "none.png"});
        EXPECT_EQ(missing.nStatus, 1);
        EXPECT_EQ(missing.sErr,
                  "render_scene: cannot open the texture file: '" + (dir / "rs/none.png") + "' does not exist.\n");
        EXPECT_FALSE(std::filesystem::exists(dir / "none.png"));

        const yol_test::SRun run = RenderScene(
            dir, {"--view=0,0,3,0,0,0,0,1,0,0.8", "--texture=rs/checker.png", "model/quad.mek", "quad.png"});
        ASSERT_EQ(run.nStatus, 0) << run.sErr;
        EXPECT_TRUE(yol_test::SanitizerClean(run)) << run.sErr;
        EXPECT_EQ(run.sOut,
                  "--- Loading Effects ---\nMaterial 'render_scene' using texture 'checker.png' ... passed.\n");
        int nWidth = 0, nHeight = 0;
        const std::vector<FXColor> v = ReadPNG(dir / "quad.png", nWidth, nHeight);
        ASSERT_FALSE(v.empty());
        // The dominant channels of the squares' centres, a quarter of the quad's size from the image centre.
        const auto at = [&](int dx, int dy)
        { return v[size_t(nHeight / 2 + dy) * size_t(nWidth) + size_t(nWidth / 2 + dx)]; };
        const FXColor topLeft = at(-20, -20), topRight = at(20, -20), bottomLeft = at(-20, 20),
                      bottomRight = at(20, 20);
        EXPECT_GT(FXREDVAL(topLeft), FXGREENVAL(topLeft) + 40);
        EXPECT_GT(FXGREENVAL(topRight), FXREDVAL(topRight) + 40);
        EXPECT_GT(FXBLUEVAL(bottomLeft), FXREDVAL(bottomLeft) + 40);
        EXPECT_GT(FXREDVAL(bottomRight), 80);
        EXPECT_LT(std::abs(int(FXREDVAL(bottomRight)) - int(FXBLUEVAL(bottomRight))), 20);
    }

    // render_scene reads no settings and writes none: a run with --api=OGLES1, or a settings file of the viewer's
    // kind that names OGLES1, leaves the next run drawing as one in a fresh home, and no settings file appears.
    TEST(EffectFileRenderScene, OptionsApplyToTheirRunAlone)
    {
        yol_test::CScratchDir dir;
        const void *pText = nullptr;
        uint32_t nSize = 0;
        ASSERT_TRUE(CYOLTMemoryFileSystem::GetFile("CellShading.gobo", &pText, &nSize));
        yol_test::WriteFileBytes(dir / "CellShading.gobo", std::string(static_cast<const char *>(pText), nSize));
        const std::vector<std::string> vDraw = {"--effect=CellShading.gobo", "__teapot.mek"};
        const auto draw = [&](const std::string &sHome, std::vector<std::string> vArgs, const std::string &sOut)
        {
            vArgs.push_back(sOut);
            const yol_test::SRun r = yol_test::RunProgram(RENDER_SCENE, vArgs, {dir.Path(), {{"HOME", sHome}}, ""});
            EXPECT_EQ(r.nStatus, 0) << r.sErr;
            return yol_test::ReadFileBytes(dir / sOut);
        };
        const yol_test::CScratchDir fresh, used, seeded;
        const std::string sFresh = draw(fresh.Path(), vDraw, "fresh.png");
        std::vector<std::string> vOGLES1 = vDraw;
        vOGLES1.insert(vOGLES1.begin(), "--api=OGLES1");
        const std::string sES1 = draw(used.Path(), vOGLES1, "es1.png");
        EXPECT_NE(sES1, sFresh); // the API shows in the picture
        EXPECT_EQ(draw(used.Path(), vDraw, "after.png"), sFresh);
        EXPECT_TRUE(std::filesystem::is_empty(used.Path()));
        const std::string sStore = seeded / ".foxrc/Tessaline Technologies";
        std::filesystem::create_directories(sStore);
        yol_test::WriteFileBytes(sStore + "/YOLTovan render_scene", "[Program]\nAPI=OGLES1\n");
        EXPECT_EQ(draw(seeded.Path(), vDraw, "seeded.png"), sFresh);
    }

    // The converted duck with its texture beside it: "... passed." and a yellow centre. The image is kept.
    TEST(EffectFileRenderScene, ConvertedDuckDrawsWithItsTexture)
    {
        const std::string sSource = std::string(kSamples) + "/duck.dae";
        if (!std::filesystem::exists(sSource))
            GTEST_SKIP() << "no duck.dae in " << kSamples << " (package assimp-testmodels)";
        yol_test::CScratchDir dir;
        std::filesystem::copy_file(std::string(kSamples) + "/duckCM.tga", dir / "duckCM.tga");
        const yol_test::SRun convert =
            yol_test::RunProgram(COLLADA2MEK, {"-i=" + sSource, "-o=duck.mek", "-cs=ogl"}, {dir.Path(), {}, ""});
        ASSERT_EQ(convert.nStatus, 0) << convert.sOut << convert.sErr;
        const yol_test::SRun run = RenderScene(dir, {"duck.mek", "duck.png"});
        ASSERT_EQ(run.nStatus, 0) << run.sErr;
        EXPECT_TRUE(yol_test::SanitizerClean(run)) << run.sErr;
        EXPECT_EQ(run.sOut, "--- Loading Effects ---\nMaterial 'blinn3' using texture 'duckCM.tga' ... passed.\n");
        int nWidth = 0, nHeight = 0;
        const std::vector<FXColor> v = ReadPNG(dir / "duck.png", nWidth, nHeight);
        ASSERT_FALSE(v.empty());
        // The mean of the drawn pixels of the image's central third.
        long anSum[3] = {0, 0, 0};
        for (int y = nHeight / 3; y < 2 * nHeight / 3; ++y)
            for (int x = nWidth / 3; x < 2 * nWidth / 3; ++x)
            {
                const FXColor c = v[size_t(y) * size_t(nWidth) + size_t(x)];
                if (c == v[0])
                    continue;
                anSum[0] += FXREDVAL(c);
                anSum[1] += FXGREENVAL(c);
                anSum[2] += FXBLUEVAL(c);
            }
        EXPECT_GT(anSum[0], anSum[2] * 3 / 2);
        EXPECT_GT(anSum[1], anSum[2] * 3 / 2);
        std::filesystem::create_directories(kArtefacts);
        yol_test::WriteFileBytes(std::string(kArtefacts) + "/render_scene_duck_textured.png",
                                 yol_test::ReadFileBytes(dir / "duck.png"));
    }

    // An effect file that cannot be used, named by the model (the converted GLSL document's Brick.gobo, written
    // over) or given with --effect: the reader's or the compiler's rows are "error:" lines, the material's line
    // says "failed.", the image is written all the same, and the run ends with 1.
    TEST(EffectFileRenderScene, AnEffectFileThatCannotBeUsedEndsWithExitOneAfterTheImage)
    {
        yol_test::CScratchDir dir;
        ASSERT_NO_FATAL_FAILURE(ConvertBrick(dir));

        const std::string sShaders = "[VERTEXSHADER]\nNAME vs\n[GLSL_CODE]\nattribute vec4 p; uniform mat4 m;\n"
                                     "void main() { gl_Position = m * p; }\n[/GLSL_CODE]\n[/VERTEXSHADER]\n"
                                     "[FRAGMENTSHADER]\nNAME fs\n[GLSL_CODE]\n"
                                     "void main() { gl_FragColor = vec4(0.0, 1.0, 0.0, 1.0) }\n"
                                     "[/GLSL_CODE]\n[/FRAGMENTSHADER]\n";
        const std::string sEffect = "[EFFECT]\nNAME Lit\nATTRIBUTE p POSITION\nUNIFORM m WORLDVIEWPROJECTION\n"
                                    "VERTEXSHADER vs\nFRAGMENTSHADER fs\n";
        const struct
        {
            const char *pszWhat;
            std::string sText;
            const char *pszError; // what the "error:" line holds
        } cases[] = {
            {"a GLSL error", sShaders + sEffect + "[/EFFECT]\n", "syntax error"},
            {"a syntax error", sShaders + sEffect, "error: Missing [/EFFECT] tag after [EFFECT] on line 14\n"},
            {"no effect", sShaders, "error: No [EFFECT] found. GOBO file must have at least one defined.\n"},
        };
        for (const auto &c : cases)
        {
            SCOPED_TRACE(c.pszWhat);
            ASSERT_TRUE(yol_test::WriteFileBytes(dir / "Brick.gobo", c.sText));
            const std::vector<std::pair<std::vector<std::string>, std::string>> vRuns = {
                {{"brick.mek", "named.png"}, "Material 'Brick' using GOBO file 'Brick.gobo' ... failed.\n"},
                {{"--effect=Brick.gobo:Lit", "__teapot.mek", "given.png"},
                 "Material 'render_scene' using GOBO file 'Brick.gobo' ... failed.\n"}};
            for (const auto &run : vRuns)
            {
                std::filesystem::remove(dir / run.first.back());
                const yol_test::SRun r = RenderScene(dir, run.first);
                EXPECT_EQ(r.nStatus, 1) << r.sOut << r.sErr;
                EXPECT_TRUE(yol_test::SanitizerClean(r)) << r.sErr;
                EXPECT_NE(r.sOut.find("\nerror: "), std::string::npos) << r.sOut;
                EXPECT_NE(r.sOut.find(c.pszError), std::string::npos) << r.sOut;
                EXPECT_NE(r.sOut.find(run.second), std::string::npos) << r.sOut;
                EXPECT_EQ(yol_test::ReadFileBytes(dir / run.first.back()).substr(0, 8), "\x89PNG\r\n\x1a\n");
            }
        }
    }
}
