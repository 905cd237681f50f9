// The four sample programs run as a user would: under the test command's X server, without one, and
// GlesTriangle on an X server of its own with a screenshot kept in the build tree's artefacts/.
#include "YOLTestProgram.h"
#include "YOLTestScratch.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>

namespace
{
    std::string Program(const char *pszName)
    {
        return std::string(YOL_EMBEDDED_BIN) + "/" + pszName;
    }

    bool HaveDisplay()
    {
        return std::getenv("DISPLAY") != nullptr;
    }

    // Each runs its full frame count (1000, 800), a few seconds under the sanitizers.
    class OpenGLESProgram : public testing::TestWithParam<std::pair<const char *, int>>
    {
    };

    TEST_P(OpenGLESProgram, SaysHowItEndsAndRunsToTheEnd)
    {
        if (!HaveDisplay())
            GTEST_SKIP() << "needs an X server (the test command provides Xvfb)";
        const char *pszName = GetParam().first;
        const yol_test::SRun run = yol_test::RunProgram(Program(pszName), {});
        EXPECT_EQ(run.nStatus, 0);
        EXPECT_EQ(run.sOut, std::string("Click in the window to end ") + pszName + "; it ends by itself after " +
                                std::to_string(GetParam().second) + " frames.\n");
        EXPECT_TRUE(yol_test::SanitizerClean(run)) << run.sErr;
    }

    INSTANTIATE_TEST_SUITE_P(SamplePrograms, OpenGLESProgram,
                             testing::Values(std::make_pair("GlesInit", 1000), std::make_pair("GlesTriangle", 800)),
                             [](const testing::TestParamInfo<std::pair<const char *, int>> &i)
                             { return std::string(i.param.first); });

    TEST(SamplePrograms, OpenVGSamplesFindNoConfigurationOnMesa)
    {
        if (!HaveDisplay())
            GTEST_SKIP() << "needs an X server (the test command provides Xvfb)";
        for (const char *pszName : {"VgInit", "VgTriangle"})
        {
            const yol_test::SRun run = yol_test::RunProgram(Program(pszName), {});
            EXPECT_EQ(run.nStatus, 1) << pszName;
            EXPECT_EQ(run.sOut, std::string("Error: eglChooseConfig() failed.\n") + pszName + " finished.");
            EXPECT_TRUE(yol_test::SanitizerClean(run)) << pszName << ": " << run.sErr;
        }
    }

    TEST(SamplePrograms, WithoutAnXServerEachSaysSoAndFails)
    {
        const struct
        {
            const char *pszName;
            const char *pszOut;
        } aCases[] = {
            {"GlesInit", "Error: Unable to open X display\n"},
            {"GlesTriangle", "Error: Unable to open X display\n"},
            {"VgInit", "Error: Unable to open X display\nVgInit finished."},
            {"VgTriangle", "Error: Unable to open X display\nVgTriangle finished."},
        };
        for (const auto &c : aCases)
        {
            const yol_test::SRun run = yol_test::RunProgram(Program(c.pszName), {}, {"", {{"DISPLAY", ""}}, ""});
            EXPECT_EQ(run.nStatus, 1) << c.pszName;
            EXPECT_EQ(run.sOut, c.pszOut);
            EXPECT_TRUE(yol_test::SanitizerClean(run)) << c.pszName << ": " << run.sErr;
        }
    }

    // GlesTriangle on its own Xvfb: the driver waits for the drawn window, keeps a screenshot of the screen
    // and clicks the window, which ends the program early.
    TEST(SamplePrograms, GlesTriangleScreenshotOnItsOwnXServer)
    {
        const std::string sDir = std::string(YOL_BINARY_DIR) + "/artefacts";
        std::filesystem::create_directories(sDir);
        const std::string sShot = sDir + "/GlesTriangle.png";
        std::filesystem::remove(sShot);
        const yol_test::SRun run =
            yol_test::RunProgram("/usr/bin/xvfb-run", {"-a", "-s", "-screen 0 1280x1024x24", YOL_EMBEDDED_SHOT_DRIVER,
                                                       Program("GlesTriangle"), sShot});
        ASSERT_EQ(run.nStatus, 0) << run.sErr;
        EXPECT_EQ(run.sOut, "Click in the window to end GlesTriangle; it ends by itself after 800 frames.\n");
        EXPECT_TRUE(yol_test::SanitizerClean(run)) << run.sErr;

        // A PNG of the whole 1280 x 1024 screen.
        const std::string sPng = yol_test::ReadFileBytes(sShot);
        ASSERT_GE(sPng.size(), 24u);
        EXPECT_EQ(sPng.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
        const auto be32 = [&](size_t i)
        {
            return (unsigned(uint8_t(sPng[i])) << 24) | (uint8_t(sPng[i + 1]) << 16) | (uint8_t(sPng[i + 2]) << 8) |
                   uint8_t(sPng[i + 3]);
        };
        EXPECT_EQ(be32(16), 1280u);
        EXPECT_EQ(be32(20), 1024u);
    }
} // namespace
