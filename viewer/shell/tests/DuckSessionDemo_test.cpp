// A whole session with the sample duck as a user has it: the real YOLTovan on an X server of its own, with a fresh
// home folder, the real converter and the compile stand-in as its GLSL ES compiler, imports duck.dae; Ctrl-M adds
// a material copied from the effect library's Fog to the duck, which the editor opens and the duck is drawn with;
// with background compile on the totals line reads 94 cycles and, after an edit, 96; F5 saves it and rebuilds the
// effects; the material's double click opens its dialog, where "Translucent" and Accept edit it; a left click
// selects the duck and its right-click menu opens it in the object viewer; Ctrl-S saves and Ctrl-Q quits; the
// saved file's picture then matches render_scene's. Every action is repeated until its effect shows; a screenshot
// per step goes to artefacts/. A second session reloads after an edit and saves in the question, then edits and
// saves again.
#include "DemoTestSupport.h"
#include "FOXTestX11.h"
#include "YOLTestProgram.h"
#include "YOLTestScratch.h"

#include "YOLTMemoryFileSystem.h"
#include "ViewerTestSupport.h"
#include "YOLTextureFile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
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
    // The Add Material dialog, from its corner: the "Assign to Mesh" box, the option "From Effect Library", its
    // library box, the working file's field and "Accept". Fog is the sixth of the library's ten effects.
    constexpr const char *kAddMaterialTitle = "Add Material";
    constexpr int kMeshBoxX = 148, kMeshBoxY = 48;
    const std::vector<int> kMeshBox = {118, 38, 70, 20};
    constexpr int kLibraryOptionX = 28, kLibraryOptionY = 286;
    constexpr int kLibraryBoxX = 120, kLibraryBoxY = 334;
    const std::vector<int> kLibraryBox = {50, 323, 144, 22};
    constexpr int kLibraryItems = 10, kFogItem = 5;
    constexpr int kWorkingFileX = 250, kWorkingFileY = 384;
    constexpr int kAcceptX = 518, kAcceptY = 435;
    // From the main window's corner: the top of the page beside the trees (the scene page's tool bar, or the
    // editor's with its tabs), the editor's "Generate cycle counts in background" button, its totals line (the
    // text alone, without the tab book's frame, the tabs or the text box), and its line 18 while the totals line
    // shows (a triple click selects it).
    const std::vector<int> kPageTop = {245, 100, 300, 30};
    constexpr int kBgCompileX = 559, kBgCompileY = 92;
    const std::vector<int> kTotals = {256, 141, 600, 17};
    constexpr int kLine18X = 750, kLine18Y = 457;
    const std::vector<int> kLine18 = {280, 449, 500, 16};
    // The Fog effect's fog colour, which a duck far from the camera takes whole.
    constexpr uint32_t kFogColour = 0x99CCFF;
    // The edit: every clamp gives 1, so nothing is fogged and the duck shows its (white) texture.
    constexpr const char *kEdit = "#define clamp(x, a, b) 1.0";
    // The totals line before and after the edit. The stand-in counts 1 cycle per line of code plus 1 per operator
    // character or opening parenthesis: Fog's vertex shader has 77 cycles on 32 lines, its fragment shader 17 on
    // 11; the edit adds a line of 2 cycles (one parenthesis) to the vertex shader.
    constexpr const char *kTotalsBefore = "Total Cycles in 2 shaders: 94 -- additional cycles from generated code: 43";
    constexpr const char *kTotalsAfter = "Total Cycles in 2 shaders: 96 -- additional cycles from generated code: 44";

    long ModifiedAt(const std::string &sPath)
    {
        struct stat st;
        return ::stat(sPath.c_str(), &st) == 0 ? long(st.st_mtim.tv_sec) * 1000000000L + st.st_mtim.tv_nsec : -1;
    }

    // A digest of the screen's pixels within {x, y, width, height} and, after a blank, their number of colours; ""
    // on failure.
    std::string Pixels(const std::string &sDisplay, const std::vector<int> &vRect)
    {
        const std::string sCrop = std::to_string(vRect[2]) + "x" + std::to_string(vRect[3]) + "+" +
                                  std::to_string(vRect[0]) + "+" + std::to_string(vRect[1]);
        const yol_test::SRun run = fox_test::RunOnDisplay(
            sDisplay, "import", {"-window", "root", "-crop", sCrop, "-format", "%# %k", "info:"});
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

    std::vector<int> Offset(const std::vector<int> &vCorner, const std::vector<int> &vRect)
    {
        return {vCorner[0] + vRect[0], vCorner[1] + vRect[1], vRect[2], vRect[3]};
    }

    // Presses the mouse on a list box at (x, y) of the window, drags to item nItem of the nItems in its pop-up
    // list and releases it there, as a user picks an item.
    void PickListItem(const std::string &sDisplay, const std::string &sWindow, const std::string &sMain, int x, int y,
                      int nItem, int nItems)
    {
        fox_test::RunOnDisplay(
            sDisplay, "xdotool",
            {"mousemove", "--window", sWindow, std::to_string(x), std::to_string(y), "mousedown", "1"});
        std::vector<int> v;
        for (int i = 0; i < 10 && v.size() != 4; ++i)
        {
            const std::string sList = PopUp(sDisplay, sMain, 30);
            if (!sList.empty())
                v = Geometry(sDisplay, sList);
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(demo_test::kPollMs));
        }
        if (v.size() == 4)
        {
            const std::string sX = std::to_string(v[0] + v[2] / 2);
            const std::string sY = std::to_string(v[1] + v[3] * (2 * nItem + 1) / (2 * nItems));
            fox_test::RunOnDisplay(sDisplay, "xdotool", {"mousemove", sX, sY, "sleep", "0.2", "mousemove", sX, sY});
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        fox_test::RunOnDisplay(sDisplay, "xdotool", {"mouseup", "1"});
    }

    // The path of the next picture F11 writes in the folder: the first free screenshotNNNN.bmp.
    std::string NextScreenshot(const yol_test::CScratchDir &dir)
    {
        for (int i = 0;; ++i)
        {
            char szName[32];
            std::snprintf(szName, sizeof szName, "screenshot%04d.bmp", i);
            if (::access((dir / szName).c_str(), F_OK) != 0)
                return dir / szName;
        }
    }

    // The share of a picture's pixels of the colour (within the channel tolerance); -1 when it cannot be read.
    double ColourShare(const std::string &sPath, uint32_t nColour)
    {
        demo_test::SImage image;
        if (!demo_test::ReadBMP(sPath, image))
            return -1.0;
        size_t nSame = 0;
        for (uint32_t c : image.vPixels)
        {
            bool bSame = true;
            for (int n = 0; n < 3; ++n)
                bSame = bSame && std::abs(demo_test::Channel(c, n) - demo_test::Channel(nColour, n)) <=
                                     demo_test::kChannelTolerance;
            nSame += bSame ? 1 : 0;
        }
        return image.vPixels.empty() ? -1.0 : double(nSame) / double(image.vPixels.size());
    }

    // The texture the library's effects name, put beside the effect file by the user: white, 16 x 16.
    bool WriteWhiteTexture(const std::string &sPath)
    {
        using namespace yoltexlib;
        CYOLTextureHeader header(16, 16, 0, 1, false, false, false, false, false, true, false, ePT_OGL_RGBA_8888, 0.0f);
        CYOLTextureData data(header.getTotalTextureSize());
        std::memset(data.getData(), 0xFF, data.getDataSize());
        return SaveYOL(header, data, CYOLTString(sPath.c_str())) != 0;
    }

    // The effect library's file, as the add-material dialog copies it.
    std::string LibraryFile(const char *pszName)
    {
        const void *p = nullptr;
        uint32_t n = 0;
        return CYOLTMemoryFileSystem::GetFile(pszName, &p, &n) ? std::string(static_cast<const char *>(p), n)
                                                               : std::string();
    }

    // Names the compile stand-in as the editor's GLSL ES compiler in the registry under the fresh home folder.
    void SeedCompiler(const yol_test::CScratchDir &home)
    {
        std::ofstream(home.Path() + "/.foxrc/Tessaline Technologies/YOLShaderEditor")
            << "[Compile Options]\nGLSL ES Compiler=\"" << KOMPIL_STANDIN << "\"\n";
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
    SeedCompiler(home);
    ASSERT_TRUE(WriteWhiteTexture(docs / "tex_base.yol"));
    const std::string sFog = LibraryFile("Fog.gobo");
    ASSERT_FALSE(sFog.empty());
    const std::string sMek = docs / "duck.mek";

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
        const std::vector<int> frame = Geometry(sDisplay, sMain);
        ASSERT_EQ(4u, frame.size());
        const std::string sScenePage = Pixels(sDisplay, Offset(frame, kPageTop));

        // 2. Ctrl-M: the dialog proposes "NewMaterial1" (kept as it stands, found in the saved file at the end);
        // "From Effect Library", Fog, the working file "fog" and the duck's mesh. The copy opens in the editor and
        // the duck is drawn with it: far from the camera, in the fog's colour.
        ASSERT_TRUE(KeysUntil(sDisplay, sMain, {"ctrl+m"}, [&] { return Shown(sDisplay, kClass, kAddMaterialTitle); }))
            << program.Stderr();
        const std::string sAdd = program.WaitForWindow(kClass, demo_test::kStepMs, kAddMaterialTitle);
        ASSERT_FALSE(sAdd.empty());
        const std::vector<int> add = Geometry(sDisplay, sAdd);
        ASSERT_EQ(4u, add.size());
        const auto click = [&](const std::string &sWindow, int x, int y)
        {
            fox_test::RunOnDisplay(sDisplay, "xdotool",
                                   {"windowfocus", "--sync", sWindow, "mousemove", "--window", sWindow,
                                    std::to_string(x), std::to_string(y), "click", "1"});
        };
        const std::string sLibraryOff = Pixels(sDisplay, Offset(add, kLibraryBox));
        ASSERT_TRUE(RepeatUntil([&] { click(sAdd, kLibraryOptionX, kLibraryOptionY); },
                                [&] { return Pixels(sDisplay, Offset(add, kLibraryBox)) != sLibraryOff; }))
            << "\"From Effect Library\" did not enable the library";
        // The list boxes' pop-up lists take a press, a drag and a release (a click on an item does not pick it).
        const std::string sNone = Pixels(sDisplay, Offset(add, kMeshBox));
        ASSERT_TRUE(RepeatUntil([&] { PickListItem(sDisplay, sAdd, sMain, kMeshBoxX, kMeshBoxY, 1, 2); },
                                [&] { return Pixels(sDisplay, Offset(add, kMeshBox)) != sNone; }))
            << "the duck's mesh was not picked";
        const std::string sFirstEffect = Pixels(sDisplay, Offset(add, kLibraryBox));
        ASSERT_TRUE(RepeatUntil(
            [&] { PickListItem(sDisplay, sAdd, sMain, kLibraryBoxX, kLibraryBoxY, kFogItem, kLibraryItems); },
            [&] { return Pixels(sDisplay, Offset(add, kLibraryBox)) != sFirstEffect; }))
            << "Fog was not picked";
        click(sAdd, kWorkingFileX, kWorkingFileY);
        fox_test::RunOnDisplay(sDisplay, "xdotool", {"key", "ctrl+a", "type", "fog"});
        Settle();
        EXPECT_FALSE(program.Screenshot("viewer_duck_session_2_add_material").empty());
        // Accept; a lost key leaves the field empty, which the dialog reports: the name is typed again.
        ASSERT_TRUE(RepeatUntil(
            [&]
            {
                const std::string sError = fox_test::WaitForWindow(sDisplay, kClass, 0, "Error");
                if (!sError.empty())
                {
                    KeysUntil(sDisplay, sError, {"Return"}, [&] { return !Shown(sDisplay, kClass, "Error"); });
                    click(sAdd, kWorkingFileX, kWorkingFileY);
                    fox_test::RunOnDisplay(sDisplay, "xdotool", {"key", "ctrl+a", "type", "fog"});
                }
                click(sAdd, kAcceptX, kAcceptY);
            },
            [&] { return !Shown(sDisplay, kClass, kAddMaterialTitle); }))
            << program.Stderr();
        const std::string sFogFile = docs / "fog.gobo";
        EXPECT_EQ(sFog, yol_test::ReadFileBytes(sFogFile)) << "fog.gobo is not the library's Fog";
        EXPECT_TRUE(RepeatUntil([] {}, [&] { return Pixels(sDisplay, Offset(frame, kPageTop)) != sScenePage; }))
            << "the editor did not open the copy";
        const std::string sFogShot = NextScreenshot(docs);
        EXPECT_TRUE(KeysUntil(sDisplay, sMain, {"F11"}, [&] { return ::access(sFogShot.c_str(), F_OK) == 0; }));
        Settle();
        EXPECT_FALSE(program.Screenshot("viewer_duck_session_2_fog").empty());
        yol_test::WriteFileBytes(fox_test::ArtefactsDir() + "/viewer_duck_session_2_fog.bmp",
                                 yol_test::ReadFileBytes(sFogShot));
        const double fFogged = ColourShare(sFogShot, kFogColour);
        EXPECT_GT(fFogged, 0.03) << "the duck is not drawn with the fog";

        // 3. Background compile on: the totals line shows the counts; an edit gets counts of its own; F5 saves the
        // tab and rebuilds the effects, so the duck loses its fog.
        const std::vector<int> totals = Offset(frame, kTotals);
        const demo_test::SImage inkBefore = demo_test::LabelInk(kTotalsBefore, home.Path());
        const demo_test::SImage inkAfter = demo_test::LabelInk(kTotalsAfter, home.Path());
        ASSERT_FALSE(inkBefore.vPixels.empty() || inkAfter.vPixels.empty()) << "fox_label drew nothing";
        const auto fnTotalsRead = [&](const demo_test::SImage &ink)
        {
            demo_test::SImage shown;
            return demo_test::Grab(sDisplay, totals, shown) && demo_test::Ink(shown) == ink;
        };
        const std::string sNoTotals = Pixels(sDisplay, totals);
        ASSERT_TRUE(RepeatUntil(
            [&]
            {
                click(sMain, kBgCompileX, kBgCompileY);
                fox_test::RunOnDisplay(
                    sDisplay, "xdotool",
                    {"mousemove", "--window", sMain, std::to_string(kLine18X), std::to_string(kLine18Y)});
            },
            [&] { return Pixels(sDisplay, totals) != sNoTotals; }))
            << "background compile did not start";
        ASSERT_TRUE(RepeatUntil([] {}, [&] { return fnTotalsRead(inkBefore); }))
            << "the totals line does not read \"" << kTotalsBefore
            << "\": " << program.Screenshot("viewer_duck_session_failed");
        // The edit goes at the end of line 18: selected by a triple click, End leaves the caret there.
        const std::vector<int> line18 = Offset(frame, kLine18);
        const std::string sLine18 = Pixels(sDisplay, line18);
        ASSERT_TRUE(RepeatUntil(
            [&]
            {
                fox_test::RunOnDisplay(sDisplay, "xdotool",
                                       {"windowfocus", "--sync", sMain, "mousemove", "--window", sMain,
                                        std::to_string(kLine18X), std::to_string(kLine18Y), "click", "--repeat", "3",
                                        "--delay", "80", "1"});
            },
            [&] { return Pixels(sDisplay, line18) != sLine18; }))
            << "line 18 was not selected";
        fox_test::RunOnDisplay(sDisplay, "xdotool", {"key", "End", "Return", "type", kEdit});
        EXPECT_TRUE(RepeatUntil([] {}, [&] { return fnTotalsRead(inkAfter); }))
            << "the totals line does not read \"" << kTotalsAfter
            << "\" after the edit: " << program.Screenshot("viewer_duck_session_failed");
        Settle();
        EXPECT_FALSE(program.Screenshot("viewer_duck_session_3_counts").empty());
        ASSERT_TRUE(KeysUntil(sDisplay, sMain, {"F5"}, [&] { return yol_test::ReadFileBytes(sFogFile) != sFog; }))
            << program.Stderr();
        EXPECT_NE(std::string::npos, yol_test::ReadFileBytes(sFogFile).find(kEdit)) << "the edit was not saved";
        std::string sAppliedShot;
        EXPECT_TRUE(RepeatUntil(
            [&]
            {
                sAppliedShot = NextScreenshot(docs);
                fox_test::SendKeys(sDisplay, sMain, {"F11"});
            },
            [&]
            {
                return ::access(sAppliedShot.c_str(), F_OK) == 0 &&
                       ColourShare(sAppliedShot, kFogColour) < fFogged / 10 &&
                       demo_test::BrightShare(sAppliedShot) > 0.05;
            }))
            << "the rebuilt effect does not draw the edit";
        EXPECT_FALSE(program.Screenshot("viewer_duck_session_3_applied").empty());
        yol_test::WriteFileBytes(fox_test::ArtefactsDir() + "/viewer_duck_session_3_applied.bmp",
                                 yol_test::ReadFileBytes(sAppliedShot));
        // Back to the scene page.
        ASSERT_TRUE(KeysUntil(sDisplay, sMain, {"shift+F1"},
                              [&] { return Pixels(sDisplay, Offset(frame, kPageTop)) == sScenePage; }));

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
        const std::string sSourceBefore = Pixels(sDisplay, source);
        ASSERT_FALSE(sSourceBefore.empty());
        ASSERT_TRUE(RepeatUntil(
            [&]
            {
                fox_test::RunOnDisplay(sDisplay, "xdotool",
                                       {"mousemove", std::to_string(dialog[0] + kTranslucentX),
                                        std::to_string(dialog[1] + kTranslucentY), "click", "1"});
            },
            [&] { return Pixels(sDisplay, source) != sSourceBefore; }))
            << "\"Translucent\" did not fill the blend source: " << program.Screenshot("viewer_duck_session_failed");
        EXPECT_FALSE(program.Screenshot("viewer_duck_session_4_translucent").empty());
        ASSERT_TRUE(KeysUntil(sDisplay, sDialog, {"Return"}, [&] { return !Shown(sDisplay, kClass, kMaterialTitle); }));

        // 5. A left click on the duck selects its mesh in the scene tree; its right-click menu opens it in the
        // object viewer.
        const std::string sRowBefore = Pixels(sDisplay, kMeshRow);
        ASSERT_TRUE(RepeatUntil(
            [&]
            {
                fox_test::RunOnDisplay(sDisplay, "xdotool",
                                       {"mousemove", std::to_string(kDuckX), std::to_string(kDuckY), "click", "1"});
            },
            [&] { return Pixels(sDisplay, kMeshRow) != sRowBefore; }))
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
        const std::string sViewerShot = NextScreenshot(docs);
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
        EXPECT_NE(std::string::npos, yol_test::ReadFileBytes(sMek).find("NewMaterial1"));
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

namespace
{
    // Ctrl-M in the main window, then "From Effect Library", item nItem of the library, the duck's mesh and the
    // working file sWorking, Accept: the duck gets the dialog's proposed material. False when a step failed.
    bool AddLibraryMaterial(fox_test::CProgramOnOwnDisplay &program, const std::string &sMain, int nItem,
                            const std::string &sWorking)
    {
        const std::string &sDisplay = program.Display();
        if (!KeysUntil(sDisplay, sMain, {"ctrl+m"}, [&] { return Shown(sDisplay, kClass, kAddMaterialTitle); }))
            return false;
        const std::string sAdd = program.WaitForWindow(kClass, demo_test::kStepMs, kAddMaterialTitle);
        const std::vector<int> add = Geometry(sDisplay, sAdd);
        if (add.size() != 4)
            return false;
        const auto click = [&](int x, int y)
        {
            fox_test::RunOnDisplay(sDisplay, "xdotool",
                                   {"windowfocus", "--sync", sAdd, "mousemove", "--window", sAdd, std::to_string(x),
                                    std::to_string(y), "click", "1"});
        };
        const std::string sLibraryOff = Pixels(sDisplay, Offset(add, kLibraryBox));
        const std::string sNone = Pixels(sDisplay, Offset(add, kMeshBox));
        const auto typeWorking = [&]
        {
            click(kWorkingFileX, kWorkingFileY);
            fox_test::RunOnDisplay(sDisplay, "xdotool", {"key", "ctrl+a", "type", sWorking});
        };
        const bool bPicked = RepeatUntil([&] { click(kLibraryOptionX, kLibraryOptionY); },
                                         [&] { return Pixels(sDisplay, Offset(add, kLibraryBox)) != sLibraryOff; }) &&
                             RepeatUntil([&] { PickListItem(sDisplay, sAdd, sMain, kMeshBoxX, kMeshBoxY, 1, 2); },
                                         [&] { return Pixels(sDisplay, Offset(add, kMeshBox)) != sNone; });
        if (!bPicked)
            return false;
        if (nItem != 0)
        {
            const std::string sFirst = Pixels(sDisplay, Offset(add, kLibraryBox));
            if (!RepeatUntil([&]
                             { PickListItem(sDisplay, sAdd, sMain, kLibraryBoxX, kLibraryBoxY, nItem, kLibraryItems); },
                             [&] { return Pixels(sDisplay, Offset(add, kLibraryBox)) != sFirst; }))
                return false;
        }
        typeWorking();
        Settle();
        // A lost key leaves the field empty, which the dialog reports: the name is typed again.
        return RepeatUntil(
            [&]
            {
                const std::string sError = fox_test::WaitForWindow(sDisplay, kClass, 0, "Error");
                if (!sError.empty())
                {
                    KeysUntil(sDisplay, sError, {"Return"}, [&] { return !Shown(sDisplay, kClass, "Error"); });
                    typeWorking();
                }
                click(kAcceptX, kAcceptY);
            },
            [&] { return !Shown(sDisplay, kClass, kAddMaterialTitle); });
    }
}

// Reload after an edit, with Save in the question: the file gets the edit, the reloaded scene shows it and is not
// modified (a second reload asks nothing); a second edit and Ctrl-S keep both edits in the file.
TEST(DuckSessionDemo, ReloadAfterSaveShowsTheSavedEditAndASecondSaveKeepsBoth)
{
    if (fox_test::FindProgram("xdotool").empty() || fox_test::FindProgram("Xvfb").empty())
        GTEST_SKIP() << "xdotool or Xvfb missing";
    if (!demo_test::HaveSamples({"duck.dae", "duckCM.tga"}))
        GTEST_SKIP() << "assimp-testmodels missing";
    yol_test::CScratchDir docs, home;
    ASSERT_TRUE(demo_test::ConvertSamples(docs, {"duck.dae", "duckCM.tga"}, {"duck"}));
    const std::string sMek = docs / "duck.mek";
    const std::vector<std::string> vConverted = viewer_test::MaterialNames(sMek);
    ASSERT_FALSE(vConverted.empty());
    constexpr int kCellShadingItem = 2;
    constexpr const char *kSaveChanges = "Save Changes";

    fox_test::CProgramOnOwnDisplay program(YOLTOVAN_PROGRAM, {"duck.mek"},
                                           fox_test::RealGLProgramOptions(docs.Path(), home.Path()));
    ASSERT_TRUE(program.Started());
    const std::string &sDisplay = program.Display();
    const std::string sMain = demo_test::PassSplash(program, kTitle, kStartMs);
    ASSERT_FALSE(sMain.empty()) << program.Stderr();

    // 1. The first edit: a material from the library's CellShading on the duck.
    ASSERT_TRUE(AddLibraryMaterial(program, sMain, kCellShadingItem, "cell"))
        << program.Screenshot("viewer_reload_failed");
    Settle();
    EXPECT_FALSE(program.Screenshot("viewer_reload_1_edited").empty());

    // 2. Ctrl-R asks to save; Save: the file holds the edit, and the reloaded scene is that file.
    const long nBefore = ModifiedAt(sMek);
    ASSERT_TRUE(KeysUntil(sDisplay, sMain, {"ctrl+r"}, [&] { return Shown(sDisplay, kClass, kSaveChanges); }))
        << program.Stderr();
    Settle();
    EXPECT_FALSE(program.Screenshot("viewer_reload_2_question").empty());
    const std::string sQuestion = program.WaitForWindow(kClass, demo_test::kStepMs, kSaveChanges);
    ASSERT_TRUE(KeysUntil(sDisplay, sQuestion, {"alt+s"}, [&] { return !Shown(sDisplay, kClass, kSaveChanges); }));
    ASSERT_TRUE(RepeatUntil([] {}, [&] { return ModifiedAt(sMek) != nBefore; }));
    std::vector<std::string> vExpected = vConverted;
    vExpected.push_back("NewMaterial1");
    EXPECT_EQ(vExpected, viewer_test::MaterialNames(sMek));
    ASSERT_FALSE(program.WaitForWindow(kClass, demo_test::kStepMs, kTitle).empty());
    Settle();
    EXPECT_FALSE(program.Screenshot("viewer_reload_3_reloaded").empty());
    // Not modified: another reload asks nothing.
    fox_test::SendKeys(sDisplay, sMain, {"ctrl+r"});
    EXPECT_TRUE(program.WaitForWindow(kClass, 3000, kSaveChanges).empty());

    // 3. The second edit proposes the next name, as the reloaded scene holds the first; Ctrl-S keeps both.
    ASSERT_TRUE(AddLibraryMaterial(program, sMain, kCellShadingItem, "cell2"))
        << program.Screenshot("viewer_reload_failed");
    const long nSaved = ModifiedAt(sMek);
    ASSERT_TRUE(KeysUntil(sDisplay, sMain, {"ctrl+s"}, [&] { return ModifiedAt(sMek) != nSaved; })) << program.Stderr();
    vExpected.push_back("NewMaterial2");
    EXPECT_TRUE(RepeatUntil([] {}, [&] { return viewer_test::MaterialNames(sMek) == vExpected; }))
        << "the file holds: " << ::testing::PrintToString(viewer_test::MaterialNames(sMek));
    Settle();
    EXPECT_FALSE(program.Screenshot("viewer_reload_4_saved_both").empty());
    ASSERT_TRUE(KeysUntil(sDisplay, sMain, {"ctrl+q"}, [&] { return !Shown(sDisplay, kClass, kTitle); }));
    EXPECT_EQ(0, program.WaitExit(kStartMs)) << program.Stderr();
}
