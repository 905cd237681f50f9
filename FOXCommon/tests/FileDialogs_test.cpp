// File-type pattern lists, extension replacement and the file dialog's start folder.
#include "FileDialogs.h"
#include "PathUtils.h"

#include "FOXTestApp.h"
#include "FOXTestModal.h"
#include "YOLTestScratch.h"

#include <gtest/gtest.h>

namespace
{
    // The texture tool's image table.
    const char *g_apszImages[] = {"*.bmp",       "Bitmap files", "*.gif",     "GIF files", "*.tga",
                                  "TARGA files", "*.pcx",        "PCX files", "*.jpg",     "JPEG files",
                                  "*.png",       "PNG files",    "",          nullptr};
    const char *g_apszEmptyFirst[] = {"", "Nothing", "*.x", "X files", nullptr};
    const char *g_apszTwoPatterns[] = {"*.a;*.b", "A or B files", "*.c", "C files", nullptr, nullptr};
    const char *g_apszNullEnded[] = {"*.x", "X files", nullptr};

    struct SFilterCase
    {
        const char **ppszTable;
        bool bAllFiles, bSupported;
        const char *pszExpected;
    };

    TEST(CreateFileFilter, BuildsOneLinePerPairWithOptionalSupportedAndAllFilesEntries)
    {
        const SFilterCase cases[] = {
            {g_apszImages, true, true,
             "Supported Formats (*.bmp,*.gif,*.tga,*.pcx,*.jpg,*.png)\n"
             "Bitmap files (*.bmp)\nGIF files (*.gif)\nTARGA files (*.tga)\nPCX files (*.pcx)\n"
             "JPEG files (*.jpg)\nPNG files (*.png)\nAll Files (*)"},
            {g_apszImages, false, false,
             "Bitmap files (*.bmp)\nGIF files (*.gif)\nTARGA files (*.tga)\nPCX files (*.pcx)\n"
             "JPEG files (*.jpg)\nPNG files (*.png)\n"},
            {g_apszEmptyFirst, true, true, "Supported Formats ()\nAll Files (*)"},
            {g_apszTwoPatterns, false, true,
             "Supported Formats (*.a,*.b,*.c)\nA or B files (*.a,*.b)\nC files (*.c)\n"},
            {g_apszNullEnded, true, false, "X files (*.x)\nAll Files (*)"},
            {nullptr, true, false, "All Files (*)"},
        };
        for (const SFilterCase &c : cases)
            EXPECT_STREQ(c.pszExpected, CreateFileFilter(c.ppszTable, c.bAllFiles, c.bSupported).text());
    }

    TEST(ChangeExtensionOnFile, ReplacesTheNamesExtensionOrAddsOne)
    {
        const struct
        {
            const char *pszFile, *pszExtension, *pszExpected;
        } cases[] = {
            {"picture.png", "yol", "picture.yol"},
            {"/data/tex/picture.png", "yol", "/data/tex/picture.yol"},
            {"archive.tar.gz", "yol", "archive.tar.yol"},
            {"picture", "yol", "picture.yol"},
            {"picture.", "yol", "picture.yol"},
            {"folder.d/name", "yol", "folder.d/name.yol"},
            {"a.b/c", "h", "a.b/c.h"},
            {"picture.PNG", "bmp", "picture.bmp"},
        };
        for (const auto &c : cases)
        {
            FXString s = c.pszFile;
            ChangeExtensionOnFile(s, c.pszExtension);
            EXPECT_STREQ(c.pszExpected, s.text()) << c.pszFile;
        }
    }

    TEST(GetOpenFilename, ChoiceSetsTheFileAndItsFolderWithSlashCancelChangesNothing)
    {
        FXApp *pApp = fox_test::TestApp();
        if (!pApp)
            GTEST_SKIP() << "no X display";
        yol_test::CScratchDir dir;
        const std::string sChosen = dir / "a.png";
        ASSERT_TRUE(yol_test::WriteFileBytes(sChosen, "x"));

        FXString sFile = "untouched", sStart = (dir.Path() + "/").c_str();
        {
            fox_test::CModalScript script(pApp);
            script.Accept([&](FXWindow *pModal) { static_cast<FXFileDialog *>(pModal)->setFilename(sChosen.c_str()); });
            EXPECT_TRUE(GetOpenFilename("Open", pApp, g_apszImages, sFile, sStart, true, true));
            EXPECT_EQ(1, script.Ended());
        }
        EXPECT_STREQ(sChosen.c_str(), sFile.text());
        EXPECT_STREQ((dir.Path() + "/").c_str(), sStart.text());

        fox_test::CModalScript script(pApp);
        script.Cancel();
        FXString sFile2 = "kept", sStart2 = "/nowhere/";
        EXPECT_FALSE(GetOpenFilename("Open", pApp, g_apszImages, sFile2, sStart2, true, true));
        EXPECT_EQ(1, script.Ended());
        EXPECT_STREQ("kept", sFile2.text());
        EXPECT_STREQ("/nowhere/", sStart2.text());
    }
}
