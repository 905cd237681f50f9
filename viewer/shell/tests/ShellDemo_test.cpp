// The real YOLTovan on X servers of its own, as a user starts it: the splash, the title, the five layouts
// from the stored view mode (one screenshot each, in the build tree's artefacts/), Shift-F1 in the floating
// scene window, a window manager's close, and the registry written at the end.
#include "FOXTestX11.h"
#include "YOLTestProgram.h"
#include "YOLTestScratch.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <sstream>

namespace
{
    // Each test starts the viewer as a separate process on its own display, with a scratch folder
    // as its home, and drives it only from outside through window lookups, key presses and a close
    // request. The order is fixed: a registry may be seeded before the start, the splash must be
    // closed before the main window is looked for, and the registry is read only after the process
    // has exited. The screenshot-mode test skips the windows and judges the exit status, stderr
    // and the absence of an output file.
    constexpr const char *kClass = "YOLTovan";
    // Compared with the real window title, so the two spaces before the dash count.
    constexpr const char *kTitle = "YOLTovan v1.7  - OpenGLES2";
    constexpr const char *kSceneWindow = "YOLTovan - 3D Scene Window";
    constexpr const char *kEditorWindow = "YOLTovan - Editor Window";
    // Upper limit for things that must happen, such as a window appearing or the process exiting.
    constexpr int kStartMs = 30000;
    // Shorter limit for windows that may rightly be missing, so that an expected absence does not
    // cost the full start limit.
    constexpr int kAbsentMs = 1500;

    std::string RegistryFile(const yol_test::CScratchDir &home)
    {
        // The trailing space belongs to the file name, since the application key ends in one;
        // without it the tests would look at a different file.
        return home.Path() + "/.foxrc/Tessaline Technologies/YOLTovan v1.7 ";
    }

    // Must run before the viewer starts, because the stored mode is applied at start-up. The
    // caller ends each entry with a newline, as in "ViewMode=3\n".
    void Seed(const yol_test::CScratchDir &home, const std::string &sProgramSection)
    {
        // Parent first, since mkdir creates one level only and the stream below creates no
        // folders.
        mkdir((home.Path() + "/.foxrc").c_str(), 0777);
        mkdir((home.Path() + "/.foxrc/Tessaline Technologies").c_str(), 0777);
        std::ofstream(RegistryFile(home)) << "[Program]\n" << sProgramSection;
    }

    // The viewer on its own display with HOME in a scratch folder; waits for the splash and closes it.
    class CViewerRun
    {
    public:
        // Pointing both HOME and FOXDIR at the scratch folder keeps the settings of the user who
        // runs the tests out of the viewer, and the viewer's own writes out of that user's home.
        explicit CViewerRun(const yol_test::CScratchDir &home)
            : m_Program(YOLTOVAN_PROGRAM, {}, {home.Path(), {{"HOME", home.Path()}, {"FOXDIR", home.Path()}}, ""})
        {
        }
        fox_test::CProgramOnOwnDisplay &Program() { return m_Program; }
        // The splash is an untitled window of the viewer's class; Return closes it.
        bool CloseSplash(const std::string &sScreenshot = {})
        {
            const std::string sSplash = m_Program.WaitForWindow(kClass, kStartMs, "");
            // An empty name means that no splash appeared within the limit.
            if (sSplash.empty())
                return false;
            // Taken before Return is sent, while the splash is still on screen.
            if (!sScreenshot.empty())
                m_Program.Screenshot(sScreenshot);
            return m_Program.SendKeys(sSplash, {"Return"});
        }
        // Sends the window WM_DELETE_WINDOW.
        bool XClose(const std::string &sWindow)
        {
            // The helper is a separate process and needs DISPLAY set to reach this viewer's
            // server. A true result says only that the helper succeeded; callers use WaitExit to
            // learn whether the viewer ended.
            return yol_test::RunProgram(X_CLOSE_PROGRAM, {sWindow}, {"", {{"DISPLAY", m_Program.Display()}}, ""})
                       .nStatus == 0;
        }

