// Output files written whole: replaced files, links, folders, devices, FIFOs and the same-file test.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "YOLTOutputFile.h"
#include "YOLTestFifo.h"
#include "YOLTestScratch.h"

using yol_test::CScratchDir;
using yol_test::ReadFileBytes;
using yol_test::WriteFileBytes;

namespace
{
    // Opens, writes the text and commits; the errno value of a failure, 0 on success.
    int WriteWhole(const std::string &sPath, const std::string &sText)
    {
        CYOLTOutputFile file;
        if (file.Open(sPath.c_str()) && file.Write(sText.data(), sText.size()) && file.Commit())
            return 0;
        EXPECT_EQ(errno, file.Error());
        return file.Error();
    }

    mode_t ModeOf(const std::string &sPath, bool bLink = false)
    {
        struct stat st;
        return (bLink ? lstat(sPath.c_str(), &st) : stat(sPath.c_str(), &st)) == 0 ? st.st_mode : 0;
    }

    size_t EntryCount(const std::string &sDir)
    {
        size_t n = 0;
        for (auto it = std::filesystem::directory_iterator(sDir); it != std::filesystem::directory_iterator(); ++it)
            ++n;
        return n;
    }
} // namespace

TEST(OutputFile, replaces_files_follows_links_and_refuses_folders)
{
    const CScratchDir dir;
    ASSERT_TRUE(WriteFileBytes(dir / "old.txt", "old"));
    chmod((dir / "old.txt").c_str(), 0600);
    ASSERT_TRUE(WriteFileBytes(dir / "target.txt", "old"));
    ASSERT_EQ(symlink("target.txt", (dir / "link.txt").c_str()), 0);
    ASSERT_EQ(symlink("link.txt", (dir / "link2.txt").c_str()), 0);
    ASSERT_EQ(symlink("made.txt", (dir / "dangling.txt").c_str()), 0);
    ASSERT_EQ(symlink("loop.txt", (dir / "loop.txt").c_str()), 0);
    mkdir((dir / "folder").c_str(), 0755);

    struct
    {
        std::string sWrite, sRead; // written through sWrite, read back from sRead
        int nError;
    } const cases[] = {
        {dir / "new.txt", dir / "new.txt", 0},
        {dir / "old.txt", dir / "old.txt", 0},
        {dir / "link2.txt", dir / "target.txt", 0},
        {dir / "dangling.txt", dir / "made.txt", 0},
        {dir / "loop.txt", "", ELOOP},
        {dir / "folder", "", EISDIR},
        {dir / "none/x.txt", "", ENOENT},
        {"", "", ENOENT},
    };
    for (const auto &c : cases)
    {
        EXPECT_EQ(WriteWhole(c.sWrite, "new"), c.nError) << c.sWrite;
        if (!c.sRead.empty())
        {
            EXPECT_EQ(ReadFileBytes(c.sRead), "new") << c.sWrite;
        }
    }
    // The replaced file keeps its permissions; the links stay links.
    EXPECT_EQ(ModeOf(dir / "old.txt") & 0777, 0600u);
    for (const char *pszLink : {"link.txt", "link2.txt", "dangling.txt"})
        EXPECT_TRUE(S_ISLNK(ModeOf(dir / pszLink, true))) << pszLink;
    // Nothing but what was asked for: no temporary file is left beside the targets.
    EXPECT_EQ(EntryCount(dir.Path()), 9u);
}

TEST(OutputFile, a_write_that_is_not_committed_leaves_the_target_as_it_was)
{
    const CScratchDir dir;
    ASSERT_TRUE(WriteFileBytes(dir / "keep.txt", "kept"));
    {
        CYOLTOutputFile file;
        ASSERT_TRUE(file.Open((dir / "keep.txt").c_str()));
        ASSERT_TRUE(file.Write("half", 4));
    }
    EXPECT_EQ(ReadFileBytes(dir / "keep.txt"), "kept");
    EXPECT_EQ(EntryCount(dir.Path()), 1u);
}

