// render_scene run as a user runs it: the built-in teapot, its errors, and every converted sample document from
// the fitted view and each model camera, with object pixels where the objects project.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <unistd.h>

#include "ColladaSamples.h"
#include "PNGPixels.h"
#include "RenderSceneView.h"
#include "Renderer.h"
#include "ViewerTestSupport.h"
#include "YOLTGeometry.h"
#include "YOLTestProgram.h"

namespace
{
    const char *const kConverter = YOL_BINARY_DIR "/collada/Collada2MEK";
    constexpr int kWidth = 320; // render_scene's default size
    constexpr int kHeight = 240;

    // An image as render_scene writes it, top row first.
    struct SImage
    {
        int nWidth = 0, nHeight = 0;
        std::vector<FXColor> vPixels;
        FXColor At(int x, int y) const { return vPixels[size_t(y) * size_t(nWidth) + size_t(x)]; }
    };

    bool LoadPNG(const std::string &vBytes, SImage &image)
    {
        return gl_test::DecodePNG(vBytes, image.vPixels, image.nWidth, image.nHeight);
    }

    // Keeps the image in the build tree's artefacts/.
    void KeepArtefact(const std::string &sName, const std::string &vBytes)
    {
        const std::string sArtefacts = std::string(YOL_BINARY_DIR) + "/artefacts";
        std::filesystem::create_directories(sArtefacts);
        yol_test::WriteFileBytes(sArtefacts + "/" + sName, vBytes);
    }

    yol_test::SRun RenderScene(const yol_test::CScratchDir &dir, const std::vector<std::string> &vArgs)
    {
        return yol_test::RunProgram(RENDER_SCENE, vArgs, {dir.Path(), {{"HOME", dir.Path()}}, ""});
    }

    TEST(RenderScene, DrawsTheTeapotCentredAndKeepsTheImage)
    {
        yol_test::CScratchDir dir;
        const std::string sOut = dir / "teapot.png";
        const yol_test::SRun run = RenderScene(dir, {"__teapot.mek", sOut});
        ASSERT_EQ(run.nStatus, 0) << run.sErr;
        EXPECT_TRUE(yol_test::SanitizerClean(run)) << run.sErr;
        EXPECT_EQ(run.sOut, "--- Loading Effects ---\n");

        const std::string vBytes = yol_test::ReadFileBytes(sOut);
        SImage image;
        ASSERT_TRUE(LoadPNG(vBytes, image));
        ASSERT_EQ(image.nWidth, kWidth);
        ASSERT_EQ(image.nHeight, kHeight);
        const FXColor corner = image.At(0, 0);
        EXPECT_EQ(image.At(kWidth - 1, kHeight - 1), corner);
        EXPECT_EQ(image.At(0, kHeight - 1), corner);
        EXPECT_EQ(image.At(kWidth - 1, 0), corner);
        const FXColor centre = image.At(kWidth / 2, kHeight / 2);
        EXPECT_GT(FXREDVAL(centre), FXREDVAL(corner) + 60);
        KeepArtefact("teapot.png", vBytes);
    }

    // Runs render_scene with each argument list (the image last) and gives the images written.
    std::vector<std::string> RenderImages(const yol_test::CScratchDir &dir,
                                          const std::vector<std::vector<std::string>> &vRuns)
    {
        std::vector<std::string> vImages;
        for (const auto &vArgs : vRuns)
        {
            const yol_test::SRun run = RenderScene(dir, vArgs);
            EXPECT_EQ(run.nStatus, 0) << run.sErr;
            EXPECT_TRUE(yol_test::SanitizerClean(run)) << run.sErr;
            vImages.push_back(yol_test::ReadFileBytes(vArgs.back()));
        }
        return vImages;
    }