    private:
        fox_test::CProgramOnOwnDisplay m_Program;
    };

    // Nothing is seeded, so the values found at the end are the ones a first start leaves behind:
    // mode 0, splash on and the OGLES2 API.
    TEST(ViewerShellDemo, SplashTitleAndRegistryAfterAWindowManagerClose)
    {
        // xdotool and Xvfb are external programs; a machine without them skips the test instead of
        // failing it.
        if (fox_test::FindProgram("xdotool").empty() || fox_test::FindProgram("Xvfb").empty())
            GTEST_SKIP() << "xdotool or Xvfb missing";
        yol_test::CScratchDir home;
        CViewerRun run(home);
        ASSERT_TRUE(run.Program().Started());
        ASSERT_TRUE(run.CloseSplash("viewer_shell_splash"));
        const std::string sMain = run.Program().WaitForWindow(kClass, kStartMs, kTitle);
        // The viewer's stderr goes into the failure text, since a start-up failure would otherwise
        // show only as a missing window.
        ASSERT_FALSE(sMain.empty()) << run.Program().Stderr();
        run.Program().Screenshot("viewer_shell_main");
        ASSERT_TRUE(run.XClose(sMain));
        // Waiting for the exit also guarantees that the registry file is complete before it is
        // read below.
        EXPECT_EQ(0, run.Program().WaitExit(kStartMs)) << run.Program().Stderr();

        std::ifstream file(RegistryFile(home));
        std::stringstream text;
        text << file.rdbuf();
        const std::string sRegistry = text.str();
        // Keys that end in "=" are checked for presence only, as their values depend on the
        // display; "ViewMode=0", "ShowSplash=1" and "API=OGLES2" are checked with their values.
        for (const char *pszKey :
             {"ViewMode=0", "MainWinWidth=", "MainWinHeight=", "MainWinX=", "MainWinY=", "MainWinMaximized=",
              "SceneWinWidth=", "SceneWinMaximized=", "EditorWinWidth=", "EditorWinMaximized=", "TaskListHeight=",
              "TreesWidth=", "TreesSplit=", "SplitWindowModeSplit=", "ShowSplash=1", "API=OGLES2", "MekDir="})
            EXPECT_NE(std::string::npos, sRegistry.find(pszKey)) << pszKey << " in\n" << sRegistry;
        // Kept beside the screenshots so that a person can look at the whole registry.
        std::ofstream(fox_test::ArtefactsDir() + "/viewer_shell_registry.txt") << sRegistry;
    }

