// render_scene draws effect files: the converter's GLSL fixture document, converted with its textures generated
// beside it, loads its effect file ("... passed."), and --effect draws a given effect in modes 0, 2 and 4.
#include <filesystem>

#include <fx.h>

#include <FXPNGImage.h>
#include <FXTGAImage.h>

#include <gtest/gtest.h>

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
        const std::string vBytes = yol_test::ReadFileBytes(sPath);
        FXMemoryStream stream;
        stream.open(FXStreamLoad, FXuval(vBytes.size()),
                    reinterpret_cast<FXuchar *>(const_cast<char *>(vBytes.data())));
        FXColor *pPixels = nullptr;
        std::vector<FXColor> v;
        if (FX::fxloadPNG(stream, pPixels, nWidth, nHeight))
            v.assign(pPixels, pPixels + size_t(nWidth) * size_t(nHeight));
        FXFREE(&pPixels);
        return v;
    }

    TEST(EffectFileRenderScene, ConvertedGLSLDocumentLoadsItsEffectFile)
    {
        yol_test::CScratchDir dir;
        std::filesystem::copy_file(COLLADA_TEST_DATA "/GOBOWriter_effect.dae", dir / "brick.dae");
        const yol_test::SRun convert =
            yol_test::RunProgram(COLLADA2MEK, {"-i=brick.dae", "-o=brick.mek"}, {dir.Path(), {}, ""});
        ASSERT_EQ(convert.nStatus, 0) << convert.sOut << convert.sErr;
        WriteWhiteImage(dir / "brick.png", true);
        WriteWhiteImage(dir / "stone.tga", false);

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
}