    // A box whose node mirrors it (a scale of -1 along x) is drawn from outside, as lit as the same box unmirrored,
    // and a DirectX model as lit as an OpenGL one: the viewer takes the other turn as the front where the node's
    // world matrix or the model's space mirrors. Each converted as a user converts it.
    TEST(RenderScene, AMirroredBoxIsDrawnFromOutsideAsLitAsThePlainOne)
    {
        // A unit box with a normal per face, each face turning about its outward normal.
        const std::string sBox =
            "<geometry id=\"box\"><mesh>"
            "<source id=\"p\"><float_array id=\"pa\" count=\"24\">-1 -1 -1 1 -1 -1 1 1 -1 -1 1 -1 -1 -1 1 1 -1 1 1 1 1 "
            "-1 1 1</float_array><technique_common><accessor source=\"#pa\" count=\"8\" stride=\"3\"><param "
            "name=\"X\" type=\"float\"/><param name=\"Y\" type=\"float\"/><param name=\"Z\" "
            "type=\"float\"/></accessor></technique_common></source>"
            "<source id=\"n\"><float_array id=\"na\" count=\"18\">0 0 -1 0 0 1 0 -1 0 0 1 0 -1 0 0 1 0 "
            "0</float_array><technique_common><accessor source=\"#na\" count=\"6\" stride=\"3\"><param name=\"X\" "
            "type=\"float\"/><param name=\"Y\" type=\"float\"/><param name=\"Z\" "
            "type=\"float\"/></accessor></technique_common></source>"
            "<vertices id=\"v\"><input semantic=\"POSITION\" source=\"#p\"/></vertices>"
            "<polylist count=\"6\"><input semantic=\"VERTEX\" source=\"#v\" offset=\"0\"/><input semantic=\"NORMAL\" "
            "source=\"#n\" offset=\"1\"/><vcount>4 4 4 4 4 4</vcount>"
            "<p>0 0 3 0 2 0 1 0 4 1 5 1 6 1 7 1 0 2 1 2 5 2 4 2 3 3 7 3 6 3 2 3 0 4 4 4 7 4 3 4 1 5 2 5 6 5 5 5</p>"
            "</polylist></mesh></geometry>";
        const auto document = [&sBox](const char *pszScale)
        {
            return std::string("<?xml version=\"1.0\"?><COLLADA xmlns=\"http://www.collada.org/2005/11/COLLADASchema\" "
                               "version=\"1.4.1\"><asset><up_axis>Y_UP</up_axis></asset><library_geometries>") +
                   sBox +
                   "</library_geometries><library_visual_scenes><visual_scene id=\"s\"><node id=\"Box\"><scale>" +
                   pszScale +
                   "</scale><instance_geometry url=\"#box\"/></node></visual_scene></library_visual_scenes>"
                   "<scene><instance_visual_scene url=\"#s\"/></scene></COLLADA>";
        };
        yol_test::CScratchDir dir;
        ASSERT_TRUE(yol_test::WriteFileBytes(dir / "plain.dae", document("1 1 1")));
        ASSERT_TRUE(yol_test::WriteFileBytes(dir / "mirrored.dae", document("-1 1 1")));
        double fOpenGL = 0.0;
        for (const char *pszSystem : {"ogl", "d3d"})
        {
            SCOPED_TRACE(pszSystem);
            // The summed brightness of the pixels that are not background.
            const auto lit = [&](const char *pszName)
            {
                const std::string sModel = dir / (std::string(pszName) + "-" + pszSystem + ".mek");
                const yol_test::SRun convert = yol_test::RunProgram(
                    kConverter,
                    {"-i=" + (dir / (std::string(pszName) + ".dae")), "-o=" + sModel, std::string("-cs=") + pszSystem},
                    {dir.Path(), {}, {}});
                EXPECT_EQ(convert.nStatus, 0) << convert.sOut << convert.sErr;
                const std::string sImage = dir / (std::string(pszName) + "-" + pszSystem + ".png");
                const std::vector<std::string> vImages = RenderImages(dir, {{"--size=160x120", sModel, sImage}});
                KeepArtefact("box-" + std::string(pszName) + "-" + pszSystem + ".png", vImages[0]);
                SImage image;
                EXPECT_TRUE(LoadPNG(vImages[0], image));
                double fSum = 0.0;
                size_t nPixels = 0;
                for (int y = 0; y < image.nHeight; ++y)
                    for (int x = 0; x < image.nWidth; ++x)
                        if (image.At(x, y) != image.At(0, 0))
                        {
                            const FXColor c = image.At(x, y);
                            fSum += FXREDVAL(c) + FXGREENVAL(c) + FXBLUEVAL(c);
                            ++nPixels;
                        }
                EXPECT_GT(nPixels, size_t(160 * 120 / 20));
                return fSum;
            };
            const double fPlain = lit("plain"), fMirrored = lit("mirrored");
            if (fOpenGL == 0.0)
                fOpenGL = fPlain;
            EXPECT_GT(fPlain, 0.0);
            EXPECT_NEAR(fPlain, fOpenGL, 0.05 * fOpenGL);
            EXPECT_NEAR(fMirrored, fPlain, 0.05 * fPlain);
        }
    }

