// The shared writer over the targets an ordinary user meets, a size limit and terminating signals: what the
// user protected stays protected, links and owners survive, nothing waits on a pipe, nothing is left behind.
#include <dlfcn.h>
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <linux/fs.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "YOLTOutputFile.h"
#include "YOLTOutputFileDetail.h"
#include "YOLTSignals.h"
#include "YOLTestFullDisk.h"
#include "YOLTestNeedsRoot.h"
#include "YOLTestOrdinaryUser.h"
#include "YOLTestSaveTargets.h"
#include "YOLTestScratch.h"
#include "YOLTestSyscallFault.h"

using yol_test::ReadFileBytes;
using yol_test::WriteFileBytes;

namespace
{
    const std::string kNewBytes = "new bytes, whole\n";

    // The handler a program installs through its own copy of the library, as a plug-in module's host does
    // (taking siginfo, the terminating signals held off while it runs, no other standard one). It reports on a
    // pipe, then ends the program with the signal; a question of another copy (signal 0) it leaves unanswered.
    int g_fdProgramHandlerRan = -1;
    void ProgramHandler(int nSignal, siginfo_t *, void *)
    {
        if (nSignal == 0)
            return;
        (void)!write(g_fdProgramHandlerRan, "p", 1);
        signal(nSignal, SIG_DFL);
        raise(nSignal);
    }

    ino_t InodeOf(const std::string &sPath)
    {
        struct stat st;
        return stat(sPath.c_str(), &st) == 0 ? st.st_ino : 0;
    }

