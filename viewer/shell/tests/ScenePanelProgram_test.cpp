// The real YOLTovan on X servers of its own with a scene: "--screenshot=" pictures (PNG or BMP by the name) of the
// two-quad fixture and of the sample duck (opened, and imported through the real converter) beside render_scene's
// picture of the same model, models and names that give no picture, and keys typed into the canvas. Pictures go to
// the build tree's artefacts/.
#include "DemoTestSupport.h"
#include "FOXTestX11.h"
#include "PNGPixels.h"
#include "ShellTestSupport.h"
#include "YOLTestFullDisk.h"
#include "YOLTestProcessEnded.h"
#include "YOLTestProgram.h"
#include "YOLTestScratch.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <sstream>
#include <vector>

namespace
{
    constexpr const char *kClass = "YOLTovan";
    constexpr const char *kTitle = "YOLTovan v1.7  - OpenGLES2";
    constexpr int kStartMs = 60000;
    constexpr const char *kSamples = "/usr/share/assimp/models/Collada";
    using demo_test::Channel;
    using demo_test::DifferentShare;
    using demo_test::kMaxDifferentShare;
    using demo_test::ReadBMP;
    using demo_test::SeedConverter;
    using demo_test::SImage;

    // The test's own sanitizer options, the leak check at exit included: a sanitizer build keeps the GL driver mapped
    // past the display's close, so what the driver still reaches is no leak.
    std::vector<std::pair<std::string, std::string>> ViewerEnv(const yol_test::CScratchDir &home)
    {
        return {{"HOME", home.Path()}, {"FOXDIR", home.Path()}};
    }

    // Runs the viewer in sDir to its end; its exit status (-1 when it did not end).
    int RunViewer(const std::vector<std::string> &vArgs, const std::string &sDir, std::string *pStderr = nullptr)
    {
        yol_test::CScratchDir home;
        fox_test::CProgramOnOwnDisplay program(YOLTOVAN_PROGRAM, vArgs, {sDir, ViewerEnv(home), ""});
        if (!program.Started())
            return -1;
        const int nStatus = program.WaitExit(kStartMs);
        EXPECT_TRUE(yol_test::SanitizerClean({0, program.Stdout(), program.Stderr()})) << program.Stderr();
        if (pStderr)
            *pStderr = program.Stderr();
        return nStatus;
    }

    void KeepArtefact(const std::string &sPath, const std::string &sName)
    {
        std::ofstream(fox_test::ArtefactsDir() + "/" + sName, std::ios::binary) << yol_test::ReadFileBytes(sPath);
    }

    TEST(ScenePanelProgram, QuadsPictureIsTheFrameTheRightWayUpInTheStartFolder)
    {
        if (fox_test::FindProgram("Xvfb").empty())
            GTEST_SKIP() << "Xvfb missing";
        yol_test::CScratchDir start, models;
        shell_test::WriteQuadsFixture(models / "quads.mek");
        // The model's folder becomes the working one; the relative name still lands in the start folder.
        ASSERT_EQ(0, RunViewer({"--screenshot=shot.bmp", models / "quads.mek"}, start.Path()));
        EXPECT_NE(0, ::access((models / "shot.bmp").c_str(), F_OK));
        SImage image;
        ASSERT_TRUE(ReadBMP(start / "shot.bmp", image));
        KeepArtefact(start / "shot.bmp", "scene_panel_quads.bmp");
        ASSERT_EQ(320, image.nWidth);
        ASSERT_EQ(240, image.nHeight);
        for (const auto &corner :
             {std::make_pair(0, 0), std::make_pair(319, 0), std::make_pair(0, 239), std::make_pair(319, 239)})
            for (int n = 0; n < 3; ++n)
                EXPECT_NEAR(shell_test::kQuadsBackground[n], Channel(image.At(corner.first, corner.second), n), 1)
                    << corner.first << "," << corner.second;
        // Only the near quad reaches above the far one: the top is drawn, as far below the middle is background.
        EXPECT_NE(image.At(160, 40), image.At(0, 0));
        EXPECT_EQ(image.At(160, 200), image.At(0, 0));
    }

