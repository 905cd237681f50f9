// Screenshot files: the automatic name never takes an existing file, and a bottom-up frame is written the right
// way up and read back with the same pixels.
#include "FOXTestApp.h"
#include "ScreenshotFile.h"
#include "YOLTestScratch.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace
{
    TEST(ScenePanelScreenshotName, TakesTheFirstNameWithNothingThere)
    {
        yol_test::CScratchDir dir;
        EXPECT_EQ(dir / "screenshot0000.bmp", ScreenshotFile::NextAutomaticName(dir.Path()));
        ASSERT_TRUE(yol_test::WriteFileBytes(dir / "screenshot0000.bmp", "x"));
        ASSERT_TRUE(yol_test::WriteFileBytes(dir / "screenshot0001.bmp", "x"));
        EXPECT_EQ(dir / "screenshot0002.bmp", ScreenshotFile::NextAutomaticName(dir.Path()));

        // A gap is filled first; a dangling symbolic link is not a free name.
        ASSERT_EQ(0, ::unlink((dir / "screenshot0000.bmp").c_str()));
        EXPECT_EQ(dir / "screenshot0000.bmp", ScreenshotFile::NextAutomaticName(dir.Path()));
        ASSERT_EQ(0, ::symlink((dir / "gone").c_str(), (dir / "screenshot0000.bmp").c_str()));
        EXPECT_EQ(dir / "screenshot0002.bmp", ScreenshotFile::NextAutomaticName(dir.Path()));

        // An unreadable file is taken as existing.
        ASSERT_TRUE(yol_test::WriteFileBytes(dir / "screenshot0002.bmp", "x"));
        ASSERT_EQ(0, ::chmod((dir / "screenshot0002.bmp").c_str(), 0));
        EXPECT_EQ(dir / "screenshot0003.bmp", ScreenshotFile::NextAutomaticName(dir.Path()));
    }

    class ScenePanelScreenshotFile : public fox_test::CAppTest
    {
    };

    TEST_F(ScenePanelScreenshotFile, BottomUpFrameIsWrittenTopRowFirst)
    {
        yol_test::CScratchDir dir;
        const int w = 3, h = 2;
        // Bottom row red, green, blue; top row white, black, grey.
        const std::vector<FXColor> vBottomUp = {FXRGB(255, 0, 0),     FXRGB(0, 255, 0), FXRGB(0, 0, 255),
                                                FXRGB(255, 255, 255), FXRGB(0, 0, 0),   FXRGB(128, 128, 128)};
        const std::string sPath = dir / "shot.bmp";
        ASSERT_TRUE(ScreenshotFile::SaveBMP(m_pApp, sPath, w, h, vBottomUp));
        EXPECT_EQ("BM", yol_test::ReadFileBytes(sPath).substr(0, 2));

        FXBMPImage image(m_pApp);
        FXFileStream stream;
        ASSERT_TRUE(stream.open(sPath.c_str(), FXStreamLoad));
        ASSERT_TRUE(image.loadPixels(stream));
        ASSERT_EQ(w, image.getWidth());
        ASSERT_EQ(h, image.getHeight());
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                const FXColor want = vBottomUp[(h - 1 - y) * w + x], got = image.getPixel(x, y);
                EXPECT_EQ(FXREDVAL(want), FXREDVAL(got)) << x << "," << y;
                EXPECT_EQ(FXGREENVAL(want), FXGREENVAL(got)) << x << "," << y;
                EXPECT_EQ(FXBLUEVAL(want), FXBLUEVAL(got)) << x << "," << y;
            }
    }

    TEST_F(ScenePanelScreenshotFile, FailuresWriteNothing)
    {
        yol_test::CScratchDir dir;
        const std::vector<FXColor> vFour(4, FXRGB(1, 2, 3));
        EXPECT_FALSE(ScreenshotFile::SaveBMP(m_pApp, dir / "missing/shot.bmp", 2, 2, vFour));
        EXPECT_FALSE(ScreenshotFile::SaveBMP(m_pApp, dir / "short.bmp", 3, 2, vFour));
        EXPECT_FALSE(ScreenshotFile::SaveBMP(m_pApp, dir / "empty.bmp", 0, 0, {}));
        EXPECT_NE(0, ::access((dir / "short.bmp").c_str(), F_OK));
        EXPECT_NE(0, ::access((dir / "empty.bmp").c_str(), F_OK));
    }
}