    TEST(RenderScene, SizeAndFreeView)
    {
        yol_test::CScratchDir dir;
        // Looking away from the teapot: the background only (a BMP file, bottom-up rows of 3 bytes, 80 x 3 a row).
        const std::vector<std::string> vImages =
            RenderImages(dir, {{"--size=80x60", "--view=0,0,10,0,0,20,0,1,0,0.8", "__teapot.mek", dir / "away.bmp"}});
        ASSERT_GT(vImages[0].size(), 80u * 60u * 3u);
        EXPECT_EQ(vImages[0].substr(0, 2), "BM");
        const std::string vPixels = vImages[0].substr(vImages[0].size() - 80 * 60 * 3);
        EXPECT_EQ(vPixels.find_first_not_of(vPixels[0]), std::string::npos);
    }

    // With rand seeded and the clock fixed, the same command writes the same image.
    TEST(RenderScene, SameCommandSameImage)
    {
        yol_test::CScratchDir dir;
        const std::vector<std::string> vArgs = {"--size=80x60", "__teapot.mek", dir / "small.png"};
        const std::vector<std::string> vImages = RenderImages(dir, {vArgs, vArgs});
        SImage image;
        ASSERT_TRUE(LoadPNG(vImages[0], image));
        EXPECT_EQ(image.nWidth, 80);
        EXPECT_EQ(image.nHeight, 60);
        EXPECT_NE(image.At(40, 30), image.At(0, 0));
        EXPECT_EQ(vImages[0], vImages[1]);
    }

    // The image on standard output (a name that links there): standard output holds the image alone, the
    // task-list lines go to standard error.
    TEST(RenderScene, AnImageOnStandardOutputKeepsItWhole)
    {
        yol_test::CScratchDir dir;
        ASSERT_EQ(symlink("/dev/stdout", (dir / "out.png").c_str()), 0);
        const yol_test::SRun run = RenderScene(dir, {"--size=80x60", "__teapot.mek", "out.png"});
        ASSERT_EQ(run.nStatus, 0) << run.sErr;
        EXPECT_TRUE(yol_test::SanitizerClean(run)) << run.sErr;
        EXPECT_NE(run.sErr.find("--- Loading Effects ---\n"), std::string::npos) << run.sErr;
        SImage image;
        ASSERT_TRUE(LoadPNG(run.sOut, image));
        EXPECT_EQ(image.nWidth, 80);
        EXPECT_EQ(image.nHeight, 60);
        EXPECT_EQ(run.sOut.find("--- Loading"), std::string::npos);
        EXPECT_EQ(run.sOut.substr(run.sOut.size() - 8), std::string("IEND\xae\x42\x60\x82", 8));
    }

