// The menus and commands as a user drives them: the real YOLTovan on an X server of its own opens the sample
// duck, Ctrl-O and the file dialog's name field open the animated box, P plays, Shift-F5 splits, F11 saves a
// screenshot, Ctrl-P shows the preferences and Ctrl-Q quits with both files in the recent list; and the real
// YOLMipsmith started on the duck's texture. Screens go to the build tree's artefacts/.
#include "CommandTestSupport.h"
#include "DemoTestSupport.h"
#include "FOXTestX11.h"
#include "YOLTestProgram.h"
#include "YOLTestScratch.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace
{
    constexpr const char *kClass = "YOLTovan";
    constexpr const char *kTitle = "YOLTovan v1.7  - OpenGLES2";
    constexpr int kStartMs = 60000;
    using demo_test::KeysUntil;
    using demo_test::kStepMs;
    using demo_test::Shown;

    const std::vector<std::string> kSampleFiles = {"duck.dae", "duckCM.tga", "box_nested_animation.dae"};

    // Types into the file dialog's name field (above its buttons), as a user clicks it and types.
    bool TypeFileName(const std::string &sDisplay, const std::string &sDialog, const std::string &sName)
    {
        const yol_test::SRun geometry = fox_test::RunOnDisplay(sDisplay, "xdotool", {"getwindowgeometry", sDialog});
        const std::size_t nAt = geometry.sOut.find("Geometry: ");
        int nWidth = 0, nHeight = 0;
        if (nAt == std::string::npos ||
            std::sscanf(geometry.sOut.c_str() + nAt, "Geometry: %dx%d", &nWidth, &nHeight) != 2)
            return false;
        const std::string x = std::to_string(nWidth / 2), y = std::to_string(nHeight - 47);
        return fox_test::RunOnDisplay(
                   sDisplay, "xdotool",
                   {"windowfocus", "--sync", sDialog, "mousemove", "--window", sDialog, x, y, "click", "1"})
                       .nStatus == 0 &&
               fox_test::RunOnDisplay(sDisplay, "xdotool", {"key", "ctrl+a", "type", sName}).nStatus == 0;
    }
}

TEST(MainMenusDemo, OpenPlaySplitScreenshotPreferencesAndQuit)
{
    if (fox_test::FindProgram("xdotool").empty() || fox_test::FindProgram("Xvfb").empty())
        GTEST_SKIP() << "xdotool or Xvfb missing";
    if (!demo_test::HaveSamples(kSampleFiles))
        GTEST_SKIP() << "assimp-testmodels missing";
    yol_test::CScratchDir docs, home;
    ASSERT_TRUE(demo_test::ConvertSamples(docs, kSampleFiles, {"duck", "box_nested_animation"}));

    fox_test::CProgramOnOwnDisplay program(YOLTOVAN_PROGRAM, {"duck.mek"},
                                           fox_test::RealGLProgramOptions(docs.Path(), home.Path()));
    ASSERT_TRUE(program.Started());
    const std::string &sDisplay = program.Display();
    const std::string sMain = demo_test::PassSplash(program, (std::string(kTitle) + " - duck.mek").c_str(), kStartMs);
    ASSERT_FALSE(sMain.empty()) << program.Stderr();

    // Ctrl-O, the name typed into the dialog's field, Return: the animated box.
    ASSERT_TRUE(KeysUntil(sDisplay, sMain, {"ctrl+o"}, [&] { return Shown(sDisplay, kClass, "Open Mek File"); }));
    const std::string sDialog = program.WaitForWindow(kClass, kStepMs, "Open Mek File");
    ASSERT_TRUE(TypeFileName(sDisplay, sDialog, docs / "box_nested_animation.mek"));
    const std::string sBoxTitle = std::string(kTitle) + " - box_nested_animation.mek";
    ASSERT_TRUE(KeysUntil(sDisplay, sDialog, {"Return"}, [&] { return Shown(sDisplay, kClass, sBoxTitle.c_str()); }))
        << program.Stderr();

    // P plays for a while; then the split window.
    ASSERT_TRUE(fox_test::SendKeys(sDisplay, sMain, {"p"}));
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    EXPECT_FALSE(program.Screenshot("viewer_menus_playing").empty());
    ASSERT_TRUE(fox_test::SendKeys(sDisplay, sMain, {"p", "shift+F5"}));
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    EXPECT_FALSE(program.Screenshot("viewer_menus_split").empty());

    // F11 writes the first free screenshot name beside the model.
    const std::string sShot = docs / "screenshot0000.bmp";
    EXPECT_TRUE(KeysUntil(sDisplay, sMain, {"F11"}, [&] { return ::access(sShot.c_str(), F_OK) == 0; }))
        << program.Stderr();

    // Ctrl-P: the preferences, Escape closes them.
    ASSERT_TRUE(KeysUntil(sDisplay, sMain, {"ctrl+p"}, [&] { return Shown(sDisplay, kClass, "Preferences"); }));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_FALSE(program.Screenshot("viewer_menus_preferences").empty());
    const std::string sPreferences = program.WaitForWindow(kClass, kStepMs, "Preferences");
    ASSERT_TRUE(KeysUntil(sDisplay, sPreferences, {"Escape"}, [&] { return !Shown(sDisplay, kClass, "Preferences"); }));

    // Ctrl-Q ends the program; the recent list holds both files, the split layout is stored.
    ASSERT_TRUE(KeysUntil(sDisplay, sMain, {"ctrl+q"}, [&] { return !Shown(sDisplay, kClass, sBoxTitle.c_str()); }));
    EXPECT_EQ(0, program.WaitExit(kStartMs)) << program.Stderr();
    EXPECT_TRUE(yol_test::SanitizerClean({0, program.Stdout(), program.Stderr()})) << program.Stderr();
    // The toolkit keeps the recent files in the application's own registry, group "Recent Files".
    const std::string sRecent = yol_test::ReadFileBytes(home.Path() + "/.foxrc/Tessaline Technologies/YOLTovan");
    EXPECT_NE(std::string::npos, sRecent.find("[Recent Files]")) << sRecent;
    EXPECT_NE(std::string::npos, sRecent.find(docs / "duck.mek")) << sRecent;
    EXPECT_NE(std::string::npos, sRecent.find(docs / "box_nested_animation.mek")) << sRecent;
}