    TEST(ScenePanelProgram, AFixedPointModelGivesNoPictureAndStatusOne)
    {
        if (fox_test::FindProgram("Xvfb").empty())
            GTEST_SKIP() << "Xvfb missing";
        yol_test::CScratchDir start;
        shell_test::WriteQuadsFixture(start / "fixed.mek", true);
        std::string sErr;
        EXPECT_EQ(1, RunViewer({"--screenshot=shot.bmp", "fixed.mek"}, start.Path(), &sErr));
        EXPECT_NE(std::string::npos, sErr.find("YOLTovan does not support MEK files with fixed point data.")) << sErr;
        EXPECT_NE(std::string::npos, sErr.find("Cannot save screenshot: " + start / "shot.bmp")) << sErr;
        EXPECT_NE(0, ::access((start / "shot.bmp").c_str(), F_OK));
    }

    TEST(ScenePanelProgram, AScreenshotThatCannotBeWrittenNamesTheFileAndTheReason)
    {
        if (fox_test::FindProgram("Xvfb").empty())
            GTEST_SKIP() << "Xvfb missing";
        yol_test::CScratchDir start;
        shell_test::WriteQuadsFixture(start / "quads.mek");
        std::string sErr;
        EXPECT_EQ(1, RunViewer({"--screenshot=none/shot.bmp", "quads.mek"}, start.Path(), &sErr));
        EXPECT_NE(std::string::npos,
                  sErr.find("Cannot save screenshot: " + start / "none/shot.bmp" + ": No such file or directory"))
            << sErr;
    }

    // A PNG file's pixels as 0xRRGGBB, rows top first; false when it is no PNG.
    bool ReadPNG(const std::string &sPath, SImage &image)
    {
        std::vector<FXColor> vPixels;
        if (!gl_test::DecodePNG(yol_test::ReadFileBytes(sPath), vPixels, image.nWidth, image.nHeight))
            return false;
        image.vPixels.clear();
        for (FXColor c : vPixels)
            image.vPixels.push_back(uint32_t(FXREDVAL(c)) << 16 | uint32_t(FXGREENVAL(c)) << 8 | FXBLUEVAL(c));
        return true;
    }

    // The name's extension chooses the format, whatever its case: a PNG holds the same picture as the BMP of the
    // same frame. A name of another extension is refused, naming the file, before the model is opened (the
    // model named here does not exist, and nothing is said of it).
    TEST(ScenePanelProgram, TheScreenshotNameChoosesPNGOrBMPAndOtherNamesAreRefusedFirst)
    {
        if (fox_test::FindProgram("Xvfb").empty())
            GTEST_SKIP() << "Xvfb missing";
        yol_test::CScratchDir start;
        shell_test::WriteQuadsFixture(start / "quads.mek");
        for (const char *pszName : {"shot.png", "SHOT.PNG", "shot.BMP"})
            ASSERT_EQ(0, RunViewer({std::string("--screenshot=") + pszName, "quads.mek"}, start.Path())) << pszName;
        EXPECT_EQ(yol_test::ReadFileBytes(start / "shot.png").substr(0, 8), "\x89PNG\r\n\x1a\n");
        EXPECT_EQ(yol_test::ReadFileBytes(start / "SHOT.PNG").substr(0, 8), "\x89PNG\r\n\x1a\n");
        EXPECT_EQ(yol_test::ReadFileBytes(start / "shot.BMP").substr(0, 2), "BM");
        SImage png, bmp;
        ASSERT_TRUE(ReadPNG(start / "shot.png", png));
        ASSERT_TRUE(ReadBMP(start / "shot.BMP", bmp));
        ASSERT_EQ(320, png.nWidth);
        ASSERT_EQ(240, png.nHeight);
        EXPECT_EQ(png.vPixels, bmp.vPixels);
        KeepArtefact(start / "shot.png", "scene_panel_quads.png");

        for (const char *pszName : {"shot.gif", "shot", "shot.png.txt", "dir.png/shot"})
        {
            SCOPED_TRACE(pszName);
            std::string sErr;
            EXPECT_EQ(1, RunViewer({std::string("--screenshot=") + pszName, "missing.mek"}, start.Path(), &sErr));
            EXPECT_EQ(sErr,
                      "Cannot save screenshot: " + start / pszName + ": the file name must end in .bmp or .png\n");
            EXPECT_NE(0, ::access((start / pszName).c_str(), F_OK));
        }
    }