    TEST(RenderScene, ErrorsGoToStandardErrorWithExitOne)
    {
        yol_test::CScratchDir dir;
        const std::vector<std::vector<std::string>> vCases = {{"missing.mek", dir / "a.png"},
                                                              {"__teapot.mek", dir / "a.gif"},
                                                              {"--mode=7", "__teapot.mek", "a.png"},
                                                              {"--camera=3", "__teapot.mek", dir / "a.png"},
                                                              {"--camera=0,", "__teapot.mek", dir / "a.png"},
                                                              {"--size=10x10x", "__teapot.mek", dir / "a.png"},
                                                              {"--size=10", "__teapot.mek", dir / "a.png"},
                                                              {"--size=+10x10", "__teapot.mek", dir / "a.png"},
                                                              {"--size=1e1x10", "__teapot.mek", dir / "a.png"},
                                                              {"--size=10x 10", "__teapot.mek", dir / "a.png"},
                                                              {"--size=0x10", "__teapot.mek", dir / "a.png"},
                                                              {"--size=4097x10", "__teapot.mek", dir / "a.png"},
                                                              {"--frame=1", "__teapot.mek", dir / "a.png"},
                                                              {"__teapot.mek"}};
        for (const auto &vArgs : vCases)
        {
            const yol_test::SRun run = RenderScene(dir, vArgs);
            EXPECT_EQ(run.nStatus, 1) << vArgs[0];
            EXPECT_EQ(run.sErr.rfind("render_scene: ", 0), 0u) << run.sErr;
            EXPECT_TRUE(yol_test::SanitizerClean(run)) << run.sErr;
            EXPECT_FALSE(std::filesystem::exists(dir / "a.png")) << vArgs[0];
        }
    }

    // --frame draws the frame it names, the last one included (the animated box of the sample package); a frame
    // past the last is refused, naming the frames there are.
    TEST(RenderScene, TheLastFrameIsDrawnAndOnePastItIsRefused)
    {
        const std::string sDocument = std::string(kSamples) + "/box_nested_animation.dae";
        ASSERT_TRUE(std::filesystem::exists(sDocument)) << "install the package assimp-testmodels";
        yol_test::CScratchDir dir;
        const std::string sModel = dir / "box.mek";
        const yol_test::SRun convert =
            yol_test::RunProgram(kConverter, {"-i=" + sDocument, "-o=" + sModel}, {dir.Path(), {}, {}});
        ASSERT_EQ(convert.nStatus, 0) << convert.sOut << convert.sErr;

        const yol_test::SRun past = RenderScene(dir, {"--frame=100000", sModel, dir / "past.png"});
        EXPECT_EQ(past.nStatus, 1);
        const std::string sPast =
            "render_scene: frame 100000 is past the last frame of " + sModel + ": its frames are 0 to ";
        ASSERT_EQ(past.sErr.rfind(sPast, 0), 0u) << past.sErr;
        EXPECT_FALSE(std::filesystem::exists(dir / "past.png"));
        const int nLast = std::atoi(past.sErr.c_str() + sPast.size());
        ASSERT_GT(nLast, 1) << past.sErr;

        const std::string sLast = "--frame=" + std::to_string(nLast);
        const std::vector<std::string> vImages =
            RenderImages(dir, {{"--frame=0", sModel, dir / "first.png"},
                               {"--frame=" + std::to_string(nLast - 1), sModel, dir / "before.png"},
                               {sLast, sModel, dir / "last.png"},
                               {sLast, sModel, dir / "again.png"}});
        EXPECT_NE(vImages[2], vImages[0]);
        EXPECT_NE(vImages[2], vImages[1]);
        EXPECT_EQ(vImages[2], vImages[3]);
        const yol_test::SRun half =
            RenderScene(dir, {"--frame=" + std::to_string(nLast) + ".5", sModel, dir / "half.png"});
        EXPECT_EQ(half.nStatus, 1) << half.sErr;
        EXPECT_FALSE(std::filesystem::exists(dir / "half.png"));
    }