TEST(OutputFile, finished_files_replace_their_targets_only_when_committed)
{
    const CScratchDir dir;
    ASSERT_TRUE(WriteFileBytes(dir / "a.bin", "old a"));
    ASSERT_TRUE(WriteFileBytes(dir / "b.h", "old b"));
    CYOLTOutputFile a, b;
    ASSERT_TRUE(a.Open((dir / "a.bin").c_str()));
    ASSERT_TRUE(b.Open((dir / "b.h").c_str()));
    ASSERT_TRUE(a.Write("new a", 5));
    ASSERT_TRUE(b.Write("new b", 5));
    ASSERT_TRUE(a.Finish());
    ASSERT_TRUE(b.Finish());
    EXPECT_EQ(ReadFileBytes(dir / "a.bin"), "old a");
    EXPECT_EQ(ReadFileBytes(dir / "b.h"), "old b");
    EXPECT_TRUE(a.Commit());
    EXPECT_TRUE(b.Commit());
    EXPECT_EQ(ReadFileBytes(dir / "a.bin"), "new a");
    EXPECT_EQ(ReadFileBytes(dir / "b.h"), "new b");
    EXPECT_EQ(EntryCount(dir.Path()), 2u);
    // A second commit has nothing left to put in place.
    EXPECT_FALSE(a.Commit());
    EXPECT_EQ(a.Error(), EBADF);
}

TEST(OutputFile, devices_and_fifos_are_written_in_place)
{
    const CScratchDir dir;
    const std::string sFifo = dir / "pipe";
    ASSERT_EQ(mkfifo(sFifo.c_str(), 0644), 0);
    yol_test::CFifoReader reader(sFifo);
    EXPECT_EQ(WriteWhole(sFifo, "through the pipe"), 0);
    EXPECT_EQ(reader.Finish(), "through the pipe");
    EXPECT_TRUE(S_ISFIFO(ModeOf(sFifo)));

    // A device stays the device, and a failing one reports its reason.
    EXPECT_EQ(WriteWhole("/dev/null", "gone"), 0);
    EXPECT_TRUE(S_ISCHR(ModeOf("/dev/null")));
    if (access("/dev/full", W_OK) == 0)
    {
        EXPECT_EQ(WriteWhole("/dev/full", "no room"), ENOSPC);
    }
    EXPECT_EQ(EntryCount(dir.Path()), 1u);
}

TEST(OutputFile, same_file_by_inode_or_resolved_path)
{
    const CScratchDir dir;
    ASSERT_TRUE(WriteFileBytes(dir / "a.dae", "a"));
    ASSERT_TRUE(WriteFileBytes(dir / "b.dae", "a"));
    ASSERT_EQ(symlink("a.dae", (dir / "link.dae").c_str()), 0);
    ASSERT_EQ(link((dir / "a.dae").c_str(), (dir / "hard.dae").c_str()), 0);
    mkdir((dir / "sub").c_str(), 0755);
    const std::string a = dir / "a.dae";
    struct
    {
        std::string sOther;
        bool bSame;
    } const cases[] = {
        {a, true},
        {dir / "sub/../a.dae", true},
        {dir / "./a.dae", true},
        {dir / "link.dae", true},
        {dir / "hard.dae", true},
        {dir / "b.dae", false},
        {dir / "missing.dae", false},
        {dir / "sub", false},
    };
    for (const auto &c : cases)
    {
        EXPECT_EQ(YOLTSameFile(a.c_str(), c.sOther.c_str()), c.bSame) << c.sOther;
        EXPECT_EQ(YOLTSameFile(c.sOther.c_str(), a.c_str()), c.bSame) << c.sOther;
    }
    EXPECT_FALSE(YOLTSameFile(nullptr, a.c_str()));
    EXPECT_FALSE(YOLTSameFile((dir / "missing.dae").c_str(), (dir / "missing.dae").c_str()));
}
