// The compiler's code files against what is there: an output that would be the source is refused, and
// compilers run side by side to one output name leave the binary and the C array of one run.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "YOLTestAccountFolders.h"
#include "YOLTestFullDisk.h"
#include "YOLTestHeldLock.h"
#include "YOLTestNeedsRoot.h"
#include "YOLTestOrdinaryUser.h"
#include "YOLTestProgram.h"
#include "YOLTestScratch.h"
#include "YOLTestSmallFileSystem.h"

namespace
{
    const char *kProgram = YOL_BINARY_DIR "/xvucompiler/XVUCompiler";
    const std::string kLog = "\n\n*************** Compiler Log ***************\n\n";
    const std::string kEndLog = "\n************* End Compiler Log *************\n";
    const std::string kProgramA = "!!TSLvp1.0\nMOV result.position, vertex.position;\nEND\n";
    const std::string kProgramB = "!!TSLvp1.0\nMOV result.position, vertex.normal;\nEND\n";

    // The C array without its date line, which differs from run to run.
    std::string WithoutDate(const std::string &sText)
    {
        std::string sOut;
        size_t nStart = 0;
        while (nStart < sText.size())
        {
            size_t nEnd = sText.find('\n', nStart);
            nEnd = nEnd == std::string::npos ? sText.size() : nEnd + 1;
            const std::string sLine = sText.substr(nStart, nEnd - nStart);
            if (sLine.find("Date\t") == std::string::npos)
                sOut += sLine;
            nStart = nEnd;
        }
        return sOut;
    }

    struct SPair
    {
        std::string sBinary, sCArray;
        bool operator==(const SPair &o) const { return sBinary == o.sBinary && sCArray == o.sCArray; }
    };

    SPair ReadPair(const std::string &sDir, const std::string &sStem)
    {
        return {yol_test::ReadFileBytes(sDir + "/" + sStem + ".bin"),
                WithoutDate(yol_test::ReadFileBytes(sDir + "/" + sStem + ".h"))};
    }
} // namespace

// The save lock, decided by state alone: while another save holds the lock of the folder, a compiler that has
// written its files waits for it (blocked in the lock, as /proc/locks shows), says so and leaves the old pair; once
// the lock is given back it puts its pair in place. The lock is the account's, whatever HOME or XDG_STATE_HOME the
// compiler carries.
TEST(OutputTargets, the_code_files_wait_for_the_save_lock_of_their_folder)
{
    const yol_test::CScratchDir elsewhere;
    const struct
    {
        const char *pszName;
        std::vector<std::pair<std::string, std::string>> vEnv;
    } aCases[] = {
        {"a HOME of its own", {}},
        {"XDG_STATE_HOME elsewhere", {{"XDG_STATE_HOME", elsewhere / "state"}}},
        {"HOME and XDG_STATE_HOME in another folder",
         {{"HOME", elsewhere.Path()}, {"XDG_STATE_HOME", elsewhere / "state"}}},
    };
    for (const auto &c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        const yol_test::CScratchDir dir;
        ASSERT_TRUE(yol_test::WriteFileBytes(dir / "a.vp", kProgramA));
        ASSERT_TRUE(yol_test::WriteFileBytes(dir / "b.vp", kProgramB));
        ASSERT_EQ(yol_test::RunProgram(kProgram, {"-ia.vp", "-oout"}, {dir.Path(), {}, {}}).nStatus, 0);
        const SPair a = ReadPair(dir.Path(), "out");

        yol_test::CLockHeldUntilAProgramWaits lock(dir / "out.bin", "Waiting for another save of out.bin to end ...\n");
        ASSERT_TRUE(lock.Held());
        const yol_test::FnWatchRun fnWatch = lock.Watcher();
        bool bOldWhileHeld = true;
        const yol_test::SRun run = yol_test::RunProgram(kProgram, {"-ib.vp", "-oout"}, {dir.Path(), c.vEnv, {}},
                                                        [&](yol_test::CRunSoFar &run)
                                                        {
                                                            if (lock.Held())
                                                                bOldWhileHeld =
                                                                    bOldWhileHeld && ReadPair(dir.Path(), "out") == a;
                                                            fnWatch(run);
                                                        });
        EXPECT_TRUE(lock.Waited()) << run.sOut;
        EXPECT_TRUE(lock.ToldWhileHeld()) << run.sOut;
        EXPECT_TRUE(bOldWhileHeld) << "nothing is put in place under another save's lock";
        EXPECT_EQ(run.nStatus, 0);
        EXPECT_FALSE(ReadPair(dir.Path(), "out") == a) << "the pair of the second program once the lock is free";
        EXPECT_EQ(yol_test::FolderNames(dir.Path()), (std::set<std::string>{"a.vp", "b.vp", "out.bin", "out.h"}));
    }
    EXPECT_EQ(yol_test::FolderNames(elsewhere.Path()), std::set<std::string>{}) << "nothing made where HOME is";
}