    mode_t ModeOf(const std::string &sPath)
    {
        struct stat st;
        return stat(sPath.c_str(), &st) == 0 ? st.st_mode : 0;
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
    if (geteuid() != 0)
        GTEST_SKIP() << yol_test::kSaveTargetsNeedingRoot;
}

TEST(OutputFileTargets, a_replaced_file_keeps_its_mode_owner_and_group)
{
    const yol_test::CScratchDir dir;
    // The user's own file, given a group of theirs other than the one a new file gets where they have one.
    std::vector<gid_t> vGroups(size_t(NGROUPS_MAX));
    const int nGroups = getgroups(int(vGroups.size()), vGroups.data());
    gid_t group = getegid();
    for (int i = 0; i < nGroups; ++i)
        if (vGroups[size_t(i)] != getegid())
            group = vGroups[size_t(i)];
    const std::string sMine = dir / "mine.mek";
    ASSERT_TRUE(WriteFileBytes(sMine, "old"));
    ASSERT_EQ(chown(sMine.c_str(), uid_t(-1), group), 0) << std::strerror(errno);
    ASSERT_EQ(chmod(sMine.c_str(), 02640), 0);
    const ino_t nMine = InodeOf(sMine);
    ASSERT_TRUE(YOLTWriteFile(sMine.c_str(), kNewBytes.data(), kNewBytes.size())) << std::strerror(errno);
    struct stat st;
    ASSERT_EQ(stat(sMine.c_str(), &st), 0);
    EXPECT_NE(st.st_ino, nMine) << "replaced by the rename";
    EXPECT_EQ(st.st_uid, geteuid());
    EXPECT_EQ(st.st_gid, group);
    EXPECT_EQ(st.st_mode & 07777, 02640u) << "the set-group-id bit too";
    EXPECT_EQ(ReadFileBytes(sMine), kNewBytes);
    // Read-only means read-only for everyone, the superuser too.
    chmod(sMine.c_str(), 0444);
    EXPECT_FALSE(YOLTWriteFile(sMine.c_str(), "x", 1));
    EXPECT_EQ(errno, EACCES);
    EXPECT_EQ(ReadFileBytes(sMine), kNewBytes);

    if (geteuid() != 0)
        GTEST_SKIP() << yol_test::SNeedsRoot{"giving a file to another owner"};
    const auto user = yol_test::OrdinaryUser();
    const std::string sPath = dir / "theirs.mek";
    ASSERT_TRUE(WriteFileBytes(sPath, "old"));
    yol_test::SetOwnerAndMode(sPath, user.uid, user.gid, 0640);
    const ino_t nOld = InodeOf(sPath);
    ASSERT_TRUE(YOLTWriteFile(sPath.c_str(), kNewBytes.data(), kNewBytes.size()));
    ASSERT_EQ(stat(sPath.c_str(), &st), 0);
    EXPECT_NE(st.st_ino, nOld) << "replaced by the rename";
    EXPECT_EQ(st.st_uid, user.uid);
    EXPECT_EQ(st.st_gid, user.gid);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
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

namespace
{
    // A folder under sBase whose path is longer than the system's path limit (4,096 bytes): twenty names of 250
    // letters, made and removed through descriptors.
    class CDeepFolder
    {
    public:
        explicit CDeepFolder(const std::string &sBase) : m_sName(250, 'd')
        {
            m_vFolders.push_back(open(sBase.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
            for (int i = 0; i < 20 && m_vFolders.back() >= 0; ++i)
            {
                mkdirat(m_vFolders.back(), m_sName.c_str(), 0755);
                m_vFolders.push_back(openat(m_vFolders.back(), m_sName.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
            }
        }
        ~CDeepFolder()
        {
            for (size_t i = m_vFolders.size(); i-- > 0;)
            {
                if (i + 1 < m_vFolders.size() && m_vFolders[i] >= 0)
                    unlinkat(m_vFolders[i], m_sName.c_str(), AT_REMOVEDIR);
                if (m_vFolders[i] >= 0)
                    close(m_vFolders[i]);
            }
        }
        CDeepFolder(const CDeepFolder &) = delete;
        CDeepFolder &operator=(const CDeepFolder &) = delete;

        // The deepest folder, or -1.
        int Deepest() const { return m_vFolders.size() == 21 ? m_vFolders.back() : -1; }
        std::set<std::string> Names() const
        {
            std::set<std::string> names;
            DIR *pDir = fdopendir(openat(Deepest(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
            while (const dirent *pEntry = pDir ? readdir(pDir) : nullptr)
                if (std::strcmp(pEntry->d_name, ".") != 0 && std::strcmp(pEntry->d_name, "..") != 0)
                    names.insert(pEntry->d_name);
            if (pDir)
                closedir(pDir);
            return names;
        }
        void Clear() const { unlinkat(Deepest(), "model.mek", 0); }

    private:
        std::string m_sName;
        std::vector<int> m_vFolders;
    };
} // namespace

// A terminating signal while the temporary exists (those of a terminal or a session, a CPU-time limit, a power
// failure, a descriptor's I/O, a real-time one): the program ends by that signal, the temporary goes, the old file
// stays byte for byte; also where the folder's path is longer than any path the system takes.
TEST(OutputFileTargets, a_terminating_signal_removes_the_temporary)
{
    const yol_test::CScratchDir base;
    const CDeepFolder deep(base.Path());
    ASSERT_GE(deep.Deepest(), 0);
    std::vector<std::pair<int, bool>> vCases;
    for (const int nSignal : {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGPIPE,
                              SIGXCPU, SIGPWR, SIGIO, SIGRTMIN + 1})
        vCases.push_back({nSignal, false});
    vCases.push_back({SIGTERM, true});
    for (const auto &[nSignal, bDeep] : vCases)
    {
        SCOPED_TRACE(std::string(strsignal(nSignal)) + (bDeep ? ", in a folder deeper than the path limit" : ""));
        const yol_test::CScratchDir dir;
        const int fdFolder = bDeep ? deep.Deepest() : open(dir.Path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        auto names = [&] { return bDeep ? deep.Names() : yol_test::FolderNames(dir.Path()); };
        const int fdOld = openat(fdFolder, "model.mek", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        ASSERT_EQ(write(fdOld, "old contents\n", 13), 13);
        close(fdOld);
        int aPipe[2];
        ASSERT_EQ(pipe(aPipe), 0);
        const pid_t pid = fork();
        if (pid == 0)
        {
            // As a program started from a terminal, whatever the test program was started from; no core dump.
            signal(nSignal, SIG_DFL);
            const rlimit noCore = {0, 0};
            setrlimit(RLIMIT_CORE, &noCore);
            YOLTHandleSignals();
            CYOLTOutputFile file;
            const std::string sBig(1 << 20, 'x');
            // Named relative to the working folder, which the program leaves before the signal comes.
            if (fchdir(fdFolder) == 0 && file.Open("model.mek") && file.Write(sBig.data(), sBig.size()) &&
                file.Finish() && chdir("/") == 0)
                (void)!write(aPipe[1], "w", 1);
            for (;;)
                pause();
        }
        close(aPipe[1]);
        char c = 0;
        ASSERT_EQ(read(aPipe[0], &c, 1), 1) << "the child wrote its temporary";
        close(aPipe[0]);
        EXPECT_EQ(names().size(), 2u) << "the temporary exists";
        kill(pid, nSignal);
        int nStatus = 0;
        waitpid(pid, &nStatus, 0);
        EXPECT_TRUE(WIFSIGNALED(nStatus) && WTERMSIG(nStatus) == nSignal);
        EXPECT_EQ(names(), std::set<std::string>{"model.mek"});
        if (!bDeep)
        {
            EXPECT_EQ(ReadFileBytes(dir / "model.mek"), "old contents\n");
            close(fdFolder);
        }
        else
            deep.Clear();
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
        action.sa_sigaction = ProgramHandler;
        sigemptyset(&action.sa_mask);
        for (const int n : {SIGHUP, SIGINT, SIGQUIT, SIGUSR1, SIGUSR2, SIGPIPE, SIGALRM, SIGTERM, SIGSTKFLT, SIGXCPU,
                            SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO, SIGPWR})
            sigaddset(&action.sa_mask, n); // every standard signal the suite's handlers hold off
        action.sa_flags = SA_SIGINFO;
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

namespace
{
    // What the temporary of the save was like when it was created, and whether another user could open it then.
    mode_t g_nTemporaryMode = 0;
    std::string g_sOtherUserOpened;

    void LookAtTheTemporary(EYOLTOutputStep eStep, int fd)
    {
        struct stat st;
        if (eStep != EYOLTOutputStep::TemporaryCreated || fstat(fd, &st) != 0)
            return;
        g_nTemporaryMode = st.st_mode & 07777;
        char acPath[PATH_MAX] = {};
        if (geteuid() != 0 || readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), acPath, sizeof(acPath) - 1) < 0)
            return;
        g_sOtherUserOpened = yol_test::RunAsOrdinaryUser(
            [&]
            {
                const int fdOther = open(acPath, O_RDONLY | O_CLOEXEC);
                return fdOther >= 0 ? std::string("opened") : std::string(std::strerror(errno));
            });
    }

    // Another user's attempt to read the file: "opened" or the reason it could not.
    std::string ReadAs(uid_t uid, const std::string &sPath)
    {
        return yol_test::RunInChild(
            [&]
            {
                if (setgroups(0, nullptr) != 0 || setgid(gid_t(uid)) != 0 || setuid(uid) != 0)
                    return std::string("could not become that user");
                const int fd = open(sPath.c_str(), O_RDONLY | O_CLOEXEC);
                return fd >= 0 ? std::string("opened") : std::string(std::strerror(errno));
            });
    }
} // namespace

// The temporary of a private file is private from its creation on: no other user can read the new content, not
// even before the temporary has the old file's mode.
TEST(OutputFileTargets, a_private_files_temporary_is_never_readable_by_another_user)
{
    const yol_test::COpenScratchDir dir;
    const std::string sPath = dir / "private.mek";
    ASSERT_TRUE(WriteFileBytes(sPath, "old"));
    ASSERT_EQ(chmod(sPath.c_str(), 0600), 0);
    g_nTemporaryMode = 07777;
    g_sOtherUserOpened.clear();
    YOLTSetOutputStepHook(LookAtTheTemporary);
    const bool bWritten = YOLTWriteFile(sPath.c_str(), kNewBytes.data(), kNewBytes.size());
    YOLTSetOutputStepHook(nullptr);
    ASSERT_TRUE(bWritten) << std::strerror(errno);
    EXPECT_EQ(g_nTemporaryMode & 077, 0u) << "created with mode " << std::oct << g_nTemporaryMode;
    EXPECT_EQ(ModeOf(sPath) & 07777, 0600u);
    EXPECT_EQ(ReadFileBytes(sPath), kNewBytes);
    if (geteuid() != 0)
        GTEST_SKIP() << yol_test::SNeedsRoot{"another user to try reading the temporary"};
    EXPECT_EQ(g_sOtherUserOpened, std::strerror(EACCES));
}

namespace
{
    // A POSIX access list as its extended attribute holds it (version 2; entries of tag, permissions and id).
    std::string AccessList(const std::vector<std::array<uint32_t, 3>> &vEntries)
    {
        std::string s;
        auto put = [&](uint32_t n, int nBytes)
        {
            for (int i = 0; i < nBytes; ++i)
                s += char((n >> (8 * i)) & 0xff);
        };
        put(2, 4);
        for (const auto &e : vEntries)
        {
            put(e[0], 2);
            put(e[1], 2);
            put(e[2], 4);
        }
        return s;
    }
} // namespace

// A folder whose default access list lets another user read and write: a replaced file that had no access
// list gets none, and stays closed to that user.
TEST(OutputFileTargets, a_folders_default_access_list_does_not_widen_a_replaced_file)
{
    const yol_test::COpenScratchDir dir;
    const uint32_t nColleague = 1234, nNoId = 0xffffffffu;
    // user::rwx, user:1234:rw-, group::r-x, mask::rwx, other::r-x
    const std::string sDefault =
        AccessList({{0x01, 7, nNoId}, {0x02, 6, nColleague}, {0x04, 5, nNoId}, {0x10, 7, nNoId}, {0x20, 5, nNoId}});
    ASSERT_EQ(setxattr(dir.Path().c_str(), "system.posix_acl_default", sDefault.data(), sDefault.size(), 0), 0)
        << std::strerror(errno);
    const std::string sPath = dir / "shared.mek";
    ASSERT_TRUE(WriteFileBytes(sPath, "old"));
    ASSERT_EQ(removexattr(sPath.c_str(), "system.posix_acl_access"), 0) << "the file starts without a list";
    ASSERT_EQ(chmod(sPath.c_str(), 0640), 0);

    ASSERT_TRUE(YOLTWriteFile(sPath.c_str(), kNewBytes.data(), kNewBytes.size())) << std::strerror(errno);
    EXPECT_EQ(getxattr(sPath.c_str(), "system.posix_acl_access", nullptr, 0), -1) << "no access list";
    EXPECT_EQ(errno, ENODATA);
    EXPECT_EQ(ModeOf(sPath) & 07777, 0640u);
    EXPECT_EQ(ReadFileBytes(sPath), kNewBytes);
    if (geteuid() != 0)
        GTEST_SKIP() << yol_test::SNeedsRoot{"becoming the user the folder's list names"};
    EXPECT_EQ(ReadAs(nColleague, sPath), std::strerror(EACCES));
}

// Giving the replacement the old file's attributes fails: a refusal (the user may not give them) writes the file
// in place instead; a full disk or an I/O error is the save's failure, named, with the old file kept.
TEST(OutputFileTargets, attributes_that_cannot_be_given_write_in_place_or_fail_by_their_reason)
{
    for (const int nError : {EPERM, ENOSPC, EIO})
    {
        SCOPED_TRACE(std::strerror(nError));
        const yol_test::CScratchDir dir;
        const std::string sPath = dir / "tagged.mek";
        ASSERT_TRUE(WriteFileBytes(sPath, "old"));
        ASSERT_EQ(setxattr(sPath.c_str(), "user.yol_test_tag", "art", 3, 0), 0) << std::strerror(errno);
        const ino_t nOld = InodeOf(sPath);
        const std::string sResult = yol_test::RunInChild(
            [&]
            {
                if (!yol_test::FailSystemCall(SYS_fsetxattr, nError))
                    return std::string("no seccomp filter");
                return YOLTWriteFile(sPath.c_str(), kNewBytes.data(), kNewBytes.size()) ? std::string("written")
                                                                                        : std::strerror(errno);
            });
        EXPECT_EQ(sResult, nError == EPERM ? "written" : std::strerror(nError));
        EXPECT_EQ(ReadFileBytes(sPath), nError == EPERM ? kNewBytes : "old");
        EXPECT_EQ(InodeOf(sPath), nOld) << "written in place, or not at all";
        EXPECT_EQ(yol_test::FolderNames(dir.Path()).size(), 1u) << "no temporary left";
    }
}

// A host that loaded a plug-in, let it save a file (its copy of the signal machinery then stands in front of the
// host's) and unloaded it: a SIGTERM afterwards ends the host by that signal (status 143 in a shell), never in
// the unloaded code.
TEST(OutputFileTargets, a_host_that_unloaded_a_plug_in_ends_by_its_signal)
{
    const yol_test::CScratchDir dir;
    const std::string sPath = dir / "scene.h";
    int aReport[2];
    ASSERT_EQ(pipe(aReport), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0)
    {
        YOLTHandleSignals();
        void *pModule = dlopen(YOL_SAVING_MODULE, RTLD_NOW | RTLD_LOCAL);
        auto pfnSave =
            pModule ? reinterpret_cast<int (*)(const char *, const char *)>(dlsym(pModule, "YOLTestSaveThroughModule"))
                    : nullptr;
        struct sigaction before, during;
        sigaction(SIGTERM, nullptr, &before);
        const bool bSaved = pfnSave && pfnSave(sPath.c_str(), "saved") == 0;
        sigaction(SIGTERM, nullptr, &during);
        const bool bUnloaded = pModule && dlclose(pModule) == 0 && !dlopen(YOL_SAVING_MODULE, RTLD_NOW | RTLD_NOLOAD);
        const std::string sReport = std::string(bSaved ? "saved" : "not saved") +
                                    (during.sa_handler != before.sa_handler ? ", chained" : ", not chained") +
                                    (bUnloaded ? ", unloaded" : ", still loaded");
        (void)!write(aReport[1], sReport.data(), sReport.size());
        close(aReport[1]);
        kill(getpid(), SIGTERM);
        for (;;)
            pause();
    }
    close(aReport[1]);
    char ac[128] = {};
    (void)!read(aReport[0], ac, sizeof(ac) - 1);
    close(aReport[0]);
    int nStatus = 0;
    ASSERT_EQ(waitpid(pid, &nStatus, 0), pid);
    EXPECT_STREQ(ac, "saved, chained, unloaded");
    EXPECT_TRUE(WIFSIGNALED(nStatus) && WTERMSIG(nStatus) == SIGTERM)
        << (WIFSIGNALED(nStatus) ? strsignal(WTERMSIG(nStatus)) : "exited");
    EXPECT_EQ(ReadFileBytes(sPath), "saved");
}

// A symbolic link in a folder that everyone may write and that keeps each entry to its owner (sticky, as /tmp is),
// to the file or to a folder on its way, is followed only where it is this user's or the folder owner's: another
// user's link there never makes a save replace or create a file where it points, whatever the system's own
// protection for such links is set to.
TEST(OutputFileTargets, another_users_link_in_a_shared_sticky_folder_is_not_followed)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root: a link owned by another user (the rule itself is tested for every user)";
    const yol_test::COpenScratchDir dir;
    const auto user = yol_test::OrdinaryUser();
    const std::string sShared = dir / "shared", sPrivate = dir / "private", sNotSticky = dir / "open";
    ASSERT_EQ(mkdir(sShared.c_str(), 0700), 0);
    ASSERT_EQ(chmod(sShared.c_str(), 01777), 0);
    ASSERT_EQ(mkdir(sNotSticky.c_str(), 0700), 0);
    ASSERT_EQ(chmod(sNotSticky.c_str(), 0777), 0);
    ASSERT_EQ(mkdir(sPrivate.c_str(), 0700), 0);
    ASSERT_TRUE(WriteFileBytes(sPrivate + "/secret.mek", "root's model\n"));
    ASSERT_TRUE(WriteFileBytes(sShared + "/users.mek", "the user's model\n"));
    yol_test::SetOwnerAndMode(sShared + "/users.mek", user.uid, user.gid, 0644);

    const struct
    {
        const char *pszCase;
        std::string sLink, sTo;
        bool bUsersLink, bSavedByUser;
        std::string sWritten;    // the file the save goes to, or none where it is refused
        std::string sBelow = {}; // what the save names below a link to a folder
    } cases[] = {
        {"another user's link to root's file", sShared + "/theirs.mek", sPrivate + "/secret.mek", true, false, ""},
        {"another user's dangling link into root's folder", sShared + "/Brick.gobo", sPrivate + "/made.gobo", true,
         false, ""},
        {"root's link to another user's link", sShared + "/chain.mek", sShared + "/theirs.mek", false, false, ""},
        {"another user's link to root's folder", sShared + "/theirs", sPrivate, true, false, "", "/secret.mek"},
        {"another user's link to root's folder, a new file below it", sShared + "/theirs2", sPrivate, true, false, "",
         "/made.mek"},
        {"root's link through another user's folder link", sNotSticky + "/through.mek", sShared + "/theirs/secret.mek",
         false, false, ""},
        {"the folder owner's link", sShared + "/roots.mek", sPrivate + "/secret.mek", false, false,
         sPrivate + "/secret.mek"},
        {"the folder owner's link to a folder", sShared + "/roots", sPrivate, false, false, sPrivate + "/secret.mek",
         "/secret.mek"},
        {"the user's own link", sShared + "/mine.mek", sShared + "/users.mek", true, true, sShared + "/users.mek"},
        {"the folder owner's link, saved by the user", sShared + "/given.mek", sShared + "/users.mek", false, true,
         sShared + "/users.mek"},
        {"another user's link in a folder that is not sticky", sNotSticky + "/theirs.mek", sPrivate + "/secret.mek",
         true, false, sPrivate + "/secret.mek"},
    };
    for (const auto &c : cases)
    {
        ASSERT_EQ(symlink(c.sTo.c_str(), c.sLink.c_str()), 0) << c.sLink;
        if (c.bUsersLink)
        {
            ASSERT_EQ(lchown(c.sLink.c_str(), user.uid, user.gid), 0);
        }
    }
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.pszCase);
        const std::string sSaved = c.sLink + c.sBelow, sBehind = c.sTo + c.sBelow;
        const std::string sBefore = ReadFileBytes(sBehind);
        const std::string sText = std::string(c.pszCase) + "\n";
        auto save = [&]
        { return YOLTWriteFile(sSaved.c_str(), sText.data(), sText.size()) ? std::string("0") : std::strerror(errno); };
        const std::string sResult = c.bSavedByUser ? yol_test::RunAsOrdinaryUser(save) : save();
        EXPECT_EQ(sResult, c.sWritten.empty() ? std::strerror(EACCES) : "0");
        if (!c.sWritten.empty())
        {
            EXPECT_EQ(ReadFileBytes(c.sWritten), sText);
        }
        else if (access(sBehind.c_str(), F_OK) == 0 && !sBefore.empty())
        {
            EXPECT_EQ(ReadFileBytes(sBehind), sBefore) << "the file behind the link is untouched";
        }
        struct stat st;
        EXPECT_TRUE(lstat(c.sLink.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) << "the link stays";
    }
    EXPECT_EQ(access((sPrivate + "/made.gobo").c_str(), F_OK), -1) << "no file made through the dangling link";
    EXPECT_EQ(yol_test::FolderNames(sPrivate), std::set<std::string>{"secret.mek"});
}

// The rule for links in shared folders, as the kernel keeps it where its protection is on: a link in a sticky
// folder that everyone may write is followed only where it is the user's or the folder owner's.
TEST(OutputFileTargets, the_rule_for_links_in_shared_sticky_folders)
{
    const uid_t kUser = 1000, kFolderOwner = 0, kOther = 1234;
    const struct
    {
        mode_t nFolderMode;
        uid_t linkOwner;
        bool bFollowed;
    } cases[] = {
        {01777, kOther, false}, {01777, kUser, true},   {01777, kFolderOwner, true}, {01770, kOther, true},
        {0777, kOther, true},   {01757, kOther, false}, {01755, kOther, true},       {02777, kOther, true},
    };
    for (const auto &c : cases)
    {
        struct stat folder = {};
        folder.st_mode = S_IFDIR | c.nFolderMode;
        folder.st_uid = kFolderOwner;
        EXPECT_EQ(YOLTLinkMayBeFollowed(folder, c.linkOwner, kUser), c.bFollowed)
            << "folder " << std::oct << c.nFolderMode << std::dec << ", link of " << c.linkOwner;
    }
}

// A replaced file keeps its file flags (no dump, no access-time updates), as a file rewritten in place or a copy
// made by cp keeps them.
TEST(OutputFileTargets, a_replaced_file_keeps_its_file_flags)
{
    const yol_test::CScratchDir dir;
    const std::string sPath = dir / "flagged.mek";
    ASSERT_TRUE(WriteFileBytes(sPath, "old"));
    auto flagsOf = [](const std::string &sFile, int &nFlags)
    {
        const int fd = open(sFile.c_str(), O_RDONLY | O_CLOEXEC);
        const int r = fd >= 0 ? ioctl(fd, FS_IOC_GETFLAGS, &nFlags) : -1;
        const int nError = r == 0 ? 0 : errno;
        if (fd >= 0)
            close(fd);
        return nError;
    };
    int nFlags = 0;
    int nError = flagsOf(sPath, nFlags);
    if (nError == 0)
    {
        nFlags |= FS_NODUMP_FL | FS_NOATIME_FL;
        const int fd = open(sPath.c_str(), O_RDONLY | O_CLOEXEC);
        nError = ioctl(fd, FS_IOC_SETFLAGS, &nFlags) == 0 ? 0 : errno;
        close(fd);
    }
    if (nError == ENOTTY || nError == EOPNOTSUPP || nError == EINVAL)
        GTEST_SKIP() << "the file system of " << dir.Path() << " keeps no such file flags (" << std::strerror(nError)
                     << ")";
    ASSERT_EQ(nError, 0) << std::strerror(nError);
    const ino_t nOld = InodeOf(sPath);
    ASSERT_TRUE(YOLTWriteFile(sPath.c_str(), kNewBytes.data(), kNewBytes.size())) << std::strerror(errno);
    EXPECT_NE(InodeOf(sPath), nOld) << "replaced by the rename";
    int nNow = 0;
    ASSERT_EQ(flagsOf(sPath, nNow), 0);
    EXPECT_EQ(nNow & (FS_NODUMP_FL | FS_NOATIME_FL), FS_NODUMP_FL | FS_NOATIME_FL) << std::hex << nNow;
    EXPECT_EQ(ReadFileBytes(sPath), kNewBytes);
}

// What a program reads beside its output (the converter's effect files) is opened along the walk a save makes:
// the file it judged is the file it reads. A regular file is opened, through the user's own link too; a folder, a
// FIFO (without waiting for a writer) and nothing at all are refused by their kind; as root, another user's link
// in a sticky folder everyone may write is refused with EACCES.
TEST(OutputFileTargets, a_file_read_beside_the_output_is_opened_along_the_saves_walk)
{
    const yol_test::COpenScratchDir dir;
    ASSERT_TRUE(WriteFileBytes(dir / "effect.fx", "effect\n"));
    ASSERT_EQ(symlink("effect.fx", (dir / "own-link.fx").c_str()), 0);
    ASSERT_EQ(mkfifo((dir / "fifo.fx").c_str(), 0644), 0);
    const std::string sShared = dir / "shared";
    ASSERT_EQ(mkdir(sShared.c_str(), 0700), 0);
    ASSERT_EQ(chmod(sShared.c_str(), 01777), 0);
    ASSERT_EQ(symlink((dir / "effect.fx").c_str(), (sShared + "/theirs.fx").c_str()), 0);
    const bool bRoot = geteuid() == 0;
    if (bRoot)
    {
        const auto user = yol_test::OrdinaryUser();
        ASSERT_EQ(lchown((sShared + "/theirs.fx").c_str(), user.uid, user.gid), 0);
    }
    const struct
    {
        std::string sPath;
        std::string sExpected; // the bytes read, or the reason
    } cases[] = {
        {dir / "effect.fx", "effect\n"},
        {dir / "own-link.fx", "effect\n"},
        {dir.Path(), std::strerror(EISDIR)},
        {dir / "fifo.fx", std::strerror(EINVAL)},
        {dir / "missing.fx", std::strerror(ENOENT)},
        {sShared + "/theirs.fx", bRoot ? std::strerror(EACCES) : "effect\n"},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.sPath);
        const int fd = YOLTOpenFollowingLinks(c.sPath.c_str());
        std::string sGot = fd < 0 ? std::strerror(errno) : "";
        char ac[64];
        for (ssize_t n; fd >= 0 && (n = read(fd, ac, sizeof(ac))) > 0;)
            sGot.append(ac, size_t(n));
        if (fd >= 0)
            close(fd);
        EXPECT_EQ(sGot, c.sExpected);
    }
}