    // The image's name is checked before anything is drawn: without a display the run ends on the name, and no
    // file is written. Either case of the extension is taken.
    TEST(RenderScene, AnImageNameOfNoFormatIsRefusedBeforeDrawing)
    {
        yol_test::CScratchDir dir;
        for (const char *pszName : {"a.gif", "a", "a.png.txt", "png"})
        {
            const yol_test::SRun run = yol_test::RunProgram(RENDER_SCENE, {"__teapot.mek", dir / pszName},
                                                            {dir.Path(), {{"HOME", dir.Path()}, {"DISPLAY", ""}}, ""});
            EXPECT_EQ(run.nStatus, 1) << pszName;
            EXPECT_EQ(run.sErr,
                      "render_scene: cannot write " + (dir / pszName) + ": the file name must end in .bmp or .png\n");
            EXPECT_FALSE(std::filesystem::exists(dir / pszName));
        }
        const std::vector<std::string> vImages = RenderImages(
            dir, {{"--size=8x6", "__teapot.mek", dir / "A.PNG"}, {"--size=8x6", "__teapot.mek", dir / "B.Bmp"}});
        EXPECT_EQ(vImages[0].substr(0, 8), "\x89PNG\r\n\x1a\n");
        EXPECT_EQ(vImages[1].substr(0, 2), "BM");
    }

    // A texture the model names and that cannot be opened: the image is written with the fallback, the
    // "error:" line names the file, and the run ends with 1; with the texture beside the model, 0.
    TEST(RenderScene, AModelsMissingTextureEndsWithExitOneAfterTheImage)
    {
        const std::string sDuck = std::string(kSamples) + "/duck.dae";
        ASSERT_TRUE(std::filesystem::exists(sDuck)) << "install the package assimp-testmodels";
        yol_test::CScratchDir dir;
        const yol_test::SRun convert =
            yol_test::RunProgram(kConverter, {"-i=" + sDuck, "-o=duck.mek"}, {dir.Path(), {}, {}});
        ASSERT_EQ(convert.nStatus, 0) << convert.sOut << convert.sErr;

        const yol_test::SRun missing = RenderScene(dir, {dir / "duck.mek", dir / "missing.png"});
        EXPECT_EQ(missing.nStatus, 1) << missing.sOut << missing.sErr;
        EXPECT_NE(missing.sOut.find("\nerror: Cannot open texture file"), std::string::npos) << missing.sOut;
        EXPECT_NE(missing.sOut.find("duckCM.tga"), std::string::npos) << missing.sOut;
        EXPECT_TRUE(std::filesystem::exists(dir / "missing.png"));

        std::filesystem::copy_file(std::string(kSamples) + "/duckCM.tga", dir / "duckCM.tga");
        const yol_test::SRun found = RenderScene(dir, {dir / "duck.mek", dir / "found.png"});
        EXPECT_EQ(found.nStatus, 0) << found.sOut << found.sErr;
        EXPECT_EQ(found.sOut.find("error: "), std::string::npos) << found.sOut;
        EXPECT_TRUE(yol_test::SanitizerClean(found)) << found.sErr;
    }

    std::string DocumentName(const testing::TestParamInfo<std::string> &info)
    {
        return SampleName(info.param);
    }

    // Images of these documents are kept as artefacts.
    bool KeepsArtefacts(const std::string &sName)
    {
        return sName == "duck_dae" || sName == "teapots_DAE" || sName == "COLLADA_dae";
    }