    // The sample duck with its texture copied into a folder, converted there as the viewer would.
    bool CopySampleDuck(const yol_test::CScratchDir &dir, bool bConvert)
    {
        for (const char *pszFile : {"duck.dae", "duckCM.tga"})
            if (!yol_test::WriteFileBytes(dir / pszFile,
                                          yol_test::ReadFileBytes(std::string(kSamples) + "/" + pszFile)))
                return false;
        if (!bConvert)
            return true;
        const yol_test::SRun run = yol_test::RunProgram(
            COLLADA2MEK_PROGRAM, {"-i=duck.dae", "-o=duck.mek", "-ignore-tovan"}, {dir.Path(), {}, ""});
        return run.nStatus == 0 && ::access((dir / "duck.mek").c_str(), F_OK) == 0;
    }

    bool HaveDuck()
    {
        return ::access((std::string(kSamples) + "/duck.dae").c_str(), R_OK) == 0;
    }

    TEST(ScenePanelDemo, DuckPicturesOpenedAndImportedMatchTheRenderer)
    {
        if (fox_test::FindProgram("Xvfb").empty())
            GTEST_SKIP() << "Xvfb missing";
        if (!HaveDuck())
            GTEST_SKIP() << "assimp-testmodels missing";
        yol_test::CScratchDir opened, imported;
        ASSERT_TRUE(CopySampleDuck(opened, true));
        ASSERT_TRUE(CopySampleDuck(imported, false));

        ASSERT_EQ(0, RunViewer({"--screenshot=shot.bmp", "duck.mek"}, opened.Path()));
        // The import converts into a temporary model that goes at the end of the run: three runs in a row give
        // the same picture and leave no model beside the document, and a fourth leaves an old one as it was.
        yol_test::CScratchDir temp;
        std::string sFirst;
        for (int nRun = 0; nRun < 4; ++nRun)
        {
            SCOPED_TRACE(nRun);
            if (nRun == 3)
            {
                ASSERT_TRUE(yol_test::WriteFileBytes(imported / "duck.mek", "an old model"));
            }
            yol_test::CScratchDir home;
            SeedConverter(home, COLLADA2MEK_PROGRAM);
            std::vector<std::pair<std::string, std::string>> vEnv = ViewerEnv(home);
            vEnv.push_back({"TMPDIR", temp.Path()});
            fox_test::CProgramOnOwnDisplay program(YOLTOVAN_PROGRAM, {"--screenshot=imp.bmp", "duck.dae"},
                                                   {imported.Path(), vEnv, ""});
            ASSERT_TRUE(program.Started());
            ASSERT_EQ(0, program.WaitExit(kStartMs)) << program.Stderr();
            const std::string sPicture = yol_test::ReadFileBytes(imported / "imp.bmp");
            if (nRun == 0)
                sFirst = sPicture;
            EXPECT_EQ(sPicture, sFirst);
            if (nRun < 3)
            {
                EXPECT_NE(0, ::access((imported / "duck.mek").c_str(), F_OK));
            }
            EXPECT_TRUE(std::filesystem::is_empty(temp.Path()));
        }
        EXPECT_EQ(yol_test::ReadFileBytes(imported / "duck.mek"), "an old model");
        EXPECT_EQ(
            std::distance(std::filesystem::directory_iterator(imported.Path()), std::filesystem::directory_iterator()),
            4); // duck.dae, duckCM.tga, imp.bmp and the old model
        {
            fox_test::CProgramOnOwnDisplay renderer(RENDER_SCENE_PROGRAM,
                                                    {"--camera=0", opened / "duck.mek", opened / "render_scene.bmp"});
            ASSERT_TRUE(renderer.Started());
            ASSERT_EQ(0, renderer.WaitExit(kStartMs)) << renderer.Stderr();
        }
        KeepArtefact(opened / "shot.bmp", "scene_panel_duck_opened.bmp");
        KeepArtefact(imported / "imp.bmp", "scene_panel_duck_imported.bmp");
        KeepArtefact(opened / "render_scene.bmp", "scene_panel_duck_render_scene.bmp");

        SImage shot, imp, reference;
        ASSERT_TRUE(ReadBMP(opened / "shot.bmp", shot));
        ASSERT_TRUE(ReadBMP(imported / "imp.bmp", imp));
        ASSERT_TRUE(ReadBMP(opened / "render_scene.bmp", reference));
        EXPECT_EQ(320, shot.nWidth);
        EXPECT_EQ(240, shot.nHeight);
        EXPECT_LE(DifferentShare(shot, reference), kMaxDifferentShare);
        EXPECT_LE(DifferentShare(imp, reference), kMaxDifferentShare);
    }

