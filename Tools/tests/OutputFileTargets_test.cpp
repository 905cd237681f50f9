// The shared writer over the targets an ordinary user meets, a size limit and terminating signals: what the
// user protected stays protected, links and owners survive, nothing waits on a pipe, nothing is left behind.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "YOLTOutputFile.h"
#include "YOLTSignals.h"
#include "YOLTestFullDisk.h"
#include "YOLTestOrdinaryUser.h"
#include "YOLTestSaveTargets.h"
#include "YOLTestScratch.h"

using yol_test::ReadFileBytes;
using yol_test::WriteFileBytes;

namespace
{
    const std::string kNewBytes = "new bytes, whole\n";

    // The handler a program installs through its own copy of the library, as a plug-in module's host does:
    // reset on entry, the terminating signals held off while it runs. It reports on a pipe, then ends the
    // program with the signal.
    int g_fdProgramHandlerRan = -1;
    void ProgramHandler(int nSignal)
    {
        (void)!write(g_fdProgramHandlerRan, "p", 1);
        raise(nSignal);
    }

    ino_t InodeOf(const std::string &sPath)
    {
        struct stat st;
        return stat(sPath.c_str(), &st) == 0 ? st.st_ino : 0;
    }
} // namespace

TEST(OutputFileTargets, an_ordinary_user_saves_as_the_shell_would)
{
    const yol_test::COpenScratchDir dir;
    const auto cases = yol_test::MakeSaveTargets(dir.Path());
    for (const auto &c : cases)
    {
        const auto before = yol_test::SaveTargetState(dir.Path(), c);
        const std::string sPath = dir / c.sName;
        const std::string sResult = yol_test::RunAsOrdinaryUser(
            [&]
            {
                // The FIFO has no reader: the write fails at once rather than waiting for one.
                return YOLTWriteFile(sPath.c_str(), kNewBytes.data(), kNewBytes.size()) ? std::string("0")
                                                                                        : std::to_string(errno);
            });
        EXPECT_EQ(sResult, std::to_string(c.nError)) << c.sName << ": " << std::strerror(atoi(sResult.c_str()));
        yol_test::ExpectSaveTargetOutcome(dir.Path(), c, before, kNewBytes);
    }
}

TEST(OutputFileTargets, a_replaced_file_keeps_its_mode_owner_and_group)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "giving a file to another owner needs root";
    const yol_test::CScratchDir dir;
    const auto user = yol_test::OrdinaryUser();
    const std::string sPath = dir / "theirs.mek";
    ASSERT_TRUE(WriteFileBytes(sPath, "old"));
    yol_test::SetOwnerAndMode(sPath, user.uid, user.gid, 0640);
    const ino_t nOld = InodeOf(sPath);
    ASSERT_TRUE(YOLTWriteFile(sPath.c_str(), kNewBytes.data(), kNewBytes.size()));
    struct stat st;
    ASSERT_EQ(stat(sPath.c_str(), &st), 0);
    EXPECT_NE(st.st_ino, nOld) << "replaced by the rename";
    EXPECT_EQ(st.st_uid, user.uid);
    EXPECT_EQ(st.st_gid, user.gid);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(ReadFileBytes(sPath), kNewBytes);
    // Read-only means read-only for the superuser too.
    chmod(sPath.c_str(), 0444);
    EXPECT_FALSE(YOLTWriteFile(sPath.c_str(), "x", 1));
    EXPECT_EQ(errno, EACCES);
    EXPECT_EQ(ReadFileBytes(sPath), kNewBytes);
}

