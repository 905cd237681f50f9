// Screenshot files: the automatic name never takes an existing file, and a bottom-up frame is written the right
// way up and read back with the same pixels.
#include "FOXTestApp.h"
#include "ScreenshotFile.h"
#include "YOLTestFullDisk.h"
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
        FXString sReason;
        ASSERT_TRUE(ScreenshotFile::SaveBMP(m_pApp, sPath, w, h, vBottomUp, sReason)) << sReason.text();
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
        struct
        {
            std::string sName;
            int nWidth, nHeight;
            std::vector<FXColor> vPixels;
            const char *pszReason;
        } const cases[] = {
            {"missing/shot.bmp", 2, 2, vFour, "No such file or directory"},
            {"short.bmp", 3, 2, vFour, "the picture has the wrong size"},
            {"empty.bmp", 0, 0, {}, "the picture has the wrong size"},
        };
        for (const auto &c : cases)
        {
            FXString sReason;
            EXPECT_FALSE(ScreenshotFile::SaveBMP(m_pApp, dir / c.sName, c.nWidth, c.nHeight, c.vPixels, sReason));
            EXPECT_STREQ(c.pszReason, sReason.text()) << c.sName;
        }
        EXPECT_EQ(0u, yol_test::FolderNames(dir.Path()).size());
    }

    TEST_F(ScenePanelScreenshotFile, AFullFileSystemKeepsTheOldPicture)
    {
        yol_test::CScratchDir dir;
        const std::string sPath = dir / "shot.bmp";
        const std::vector<FXColor> vFrame(64 * 64, FXRGB(10, 20, 30));
        yol_test::ExpectFullDiskKeepsTheOldFile(
            {sPath, 4096,
             [&]
             {
                 FXString sReason;
                 if (ScreenshotFile::SaveBMP(m_pApp, sPath, 64, 64, vFrame, sReason))
                     return std::string("no failure");
                 return sPath + ": " + sReason.text();
             }});
    }
}
