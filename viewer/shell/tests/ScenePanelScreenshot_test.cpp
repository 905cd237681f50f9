// Screenshot files: the automatic name never takes an existing file, the extension chooses PNG or BMP, and a
// bottom-up frame is written the right way up and read back with the same pixels.
#include "FOXTestApp.h"
#include "ScreenshotFile.h"
#include "YOLTestFullDisk.h"
#include "YOLTestScratch.h"

// After fx.h, which it needs.
#include <FXPNGImage.h>

#include <gtest/gtest.h>

#include <cstring>

#include <unistd.h>

namespace
{
    // The steps share one directory, and each expectation depends on what the earlier steps left
    // there, so their order matters.
    TEST(ScenePanelScreenshotName, TakesTheFirstNameWithNothingThere)
    {
        yol_test::CScratchDir dir;
        EXPECT_EQ(dir / "screenshot0000.bmp", ScreenshotFile::NextAutomaticName(dir.Path()));
        ASSERT_TRUE(yol_test::WriteFileBytes(dir / "screenshot0000.bmp", "x"));
        ASSERT_TRUE(yol_test::WriteFileBytes(dir / "screenshot0001.bmp", "x"));
        EXPECT_EQ(dir / "screenshot0002.bmp", ScreenshotFile::NextAutomaticName(dir.Path()));

        // A gap is filled first; a dangling symbolic link is not a free name.
        ASSERT_EQ(0, ::unlink((dir / "screenshot0000.bmp").c_str()));
        // With 0000 gone and 0001 still there the answer is 0000 again: the search starts from
        // zero each time and does not continue after the highest number.
        EXPECT_EQ(dir / "screenshot0000.bmp", ScreenshotFile::NextAutomaticName(dir.Path()));
        ASSERT_EQ(0, ::symlink((dir / "gone").c_str(), (dir / "screenshot0000.bmp").c_str()));
        // The link holds 0000 and the file holds 0001, which leaves 0002. The link's target does
        // not exist, so a check that follows links would report 0000 as missing and offer it.
        EXPECT_EQ(dir / "screenshot0002.bmp", ScreenshotFile::NextAutomaticName(dir.Path()));

        // An unreadable file is taken as existing.
        ASSERT_TRUE(yol_test::WriteFileBytes(dir / "screenshot0002.bmp", "x"));
        // Mode 0 stops an ordinary user from opening the file, though its directory entry remains.
        // A test for existence that tries to open the file would wrongly offer 0002.
        ASSERT_EQ(0, ::chmod((dir / "screenshot0002.bmp").c_str(), 0));
        EXPECT_EQ(dir / "screenshot0003.bmp", ScreenshotFile::NextAutomaticName(dir.Path()));
    }

    // The tests that save or load pictures need the application object m_pApp; the name and format
    // tests do without it and use plain TEST.
    class ScenePanelScreenshotFile : public fox_test::CAppTest
    {
    };

    TEST(ScenePanelScreenshotName, TheExtensionChoosesTheFormat)
    {
        using ScreenshotFile::EFormat;
        // Only the ending of the last path component counts, in either case: "dir.png/shot" and
        // "shot.png.txt" give None. A component that is nothing but an extension, such as ".png",
        // gives None too.
        const struct
        {
            const char *pszPath;
            EFormat eFormat;
        } cases[] = {{"shot.png", EFormat::PNG},
                     {"dir/Shot.PNG", EFormat::PNG},
                     {"shot.bmp", EFormat::BMP},
                     {"/a.b/shot.Bmp", EFormat::BMP},
                     {"shot.gif", EFormat::None},
                     {"shot", EFormat::None},
                     {"shot.png.txt", EFormat::None},
                     {"dir.png/shot", EFormat::None},
                     {".png", EFormat::None},
                     {"dir/.bmp", EFormat::None},
                     {"", EFormat::None}};
        for (const auto &c : cases)
            EXPECT_EQ(c.eFormat, ScreenshotFile::FormatOf(c.pszPath)) << c.pszPath;
    }