TEST(OutputFileTargets, a_replaced_file_keeps_its_extended_attributes)
{
    const yol_test::CScratchDir dir;
    const std::string sPath = dir / "tagged.mek";
    ASSERT_TRUE(WriteFileBytes(sPath, "old"));
    const std::string sTag = "reviewed by art";
    ASSERT_EQ(setxattr(sPath.c_str(), "user.yol_test_tag", sTag.data(), sTag.size(), 0), 0) << std::strerror(errno);
    ASSERT_TRUE(YOLTWriteFile(sPath.c_str(), kNewBytes.data(), kNewBytes.size())) << std::strerror(errno);
    char aValue[64] = {};
    const ssize_t n = getxattr(sPath.c_str(), "user.yol_test_tag", aValue, sizeof aValue);
    EXPECT_EQ(std::string(aValue, n > 0 ? size_t(n) : 0), sTag);
    EXPECT_EQ(ReadFileBytes(sPath), kNewBytes);
    EXPECT_EQ(yol_test::FolderNames(dir.Path()).size(), 1u) << "no temporary left";
}

TEST(OutputFileTargets, long_names_get_a_temporary_that_fits_the_folder)
{
    const yol_test::CScratchDir dir;
    // 255 bytes, the longest name; and 254 bytes of two-byte characters, cut between characters.
    std::string sUtf8;
    while (sUtf8.size() < 254)
        sUtf8 += "\xc3\xa9";
    for (const std::string &sName : {std::string(255, 'n'), std::string(246, 'm') + ".mek", sUtf8})
    {
        EXPECT_TRUE(YOLTWriteFile((dir / sName).c_str(), kNewBytes.data(), kNewBytes.size()))
            << sName.size() << " bytes: " << std::strerror(errno);
        EXPECT_EQ(ReadFileBytes(dir / sName), kNewBytes);
    }
    EXPECT_EQ(yol_test::FolderNames(dir.Path()).size(), 3u);
}

// A size limit in a program that handles its signals as every program of the suite does: the write fails
// with "File too large" instead of killing the program, on the rename path and in place.
TEST(OutputFileTargets, a_size_limit_is_a_named_failure_and_keeps_the_old_file)
{
    const yol_test::CScratchDir dir;
    const std::string sOld = "old contents\n";
    const std::string sBig(64 * 1024, 'x');
    ASSERT_TRUE(WriteFileBytes(dir / "linked.mek", sOld));
    ASSERT_EQ(link((dir / "linked.mek").c_str(), (dir / "other.mek").c_str()), 0);
    for (const char *pszName : {"plain.mek", "linked.mek"})
    {
        SCOPED_TRACE(pszName);
        const std::string sPath = dir / pszName;
        if (std::string(pszName) == "plain.mek")
        {
            ASSERT_TRUE(WriteFileBytes(sPath, sOld));
        }
        const auto before = yol_test::FolderNames(dir.Path());
        int aPipe[2];
        ASSERT_EQ(pipe(aPipe), 0);
        const pid_t pid = fork();
        if (pid == 0)
        {
            signal(SIGXFSZ, SIG_DFL);
            YOLTHandleSignals();
            const rlimit limit = {1024, 1024};
            std::string s = "no limit";
            if (setrlimit(RLIMIT_FSIZE, &limit) == 0)
                s = YOLTWriteFile(sPath.c_str(), sBig.data(), sBig.size()) ? "written" : std::strerror(errno);
            (void)!write(aPipe[1], s.data(), s.size());
            _exit(0);
        }
        close(aPipe[1]);
        char ac[256] = {};
        (void)!read(aPipe[0], ac, sizeof(ac) - 1);
        close(aPipe[0]);
        int nStatus = 0;
        waitpid(pid, &nStatus, 0);
        EXPECT_TRUE(WIFEXITED(nStatus)) << "the program is not killed by the limit";
        EXPECT_EQ(std::string(ac), yol_test::FileTooLarge());
        EXPECT_EQ(ReadFileBytes(sPath), sOld);
        EXPECT_EQ(yol_test::FolderNames(dir.Path()), before);
    }
    EXPECT_EQ(ReadFileBytes(dir / "other.mek"), sOld);
}

