// A whole session with the sample duck as a user has it: the real YOLTovan on an X server of its own, with a fresh
// home folder and the real converter, imports duck.dae; the material's double click opens its dialog, where
// "Translucent" and Accept edit it; a left click selects the duck and its right-click menu opens it in the object
// viewer; Ctrl-S saves and Ctrl-Q quits; the saved file's picture then matches render_scene's. Every action is
// repeated until its effect shows; a screenshot per step goes to artefacts/.
#include "DemoTestSupport.h"
#include "FOXTestX11.h"
#include "YOLTestProgram.h"
#include "YOLTestScratch.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <sstream>
#include <thread>

namespace
{
    using demo_test::KeysUntil;
    using demo_test::RepeatUntil;
    using demo_test::Shown;
    constexpr const char *kClass = demo_test::kViewerClass;
    constexpr const char *kTitle = "YOLTovan v1.7  - OpenGLES2 - duck.mek";
    constexpr const char *kMaterialTitle = "Material Properties: blinn3";
    constexpr int kStartMs = 60000;
    // Places at the default layout of a display without window manager: the material's item in the container
    // tree, the dialog's "Translucent" choice and its "RGB source" (from the dialog's corner), the duck in the
    // scene view, the scene tree's row of the duck's mesh, and "Open in Object Viewer" from the menu's corner.
    constexpr int kMaterialX = 177, kMaterialY = 490;
    constexpr int kTranslucentX = 560, kTranslucentY = 69;
    const std::vector<int> kRgbSource = {524, 188, 150, 20};
    constexpr int kDuckX = 669, kDuckY = 380;
    const std::vector<int> kMeshRow = {150, 182, 80, 16};
    constexpr int kObjectViewerX = 70, kObjectViewerY = 32;
    constexpr const char *kObjectViewerTitle = "Object Viewer - LOD3sp";

    long ModifiedAt(const std::string &sPath)
    {
        struct stat st;
        return ::stat(sPath.c_str(), &st) == 0 ? long(st.st_mtim.tv_sec) * 1000000000L + st.st_mtim.tv_nsec : -1;
    }

    // A digest of the screen's pixels within {x, y, width, height}, through the picture file sShot; "" on failure.
    std::string Pixels(const std::string &sDisplay, const std::vector<int> &vRect, const std::string &sShot)
    {
        if (fox_test::RunOnDisplay(sDisplay, "import", {"-window", "root", sShot}).nStatus != 0)
            return std::string();
        const std::string sCrop = std::to_string(vRect[2]) + "x" + std::to_string(vRect[3]) + "+" +
                                  std::to_string(vRect[0]) + "+" + std::to_string(vRect[1]);
        const yol_test::SRun run =
            yol_test::RunProgram("/usr/bin/convert", {sShot, "-crop", sCrop, "+repage", "-format", "%#", "info:"}, {});
        return run.nStatus == 0 ? run.sOut : std::string();
    }

    // A window's place and size on the screen: {x, y, width, height}; empty on failure.
    std::vector<int> Geometry(const std::string &sDisplay, const std::string &sWindow)
    {
        const yol_test::SRun run = fox_test::RunOnDisplay(sDisplay, "xdotool", {"getwindowgeometry", sWindow});
        int x = 0, y = 0, nWidth = 0, nHeight = 0;
        const std::size_t nAt = run.sOut.find("Position: "), nSizeAt = run.sOut.find("Geometry: ");
        if (nAt == std::string::npos || nSizeAt == std::string::npos ||
            std::sscanf(run.sOut.c_str() + nAt, "Position: %d,%d", &x, &y) != 2 ||
            std::sscanf(run.sOut.c_str() + nSizeAt, "Geometry: %dx%d", &nWidth, &nHeight) != 2)
            return {};
        return {x, y, nWidth, nHeight};
    }

    // A shown untitled window of the program at least nMinHeight high (a menu, not a tool tip); "" when none.
    std::string PopUp(const std::string &sDisplay, const std::string &sMain, int nMinHeight)
    {
        const yol_test::SRun run =
            fox_test::RunOnDisplay(sDisplay, "xdotool", {"search", "--onlyvisible", "--classname", kClass});
        std::istringstream ids(run.nStatus == 0 ? run.sOut : std::string());
        for (std::string sId; std::getline(ids, sId);)
        {
            if (sId == sMain || fox_test::RunOnDisplay(sDisplay, "xdotool", {"getwindowname", sId}).sOut != "\n")
                continue;
            const std::vector<int> v = Geometry(sDisplay, sId);
            if (v.size() == 4 && v[3] >= nMinHeight)
                return sId;
        }
        return std::string();
    }

