// Output files written whole: replaced files, links, folders, devices, FIFOs and the same-file test.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "YOLTOutputFile.h"
#include "YOLTOutputFileDetail.h"
#include "YOLTSignals.h"
#include "YOLTestChildRun.h"
#include "YOLTestFifo.h"
#include "YOLTestFullDisk.h"
#include "YOLTestScratch.h"
#include "YOLTestSyscallFault.h"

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

    ino_t InodeOf(const std::string &sPath)
    {
        struct stat st;
        return stat(sPath.c_str(), &st) == 0 ? st.st_ino : 0;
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

// A path that names a descriptor of the program (/dev/stdout, /dev/fd/N, /proc/self/fd/N) is written through that
// descriptor, as cp writes: appended where it was opened to append, at its offset otherwise, into a pipe as it
// comes; the file behind it is never renamed over.
TEST(OutputFile, descriptors_named_as_such_are_written_through)
{
    const CScratchDir dir;
    const std::string sLog = dir / "build.log";
    ASSERT_TRUE(WriteFileBytes(sLog, "line one\nline two\n"));
    const ino_t nLog = InodeOf(sLog);
    const int fdAppend = open(sLog.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    ASSERT_GE(fdAppend, 0);
    EXPECT_EQ(WriteWhole("/dev/fd/" + std::to_string(fdAppend), "model"), 0);
    EXPECT_EQ(ReadFileBytes(sLog), "line one\nline two\nmodel");
    EXPECT_EQ(InodeOf(sLog), nLog) << "written into the file, not renamed over it";
    close(fdAppend);

    // At the offset, which then stands after the bytes, as after a write of the program's own.
    const std::string sOut = dir / "out.txt";
    const int fdOffset = open(sOut.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_EQ(write(fdOffset, "before ", 7), 7);
    ASSERT_EQ(symlink(("/proc/self/fd/" + std::to_string(fdOffset)).c_str(), (dir / "link.txt").c_str()), 0);
    EXPECT_EQ(WriteWhole(dir / "link.txt", "model"), 0);
    ASSERT_EQ(write(fdOffset, " after", 6), 6);
    close(fdOffset);
    EXPECT_EQ(ReadFileBytes(sOut), "before model after");
    EXPECT_TRUE(S_ISLNK(ModeOf(dir / "link.txt", true)));

    // Into a pipe, as a shell's pipe or process substitution gives one.
    int aPipe[2];
    ASSERT_EQ(pipe2(aPipe, O_CLOEXEC), 0);
    EXPECT_EQ(WriteWhole("/dev/fd/" + std::to_string(aPipe[1]), "through the pipe"), 0);
    close(aPipe[1]);
    char ac[64] = {};
    EXPECT_EQ(read(aPipe[0], ac, sizeof(ac) - 1), 16);
    EXPECT_STREQ(ac, "through the pipe");
    close(aPipe[0]);

    // A descriptor that is not open, or open only for reading.
    const int fdRead = open(sLog.c_str(), O_RDONLY | O_CLOEXEC);
    EXPECT_EQ(WriteWhole("/proc/self/fd/" + std::to_string(fdRead), "x"), EBADF);
    close(fdRead);
    EXPECT_EQ(WriteWhole("/dev/fd/" + std::to_string(fdRead), "x"), EBADF);
    EXPECT_EQ(ReadFileBytes(sLog), "line one\nline two\nmodel");
    EXPECT_EQ(EntryCount(dir.Path()), 3u) << "no temporary anywhere";
}

TEST(OutputFile, descriptor_names)
{
    const CScratchDir dir;
    ASSERT_EQ(symlink("/dev/stdout", (dir / "out").c_str()), 0);
    ASSERT_EQ(symlink("/dev/fd/5", (dir / "five").c_str()), 0);
    const std::string sOwn = "/proc/" + std::to_string(getpid()) + "/fd/4";
    struct
    {
        std::string sPath;
        int fd;
    } const cases[] = {
        {"/dev/stdout", 1}, {"/dev/stderr", 2}, {"/dev/fd/1", 1},  {"/proc/self/fd/7", 7}, {sOwn, 4},
        {dir / "out", 1},   {dir / "five", 5},  {"/dev/fd/", -1},  {"/dev/fd/1x", -1},     {"/proc/1/fd/1", -1},
        {dir / "none", -1}, {"/dev/null", -1},  {"model.mek", -1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(YOLTDescriptorNamed(c.sPath.c_str()), c.fd) << c.sPath;
}

// A write appended to a file through its descriptor that meets the size limit: the file is cut back to where it
// ended, byte for byte.
TEST(OutputFile, a_failed_write_through_a_descriptor_leaves_the_file_as_it_was)
{
    const CScratchDir dir;
    const std::string sLog = dir / "build.log";
    ASSERT_TRUE(WriteFileBytes(sLog, "line one\n"));
    const int fd = open(sLog.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    const std::string sBig(64 * 1024, 'x');
    const std::string sError = yol_test::WriteWithFileSizeLimit(
        16 * 1024,
        [&]
        {
            errno = 0;
            YOLTWriteFile(("/dev/fd/" + std::to_string(fd)).c_str(), sBig.data(), sBig.size());
            return std::string(std::strerror(errno));
        });
    close(fd);
    EXPECT_EQ(sError, yol_test::FileTooLarge());
    EXPECT_EQ(ReadFileBytes(sLog), "line one\n");
}

namespace
{
    // Opens each of the paths and writes its new text; false when one cannot be opened.
    bool OpenAndWrite(CYOLTOutputFile *apFiles, const std::vector<std::pair<std::string, std::string>> &vFiles)
    {
        for (size_t i = 0; i < vFiles.size(); ++i)
            if (!apFiles[i].Open(vFiles[i].first.c_str()) ||
                !apFiles[i].Write(vFiles[i].second.data(), vFiles[i].second.size()))
                return false;
        return true;
    }

    std::string Commit3(CYOLTOutputFile (&aFiles)[3])
    {
        CYOLTOutputFile *apFiles[] = {&aFiles[0], &aFiles[1], &aFiles[2]};
        if (CYOLTOutputFile::CommitTogether(apFiles, 3))
            return "committed";
        std::string s = std::strerror(errno);
        for (int i = 0; i < 3; ++i)
            if (aFiles[i].Error() != 0)
                s += " at " + std::to_string(i);
        return s;
    }
} // namespace

// Outputs that belong together (a binary, its C array, a log): renamed, written in place (a hard-linked one) or
// new, they all go in place, or after a failure at any step each target keeps what it had.
TEST(OutputFile, files_committed_together_all_go_in_place_or_none)
{
    const std::string sBig(3 << 20, 'n');
    const std::string sOldBig(4 << 20, 'o');
    struct
    {
        const char *pszCase;
        std::string sResult;
    } const cases[] = {
        {"all written", "committed"},
        {"the linked one over the size limit", yol_test::FileTooLarge() + " at 1"},
        {"the linked one failing halfway", yol_test::FileTooLarge() + " at 1"},
        {"the last rename failing", "Is a directory at 2"},
        // An exchange of two names that fails for the disk fails the commit; only a file system that cannot
        // exchange them gets plain renames.
        {"the exchange failing for the disk", std::string(std::strerror(EIO)) + " at 0"},
        {"no exchange on the file system", "committed"},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.pszCase);
        const CScratchDir dir;
        ASSERT_TRUE(WriteFileBytes(dir / "p.bin", "old bin"));
        ASSERT_TRUE(WriteFileBytes(dir / "p.h", sOldBig));
        ASSERT_EQ(link((dir / "p.h").c_str(), (dir / "other.h").c_str()), 0);
        const std::string sCase = c.pszCase;
        const std::vector<std::pair<std::string, std::string>> vFiles = {
            {dir / "p.bin", "new bin"}, {dir / "p.h", sBig}, {dir / "p.log", "new log"}};
        const std::string sResult = yol_test::RunInChild(
            [&]
            {
                YOLTHandleSignals();
                CYOLTOutputFile aFiles[3];
                if (!OpenAndWrite(aFiles, vFiles))
                    return std::string("not opened");
                const rlimit limit = {2 << 20, 2 << 20};
                if (sCase == "the linked one over the size limit")
                    setrlimit(RLIMIT_FSIZE, &limit);
                if (sCase == "the linked one failing halfway")
                    YOLTSetOutputStepHook(
                        [](EYOLTOutputStep eStep, int)
                        {
                            const rlimit half = {3 << 19, 3 << 19};
                            if (eStep == EYOLTOutputStep::WritingInPlace)
                                setrlimit(RLIMIT_FSIZE, &half);
                        });
                if (sCase == "the last rename failing" && mkdir(vFiles[2].first.c_str(), 0755) != 0)
                    return std::string("no folder");
                if (sCase == "the exchange failing for the disk" && !yol_test::FailSystemCall(SYS_renameat2, EIO))
                    return std::string("no seccomp filter");
                if (sCase == "no exchange on the file system" && !yol_test::FailSystemCall(SYS_renameat2, EINVAL))
                    return std::string("no seccomp filter");
                return Commit3(aFiles);
            });
        EXPECT_EQ(sResult, c.sResult);
        const bool bNew = c.sResult == "committed";
        EXPECT_EQ(ReadFileBytes(dir / "p.bin"), bNew ? "new bin" : "old bin");
        EXPECT_TRUE(ReadFileBytes(dir / "other.h") == (bNew ? sBig : sOldBig)) << "the linked one";
        if (bNew)
        {
            EXPECT_EQ(ReadFileBytes(dir / "p.log"), "new log");
        }
        else
        {
            EXPECT_FALSE(S_ISREG(ModeOf(dir / "p.log"))) << "the new log is gone again";
        }
        EXPECT_EQ(EntryCount(dir.Path()), bNew || sCase == "the last rename failing" ? 4u : 3u) << "no temporary left";
    }
}

// One file under two names (hard links) in one commit: it is written once, with the bytes of the later name, as
// two commits one after the other would leave it; a failure at a later step leaves it as it was, size and bytes.
TEST(OutputFile, one_file_under_two_names_in_a_commit_is_written_once)
{
    const std::string sOld(1 << 20, 'o'), sFirst(3 << 20, 'a'), sSecond(2 << 20, 'b');
    for (const bool bFails : {false, true})
    {
        SCOPED_TRACE(bFails ? "the last rename failing" : "all written");
        const CScratchDir dir;
        ASSERT_TRUE(WriteFileBytes(dir / "p.h", sOld));
        ASSERT_EQ(link((dir / "p.h").c_str(), (dir / "q.h").c_str()), 0);
        const std::vector<std::pair<std::string, std::string>> vFiles = {
            {dir / "p.h", sFirst}, {dir / "q.h", sSecond}, {dir / "p.log", "new log"}};
        CYOLTOutputFile aFiles[3];
        ASSERT_TRUE(OpenAndWrite(aFiles, vFiles));
        if (bFails)
        {
            ASSERT_EQ(mkdir(vFiles[2].first.c_str(), 0755), 0);
        }
        EXPECT_EQ(Commit3(aFiles), bFails ? "Is a directory at 2" : "committed");
        const std::string sNow = ReadFileBytes(dir / "q.h");
        EXPECT_TRUE(sNow == (bFails ? sOld : sSecond))
            << sNow.size() << " bytes, "
            << (sNow.size() > sOld.size() && sNow.compare(0, sOld.size(), sOld) == 0 ? "the old ones and more"
                                                                                     : "not the expected ones");
        EXPECT_EQ(EntryCount(dir.Path()), 3u) << "no temporary left";
    }
}

// A descriptor the program was given (/dev/fd/N) and a path reaching the same file in one commit: the descriptor's
// bytes would go into the file the path's rename takes away (one name) or be overwritten by the path's (two
// names), so the commit is refused with EINVAL, whichever comes first, and the file keeps its old bytes.
TEST(OutputFile, a_descriptor_and_a_path_to_one_file_in_a_commit_are_refused)
{
    for (const bool bLinked : {false, true})
        for (const bool bDescriptorFirst : {true, false})
        {
            SCOPED_TRACE(std::string(bLinked ? "two names" : "one name") +
                         (bDescriptorFirst ? ", the descriptor first" : ", the path first"));
            const CScratchDir dir;
            ASSERT_TRUE(WriteFileBytes(dir / "p.h", "old bytes\n"));
            if (bLinked)
            {
                ASSERT_EQ(link((dir / "p.h").c_str(), (dir / "q.h").c_str()), 0);
            }
            const int fd = open((dir / "p.h").c_str(), O_RDWR | O_CLOEXEC);
            ASSERT_GE(fd, 0);
            const std::string sDescriptor = "/dev/fd/" + std::to_string(fd);
            CYOLTOutputFile byDescriptor, byPath;
            ASSERT_TRUE(byDescriptor.Open(sDescriptor.c_str()) && byDescriptor.Write("by descriptor\n", 14));
            ASSERT_TRUE(byPath.Open((dir / "p.h").c_str()) && byPath.Write("by path\n", 8));
            CYOLTOutputFile *apFiles[] = {bDescriptorFirst ? &byDescriptor : &byPath,
                                          bDescriptorFirst ? &byPath : &byDescriptor};
            EXPECT_FALSE(CYOLTOutputFile::CommitTogether(apFiles, 2));
            EXPECT_EQ(errno, EINVAL);
            EXPECT_EQ(byDescriptor.Error(), EINVAL);
            close(fd);
            EXPECT_EQ(ReadFileBytes(dir / "p.h"), "old bytes\n");
            EXPECT_EQ(EntryCount(dir.Path()), bLinked ? 2u : 1u) << "no temporary left";
        }
}