// A terminating signal while the temporary exists: the program ends by that signal, the temporary goes, the
// old file stays byte for byte.
TEST(OutputFileTargets, a_terminating_signal_removes_the_temporary)
{
    for (const int nSignal : {SIGTERM, SIGINT, SIGHUP})
    {
        SCOPED_TRACE(strsignal(nSignal));
        const yol_test::CScratchDir dir;
        const std::string sPath = dir / "model.mek";
        ASSERT_TRUE(WriteFileBytes(sPath, "old contents\n"));
        int aPipe[2];
        ASSERT_EQ(pipe(aPipe), 0);
        const pid_t pid = fork();
        if (pid == 0)
        {
            // As a program started from a terminal, whatever the test program was started from.
            signal(nSignal, SIG_DFL);
            YOLTHandleSignals();
            CYOLTOutputFile file;
            const std::string sBig(1 << 20, 'x');
            // Named relative to the working folder, which the program leaves before the signal comes.
            if (chdir(dir.Path().c_str()) == 0 && file.Open("model.mek") && file.Write(sBig.data(), sBig.size()) &&
                file.Finish() && chdir("/") == 0)
                (void)!write(aPipe[1], "w", 1);
            for (;;)
                pause();
        }
        close(aPipe[1]);
        char c = 0;
        ASSERT_EQ(read(aPipe[0], &c, 1), 1) << "the child wrote its temporary";
        close(aPipe[0]);
        EXPECT_EQ(yol_test::FolderNames(dir.Path()).size(), 2u) << "the temporary exists";
        kill(pid, nSignal);
        int nStatus = 0;
        waitpid(pid, &nStatus, 0);
        EXPECT_TRUE(WIFSIGNALED(nStatus) && WTERMSIG(nStatus) == nSignal);
        EXPECT_EQ(yol_test::FolderNames(dir.Path()), std::set<std::string>{"model.mek"});
        EXPECT_EQ(ReadFileBytes(sPath), "old contents\n");
    }
}

// The library's copy inside a plug-in module: its temporaries go too, and the program's own handler still runs.
TEST(OutputFileTargets, a_plug_in_copy_hands_the_signal_on_to_the_program)
{
    const yol_test::CScratchDir dir;
    const std::string sPath = dir / "scene.h";
    ASSERT_TRUE(WriteFileBytes(sPath, "old header\n"));
    int aReady[2], aRan[2];
    ASSERT_EQ(pipe(aReady), 0);
    ASSERT_EQ(pipe(aRan), 0);
    const pid_t pid = fork();
    if (pid == 0)
    {
        g_fdProgramHandlerRan = aRan[1];
        struct sigaction action;
        std::memset(&action, 0, sizeof(action));
        action.sa_handler = ProgramHandler;
        sigemptyset(&action.sa_mask);
        for (const int n : {SIGINT, SIGTERM, SIGHUP})
            sigaddset(&action.sa_mask, n);
        action.sa_flags = SA_RESETHAND;
        sigaction(SIGTERM, &action, nullptr);
        CYOLTOutputFile file;
        if (file.Open(sPath.c_str()) && file.Write("new", 3) && file.Finish())
            (void)!write(aReady[1], "w", 1);
        for (;;)
            pause();
    }
    close(aReady[1]);
    close(aRan[1]);
    char c = 0;
    ASSERT_EQ(read(aReady[0], &c, 1), 1);
    EXPECT_EQ(yol_test::FolderNames(dir.Path()).size(), 2u) << "the temporary exists";
    kill(pid, SIGTERM);
    int nStatus = 0;
    waitpid(pid, &nStatus, 0);
    EXPECT_TRUE(WIFSIGNALED(nStatus) && WTERMSIG(nStatus) == SIGTERM);
    EXPECT_EQ(read(aRan[0], &c, 1), 1) << "the program's handler ran";
    EXPECT_EQ(yol_test::FolderNames(dir.Path()), std::set<std::string>{"scene.h"});
    EXPECT_EQ(ReadFileBytes(sPath), "old header\n");
    close(aReady[0]);
    close(aRan[0]);
}