    void Settle()
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
    }
}

TEST(DuckSessionDemo, ImportEditSaveQuitAndTheSavedPictureMatchesTheRenderer)
{
    if (fox_test::FindProgram("xdotool").empty() || fox_test::FindProgram("Xvfb").empty())
        GTEST_SKIP() << "xdotool or Xvfb missing";
    if (!demo_test::HaveSamples({"duck.dae", "duckCM.tga"}))
        GTEST_SKIP() << "assimp-testmodels missing";
    yol_test::CScratchDir docs, home;
    ASSERT_TRUE(demo_test::ConvertSamples(docs, {"duck.dae", "duckCM.tga"}, {}));
    demo_test::SeedConverter(home, COLLADA2MEK_PROGRAM);
    const std::string sMek = docs / "duck.mek";
    const std::string sShot = home / "now.png";

    {
        // 1. The document imports through the converter.
        fox_test::CProgramOnOwnDisplay program(YOLTOVAN_PROGRAM, {"duck.dae"},
                                               fox_test::RealGLProgramOptions(docs.Path(), home.Path()));
        ASSERT_TRUE(program.Started());
        const std::string &sDisplay = program.Display();
        const std::string sMain = demo_test::PassSplash(program, kTitle, kStartMs);
        ASSERT_FALSE(sMain.empty()) << program.Stderr();
        ASSERT_EQ(0, ::access(sMek.c_str(), F_OK));
        const std::string sConverted = yol_test::ReadFileBytes(sMek);
        const long nConverted = ModifiedAt(sMek);
        Settle();
        EXPECT_FALSE(program.Screenshot("viewer_duck_session_1_imported").empty());

        // 4. The material's double click opens its dialog; "Translucent", Accept.
        ASSERT_TRUE(RepeatUntil(
            [&]
            {
                fox_test::RunOnDisplay(sDisplay, "xdotool",
                                       {"mousemove", std::to_string(kMaterialX), std::to_string(kMaterialY), "click",
                                        "--repeat", "2", "--delay", "80", "1"});
            },
            [&] { return Shown(sDisplay, kClass, kMaterialTitle); }))
            << program.Stderr();
        const std::string sDialog = program.WaitForWindow(kClass, demo_test::kStepMs, kMaterialTitle);
        ASSERT_FALSE(sDialog.empty());
        const std::vector<int> dialog = Geometry(sDisplay, sDialog);
        ASSERT_EQ(4u, dialog.size());
        const std::vector<int> source = {dialog[0] + kRgbSource[0], dialog[1] + kRgbSource[1], kRgbSource[2],
                                         kRgbSource[3]};
        const std::string sSourceBefore = Pixels(sDisplay, source, sShot);
        ASSERT_FALSE(sSourceBefore.empty());
        ASSERT_TRUE(RepeatUntil(
            [&]
            {
                fox_test::RunOnDisplay(sDisplay, "xdotool",
                                       {"mousemove", std::to_string(dialog[0] + kTranslucentX),
                                        std::to_string(dialog[1] + kTranslucentY), "click", "1"});
            },
            [&] { return Pixels(sDisplay, source, sShot) != sSourceBefore; }))
            << "\"Translucent\" did not fill the blend source: " << program.Screenshot("viewer_duck_session_failed");
        EXPECT_FALSE(program.Screenshot("viewer_duck_session_4_translucent").empty());
        ASSERT_TRUE(KeysUntil(sDisplay, sDialog, {"Return"}, [&] { return !Shown(sDisplay, kClass, kMaterialTitle); }));

        // 5. A left click on the duck selects its mesh in the scene tree; its right-click menu opens it in the
        // object viewer.
        const std::string sRowBefore = Pixels(sDisplay, kMeshRow, sShot);
        ASSERT_TRUE(RepeatUntil(
            [&]
            {
                fox_test::RunOnDisplay(sDisplay, "xdotool",
                                       {"mousemove", std::to_string(kDuckX), std::to_string(kDuckY), "click", "1"});
            },
            [&] { return Pixels(sDisplay, kMeshRow, sShot) != sRowBefore; }))
            << "the duck was not selected";
        Settle();
        EXPECT_FALSE(program.Screenshot("viewer_duck_session_5_selected").empty());
        ASSERT_TRUE(RepeatUntil(
            [&]
            {
                const std::string sMenu = PopUp(sDisplay, sMain, 60);
                const std::vector<int> v = sMenu.empty() ? std::vector<int>() : Geometry(sDisplay, sMenu);
                if (v.size() != 4)
                    fox_test::RunOnDisplay(sDisplay, "xdotool",
                                           {"mousemove", std::to_string(kDuckX), std::to_string(kDuckY), "click", "3"});
                else
                    fox_test::RunOnDisplay(sDisplay, "xdotool",
                                           {"mousemove", std::to_string(v[0] + kObjectViewerX),
                                            std::to_string(v[1] + kObjectViewerY), "click", "1"});
            },
            [&] { return Shown(sDisplay, kClass, kObjectViewerTitle); }))
            << program.Stderr();
        const std::string sViewer = program.WaitForWindow(kClass, demo_test::kStepMs, kObjectViewerTitle);
        ASSERT_FALSE(sViewer.empty());
        Settle();
        EXPECT_FALSE(program.Screenshot("viewer_duck_session_5_object_viewer").empty());
        // F11 in the viewer's canvas saves its frame beside the model: the duck on the black background.
        const std::string sViewerShot = docs / "screenshot0000.bmp";
        EXPECT_TRUE(RepeatUntil(
            [&]
            {
                fox_test::RunOnDisplay(sDisplay, "xdotool",
                                       {"mousemove", "--sync", "--window", sViewer, "20", "60", "click", "1"});
                fox_test::SendKeys(sDisplay, sViewer, {"F11"});
            },
            [&] { return ::access(sViewerShot.c_str(), F_OK) == 0; }))
            << program.Stderr();
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        yol_test::WriteFileBytes(fox_test::ArtefactsDir() + "/viewer_duck_session_5_object_viewer.bmp",
                                 yol_test::ReadFileBytes(sViewerShot));
        EXPECT_GT(demo_test::BrightShare(sViewerShot), 0.05);
        // Closed as a window manager closes it.
        EXPECT_TRUE(RepeatUntil(
            [&] {
                yol_test::RunProgram(X_CLOSE_PROGRAM, {sViewer}, {"", {{"DISPLAY", sDisplay}}, ""});
            },
            [&] { return !Shown(sDisplay, kClass, kObjectViewerTitle); }));

        // 6. Ctrl-S saves over the imported file, Ctrl-Q quits without a question.
        ASSERT_TRUE(KeysUntil(sDisplay, sMain, {"ctrl+s"}, [&] { return ModifiedAt(sMek) != nConverted; }))
            << program.Stderr();
        EXPECT_TRUE(RepeatUntil([] {}, [&] { return yol_test::ReadFileBytes(sMek) != sConverted; }))
            << "the edit did not reach the file";
        Settle();
        EXPECT_FALSE(program.Screenshot("viewer_duck_session_6_saved").empty());
        ASSERT_TRUE(KeysUntil(sDisplay, sMain, {"ctrl+q"}, [&] { return !Shown(sDisplay, kClass, kTitle); }));
        EXPECT_EQ(0, program.WaitExit(kStartMs)) << program.Stderr();
    }

    // The saved file's picture matches the renderer's of the same file.
    {
        yol_test::CScratchDir shotHome;
        fox_test::CProgramOnOwnDisplay viewer(YOLTOVAN_PROGRAM, {"--screenshot=final.bmp", "duck.mek"},
                                              fox_test::RealGLProgramOptions(docs.Path(), shotHome.Path()));
        ASSERT_TRUE(viewer.Started());
        ASSERT_EQ(0, viewer.WaitExit(kStartMs)) << viewer.Stderr();
        fox_test::CProgramOnOwnDisplay renderer(RENDER_SCENE_PROGRAM, {"--camera=0", sMek, docs / "render_scene.bmp"});
        ASSERT_TRUE(renderer.Started());
        ASSERT_EQ(0, renderer.WaitExit(kStartMs)) << renderer.Stderr();
    }
    for (const char *pszName : {"final.bmp", "render_scene.bmp"})
        yol_test::WriteFileBytes(fox_test::ArtefactsDir() + "/viewer_duck_session_" + pszName,
                                 yol_test::ReadFileBytes(docs / pszName));
    demo_test::SImage shot, reference;
    ASSERT_TRUE(demo_test::ReadBMP(docs / "final.bmp", shot));
    ASSERT_TRUE(demo_test::ReadBMP(docs / "render_scene.bmp", reference));
    EXPECT_LE(demo_test::DifferentShare(shot, reference), demo_test::kMaxDifferentShare);
}
