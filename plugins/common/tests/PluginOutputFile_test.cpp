// The plug-ins' output files: the C runtime's text and binary modes, written whole or not at all.
#include <gtest/gtest.h>

#include <string>

#include "YOLPluginOutputFile.h"
#include "YOLTestFullDisk.h"
#include "YOLTestScratch.h"

namespace
{
    // Writes sText through a plug-in output file, as the plug-ins do: the stream's own results unchecked, the
    // commit checked. "" on success, else the failure.
    std::string WriteText(const std::string &sPath, const std::string &sText, bool bText)
    {
        CPluginOutputFile file;
        if (!file.Open(sPath, bText))
            return file.Failure();
        fputs(sText.c_str(), file.File());
        return file.Commit() ? "" : file.Failure();
    }

    TEST(PluginOutputFile, TextModeWritesCrLfAndPathsTakeBackslashes)
    {
        const yol_test::CScratchDir dir;
        struct
        {
            bool bText;
            const char *pszWritten;
        } const cases[] = {
            {true, "a\r\nb\r\n\r\n"},
            {false, "a\nb\n\n"},
        };
        for (const auto &c : cases)
        {
            // The folder named with a backslash, as a Windows path.
            EXPECT_EQ(WriteText(dir.Path() + "\\out.txt", "a\nb\n\n", c.bText), "");
            EXPECT_EQ(yol_test::ReadFileBytes(dir / "out.txt"), c.pszWritten) << c.bText;
        }
        EXPECT_EQ(yol_test::FolderNames(dir.Path()).size(), 1u);
        EXPECT_EQ(WriteText(dir.Path() + "\\no\\x.txt", "x", true), dir / "no/x.txt: No such file or directory");
    }

    TEST(PluginOutputFile, AFullFileSystemKeepsTheOldFileInEitherMode)
    {
        for (const bool bText : {true, false})
        {
            const yol_test::CScratchDir dir;
            const std::string sPath = dir / "out.h";
            yol_test::ExpectFullDiskKeepsTheOldFile(
                {sPath, 4096, [&] { return WriteText(sPath, std::string(10000, '\n'), bText); }});
        }
    }
} // namespace