    // The pixel rectangle an object's world box covers in the view, when the whole box is in front of the eye,
    // within the depth range and inside the image.
    struct SRect
    {
        int x0, y0, x1, y1; // inclusive, top row 0
    };
    bool ProjectedInside(CScene &scene, unsigned nObject, const SCamera &camera, SRect &rect)
    {
        const int nCoordSystem = scene.GetCoordSystem();
        const YOLTMat4 m = CRenderer::Projection(nCoordSystem, camera.fEffectiveFOV, float(kWidth) / float(kHeight),
                                                 camera.fNear, camera.fFar) *
                           CRenderer::View(nCoordSystem, camera.vFrom, camera.vTo, camera.vUp);
        YOLTBOUNDINGBOX_TAG box;
        BoundingBoxTransform(box, scene.GetObjectBoundingBox(nObject), scene.GetObjectWorldMatrix(nObject));
        float fMinX = 1.0f, fMaxX = -1.0f, fMinY = 1.0f, fMaxY = -1.0f;
        for (const YOLTVECTOR3f &p : box.Point)
        {
            const YOLTVec4 c = m * YOLTVec4(p.x, p.y, p.z, 1.0f);
            if (!(c.w > 0.0f) || std::fabs(c.x) > c.w || std::fabs(c.y) > c.w || std::fabs(c.z) > c.w)
                return false;
            fMinX = std::min(fMinX, c.x / c.w);
            fMaxX = std::max(fMaxX, c.x / c.w);
            fMinY = std::min(fMinY, c.y / c.w);
            fMaxY = std::max(fMaxY, c.y / c.w);
        }
        const auto column = [](float f)
        { return std::clamp(int(std::floor((f + 1.0f) * 0.5f * kWidth)), 0, kWidth - 1); };
        const auto row = [](float f)
        { return std::clamp(int(std::floor((1.0f - f) * 0.5f * kHeight)), 0, kHeight - 1); };
        rect = {column(fMinX), row(fMaxY), column(fMaxX), row(fMinY)};
        return true;
    }

    // An error line of the renderer about a mesh without data its material needs, with the word the conversion's
    // warning uses for that data.
    struct SMissingData
    {
        std::string sMesh, sWhat, sMaterial;
    };

    std::vector<SMissingData> MissingData(const std::string &sOut)
    {
        const std::regex line("error: Mesh '(.*)' does not contain (\\w+), material '(.*)' requires them\\.");
        std::vector<SMissingData> v;
        for (std::sregex_iterator it(sOut.begin(), sOut.end(), line), end; it != end; ++it)
        {
            const std::string sWord = (*it)[2];
            v.push_back({(*it)[1],
                         sWord == "Normals" ? "normals"
                         : sWord == "UVs"   ? "texture coordinates"
                                            : sWord,
                         (*it)[3]});
        }
        return v;
    }

    // The concave polygon of the sample package has no normals, which its material needs: the conversion says so,
    // naming both, and the renderer's error is the one it announced.
    TEST(RenderScene, AMaterialWithoutTheNormalsItNeedsIsNamedByTheConversion)
    {
        const std::string sDocument = std::string(kSamples) + "/ConcavePolygon.dae";
        ASSERT_TRUE(std::filesystem::exists(sDocument)) << "install the package assimp-testmodels";
        yol_test::CScratchDir dir;
        const yol_test::SRun convert =
            yol_test::RunProgram(kConverter, {"-i=" + sDocument, "-o=concave.mek"}, {dir.Path(), {}, {}});
        ASSERT_EQ(convert.nStatus, 0) << convert.sOut << convert.sErr;
        EXPECT_NE(convert.sOut.find("Warning: Mesh 'Mesh_Object' has no normals, which material 'test_Smoothing' "
                                    "needs: the viewer and render_scene report the material as failed and draw the "
                                    "mesh with their default effect.\n"),
                  std::string::npos)
            << convert.sOut;
        const yol_test::SRun run = RenderScene(dir, {dir / "concave.mek", dir / "concave.png"});
        EXPECT_EQ(run.nStatus, 1) << run.sOut << run.sErr;
        const std::vector<SMissingData> vMissing = MissingData(run.sOut);
        ASSERT_EQ(vMissing.size(), 1u) << run.sOut;
        EXPECT_EQ(vMissing[0].sMesh, "Mesh_Object");
        EXPECT_EQ(vMissing[0].sWhat, "normals");
        EXPECT_EQ(vMissing[0].sMaterial, "test_Smoothing");
    }