    // The children of a process (their ids), from /proc.
    std::vector<pid_t> ChildrenOf(pid_t parent)
    {
        std::vector<pid_t> v;
        for (const auto &entry : std::filesystem::directory_iterator("/proc"))
        {
            const std::string sName = entry.path().filename();
            if (sName.find_first_not_of("0123456789") != std::string::npos)
                continue;
            const std::string sStat = yol_test::ReadFileBytes(entry.path() / "stat");
            const size_t nEnd = sStat.rfind(')'); // the name may hold blanks
            std::istringstream fields(nEnd == std::string::npos ? std::string() : sStat.substr(nEnd + 1));
            std::string sState;
            pid_t ppid = 0;
            if (fields >> sState >> ppid && ppid == parent)
                v.push_back(pid_t(std::stol(sName)));
        }
        return v;
    }

    // A screenshot run that imports a document converts it in a folder of its own in $TMPDIR; a viewer ended by
    // SIGTERM while the converter runs leaves no such folder (the converter here writes a marker and waits to be
    // killed, so the signal always comes mid-import).
    TEST(ScenePanelProgram, AnImportEndedBySigtermLeavesNoConversionFolder)
    {
        if (fox_test::FindProgram("Xvfb").empty())
            GTEST_SKIP() << "Xvfb missing";
        yol_test::CScratchDir docs, temp, tools, home;
        ASSERT_TRUE(yol_test::WriteFileBytes(docs / "scene.dae", "<COLLADA/>"));
        ASSERT_TRUE(yol_test::WriteFileBytes(docs / "texture.tga", "texels"));
        const std::string sConverter = tools / "converter", sMarker = tools / "converting";
        ASSERT_TRUE(yol_test::WriteFileBytes(sConverter, "#!/bin/sh\n"
                                                         "echo $$ > \"$YOL_TEST_MARKER.part\"\n"
                                                         "mv \"$YOL_TEST_MARKER.part\" \"$YOL_TEST_MARKER\"\n"
                                                         "exec sleep 600\n"));
        ASSERT_EQ(0, ::chmod(sConverter.c_str(), 0755));
        SeedConverter(home, sConverter);
        std::vector<std::pair<std::string, std::string>> vEnv = ViewerEnv(home);
        vEnv.push_back({"TMPDIR", temp.Path()});
        vEnv.push_back({"YOL_TEST_MARKER", sMarker});
        fox_test::CProgramOnOwnDisplay program(YOLTOVAN_PROGRAM, {"--screenshot=imp.bmp", "scene.dae"},
                                               {docs.Path(), vEnv, ""});
        ASSERT_TRUE(program.Started());
        for (int i = 0; i < kStartMs / 50 && ::access(sMarker.c_str(), F_OK) != 0; ++i)
            usleep(50 * 1000);
        ASSERT_EQ(0, ::access(sMarker.c_str(), F_OK)) << program.Stderr();
        const std::set<std::string> folders = yol_test::FolderNames(temp.Path());
        ASSERT_EQ(1u, folders.size());
        EXPECT_EQ(0u, folders.begin()->rfind("YOLTovan-", 0)) << *folders.begin();
        EXPECT_EQ((std::set<std::string>{"scene.dae", "texture.tga"}), yol_test::FolderNames(temp / *folders.begin()));

        // The viewer's children: the converter (its own program) and the folder's watcher (the viewer's).
        const std::string sViewer = yol_test::ReadFileBytes("/proc/" + std::to_string(program.Pid()) + "/cmdline");
        std::vector<std::unique_ptr<yol_test::CProcessWatch>> vWatchers;
        for (const pid_t child : ChildrenOf(program.Pid()))
            if (yol_test::ReadFileBytes("/proc/" + std::to_string(child) + "/cmdline") == sViewer)
                vWatchers.push_back(std::make_unique<yol_test::CProcessWatch>(child));
        ASSERT_EQ(1u, vWatchers.size());

        ASSERT_EQ(0, ::kill(program.Pid(), SIGTERM));
        EXPECT_EQ(-1, program.WaitExit(kStartMs));
        EXPECT_EQ(SIGTERM, program.EndSignal()) << program.Stderr();
        if (vWatchers[0]->Watching())
        {
            EXPECT_TRUE(vWatchers[0]->Ends());
        }
        EXPECT_TRUE(yol_test::FolderNames(temp.Path()).empty());
        EXPECT_EQ("texels", yol_test::ReadFileBytes(docs / "texture.tga"));
        EXPECT_EQ((std::set<std::string>{"scene.dae", "texture.tga"}), yol_test::FolderNames(docs.Path()));
    }

