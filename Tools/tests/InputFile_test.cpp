// Input files: only regular files are read, a FIFO without a writer or a device is refused at once, and each
// refusal has its reason.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "YOLTInputFile.h"
#include "YOLTestScratch.h"

namespace
{
    // A link counts as what it points to, and a path that goes on below a regular file counts as
    // missing, as does an empty one. YOLTInputFileKind and YOLTReadInputFile must agree on the
    // kind in every case.
    TEST(InputFileTest, EachKindOfPathReadsOrIsRefusedWithItsReason)
    {
        yol_test::CScratchDir folder;
        ASSERT_TRUE(yol_test::WriteFileBytes(folder / "file.txt", "twelve bytes"));
        ASSERT_EQ(::symlink((folder / "file.txt").c_str(), (folder / "link.txt").c_str()), 0);
        ASSERT_EQ(::mkfifo((folder / "fifo").c_str(), 0600), 0);
        ASSERT_EQ(::mkdir((folder / "folder").c_str(), 0700), 0);
        const struct
        {
            std::string sPath;
            EYOLTInputFile eKind;
            const char *pszReason;
        } cases[] = {
            {folder / "file.txt", EYOLTInputFile::Regular, ""},
            {folder / "link.txt", EYOLTInputFile::Regular, ""},
            {folder / "fifo", EYOLTInputFile::NotRegular, "is not a regular file"},
            {"/dev/zero", EYOLTInputFile::NotRegular, "is not a regular file"},
            {folder / "folder", EYOLTInputFile::Folder, "is a folder, not a file"},
            {folder / "missing", EYOLTInputFile::Missing, "does not exist"},
            {folder / "file.txt/below", EYOLTInputFile::Missing, "does not exist"},
            {"", EYOLTInputFile::Missing, "does not exist"},
        };
        for (const auto &c : cases)
        {
            EXPECT_EQ(YOLTInputFileKind(c.sPath.c_str()), c.eKind) << c.sPath;
            // The buffer starts with one byte in it, so that a refused read is seen to empty it.
            std::vector<unsigned char> vBytes = {1};
            // The limit of 100 is well above the twelve bytes of the file, so no case here is
            // refused for its size.
            EXPECT_EQ(YOLTReadInputFile(c.sPath.c_str(), vBytes, 100), c.eKind) << c.sPath;
            EXPECT_EQ(std::string(vBytes.begin(), vBytes.end()),
                      c.eKind == EYOLTInputFile::Regular ? "twelve bytes" : "")
                << c.sPath;
            EXPECT_STREQ(YOLTInputFileReason(c.eKind), c.pszReason);
        }
        std::vector<unsigned char> vBytes;
        // Twelve bytes against a limit of 11: a single byte too many refuses the whole file
        // instead of giving its first eleven bytes.
        EXPECT_EQ(YOLTReadInputFile((folder / "file.txt").c_str(), vBytes, 11), EYOLTInputFile::TooLarge);
        EXPECT_TRUE(vBytes.empty());
        EXPECT_EQ(YOLTFileProblem("a/b.png", "is cut short"), "'a/b.png' is cut short.");
        // Control characters in a path come out as visible escapes, so a newline becomes a
        // backslash and an n, and the message stays on one line.
        EXPECT_EQ(YOLTFileProblem("a\n\x1b[31m.png", "does not exist"), "'a\\n\\x1b[31m.png' does not exist.");
    }

    TEST(InputFileTest, AnOpenedDescriptorBlocksAgainForOrdinaryReads)
    {
        yol_test::CScratchDir folder;
        ASSERT_TRUE(yol_test::WriteFileBytes(folder / "file.txt", "x"));
        EYOLTInputFile eKind = EYOLTInputFile::Missing;
        // The kind starts as Missing, so Regular has to come from this call. The descriptor
        // belongs to the caller, who closes it.
        const int fd = YOLTOpenInputFile((folder / "file.txt").c_str(), &eKind);
        ASSERT_GE(fd, 0);
        EXPECT_EQ(eKind, EYOLTInputFile::Regular);
        EXPECT_EQ(::fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
        ::close(fd);
        EXPECT_EQ(YOLTOpenInputFile((folder / "missing").c_str(), &eKind), -1);
        EXPECT_EQ(eKind, EYOLTInputFile::Missing);
    }
} // namespace