    bool Background(FXColor c, const YOLTVec3 &vBackground)
    {
        const auto near = [](int n, float f) { return std::abs(n - int(std::lround(f * 255.0f))) <= 2; };
        return near(FXREDVAL(c), vBackground.x) && near(FXGREENVAL(c), vBackground.y) &&
               near(FXBLUEVAL(c), vBackground.z);
    }

    // Each document converted for OpenGL coordinates and drawn by render_scene: exit 0 and no sanitizer report;
    // every object with a mesh that a view holds whole shows pixels other than the background within its box.
    class RenderSceneSamples : public testing::TestWithParam<std::string>
    {
    protected:
        void SetUp() override
        {
            const yol_test::SRun convert = yol_test::RunProgram(
                kConverter, {"-i=" + GetParam(), "-o=" + m_sModel, "-cs=ogl"}, {m_Dir.Path(), {}, {}});
            // A model written with errors (a mesh of strips only) is written all the same.
            ASSERT_TRUE(convert.nStatus == 0 ||
                        (convert.nStatus == 1 && convert.sOut.find("written with errors.") != std::string::npos))
                << convert.sOut << convert.sErr;
            m_sConverted = convert.sOut;
            m_Controller.GetTovanData()->SetMekFilename(m_sModel.c_str(), false);
            m_pScene = std::make_unique<CScene>(&m_Controller, m_sModel.c_str());
            m_pScene->Load();
        }

        // Draws the view (camera -1: the fitted view) and checks the image; bWhole: every object must be held.
        void CheckView(int nCamera, bool bWhole)
        {
            SCOPED_TRACE("camera " + std::to_string(nCamera));
            const std::string sView = "view" + std::to_string(nCamera + 1) + ".png";
            std::vector<std::string> vArgs = {m_sModel, m_Dir / sView};
            if (nCamera >= 0)
                vArgs.insert(vArgs.begin(), "--camera=" + std::to_string(nCamera));
            const yol_test::SRun run = RenderScene(m_Dir, vArgs);
            // The converted model sits apart from the pictures its document names: a texture that is not found
            // is an "error:" line, and the image is written all the same, with exit status 1.
            const bool bErrorLine =
                run.sOut.rfind("error: ", 0) == 0 || run.sOut.find("\nerror: ") != std::string::npos;
            ASSERT_EQ(run.nStatus, bErrorLine ? 1 : 0) << run.sOut << run.sErr;
            EXPECT_TRUE(yol_test::SanitizerClean(run)) << run.sErr;
            // A material the renderer fails for want of mesh data was named, with its mesh, by the conversion.
            for (const SMissingData &missing : MissingData(run.sOut))
                EXPECT_NE(m_sConverted.find("Warning: Mesh '" + missing.sMesh + "' has no " + missing.sWhat +
                                            ", which material '" + missing.sMaterial + "' needs"),
                          std::string::npos)
                    << run.sOut << "\n"
                    << m_sConverted;
            EXPECT_EQ(run.sOut.rfind("--- Loading Effects ---\n", 0), 0u) << run.sOut;

            const std::string vBytes = yol_test::ReadFileBytes(m_Dir / sView);
            SImage image;
            ASSERT_TRUE(LoadPNG(vBytes, image));
            ASSERT_EQ(image.nWidth, kWidth);
            ASSERT_EQ(image.nHeight, kHeight);

            CScene &scene = *m_pScene;
            const YOLTVec3 vBackground = scene.GetBackgroundColour();
            const SCamera camera = render_scene::SceneView(scene, nCamera, kWidth, kHeight);
            for (unsigned i = 0; i < scene.NumberOfObjects(); ++i)
            {
                const SMEKMesh mesh = scene.GetObjectMesh(i);
                if (mesh.nFaces == 0 || mesh.sPosition.nComponents == 0)
                    continue;
                SRect r;
                const bool bInside = ProjectedInside(scene, i, camera, r);
                EXPECT_TRUE(bInside || !bWhole) << "object " << i << " outside the view";
                if (!bInside)
                    continue;
                bool bDrawn = false;
                for (int y = r.y0; y <= r.y1 && !bDrawn; ++y)
                    for (int x = r.x0; x <= r.x1 && !bDrawn; ++x)
                        bDrawn = !Background(image.At(x, y), vBackground);
                EXPECT_TRUE(bDrawn) << "object " << i << " in pixels (" << r.x0 << ", " << r.y0 << ") to (" << r.x1
                                    << ", " << r.y1 << ")";
            }
            const std::string sName = DocumentName({GetParam(), 0});
            if (KeepsArtefacts(sName))
                KeepArtefact("render_scene_" + sName + "_" + sView, vBytes);
            m_Image = image;
        }