// The texture tool as the viewer starts it: the real YOLMipsmith names the texture in its title; Return closes
// its splash and Ctrl-Q ends it, and the viewer goes on.
class MainMenusTextureTool : public command_test::CCommandTest
{
};

TEST_F(MainMenusTextureTool, RealYOLMipsmithOpensTheTexture)
{
    if (fox_test::FindProgram("xdotool").empty())
        GTEST_SKIP() << "xdotool missing";
    if (!demo_test::HaveSamples(kSampleFiles))
        GTEST_SKIP() << "assimp-testmodels missing";
    ASSERT_NE(nullptr, OpenFixture());
    ASSERT_TRUE(yol_test::WriteFileBytes(m_dir / "duckCM.tga",
                                         yol_test::ReadFileBytes(std::string(demo_test::kSamples) + "/duckCM.tga")));
    m_pController->GetTovanData()->SetPathMipsmithGUI(YOLMIPSMITH_PROGRAM);
    const std::string sDisplay = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
    const char *pszToolClass = "YOLMipsmith";
    const char *pszToolTitle = "YOLMipsmith v3.10 : duckCM.tga";

    // The viewer waits for the tool: a second thread plays the user.
    bool bSplashClosed = false, bNamed = false, bQuit = false;
    std::thread user(
        [&]
        {
            const std::string sSplash = fox_test::WaitForWindow(sDisplay, pszToolClass, kStartMs, "");
            bSplashClosed = !sSplash.empty() && KeysUntil(sDisplay, sSplash, {"Return"},
                                                          [&] { return !Shown(sDisplay, pszToolClass, ""); });
            const std::string sTool = fox_test::WaitForWindow(sDisplay, pszToolClass, kStartMs, pszToolTitle);
            bNamed = !sTool.empty();
            if (bNamed)
            {
                fox_test::SaveScreenshot(sDisplay, "viewer_texture_tool");
                bQuit = KeysUntil(sDisplay, sTool, {"ctrl+q"},
                                  [&] { return !Shown(sDisplay, pszToolClass, pszToolTitle); });
            }
            // A tool that would not end is ended through its window, so the viewer's wait ends too.
            const std::string sLeft = fox_test::WaitForWindow(sDisplay, pszToolClass, 0);
            if (!sLeft.empty())
                fox_test::RunOnDisplay(sDisplay, "xdotool", {"windowkill", sLeft});
        });
    m_pController->OpenInYOLMipsmith("duckCM.tga");
    user.join();
    EXPECT_TRUE(bSplashClosed);
    EXPECT_TRUE(bNamed);
    EXPECT_TRUE(bQuit);
}