// A user who may only read the output folder holds every lock he can take on it and on the code files (flock,
// shared, on the folder and the files; read locks of an open file description and of a process, on the whole
// files and on one byte): none is the compiler's lock, and the compile finishes with its files in place.
TEST(OutputTargets, a_readers_locks_on_the_folder_and_the_code_files_hold_no_compile)
{
    const yol_test::COpenScratchDir dir;
    ASSERT_TRUE(yol_test::WriteFileBytes(dir / "a.vp", kProgramA));
    ASSERT_TRUE(yol_test::WriteFileBytes(dir / "b.vp", kProgramB));
    ASSERT_EQ(yol_test::RunProgram(kProgram, {"-ia.vp", "-oout", "-t"}, {dir.Path(), {}, {}}).nStatus, 0);
    ASSERT_EQ(chmod(dir.Path().c_str(), 0755), 0);
    const SPair a = ReadPair(dir.Path(), "out");
    int aReady[2];
    ASSERT_EQ(pipe2(aReady, O_CLOEXEC), 0);
    const pid_t reader = fork();
    ASSERT_GE(reader, 0);
    if (reader == 0)
    {
        // As another user where the test can be one (root), else as a process of its own.
        if (geteuid() == 0)
        {
            const auto user = yol_test::OrdinaryUser();
            if (setgid(user.gid) != 0 || setuid(user.uid) != 0)
                _exit(1);
        }
        std::vector<int> vHeld;
        const int fdFolder = open(dir.Path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fdFolder < 0 || flock(fdFolder, LOCK_SH) != 0)
            _exit(2);
        for (const char *pszFile : {"out.bin", "out.h", "out_opt.log"})
        {
            const std::string sFile = dir / pszFile;
            const int fdShared = open(sFile.c_str(), O_RDONLY | O_CLOEXEC);
            if (fdShared < 0 || flock(fdShared, LOCK_SH) != 0)
                _exit(3);
            for (const bool bOfd : {true, false})
                for (const bool bOneByte : {false, true})
                    if (yol_test::TakeReadLock(sFile, bOfd, bOneByte) < 0)
                        _exit(4);
        }
        (void)!write(aReady[1], "r", 1);
        pause();
        _exit(0);
    }
    close(aReady[1]);
    char c = 0;
    ASSERT_EQ(read(aReady[0], &c, 1), 1) << "the reader took its locks";
    close(aReady[0]);
    const yol_test::SRun run = yol_test::RunProgram(kProgram, {"-ib.vp", "-oout", "-t"}, {dir.Path(), {}, {}});
    kill(reader, SIGKILL);
    waitpid(reader, nullptr, 0);
    EXPECT_EQ(run.nStatus, 0) << run.sOut;
    EXPECT_EQ(run.sOut.find("Waiting for another save"), std::string::npos) << run.sOut;
    EXPECT_FALSE(ReadPair(dir.Path(), "out") == a) << "the second program's pair is in place";
    EXPECT_EQ(yol_test::FolderNames(dir.Path()),
              (std::set<std::string>{"a.vp", "b.vp", "out.bin", "out.h", "out_opt.log"}));
}