        yol_test::CScratchDir m_Dir;
        const std::string m_sModel = m_Dir / "model.mek";
        std::string m_sConverted; // what the conversion printed
        viewer_test::CRecordingController m_Controller;
        std::unique_ptr<CScene> m_pScene;
        SImage m_Image; // the last view drawn
    };

    TEST_P(RenderSceneSamples, FittedViewShowsEveryObject)
    {
        CheckView(-1, true);
    }

    TEST_P(RenderSceneSamples, EachModelCameraShowsTheObjectsItHolds)
    {
        for (int nCamera = 0; nCamera < int(m_pScene->NumberOfCameras()); ++nCamera)
            CheckView(nCamera, false);
    }

    // The documents below come from a package the setup installs: without it the run fails here.
    TEST(RenderSceneSamplesPackage, sample_documents_are_installed)
    {
        EXPECT_EQ(std::vector<std::string>{}, MissingNamedSamples())
            << "missing in " << kSamples << ": install the package assimp-testmodels (scripts/setup.sh)";
    }

    INSTANTIATE_TEST_SUITE_P(Samples, RenderSceneSamples, testing::ValuesIn(SampleDocuments()), DocumentName);
    GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(RenderSceneSamples);

    // Y-up documents whose first camera looks at their objects: the camera's view has them around the centre.
    class RenderSceneFirstCamera : public RenderSceneSamples
    {
    protected:
        void SetUp() override
        {
            if (!std::filesystem::exists(GetParam()))
                GTEST_SKIP() << GetParam() << " is not installed (package assimp-testmodels)";
            RenderSceneSamples::SetUp();
        }
    };

    TEST_P(RenderSceneFirstCamera, ShowsTheObjectsAroundTheCentre)
    {
        ASSERT_GT(m_pScene->NumberOfCameras(), 0u);
        CheckView(0, false);
        ASSERT_FALSE(HasFatalFailure());
        const YOLTVec3 vBackground = m_pScene->GetBackgroundColour();
        int nDrawn = 0, nCount = 0;
        for (int y = kHeight / 4; y < kHeight * 3 / 4; ++y)
            for (int x = kWidth / 4; x < kWidth * 3 / 4; ++x, ++nCount)
                nDrawn += Background(m_Image.At(x, y), vBackground) ? 0 : 1;
        EXPECT_GT(nDrawn * 10, nCount) << nDrawn << " of " << nCount << " central pixels drawn";
    }

    INSTANTIATE_TEST_SUITE_P(YUp, RenderSceneFirstCamera,
                             testing::Values(std::string(kSamples) + "/duck.dae",
                                             std::string(kSamples) + "/COLLADA.dae"),
                             DocumentName);
}