    // Both formats hold the frame top row first, opaque whatever alpha the frame had.
    TEST_F(ScenePanelScreenshotFile, BottomUpFrameIsWrittenTopRowFirst)
    {
        yol_test::CScratchDir dir;
        // Width and height differ and the six colours are distinct, so a flipped, mirrored or
        // transposed picture fails the comparison.
        const int w = 3, h = 2;
        // Bottom row red, green, blue; top row white, black, grey; alpha 0 as a cleared frame may have it.
        const std::vector<FXColor> vBottomUp = {FXRGBA(255, 0, 0, 0), FXRGBA(0, 255, 0, 0),
                                                FXRGBA(0, 0, 255, 0), FXRGBA(255, 255, 255, 0),
                                                FXRGBA(0, 0, 0, 0),   FXRGBA(128, 128, 128, 0)};
        const struct
        {
            const char *pszName;
            // Neither signature contains a zero byte, so strlen gives its full length: 2 for BMP
            // and 8 for PNG.
            const char *pszSignature;
        } formats[] = {{"shot.bmp", "BM"}, {"shot.png", "\x89PNG\r\n\x1a\n"}};
        for (const auto &f : formats)
        {
            SCOPED_TRACE(f.pszName);
            const std::string sPath = dir / f.pszName;
            FXString sReason;
            ASSERT_TRUE(ScreenshotFile::Save(m_pApp, sPath, w, h, vBottomUp, sReason)) << sReason.text();
            const std::string vBytes = yol_test::ReadFileBytes(sPath);
            // If the file is shorter than the signature, substr returns what there is and the
            // comparison fails without an exception.
            EXPECT_EQ(f.pszSignature, vBytes.substr(0, std::strlen(f.pszSignature)));

            FXBMPImage bmp(m_pApp);
            FXPNGImage png(m_pApp);
            // The cast gives both branches the common type FXImage, so one reading path serves
            // both formats.
            FXImage &image = std::strcmp(f.pszName, "shot.png") == 0 ? static_cast<FXImage &>(png) : bmp;
            FXMemoryStream stream;
            // The stream reads from the string's own buffer, so vBytes must outlive it and stay
            // unchanged. The const_cast only satisfies the parameter type, as the stream is opened
            // for loading.
            stream.open(FXStreamLoad, FXuval(vBytes.size()),
                        reinterpret_cast<FXuchar *>(const_cast<char *>(vBytes.data())));
            ASSERT_TRUE(image.loadPixels(stream));
            ASSERT_EQ(w, image.getWidth());
            ASSERT_EQ(h, image.getHeight());
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                {
                    // Image row 0 is the top and frame row 0 the bottom. For y = 0, x = 0 the
                    // index is (2 - 1 - 0) * 3 + 0 = 3, white; for y = 1, x = 2 it is 2, blue.
                    const FXColor want = vBottomUp[(h - 1 - y) * w + x], got = image.getPixel(x, y);
                    EXPECT_EQ(FXREDVAL(want), FXREDVAL(got)) << x << "," << y;
                    EXPECT_EQ(FXGREENVAL(want), FXGREENVAL(got)) << x << "," << y;
                    EXPECT_EQ(FXBLUEVAL(want), FXBLUEVAL(got)) << x << "," << y;
                    // Alpha is compared with 255 and not with the frame's value, which is 0 in
                    // each pixel here.
                    EXPECT_EQ(255u, FXALPHAVAL(got)) << x << "," << y;
                }
        }
    }

    TEST_F(ScenePanelScreenshotFile, FailuresWriteNothing)
    {
        yol_test::CScratchDir dir;
        // Four pixels fit 2 x 2 but not 3 x 2, which needs six, so each row of the table that uses
        // them has one thing wrong.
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
            {"shot.gif", 2, 2, vFour, "the file name must end in .bmp or .png"},
            {"shot", 2, 2, vFour, "the file name must end in .bmp or .png"},
        };
        for (const auto &c : cases)
        {
            FXString sReason;
            EXPECT_FALSE(ScreenshotFile::Save(m_pApp, dir / c.sName, c.nWidth, c.nHeight, c.vPixels, sReason));
            EXPECT_STREQ(c.pszReason, sReason.text()) << c.sName;
        }
        // The cases share one directory, so a partial or temporary file left by any of them would
        // be counted here.
        EXPECT_EQ(0u, yol_test::FolderNames(dir.Path()).size());
    }

    TEST_F(ScenePanelScreenshotFile, AFullFileSystemKeepsTheOldPicture)
    {
        yol_test::CScratchDir dir;
        const std::string sPath = dir / "shot.bmp";
        const std::vector<FXColor> vFrame(64 * 64, FXRGB(10, 20, 30));
        // The callback turns the outcome into text for the helper: the path and the reason after a
        // failure, or "no failure" if the save went through.
        yol_test::ExpectFullDiskKeepsTheOldFile({sPath, 4096,
                                                 [&]
                                                 {
                                                     FXString sReason;
                                                     if (ScreenshotFile::Save(m_pApp, sPath, 64, 64, vFrame, sReason))
                                                         return std::string("no failure");
                                                     return sPath + ": " + sReason.text();
                                                 }});
    }
}