TEST(OutputTargets, an_output_that_is_the_source_is_refused)
{
    struct
    {
        std::string sSource;
        std::vector<std::string> vArgs;
    } const cases[] = {
        {"p.h", {"-ip.h", "-op"}},
        {"p.h", {"-ip.h", "-op.vp"}},
        {"p.bin", {"-ip.bin", "-op"}},
        {"p_opt.log", {"-ip_opt.log", "-op", "-t"}},
        {"p_noopt.log", {"-ip_noopt.log", "-op", "-t", "-do"}},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.vArgs[0] + " " + c.vArgs[1]);
        const yol_test::CScratchDir dir;
        ASSERT_TRUE(yol_test::WriteFileBytes(dir / c.sSource, kProgramA));
        const yol_test::SRun run = yol_test::RunProgram(kProgram, c.vArgs, {dir.Path(), {}, {}});
        EXPECT_EQ(run.nStatus, 2);
        EXPECT_EQ(run.sOut, kLog + "Error: The output file is the input file " + c.sSource + "\n" + kEndLog);
        EXPECT_EQ(yol_test::ReadFileBytes(dir / c.sSource), kProgramA);
        EXPECT_EQ(yol_test::FolderNames(dir.Path()), std::set<std::string>{c.sSource});
    }
    // The timing log is no output without -t.
    const yol_test::CScratchDir dir;
    ASSERT_TRUE(yol_test::WriteFileBytes(dir / "p_opt.log", kProgramA));
    EXPECT_EQ(yol_test::RunProgram(kProgram, {"-ip_opt.log", "-op"}, {dir.Path(), {}, {}}).nStatus, 0);
    EXPECT_EQ(yol_test::ReadFileBytes(dir / "p_opt.log"), kProgramA);
}

namespace
{
    // The environment of the two compilers of a round: XDG_STATE_HOME in a folder of each one's own (and a HOME of
    // its own, as every run has), so that only the account keeps them apart.
    class CTwoStateFolders
    {
    public:
        std::vector<std::pair<std::string, std::string>> Env(int i) const
        {
            return {{"XDG_STATE_HOME", m_dir / ("state" + std::to_string(i))}};
        }

    private:
        yol_test::CScratchDir m_dir;
    };

    // Rounds of two compilers of different programs to the same output name in sDir (which holds a.vp and b.vp),
    // started at once, each with a state folder of its own: the runs that failed and the rounds that left the files
    // of two programs.
    std::pair<int, int> SideBySideRounds(const std::string &sDir, int nRounds)
    {
        const CTwoStateFolders env;
        std::pair<int, int> result = {0, 0};
        if (yol_test::RunProgram(kProgram, {"-ia.vp", "-oout"}, {sDir, {}, {}}).nStatus != 0)
            return {-1, -1};
        const SPair a = ReadPair(sDir, "out");
        if (yol_test::RunProgram(kProgram, {"-ib.vp", "-oout"}, {sDir, {}, {}}).nStatus != 0)
            return {-1, -1};
        const SPair b = ReadPair(sDir, "out");
        if (a.sBinary == b.sBinary)
            return {-1, -1};
        for (int i = 0; i < nRounds; ++i)
        {
            int anStatus[2] = {-1, -1};
            std::thread other(
                [&] {
                    anStatus[1] = yol_test::RunProgram(kProgram, {"-ib.vp", "-oout"}, {sDir, env.Env(1), {}}).nStatus;
                });
            anStatus[0] = yol_test::RunProgram(kProgram, {"-ia.vp", "-oout"}, {sDir, env.Env(0), {}}).nStatus;
            other.join();
            result.first += (anStatus[0] != 0) + (anStatus[1] != 0);
            const SPair now = ReadPair(sDir, "out");
            result.second += !(now == a) && !(now == b);
        }
        return result;
    }
} // namespace

