// The start-up splash as a user sees it: a real program on an X server of its own, kept as a screenshot in the
// build tree's artefacts/ folder, closed from the keyboard.
#include "FOXTestX11.h"
#include "YOLTestProgram.h"
#include "YOLTestScratch.h"

#include <fx.h>
#include <FXPNGImage.h>

#include <gtest/gtest.h>

namespace
{
    // True when the picture holds a pixel of colour c.
    bool Contains(const std::string &sPng, FXColor c)
    {
        FXFileStream stream;
        if (!stream.open(sPng.c_str(), FXStreamLoad))
            return false;
        FXColor *pData = nullptr;
        FXint w = 0, h = 0;
        if (!fxloadPNG(stream, pData, w, h))
            return false;
        bool bFound = false;
        for (FXint i = 0; i < w * h && !bFound; ++i)
            bFound = (pData[i] & 0xFFFFFF) == (c & 0xFFFFFF);
        FXFREE(&pData);
        return bFound;
    }

    TEST(SplashDemo, ShowsTheTextureToolsSplashOverItsWindowAndClosesWithReturn)
    {
        yol_test::CScratchDir home;
        yol_test::SRunOptions opt;
        opt.vEnv = {{"HOME", home.Path()}, {"FOXDIR", home.Path()}};
        fox_test::CProgramOnOwnDisplay program(FOXCOMMON_SPLASH_DEMO, {}, opt);
        if (!program.Started())
            GTEST_SKIP() << "no Xvfb";

        // The splash is the program's window without a title.
        const std::string sSplash = program.WaitForWindow("FOXCommonSplashDemo", 20000, "");
        ASSERT_FALSE(sSplash.empty()) << program.Stderr();
        const std::string sShot = program.Screenshot("FOXCommon_splash");
        ASSERT_FALSE(sShot.empty());
        EXPECT_TRUE(Contains(sShot, FXRGB(22, 30, 62))) << "the splash picture's label band is on the screen";

        ASSERT_TRUE(program.SendKeys(sSplash, {"Return"})); // "&OK" has the focus
        EXPECT_EQ(0, program.WaitExit(20000)) << program.Stderr();
        EXPECT_TRUE(yol_test::SanitizerClean({0, program.Stdout(), program.Stderr()})) << program.Stderr();
        const std::string sSettings =
            yol_test::ReadFileBytes(home / ".foxrc/Tessaline Technologies/FOXCommonSplashDemo");
        EXPECT_NE(std::string::npos, sSettings.find("ShowSplash=1")) << sSettings;
    }
}