    TEST(ViewerShellDemo, StoredViewModesAndShiftF1InTheFloatingScene)
    {
        if (fox_test::FindProgram("xdotool").empty() || fox_test::FindProgram("Xvfb").empty())
            GTEST_SKIP() << "xdotool or Xvfb missing";
        // Every mode gets a new home and a new process, so no geometry or mode carries over from
        // the round before.
        for (int nMode = 0; nMode <= 4; ++nMode)
        {
            SCOPED_TRACE("view mode " + std::to_string(nMode));
            yol_test::CScratchDir home;
            Seed(home, "ViewMode=" + std::to_string(nMode) + "\n");
            CViewerRun run(home);
            ASSERT_TRUE(run.CloseSplash());
            const std::string sMain = run.Program().WaitForWindow(kClass, kStartMs, kTitle);
            ASSERT_FALSE(sMain.empty());
            // Modes 3 and 4 float the scene; mode 4 floats the editor as well.
            const bool bFloating = nMode >= 3;
            const std::string sScene =
                run.Program().WaitForWindow(kClass, bFloating ? kStartMs : kAbsentMs, kSceneWindow);
            // The short limit serves mode 4 too, because the scene window has already been waited
            // for by then.
            const std::string sEditor = run.Program().WaitForWindow(kClass, kAbsentMs, kEditorWindow);
            // Comparing two truth values checks both directions: in mode 2 a scene window found is
            // a failure, in mode 3 a missing one is.
            EXPECT_EQ(bFloating, !sScene.empty());
            EXPECT_EQ(nMode == 4, !sEditor.empty());
            run.Program().Screenshot("viewer_shell_mode_" + std::to_string(nMode));

            if (bFloating)
            {
                // Shift-F1 in the floating scene window docks everything again (mode 0).
                ASSERT_TRUE(run.Program().SendKeys(sScene, {"shift+F1"}));
                // Any non-empty text gets the loop started. It stops at the first lookup that
                // finds no scene window, or after 30 lookups, when the check below fails.
                std::string sGone = "pending";
                for (int i = 0; i < 30 && !sGone.empty(); ++i)
                    sGone = run.Program().WaitForWindow(kClass, 200, kSceneWindow);
                EXPECT_TRUE(sGone.empty());
                // Matters for mode 4, where docking has to remove the editor window along with the
                // scene window.
                EXPECT_TRUE(run.Program().WaitForWindow(kClass, kAbsentMs, kEditorWindow).empty());
                run.Program().Screenshot("viewer_shell_mode_" + std::to_string(nMode) + "_after_shift_f1");
            }
            ASSERT_TRUE(run.XClose(sMain));
            EXPECT_EQ(0, run.Program().WaitExit(kStartMs)) << run.Program().Stderr();
            std::ifstream file(RegistryFile(home));
            std::stringstream text;
            text << file.rdbuf();
            // Shift-F1 has changed modes 3 and 4 to 0 by now, so a run seeded with 4 must store
            // "ViewMode=0", while one seeded with 2 must still store "ViewMode=2".
            const int nStored = bFloating ? 0 : nMode;
            EXPECT_NE(std::string::npos, text.str().find("ViewMode=" + std::to_string(nStored))) << text.str();
        }
    }

    TEST(ViewerShellDemo, ScreenshotModeWithoutAModelEndsWithStatusOne)
    {
        // No keys are sent here, so xdotool is not required.
        if (fox_test::FindProgram("Xvfb").empty())
            GTEST_SKIP() << "Xvfb missing";
        // No model at all; and a switch whose ".mek" name makes it a start file that names nothing, refused for
        // its name before that start file is tried.
        for (const char *pszShot : {"x.bmp", "x.png", "x.mek"})
        {
            yol_test::CScratchDir home;
            fox_test::CProgramOnOwnDisplay program(YOLTOVAN_PROGRAM, {std::string("--screenshot=") + pszShot},
                                                   {home.Path(), {{"HOME", home.Path()}, {"FOXDIR", home.Path()}}, ""});
            ASSERT_TRUE(program.Started());
            EXPECT_EQ(1, program.WaitExit(kStartMs));
            // The three names take two paths: "x.bmp" and "x.png" have accepted endings and fail
            // later for want of a model, "x.mek" fails on its ending.
            const bool bRefused = std::string(pszShot) == "x.mek";
            // The switch gives a bare name, but the refusal must print it as a full path under the
            // home folder.
            const std::string sExpected =
                bRefused ? "Cannot save screenshot: " + home / pszShot + ": the file name must end in .bmp or .png\n"
                         : "No model file to render\n";
            EXPECT_NE(std::string::npos, program.Stderr().find(sExpected)) << program.Stderr();
            // The other path's message must be absent, which shows that the run stopped at the
            // first reason instead of reporting both.
            EXPECT_EQ(std::string::npos,
                      program.Stderr().find(bRefused ? "No model file to render" : "Cannot save screenshot"))
                << program.Stderr();
            struct stat st;
            // A non-zero result from stat means the file does not exist: a failed run leaves no
            // image behind.
            EXPECT_NE(0, stat((home / pszShot).c_str(), &st));
        }
    }
}