// A test of the lock, not of speed: each round starts two compilers of different programs to the same output
// name at once; whichever finishes last, the two files it leaves belong to one program.
TEST(OutputTargets, side_by_side_runs_leave_a_matching_pair)
{
    const yol_test::CScratchDir dir;
    ASSERT_TRUE(yol_test::WriteFileBytes(dir / "a.vp", kProgramA));
    ASSERT_TRUE(yol_test::WriteFileBytes(dir / "b.vp", kProgramB));
    const auto result = SideBySideRounds(dir.Path(), 100);
    EXPECT_EQ(result.first, 0) << "runs that failed";
    EXPECT_EQ(result.second, 0) << "rounds that left the binary of one program and the C array of the other";
    EXPECT_EQ(yol_test::FolderNames(dir.Path()), (std::set<std::string>{"a.vp", "b.vp", "out.bin", "out.h"}));
}

// Where the private folder cannot be used (`nobody`'s, in /var/tmp, made first by another user), a compile is
// refused before any file changes, naming the folder and whose it is: two compilers at once never leave a mixed
// pair that either reports as written.
TEST(OutputTargets, without_a_private_folder_the_code_files_are_refused_and_never_mixed)
{
    if (geteuid() != 0)
        GTEST_SKIP() << yol_test::SNeedsRoot{"another user's folder in a /var/tmp of its own"};
    const auto user = yol_test::OrdinaryUser();
    const yol_test::COpenScratchDir scratch;
    const std::string sDir = scratch / "work";
    ASSERT_EQ(mkdir(sDir.c_str(), 0755), 0);
    ASSERT_TRUE(yol_test::WriteFileBytes(sDir + "/a.vp", kProgramA));
    ASSERT_TRUE(yol_test::WriteFileBytes(sDir + "/b.vp", kProgramB));
    ASSERT_EQ(yol_test::RunProgram(kProgram, {"-ia.vp", "-oout"}, {sDir, {}, {}}).nStatus, 0);
    for (const char *pszName : {"", "/a.vp", "/b.vp", "/out.bin", "/out.h"})
        yol_test::SetOwnerAndMode(sDir + pszName, user.uid, user.gid, 0755);
    const SPair a = ReadPair(sDir, "out");
    const std::string sPrivate = "/var/tmp/corvane-tools-" + std::to_string(user.uid);
    const std::string sResult = yol_test::RunWithAccountFolders(
        {scratch.Path(), 0, "", 0},
        [&]() -> std::string
        {
            if (mkdir(sPrivate.c_str(), 0700) != 0 || !yol_test::BecomeOrdinaryUser())
                return std::string("not ready: ") + std::strerror(errno);
            std::string sRounds;
            for (int i = 0; i < 5; ++i)
            {
                yol_test::SRun runs[2];
                std::thread other(
                    [&] {
                        runs[1] = yol_test::RunProgram(kProgram, {"-ib.vp", "-oout"}, {sDir, {}, {}});
                    });
                runs[0] = yol_test::RunProgram(kProgram, {"-ia.vp", "-oout"}, {sDir, {}, {}});
                other.join();
                const bool bOld = ReadPair(sDir, "out") == a;
                for (const yol_test::SRun &run : runs)
                    sRounds += std::to_string(run.nStatus) + (bOld ? " old\n" : " new\n") +
                               run.sOut.substr(std::min(run.sOut.find("warning"), run.sOut.size()));
            }
            return sRounds;
        });
    const std::string sRefused =
        "warning : out.bin and the files saved with it are not saved: other saves of them cannot be kept apart, as " +
        sPrivate +
        " is root's, not nobody's.\nerror : could not write out.bin: other saves of it and the files saved "
        "with it cannot be kept apart, as " +
        sPrivate + " is root's, not nobody's\nThe program compiled, but its code files were not written.\n" + kEndLog;
    std::string sExpected;
    for (int i = 0; i < 10; ++i)
        sExpected += "2 old\n" + sRefused;
    EXPECT_EQ(sResult, sExpected);
}

