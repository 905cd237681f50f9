// The real YOLKompilEditor on its own X server, saving a shader while the test holds the suite's lock on it as
// another save would: the program shows that the save waits, with Cancel, and a Cancel typed there gives the save
// up with an error that says so; the file is as it was. Screenshots go to the build tree's artefacts/.
#include "FOXTestX11.h"
#include "YOLTestHeldLock.h"
#include "YOLTestProgram.h"
#include "YOLTestScratch.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <csignal>
#include <string>

TEST(KompilEditorSaveWait, ASaveThatWaitsForAnotherIsCancelledInItsDialog)
{
    if (fox_test::FindProgram("xdotool").empty() || fox_test::FindProgram("Xvfb").empty())
        GTEST_SKIP() << "xdotool or Xvfb missing";
    yol_test::CScratchDir dir, home;
    const std::string sPath = dir / "a.vsh", sOld = "void main()\n{\n}\n";
    ASSERT_TRUE(yol_test::WriteFileBytes(sPath, sOld));
    ASSERT_EQ(0, link(sPath.c_str(), (dir / "a2.vsh").c_str())); // two names: written in place, under the lock
    yol_test::CHeldLock lock(sPath);
    ASSERT_TRUE(lock.Held());

    yol_test::SRunOptions opt;
    opt.sDir = dir.Path();
    opt.vEnv = {{"HOME", home.Path()}, {"FOXDIR", home.Path()}};
    fox_test::CProgramOnOwnDisplay program(YOLKOMPIL_EDITOR, {"a.vsh"}, opt);
    ASSERT_TRUE(program.Started());
    const std::string sMain =
        program.WaitForWindow("YOLKompilEditor", 30000, ("YOLKompilEditor v1.3  - " + sPath).c_str());
    ASSERT_FALSE(sMain.empty()) << program.Stderr();
    const std::string sAbout = program.WaitForWindow("YOLKompilEditor", 20000, "");
    ASSERT_FALSE(sAbout.empty());
    ASSERT_TRUE(program.SendKeys(sAbout, {"Return"}));

    // A character typed into the text (a click there gives it the keys), then the tool bar's Save button.
    const auto click = [&](const char *pszX, const char *pszY)
    {
        return fox_test::RunOnDisplay(program.Display(), "xdotool",
                                      {"mousemove", "--window", sMain, pszX, pszY, "click", "1"})
                   .nStatus == 0;
    };
    ASSERT_TRUE(click("400", "150"));
    ASSERT_TRUE(program.SendKeys(sMain, {"x"}));
    ASSERT_TRUE(click("92", "41"));
    const std::string sWait = program.WaitForWindow("YOLKompilEditor", 30000, "Waiting for another save");
    ASSERT_FALSE(sWait.empty()) << program.Stderr();
    usleep(1000 * 1000); // for the picture alone: the dialog drawn over the window
    program.Screenshot("kompil_editor_save_waits");
    ASSERT_TRUE(program.SendKeys(sWait, {"Return"})); // the dialog's Cancel
    const std::string sError = program.WaitForWindow("YOLKompilEditor", 30000, "Error while saving file");
    EXPECT_FALSE(sError.empty()) << program.Stderr();
    program.Screenshot("kompil_editor_save_cancelled");
    EXPECT_EQ(sOld, yol_test::ReadFileBytes(sPath));
    EXPECT_EQ(sOld, yol_test::ReadFileBytes(dir / "a2.vsh"));

    ASSERT_EQ(0, kill(program.Pid(), SIGTERM));
    EXPECT_EQ(-1, program.WaitExit(30000));
    EXPECT_EQ(SIGTERM, program.EndSignal()) << program.Stderr();
}