    TEST(ScenePanelDemo, KeysInTheCanvasMoveTheViewAndF11WritesAScreenshotBesideTheModel)
    {
        if (fox_test::FindProgram("xdotool").empty() || fox_test::FindProgram("Xvfb").empty())
            GTEST_SKIP() << "xdotool or Xvfb missing";
        if (!HaveDuck())
            GTEST_SKIP() << "assimp-testmodels missing";
        yol_test::CScratchDir models, start, home;
        ASSERT_TRUE(CopySampleDuck(models, true));
        fox_test::CProgramOnOwnDisplay program(YOLTOVAN_PROGRAM, {models / "duck.mek"},
                                               {start.Path(), ViewerEnv(home), ""});
        ASSERT_TRUE(program.Started());
        const std::string sSplash = program.WaitForWindow(kClass, kStartMs, "");
        ASSERT_FALSE(sSplash.empty()) << program.Stderr();
        ASSERT_TRUE(program.SendKeys(sSplash, {"Return"}));
        const std::string sMain =
            program.WaitForWindow(kClass, kStartMs, (std::string(kTitle) + " - duck.mek").c_str());
        ASSERT_FALSE(sMain.empty()) << program.Stderr();

        // A click in the scene gives the canvas the keys; F11 is repeated until its file appears.
        const std::string sShot = models / "screenshot0000.bmp";
        for (int i = 0; i < 40 && ::access(sShot.c_str(), F_OK) != 0; ++i)
        {
            fox_test::RunOnDisplay(program.Display(), "xdotool",
                                   {"mousemove", "--window", sMain, "600", "350", "click", "1"});
            program.SendKeys(sMain, i == 0 ? std::vector<std::string>{"w", "a", "Left", "F11"}
                                           : std::vector<std::string>{"F11"});
            usleep(250 * 1000);
        }
        ASSERT_EQ(0, ::access(sShot.c_str(), F_OK)) << program.Stderr();
        program.Screenshot("scene_panel_duck_keys");
        SImage image;
        EXPECT_TRUE(ReadBMP(sShot, image));
        KeepArtefact(sShot, "scene_panel_duck_f11.bmp");
        EXPECT_NE(0, ::access((start / "screenshot0000.bmp").c_str(), F_OK));
    }
}