// A user id without an account in the user database (a container started with `--user`, a cluster that gives out
// user ids), and a process of the user that cannot read the database (no account, or a lookup that fails): no private
// folder is known, so no save of his can be kept apart. The compile writes its code files all the same, into a fresh
// folder and over its earlier set, each pair root's byte for byte, and says once that they are saved without
// exclusion. A set with a code file of two names, which would be rewritten in place with no copy of its old bytes
// kept, is refused naming why, every file as it was.
TEST(OutputTargets, without_a_known_private_folder_the_code_files_are_written_without_exclusion)
{
    if (geteuid() != 0)
        GTEST_SKIP() << yol_test::SNeedsRoot{"a user database of its own in a mount namespace"};
    const yol_test::CScratchDir rootsDir;
    ASSERT_TRUE(yol_test::WriteFileBytes(rootsDir / "a.vp", kProgramA));
    ASSERT_TRUE(yol_test::WriteFileBytes(rootsDir / "b.vp", kProgramB));
    ASSERT_EQ(yol_test::RunProgram(kProgram, {"-ia.vp", "-oout"}, {rootsDir.Path(), {}, {}}).nStatus, 0);
    const SPair rootsA = ReadPair(rootsDir.Path(), "out");
    ASSERT_EQ(yol_test::RunProgram(kProgram, {"-ib.vp", "-oout"}, {rootsDir.Path(), {}, {}}).nStatus, 0);
    const SPair rootsB = ReadPair(rootsDir.Path(), "out");
    ASSERT_FALSE(rootsA == rootsB);
    const auto user = yol_test::OrdinaryUser();
    for (const yol_test::SSilentUserDatabase &c : yol_test::SilentUserDatabases())
    {
        SCOPED_TRACE(c.pszName);
        const yol_test::COpenScratchDir scratch;
        const std::string sDir = scratch / "work";
        ASSERT_EQ(mkdir(sDir.c_str(), 0755), 0);
        ASSERT_TRUE(yol_test::WriteFileBytes(sDir + "/a.vp", kProgramA));
        ASSERT_TRUE(yol_test::WriteFileBytes(sDir + "/b.vp", kProgramB));
        yol_test::SetOwnerAndMode(sDir, user.uid, user.gid, 0755);
        const std::vector<std::string> vCommand = yol_test::SilentUserDatabaseCommand(scratch.Path(), c.bFails);
        ASSERT_FALSE(vCommand.empty()) << "no user database of its own";
        // Its status and what it says from its first warning on.
        const auto compile = [&](const char *pszSource)
        {
            std::vector<std::string> vArgs(vCommand.begin() + 1, vCommand.end());
            vArgs.insert(vArgs.end(), {kProgram, std::string("-i") + pszSource, "-oout"});
            const yol_test::SRun run = yol_test::RunProgram(vCommand[0], vArgs, {sDir, {}, {}});
            return std::to_string(run.nStatus) + " " +
                   run.sOut.substr(std::min(run.sOut.find("warning"), run.sOut.size()));
        };
        const std::string sSaved = "warning : out.bin and the files saved with it are saved without exclusion from "
                                   "other saves: " +
                                   c.sWhy + ".\nCompiled OK.\n" + kEndLog;
        EXPECT_EQ(compile("a.vp"), "0 " + sSaved) << "into a fresh folder";
        EXPECT_TRUE(ReadPair(sDir, "out") == rootsA);
        EXPECT_EQ(compile("b.vp"), "0 " + sSaved) << "over its set";
        EXPECT_TRUE(ReadPair(sDir, "out") == rootsB);
        ASSERT_EQ(link((sDir + "/out.h").c_str(), (sDir + "/shared.h").c_str()), 0);
        const std::string sNoCopy = "no copy of its old bytes can be kept, as " + c.sWhy;
        EXPECT_EQ(compile("a.vp"), "2 warning : out.h is not rewritten: " + sNoCopy +
                                       ".\nerror : could not write out.h: " + sNoCopy +
                                       "\nThe program compiled, but its code files were not written.\n" + kEndLog);
        EXPECT_TRUE(ReadPair(sDir, "out") == rootsB) << "the set as it was";
        EXPECT_EQ(yol_test::FolderNames(sDir), (std::set<std::string>{"a.vp", "b.vp", "out.bin", "out.h", "shared.h"}));
    }
}

// Where the private folder cannot be used for a reason of the home's (open to the user's group, on a read-only
// disk), the error line names the folder and what is wrong with it, not the code files, which could be written.
TEST(OutputTargets, the_error_names_what_is_wrong_with_the_private_folder)
{
    if (geteuid() != 0)
        GTEST_SKIP() << yol_test::SNeedsRoot{"giving the ordinary user a home in a mount namespace"};
    const auto user = yol_test::OrdinaryUser();
    for (const yol_test::SUnusableHome &home : yol_test::UnusableHomes())
    {
        SCOPED_TRACE(home.pszName);
        const yol_test::COpenScratchDir scratch;
        const std::string sDir = scratch / "work", sHome = scratch / "home";
        ASSERT_EQ(mkdir(sDir.c_str(), 0755), 0);
        ASSERT_TRUE(yol_test::WriteFileBytes(sDir + "/a.vp", kProgramA));
        yol_test::SetOwnerAndMode(sDir, user.uid, user.gid, 0755);
        const std::string sResult = yol_test::RunWithUnusableHome(
            home, scratch.Path(), sHome,
            [&]() -> std::string
            {
                const yol_test::SRun run = yol_test::RunProgram(kProgram, {"-ia.vp", "-oout"}, {sDir, {}, {}});
                const size_t nError = std::min(run.sOut.find("error : "), run.sOut.size());
                return std::to_string(run.nStatus) + " " +
                       run.sOut.substr(nError, run.sOut.find('\n', nError) - nError);
            });
        EXPECT_EQ(sResult, "2 error : could not write out.bin: other saves of it and the files saved with it cannot be "
                           "kept apart, as " +
                               yol_test::UnusableHomeWhy(home, sHome));
        EXPECT_EQ(yol_test::FolderNames(sDir), std::set<std::string>{"a.vp"});
    }
}

// The same in a folder everyone may write where another user put a name where saves once kept their locks
// (".~lock<user id>", a FIFO): the lock lies in the saving user's private folder, and the name changes nothing.
TEST(OutputTargets, side_by_side_runs_in_a_shared_folder_leave_a_matching_pair)
{
    if (geteuid() != 0)
        GTEST_SKIP() << yol_test::SNeedsRoot{"another user's name in a shared folder"};
    const yol_test::COpenScratchDir dir;
    ASSERT_EQ(chmod(dir.Path().c_str(), 01777), 0);
    ASSERT_TRUE(yol_test::WriteFileBytes(dir / "a.vp", kProgramA));
    ASSERT_TRUE(yol_test::WriteFileBytes(dir / "b.vp", kProgramB));
    const std::string sHis = dir / (".~lock" + std::to_string(geteuid()));
    ASSERT_EQ(
        yol_test::RunAsOrdinaryUser([&] { return mkfifo(sHis.c_str(), 0666) == 0 ? "made" : std::strerror(errno); }),
        "made");
    const auto result = SideBySideRounds(dir.Path(), 20);
    EXPECT_EQ(result.first, 0) << "runs that failed";
    EXPECT_EQ(result.second, 0) << "rounds that left the binary of one program and the C array of the other";
    EXPECT_EQ(yol_test::FolderNames(dir.Path()),
              (std::set<std::string>{".~lock" + std::to_string(geteuid()), "a.vp", "b.vp", "out.bin", "out.h"}));
}

namespace
{
    // A compile of b.vp to out in sDir (where a.vp's pair and out.h's second name shared.h are) on a disk that
    // fills up: the status, the binary and the C array (through its other name) afterwards.
    std::string CompileOnAFullDisk(const std::string &sDir, rlim_t nLimit)
    {
        const std::function<std::string()> fnCompile = [&]
        {
            const yol_test::SRun run = yol_test::RunProgram(kProgram, {"-ib.vp", "-oout"}, {sDir, {}, {}});
            return std::to_string(run.nStatus) +
                   (run.sOut.find("could not write out.h") != std::string::npos ? " (could not write out.h)" : "");
        };
        return nLimit ? yol_test::WriteWithFileSizeLimit(nLimit, fnCompile) : fnCompile();
    }
} // namespace

// The binary and its C array on a disk that fills up, the C array hard-linked (so written into itself): both
// files keep their old bytes, or both get the new ones, never one of each.
TEST(OutputTargets, a_full_disk_leaves_both_code_files_old_or_both_new)
{
    const yol_test::CScratchDir dir;
    ASSERT_TRUE(yol_test::WriteFileBytes(dir / "a.vp", kProgramA));
    ASSERT_TRUE(yol_test::WriteFileBytes(dir / "b.vp", kProgramB));
    ASSERT_EQ(yol_test::RunProgram(kProgram, {"-ia.vp", "-oout"}, {dir.Path(), {}, {}}).nStatus, 0);
    ASSERT_EQ(link((dir / "out.h").c_str(), (dir / "shared.h").c_str()), 0);
    const SPair a = ReadPair(dir.Path(), "out");
    ASSERT_LT(a.sBinary.size(), 1024u);
    ASSERT_GT(a.sCArray.size(), 1024u);
    // A size limit that takes the binary but not the C array.
    EXPECT_EQ(CompileOnAFullDisk(dir.Path(), 1024), "2 (could not write out.h)");
    EXPECT_TRUE(ReadPair(dir.Path(), "out") == a) << "both old";
    EXPECT_EQ(WithoutDate(yol_test::ReadFileBytes(dir / "shared.h")), a.sCArray);
    EXPECT_EQ(yol_test::FolderNames(dir.Path()),
              (std::set<std::string>{"a.vp", "b.vp", "out.bin", "out.h", "shared.h"}));

    // A disk with one page free, which the new binary's temporary takes (no old binary gives its page back): the
    // C array, grown from a short old one, finds no room.
    const std::string sMount = dir / "disk";
    ASSERT_EQ(mkdir(sMount.c_str(), 0755), 0);
    if (geteuid() != 0)
        GTEST_SKIP() << yol_test::SNeedsRoot{"mounting a small tmpfs (the size limit above covers an ordinary user)"};
    const std::string sRefused = yol_test::TmpfsRefused(sMount);
    ASSERT_EQ(sRefused, "") << "no small tmpfs as root";
    const std::string sResult =
        yol_test::RunOnSmallTmpfs(sMount, 256 * 1024,
                                  [&]
                                  {
                                      if (!yol_test::WriteFileBytes(sMount + "/b.vp", kProgramB) ||
                                          !yol_test::WriteFileBytes(sMount + "/out.h", "old\n") ||
                                          link((sMount + "/out.h").c_str(), (sMount + "/shared.h").c_str()) != 0 ||
                                          !yol_test::LeaveFree(sMount, 4096))
                                          return std::string("the disk could not be made ready");
                                      const std::string sRun = CompileOnAFullDisk(sMount, 0);
                                      const bool bOldBinary = access((sMount + "/out.bin").c_str(), F_OK) != 0;
                                      const bool bOldCArray = yol_test::ReadFileBytes(sMount + "/shared.h") == "old\n";
                                      return sRun + (bOldBinary && bOldCArray     ? ", both old"
                                                     : !bOldBinary && !bOldCArray ? ", both new"
                                                                                  : ", one old and one new");
                                  });
    EXPECT_TRUE(sResult == "2 (could not write out.h), both old" || sResult == "0, both new") << sResult;
}
